// The island select: the sea seen from the bow of the heroine's boat with the islands
// on the horizon, and the ship's wheel on the bottom screen. Left and right, or a drag
// of the pointer around the wheel, turn the ship and scroll the panorama sideways
// (it wraps around every 6000 units); left alone the ship drifts to the nearest
// island. An unlocked island in the middle of the view shows its name in the banner
// and its collectables below it, and once the ship has come to rest on it the
// advance button chooses it. Locked islands stand as dark silhouettes. The screen
// opens facing the island just finished (the map event), and a newly unlocked island
// (the reveal index) is first turned to and faded in from dark before the player
// may steer.
//
// One dialog drives it all from its per-frame update, which runs after the dialog's
// own update in the application's process list.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/Process.h"
#include "engine/Ui/Nodes.h"
#include "engine/text/Layout.h"
#include "game/sound/Snd.h"
#include "game/widgets/Dialog.h"

#include <array>
#include <cstdint>
#include <memory>

class AppContext;
class IslandSelectText;
struct FrontEndScreens;

namespace Zentrel::Render
{
class Image;
}
namespace Zentrel::Text
{
class TextSheet;
}

class IslandDialog : public Dialog
{
public:
    static constexpr int kIslandCount = 7;
    // The order in which the islands' images are built and searched.
    static constexpr int kImageOrder[kIslandCount] = {0, 1, 4, 3, 2, 5, 6};
    static constexpr size_t kNameSize = 32;
    static constexpr float kNoDrag = -99999.0f;
    static constexpr float kKeySpeedLimit = 1.5f;
    static constexpr float kRestSpeed = 0.5f;
    // Story flag of the world after its fall: other art for the home island, the boat
    // and the wheel's background.
    static constexpr int kFallenWorldFlag = 121;
    static constexpr int kSailingMusic = 54; // "m_sailing"
    static constexpr float kBannerY = 430.0f;
    static constexpr float kMagicRowY = 310.0f;
    static constexpr float kHeartRowY = 360.0f;
    static constexpr float kIconSpacing = 52.0f;

    struct Island
    {
        const char* image;
        const char* nameKey;
        const char* collectablesPrefix;
        float offsetX;
        float heightY;
        int unlockFlag;    // 0: always unlocked
        uint8_t revealIndex; // 0: never revealed
        uint8_t mapEvent;
    };
    static const Island kIslands[kIslandCount];

    // The picture an island is drawn with: the home island's differs after the fall.
    static const char* islandImageName(int island);
    // Refuses (Zentrel::Exception naming the picture) a missing island picture, or one
    // too narrow for the ship ever to rest on its island: the drift leaves the ship still
    // a hair beyond 5 units off the middle, and an island counts as in the middle
    // within a quarter of its picture's width. Such an island could never be chosen,
    // nor its reveal end.
    static void checkIslandImages();

    // The island that the reveal index or map event names; -1 for none.
    static int islandOfReveal(uint8_t revealIndex);
    static int islandOfMapEvent(uint8_t mapEvent);

    explicit IslandDialog(AppContext& app);
    ~IslandDialog() override;

    // The part of construction that makes the island controls, turns to the island of
    // the map event, prepares a pending reveal and darkens the locked islands.
    void setUpIslands();
    // The per-frame step, from the process list.
    void update();
    // The x of the island image nearest to the middle (999999.9 when none is nearer);
    // makes its island the current one.
    float findNearestIsland();

    // Collectables (the counts of the island in the middle and the two rows of icons).
    void countCollectables(const char* prefix);
    void drawCollectables();

    // Panorama.
    void wrapAnchors();
    void placeIslands();
    void scrollStrip(Zentrel::Ui::Visible& lead, Zentrel::Ui::Visible& second, Zentrel::Ui::Visible& third, float dx,
                     float dy);
    void advancePanorama(float bob45, float bob30, float bob35, float bob40, float bobBoat);

    bool isUnlocked(int island) const;

    // State the run reads and sets.
    float scrollStep = 0.0f;
    uint8_t confirmed = 0;
    uint8_t ambientOn = 1;

    int32_t getCurrentIsland() const { return m_currentIsland; }
    uint32_t getFrameCounter() const { return m_frameCounter; }
    float getWheelAngle() const { return m_wheelAngle; }
    float getSteerSpeed() const { return m_steerSpeed; }
    void setSteerSpeed(float speed) { m_steerSpeed = speed; }
    uint8_t getRevealDelay() const { return m_revealDelay; }
    const char* getIslandName(int island) const { return m_islandNames[size_t(island)].data(); }
    IslandSelectText& getBanner() const { return *m_banner; }
    uint8_t getMagicTotal() const { return m_magicTotal; }
    uint8_t getMagicCollected() const { return m_magicCollected; }
    uint8_t getHeartTotal() const { return m_heartTotal; }
    uint8_t getHeartCollected() const { return m_heartCollected; }
    Snd::VoiceHandle getAmbientVoice() const { return m_ambientVoice; }

    // Nodes, for the panorama's motion and for tests.
    Zentrel::Ui::VisibleImage& getIslandImage(int set, int island) const { return *m_islands[size_t(set)][size_t(island)]; }
    Zentrel::Ui::VisibleImage& getAnchor(int which) const { return *m_anchors[size_t(which)]; }
    // Strips 0 to 3 are water strips 1 to 4, 4 to 7 cloud strips 1 to 4; pieces 0
    // (the lead, built at 0), 1 (built at -1600) and 2 (built at 1600).
    Zentrel::Ui::VisibleImage& getStripPiece(int strip, int piece) const { return *m_strips[size_t(strip)][size_t(piece)]; }
    Zentrel::Ui::VisibleImage& getBoatFront() const { return *m_boatFront; }
    Zentrel::Ui::VisibleImage& getBottomBackground() const { return *m_bottomBackground; }
    Zentrel::Ui::VisibleImage& getWheel() const { return *m_wheel; }
    Zentrel::Ui::VisibleImage& getBackground() const { return *m_background; }
    Zentrel::Ui::VisibleImage& getFarWater() const { return *m_farWater; }

private:
    void buildPanorama(AppContext& app);
    void steerTowards(float target);
    void dragPointer();

    Zentrel::Process::Node m_node;
    // Panorama.
    std::unique_ptr<Zentrel::Ui::VisibleImage> m_background;
    std::array<std::unique_ptr<Zentrel::Ui::VisibleImage>, 2> m_anchors;
    std::array<std::array<std::unique_ptr<Zentrel::Ui::VisibleImage>, 3>, 8> m_strips;
    std::unique_ptr<Zentrel::Ui::VisibleImage> m_farWater;
    std::array<std::array<std::unique_ptr<Zentrel::Ui::VisibleImage>, kIslandCount>, 2> m_islands;
    std::unique_ptr<Zentrel::Ui::VisibleImage> m_boatFront;
    Zentrel::Text::FontRef m_bannerFont;
    // Collectables panel.
    std::unique_ptr<Zentrel::Ui::Visible> m_panel;
    Zentrel::Text::TextSheet* m_collectables = nullptr;
    uint8_t m_magicTotal = 0;
    uint8_t m_magicCollected = 0;
    uint8_t m_heartTotal = 0;
    uint8_t m_heartCollected = 0;
    std::array<Zentrel::IntrusivePtr<Zentrel::Render::Image>, 4> m_icons;
    // Bottom screen.
    std::unique_ptr<Zentrel::Ui::VisibleImage> m_bottomBackground;
    std::unique_ptr<Zentrel::Ui::VisibleImage> m_wheel;

    std::array<std::shared_ptr<Zentrel::Ui::Control>, kIslandCount> m_islandControls;
    std::unique_ptr<IslandSelectText> m_banner;
    int32_t m_currentIsland = -1;
    uint32_t m_frameCounter = 0;
    float m_wheelAngle = 0.0f;
    float m_steerSpeed = 0.0f;
    uint8_t m_musicStarted = 0;
    float m_dragLastX = kNoDrag;
    float m_dragLastY = kNoDrag;
    Snd::VoiceHandle m_ambientVoice = 0;
    Snd::VoiceHandle m_tickVoice = 0;
    uint8_t m_revealDelay = 0;
    std::array<std::array<char, kNameSize>, kIslandCount> m_islandNames{};
};

// Runs the island select until an island is chosen and the screen has faded out;
// returns the island, 0 to 6.
int32_t RunIslandSelect(AppContext& app);
// Makes the front end's island select state run this screen.
void registerIslandSelect(FrontEndScreens& screens);
