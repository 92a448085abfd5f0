// The pushable block placed in rooms and dropped by block spawners. Its look is one of
// four frames picked by its object id, mirrored or not; a record may let it be pushed
// one way only. A charged run or a smasher breaks it into metal bits (or ice shards),
// releasing a gear when the record asks; a record may also name a level marker it is
// to be pushed onto and a save bit that remembers it got there, so that the block
// stands on its marker on every later visit.
#pragma once

#include "engine/Core/Process.h"
#include "game/props/CollidableBlock.h"

#include <cstdint>

class BlockSpawner;

class GarbageBlock : public CollidableBlock
{
public:
    static constexpr int16_t kEntityType = kEntityType_GarbageBlock;
    static constexpr const char* kAnimFile = "GarbageBlock.anim";
    static constexpr const char* kIceShardsAnim = "IceBlockShards.anim";
    static constexpr const char* kIceTexture = "FX_iceblock_particle01.texture";
    static constexpr int32_t kMaxIceShards = 8;
    static constexpr uint32_t kIceTint = 0x0030FF;
    static constexpr int32_t kIceBounces = 6;
    static constexpr uint8_t kGearUntouchableTicks = 30;
    static constexpr float kGearLift = 0.1875f;
    // Push filters of the record: only while she faces left, only right; other
    // values let every push through.
    static constexpr int32_t kPushLeftOnly = 0;
    static constexpr int32_t kPushRightOnly = 1;

    // The record may be null (a spawned block): then it pushes only while she faces
    // left, gives no gear and is never remembered.
    GarbageBlock(Plane* plane, float x, float y, AutoStart* record);
    // Tells its spawner it is gone.
    ~GarbageBlock() override;

    void takeDamage(HitInfo& hit) override { (void)hit; }
    // Refuses cannon balls, projectiles and her down-thrust; breaks for a smasher or
    // her charged run; otherwise the push filter, then the push.
    void onHurt(HitInfo hit) override;
    // The pushable block's rule, then the one look.
    void InitState() override;

    // The clip that shows it: "Idle", "Soldier" or "IceBlock"; set before the first
    // frame is drawn.
    void setClipName(const char* name);
    const char* getClipName() const { return clipName; }
    void setSpawner(BlockSpawner* owner) { spawner = owner; }
    BlockSpawner* getSpawner() const { return spawner; }
    void setIce(bool ice) { isIce = ice; }

    bool spawnsAGear() const { return spawnsGear; }
    uint8_t getSaveBit() const { return saveBit; }
    uint16_t getMarkerIndex() const { return markerIndex; }

    // State 0: one frame of the clip, by object id mod 4, mirrored when bit 2 of the
    // id is set; other states build nothing.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

private:
    void tick();
    void breakApart();
    // The marker's position, or null when the index names none.
    const Position* marker() const;

    bool isIce = false;
    Zentrel::Process::Node m_garbageTick;
    const char* clipName = "Idle";
    BlockSpawner* spawner = nullptr;
    bool spawnsGear = false;
    int32_t pushFilter = 0;
    uint8_t saveBit = 0;
    uint16_t markerIndex = 0;
};
