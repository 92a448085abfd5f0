// The unseen source of one waterfall of a waterfall puzzle. Whether it flows is a bit
// per waterfall id in the save slot; "waterfall.text" makes the waterfalls a tree
// (each row lists its children) and may tie one to a switch. Waterfall 1 is the root,
// started by a script; every other flows while its parent flows and its switch
// condition holds. A flowing source emits a stream of falling pieces downward and
// plays its looping sound; a stopped one emits a tail and lets the stream fall away.
#pragma once

#include "engine/Core/Process.h"
#include "engine/text/TextSheet.h"
#include "game/sound/Snd.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/EntityTypes.h"

#include <array>
#include <cstdint>
#include <vector>

class ChainObj;

class waterfallPuzzle : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_WaterfallPuzzle;
    static constexpr const char* kAnimFile = "Waterfallpuzzle.anim";
    static constexpr const char* kSheetFile = "waterfall.text";
    static constexpr const char* kSound = "waterfall";
    // The sheet's sections read at most.
    static constexpr uint32_t kMaxSections = 32;
    static constexpr uint32_t kGroundMask = 0x2FFFFDE;
    static constexpr float kFallSpeed = -1.0f / 16.0f;
    static constexpr int kStoryFlag = 41;

    waterfallPuzzle(Plane* plane, float x, float y, AutoStart* record);
    ~waterfallPuzzle() override;

    void takeDamage(HitInfo& hit) override { (void)hit; }
    void onHurt(HitInfo hit) override { (void)hit; }
    void InitState() override {}

    // Rules 1 to 7: stores what turns on or off; true for a flowing root or switchless
    // waterfall and for the evaluation in which a switch waterfall starts.
    bool updateFlowState();
    // Stores the state of the id and hands it down to its children, depth first.
    void setFlowing(uint8_t id, bool on);
    bool isParentFlowing();
    void loadChildTable();
    // The column from the ground up to the source at once.
    void buildStream();

    bool isFlowing() const { return flowing; }
    int32_t getWaterfallId() const { return waterfallId; }
    int32_t getSwitchNumber() const { return switchNumber; }
    bool isInverted() const { return inverted; }
    int32_t getParentSection() const { return parentSection; }
    uint8_t getMaxChildren() const { return maxChildren; }
    uint8_t getSectionCount() const { return sectionCount; }
    uint8_t getBodyClipCount() const { return bodyClipCount; }
    int32_t getClipCounter() const { return clipCounter; }
    bool isInLevelIW09() const { return inLevelIW09; }
    // The stream's oldest (lowest) and newest (highest) pieces; null when gone.
    ChainObj* getHeadPiece() const;
    ChainObj* getTopPiece() const;
    Snd::VoiceHandle getVoice() const { return voice; }
    // The children of a section (1-based); empty for one the sheet does not define.
    std::vector<uint8_t> childrenOf(int32_t section) const;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    static void registerCreator();

private:
    void tick();
    bool stored(int32_t id) const;
    // The sheet's cell as a number; 0 when the row or the column is missing.
    int32_t cell(const char* row, const char* column) const;
    void setFlowingOnce(uint8_t id, bool on, std::array<bool, 256>& visited);
    bool isGround(float x, float y) const;
    float cameraMinY() const;
    float boxHeightOfClip(const char* clip) const;
    ChainObj* emit(float x, float y, const char* clip, float fallSpeed);
    void emitAbove(const char* clip, float x, float y);
    // The name of the next body clip, the counter moved on.
    const char* nextBodyClip();
    void removeHead();

    Zentrel::Process::Node m_waterfallTick;
    Snd::VoiceHandle voice = 0;
    ChainObj* headPiece = nullptr;
    int32_t switchNumber = 0;
    bool inverted = false;
    bool flowing = false;
    int32_t waterfallId = -1;
    int32_t clipCounter = 0;
    int32_t parentSection = 0;
    bool setsStoryFlag = false;
    bool tailEmitted = false;
    bool inLevelIW09 = false;
    ChainObj* topPiece = nullptr;
    std::vector<std::vector<uint8_t>> childTable;
    Zentrel::IntrusivePtr<Zentrel::Text::TextSheet> sheet;
    uint8_t maxChildren = 0;
    uint8_t sectionCount = 0;
    char sectionName[16] = {};
    char clipName[16] = {};
    uint8_t bodyClipCount = 0;
    float drawDepth = 0.0f;
};
