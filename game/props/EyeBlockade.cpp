/*
 * Runs a blockade eye that stamps solid tiles over its passage and owns a separate pupil sprite.
 * The constructor floors its position, stamps the tiles and creates the pupil as an inert,
 * invisible summon. Each tick moves the pupil toward the heroine, counts down the closed time and
 * steps the state. Closed waits kClosedTicks and turns to Opening, Opening turns to Open when its
 * clip ends, and Destroyed shrinks the sprite, then clears the tiles and kills it. onHurt picks
 * the state from the attacker type, and InitState picks the clip for each state.
 */
#include "game/props/EyeBlockade.h"

#include "game/effects/EnemySummon.h"
#include "game/player/Tavessa.h"
#include "game/world/EntityFactory.h"
#include "game/world/HitInfo.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr uint32_t kHurtCategory = 0x20;
constexpr uint16_t kCategory = 0x40;
constexpr uint16_t kTouchMask = 0x2;
constexpr float kDepthBase = 5850.0f;
constexpr float kCullRadius = 4.0f;
constexpr float kShrinkStep = 0.1f;
constexpr float kSmallest = 0.3f;
constexpr uint32_t kPupilBox = 2;
constexpr int32_t kBlockedRows = 4;
constexpr int32_t kBlockedColumns = 2;

} // namespace

EyeBlockade::EyeBlockade(Plane* plane, float x, float y, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      m_eyeTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&EyeBlockade::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&EyeBlockade::animStateFactory>(this), {});
    disableGravity();
    setVelocityXY(0.0f, 0.0f);
    // Flooring lines the tile stamp and the later clear up on the same cells. baseY is fixed here,
    // while fill reads x again on each call.
    setPosition({std::floor(x), std::floor(y)});
    baseY = std::floor(y);
    setState(kStateOpen, false);
    blockTiles();
    hurtCategory |= kHurtCategory;
    setCollisionCategory(kCategory);
    setCollisionMask(kTouchMask);
    despawns = 0;
    hp = 20;
    closedTimer = 0;
    addToHitList();
    // The id's last digit staggers the depth by up to 9, so overlapping eyes draw in a fixed
    // order.
    setDepth(kDepthBase + float(getId() % 10));
    // The pupil is a summon of this eye, made from the same anim file's "Pupil" clip at y + 1.
    pupil = new EnemySummon(this, plane, kAnimFile, x, y + 1.0f, defaultContactHit, "Pupil", true, nullptr, false,
                            false, nullptr, nullptr, nullptr, false, 0.0f);
    pupil->despawns = 0;
    // The blockade writes to its pupil every tick: the pupil must not go on its own.
    pupil->despawnOffscreen = false;
    // It meets nothing and starts unseen; updatePupil only shows it while the eye is open.
    pupil->setCollisionCategory(0);
    pupil->setCollisionMask(0);
    pupil->setAlpha(0.0f);
}

EyeBlockade::~EyeBlockade()
{
    if (pupil)
        pupil->clearOwner();
}

void EyeBlockade::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new EyeBlockade(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

// Only the open-once and opening clips play a single time. States outside the four add no segment.
void EyeBlockade::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimOpenOnce:
        sequencer->addSegment(AnimSegment(getAnim(), "Open", 0.25f, 1), 0);
        break;
    case kAnimOpen:
        sequencer->addSegment(AnimSegment(getAnim(), "Open", 0.25f, -1), 0);
        break;
    case kAnimClosed:
        sequencer->addSegment(AnimSegment(getAnim(), "Closed", 0.25f, -1), 0);
        break;
    case kAnimOpening:
        sequencer->addSegment(AnimSegment(getAnim(), "Opening", 0.25f, 1), 0);
        break;
    default:
        break;
    }
}

void EyeBlockade::fill(uint8_t code)
{
    const Zentrel::IntrusivePtr<Tilemap>* ref = getTilemapRef();
    Tilemap* map = ref ? ref->get() : nullptr;
    // Without a tilemap, nothing is stamped or cleared.
    if (!map)
        return;
    // The block starts at the row of baseY rounded half up and at the column one left of x. An eye
    // at (12.0, 7.0) covers columns 11 and 12 and rows 7 to 10.
    const int32_t row = int32_t(baseY + 0.5f);
    const int32_t column = int32_t(getPosition().x - 1.0f);
    for (int32_t r = row; r < row + kBlockedRows; ++r)
        for (int32_t c = column; c < column + kBlockedColumns; ++c)
            map->setTile(c, r, code);
}

void EyeBlockade::blockTiles() { fill(kTile_Block); }

void EyeBlockade::unblockTiles() { fill(kTile_Empty); }

void EyeBlockade::InitState()
{
    switch (getState())
    {
    // Destroyed keeps the open clip while the eye shrinks.
    case kStateDestroyed:
    case kStateOpen:
        getAnimSequencer().requestState(kAnimOpen, 0);
        break;
    case kStateClosed:
        // Entering Closed loads kClosedTicks, which tick counts down to 0 before the eye reopens.
        closedTimer = kClosedTicks;
        getAnimSequencer().requestState(kAnimClosed, 0);
        break;
    case kStateOpening:
        getAnimSequencer().requestState(kAnimOpening, 0);
        break;
    default:
        break;
    }
}

void EyeBlockade::onHurt(HitInfo hit)
{
    // Anything other than a projectile or bullet closes the eye. A projectile or bullet destroys
    // it only while the open clip is current; during the closed or opening clip it does nothing.
    if (hit.attackerType != kEntityType_Projectile && hit.attackerType != kEntityType_Bullet)
        setState(kStateClosed, false);
    else if (getAnimSequencer().getState() == kAnimOpen)
        setState(kStateDestroyed, false);
}

void EyeBlockade::onSummonDestroyed(Drawable* summon)
{
    // Drops the pointer when the pupil goes first, so updatePupil and the destructor never reach
    // it.
    if (summon == pupil)
        pupil = nullptr;
}

void EyeBlockade::updatePupil()
{
    if (!pupil)
        return;
    Rect box;
    getCollisionBox(box, kPupilBox);
    const int32_t anim = getAnimSequencer().getState();
    const Tavessa* heroine = getWorld()->getPlayer();
    // The pupil is hidden when the eye has no pupil box this frame, while the eye is closed or
    // opening, once it is destroyed, or when there is no heroine.
    if (!box.hasArea() || anim == kAnimClosed || anim == kAnimOpening || getState() == kStateDestroyed || !heroine)
    {
        pupil->setAlpha(0.0f);
        return;
    }
    pupil->setAlpha(1.0f);
    const Vec2 centre = box.getCenter();
    const float dx = heroine->getPosition().x - centre.x;
    const float dy = heroine->getPosition().y - centre.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // With her on the centre the pupil looks straight out.
    if (!(length > 0.0f) || !std::isfinite(length))
    {
        pupil->setPosition({centre.x, centre.y});
        return;
    }
    // The pupil sits kPupilReach from the box centre along the line to her. With dx = 3 and dy = 4
    // the length is 5, giving an offset of (0.48, 0.64).
    pupil->setPosition({centre.x + kPupilReach * dx / length, centre.y + kPupilReach * dy / length});
}

void EyeBlockade::tick()
{
    updatePupil();
    getVisible().setRadius(kCullRadius);
    // Counts down in every state, not only in Closed.
    if (closedTimer != 0)
        --closedTimer;
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateDestroyed:
        // Each tick shrinks the scale by 0.1. The max clamps the last step so the scale lands on
        // 0.3 exactly, which the next tick's test catches before clearing the tiles and dying.
        if (anim.getScale() <= kSmallest)
        {
            unblockTiles();
            kill();
        }
        else
            anim.setScale(std::max(anim.getScale() - kShrinkStep, kSmallest));
        break;
    case kStateClosed:
        if (closedTimer == 0)
            setState(kStateOpening, false);
        break;
    case kStateOpening:
        // Opening plays once, so isFinished marks the end of the opening clip.
        if (anim.isFinished())
            setState(kStateOpen, false);
        break;
    default:
        break;
    }
}
