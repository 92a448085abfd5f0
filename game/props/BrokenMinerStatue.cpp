/*
 * Places a fixed statue whose strike can release a GhostMiner once per save slot. The variant
 * comes from the spawn's arg0 rather than its entity type. It indexes kVariants for type,
 * animation and depth, and the same number keys the slot's ghost-freed bit. The constructor pins
 * the statue with no gravity or velocity and enters it in the hit list so onHurt runs, while
 * takeDamage ignores hits so hp stays at kHitPoints.
 */
#include "game/props/BrokenMinerStatue.h"

#include "game/app/SaveSlot.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/props/GhostMiner.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
constexpr float kIdleSpeed = 0.25f;

struct StatueVariant
{
    int16_t entityType;
    const char* animFile;
    float depth;
};

constexpr StatueVariant kVariants[] = {
    {kEntityType_BrokenMinerStatue1, "BrokenMinerStatue1.anim", 6050.0f},
    {kEntityType_BrokenMinerStatue2, "BrokenMinerStatue2.anim", 5950.0f},
};
} // namespace

BrokenMinerStatue::BrokenMinerStatue(Plane* plane, Position position, AutoStart* record, uint8_t variantIndex)
    : DungeonCollidable(plane, position, record),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&BrokenMinerStatue::tick>(this)),
      variant(variantIndex)
{
    // An out-of-range variant skips type, animation and depth but still gets the collision and hit
    // setup below.
    if (variant < std::size(kVariants))
    {
        const StatueVariant& v = kVariants[variant];
        setEntityType(v.entityType);
        loadAnim(v.animFile, {}, AnimSequencer::StateFactory::bind<&BrokenMinerStatue::animStateFactory>(this), {});
        setDepth(v.depth);
        getAnimSequencer().requestState(0, 0);
    }
    setGravity(0.0f);
    setVelocityXY(0.0f, 0.0f);
    Position at = getPosition();
    // The statue's position is replaced by what snapToFloor leaves in the copy.
    snapToFloor(at.x, at.y, false);
    setPosition(at);
    hurtCategory |= kHurtCategory;
    touchEnabled = 1;
    setCollisionCategory(kCategory);
    setCollisionMask(kTouchMask);
    hp = kHitPoints;
    passWater = 1;
    addToHitList();
}

BrokenMinerStatue::~BrokenMinerStatue() = default;

void BrokenMinerStatue::registerCreator()
{
    const auto make = [](const EntitySpawn& spawn) -> Drawable* {
        // Both entity types share this creator, so the variant depends only on arg0.
        return new BrokenMinerStatue(spawn.plane, spawn.position, &spawn.record, static_cast<uint8_t>(spawn.arg0));
    };
    registerEntityCreator(kEntityType_BrokenMinerStatue1, make);
    registerEntityCreator(kEntityType_BrokenMinerStatue2, make);
}

void BrokenMinerStatue::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    (void)state;
    sequencer->addSegment(AnimSegment(getAnim(), "Idle", kIdleSpeed, -1), 0);
}

void BrokenMinerStatue::onHurt(HitInfo hit)
{
    (void)hit;
    const Tavessa* heroine = getWorld()->getPlayer();
    // A strike during a charged run or while she is launched frees nothing; only other strikes
    // count.
    if (heroine && (heroine->isInChargedRun() || heroine->getState() == kTavessaState_Launched))
        return;
    SaveSlot& slot = SaveData::getCurrentSlot();
    // Out-of-range variants and already freed ghosts stop here, so each ghost rises at most once
    // per slot.
    if (variant >= std::size(kVariants) || slot.isGhostFreed(variant))
        return;
    const Position at = getPosition();
    new GhostMiner(getPlane(), {at.x, at.y - kGhostDrop}, variant);
    // The bit is set right after the ghost is made, so later strikes in this slot return above.
    slot.setGhostFreed(variant);
}

void BrokenMinerStatue::onKilled(HitInfo hit)
{
    (void)hit;
    Snd::VoiceHandle punch = 0;
    Snd::playSoundAtObject(&punch, *this, "impact_punchy", 5, 1, 1.0f, -1.0f);
}
