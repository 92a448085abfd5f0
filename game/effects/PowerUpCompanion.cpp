/*
 * Shared base of the heroine's companion bodies. A derived class passes its tick delegate to the
 * constructor, which hooks it into the world's process, then calls setUp once to give type, clip,
 * attack and categories.
 */
#include "game/effects/PowerUpCompanion.h"

#include "game/player/Tavessa.h"
#include "game/world/World.h"

PowerUpCompanion::PowerUpCompanion(Plane* plane, Position position, AutoStart* record, Zentrel::Delegate<> tick)
    : DungeonCollidable(plane, position, record), m_tickNode(getWorld()->getProcess(), tick)
{
}

PowerUpCompanion::~PowerUpCompanion() = default;

void PowerUpCompanion::setUp(int16_t type, const char* animFile, uint32_t hurt, uint16_t touch,
                             const HitInfo& attackRecord)
{
    setEntityType(type);
    loadAnim(animFile, {}, AnimSequencer::StateFactory::bind<&PowerUpCompanion::animStateFactory>(this), {});
    setAttack(attackRecord, true);
    hurtCategory = hurt;
    setCollisionCategory(0x2);
    setCollisionMask(touch);
    setGravity(0.0f);
    setDepth(kDepth);
    addToHitList();
    // Asked only after loadAnim has bound the factory, so state 0 builds the looping clip.
    getAnimSequencer().requestState(0, 0);
    despawns = 0;
}

void PowerUpCompanion::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state == 0)
        sequencer->addSegment(AnimSegment(getAnim(), clipName, 0.25f, -1), 0);
}

Tavessa* PowerUpCompanion::heroine() const
{
    return getWorld()->getPlayer();
}

bool PowerUpCompanion::isHeroineInvisible(const Tavessa& heroine)
{
    // Alpha 0 while in state 38 does not count.
    return heroine.getAlpha() == 0.0f && heroine.state != kHeroineStateHidden;
}
