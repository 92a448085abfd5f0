/*
 * Runs a beam entity through three states. Warm-up, harmful and end map to anim states first,
 * first+1 and first+2, where first is 0 for a horizontal beam and 3 for a vertical one. Each tick
 * in the harmful state, tick calls hitTest. In the end state, tick kills the beam once its clip is
 * finished. The owner decides when the beam moves into the harmful state. hitTest tests two
 * segments running kReach along the beam from its position, leaning one tile to either side,
 * against the heroine's hurt box. attackBoxOnly is also used by the boss's cannonball.
 */
#include "game/bosses/GloamlordBeam.h"

#include "game/app/Geometry.h"
#include "game/player/Tavessa.h"
#include "game/world/World.h"

#include <iterator>

namespace
{

// The touch-mask bit by which the heroine can be hurt by enemies.
constexpr uint16_t kGloamlordBeamHurtByEnemies = 0x4;
// All six clips play at a third of normal speed.
constexpr float kGloamlordBeamAnimSpeed = 1.0f / 3.0f;
// The two lines of a beam lean a tile apart over its reach.
constexpr float kLean = 1.0f;

} // namespace

const HitInfo GloamlordBeam::kAttack{120, 8, 0, 1, 0, kEntityType_Gloamlord, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

// The beam starts in warm-up and stays harmless until its owner sets state 0.
GloamlordBeam::GloamlordBeam(Plane* plane, Position start, bool beamIsHorizontal)
    : DungeonCollidable(plane, start, nullptr),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GloamlordBeam::tick>(this)),
      horizontal(beamIsHorizontal ? 1 : 0)
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&GloamlordBeam::animStateFactory>(this), {});
    hp = 100;
    setCollisionCategory(8);
    setCollisionMask(2);
    setGravity(0.0f);
    setFriction(0.0f);
    setVelocityXY(0.0f, 0.0f);
    setDepth(kDepth);
    removeFromHitList();
    // The boss keeps a pointer to its beams: they stay however far the camera goes.
    despawns = 0;
    setAttack(kAttack, true);
    setState(kStateWarmUp, true);
}

GloamlordBeam::~GloamlordBeam() = default;

// out is cleared first, so any box other than the attack box comes back empty. The qualified calls
// go to Collidable's own versions and skip the virtual overrides, which would otherwise call back
// into this function without end.
void GloamlordBeam::attackBoxOnly(Collidable& self, Rect& out, uint32_t box, bool local)
{
    out = {};
    if (box != kBoxAttack)
        return;
    if (local)
        self.Collidable::getLocalCollisionBox(out, box);
    else
        self.Collidable::getCollisionBox(out, box);
}

void GloamlordBeam::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    // Anim states outside 0 to 5 add no segment.
    if (animState < 0 || animState >= int32_t(std::size(kClips)))
        return;
    // Only the end clips, 2 and 5, get a count of 1 where the others get -1. tick waits for the
    // end clip to finish before killing the beam.
    const bool ends = animState == 2 || animState == 5;
    sequencer->addSegment(AnimSegment(getAnim(), kClips[animState], kGloamlordBeamAnimSpeed, ends ? 1 : -1), 0);
}

void GloamlordBeam::InitState()
{
    // For example, a vertical beam entering state 0 gets anim state 4, "Vert_Idle".
    const int32_t first = horizontal ? 0 : 3;
    switch (state)
    {
    case kStateWarmUp: getAnimSequencer().setState(first, 0); break;
    case kStateHarmful:
        // The attack is set again on each entry into the harmful state, so every new harmful spell
        // starts from kAttack.
        setAttack(kAttack, true);
        getAnimSequencer().setState(first + 1, 0);
        break;
    case kStateEnd: getAnimSequencer().setState(first + 2, 0); break;
    default: break;
    }
}

void GloamlordBeam::tick()
{
    if (state == kStateHarmful)
        hitTest();
    else if (state == kStateEnd && getAnimSequencer().isFinished())
        kill();
    // The radius is reapplied every tick. At 1000 it is far beyond the 100-unit reach, so no part
    // of the band is culled.
    getVisible().setRadius(kCullRadius);
}

void GloamlordBeam::hitTest()
{
    Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine)
        return;
    Rect box;
    heroine->getCollisionBox(box, kBoxHurt);
    // A heroine without a hurt box cannot be struck (not even by a beam through the
    // world's origin).
    if (!box.hasArea())
        return;
    const Position& p = getPosition();
    const Vec2 from{p.x, p.y};
    bool crosses = false;
    // For example, a horizontal beam at (10, 5) tests the segments (10, 5)–(110, 6) and (10,
    // 5)–(110, 4). The loop stops at the first line that crosses.
    for (const float lean : {kLean, -kLean})
    {
        const Vec2 to = horizontal ? Vec2{p.x + kReach, p.y + lean} : Vec2{p.x + lean, p.y + kReach};
        if (segmentCrossesRect(from, to, box.left, box.top, box.right, box.bottom))
        {
            crosses = true;
            break;
        }
    }
    // A crossing only counts while the heroine has the hurt-by-enemies bit set and is in the hit
    // list.
    if (!crosses || !(heroine->getActiveTouchMask() & kGloamlordBeamHurtByEnemies) || !heroine->isInHitList())
        return;
    // The fresh id is stored in attack before getAttack copies that attack into the delivered hit.
    attack.attackId = nextAttackId();
    HitInfo delivered;
    getAttack(delivered, heroine);
    heroine->receiveHit(delivered);
}
