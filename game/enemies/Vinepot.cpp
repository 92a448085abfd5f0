/*
 * Runs a stationary plant enemy through a cycle of states. It stays hidden until the heroine is on
 * screen within 6 tiles up or down and 16 across. Then it emerges, turns its head, and alternates
 * head turns with a stance. From the stance it switches to spitting when the stance timer has run
 * out and she is within 2 tiles of its height. tick reads her distances each frame and picks the
 * next state, InitState sets the clip and timers on entry, and the spit clip's frame event calls
 * spit. When the death clip ends, burst throws shards and slime and the plant removes itself.
 */
#include "game/enemies/Vinepot.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/Shards.h"
#include "game/effects/SlimeParticles.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

// One shared hit description is used by every blob, and spit sets each blob's damage separately on
// top of it.
const HitInfo Vinepot::kSpitAttack{
    60, 1, 2, 1, 0, kEntityType_ScarecrowVomit, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

namespace
{
constexpr float kVinepotClipSpeed = 0.2f;
constexpr float kSpitClipSpeed = 0.25f;
// The spit event fires at clip frame 5, converted to ticks at the spit clip speed of 0.25.
constexpr int32_t kVinepotSpitFrame = 5;
constexpr int32_t kSpitPriority = 15;
constexpr uint16_t kVinepotCategory = 0x0004;
constexpr uint16_t kVinepotTouchMask = 0x0103;
constexpr uint16_t kBlobTouchMask = 3;
constexpr float kShardSpeed = 0.35f;
constexpr int32_t kShardBounces = 6;
constexpr float kSlimeRise = 0.5625f;
constexpr uint8_t kSlimeCount = 10;
} // namespace

Vinepot::Vinepot(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_vinepotTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Vinepot::tick>(this))
{
    setUpClass(kEntityType, "Vinepot.anim", AnimSequencer::StateFactory::bind<&Vinepot::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Vinepot::onAnimEvent>(this), kStateHidden);
    hurtStateEnabled = 0;
    // It has no hurt state and freezeOnDie is set. When there is a spawn record, its respawns
    // count is zeroed.
    freezeOnDie() = 1;
    if (record)
        record->respawns = 0;
    setCollisionCategory(kVinepotCategory);
    setCollisionMask(kVinepotTouchMask);
    loadHp("Vinepot_hp");
    loadDamage("Vinepot_damage", true);
    setLootTableFromConfig("Vinepot_lootTable");
    stateTimer = 0;
}

Vinepot::~Vinepot() = default;

void Vinepot::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Vinepot(spawn.plane, spawn.position, &spawn.record);
    });
}

void Vinepot::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateStance:
        anim.requestState(kAnimStance, 0);
        stateTimer = kStanceTicks;
        break;
    case kStateKilled:
        anim.requestState(kAnimDie, 0);
        playSoundHere("enemy_lobs_out_2");
        break;
    case kStateHidden:
        anim.requestState(kAnimHidden, 0);
        break;
    case kStateEmerge:
        playSoundHere("impact_rubbery");
        anim.requestState(kAnimEnter, 0);
        break;
    case kStateHeadTurn:
        anim.requestState(kAnimHeadTurn, 0);
        break;
    case kStateSpit:
        facePlayer(false);
        anim.requestState(kAnimSpit, 0);
        stateTimer = kSpitTicks;
        break;
    default:
        break;
    }
}

void Vinepot::tick()
{
    if (!startActiveTick(true))
        return;
    const Creature* heroine = getHeroine();
    const Position me = getPosition();
    // With no heroine her position is infinite, so dx and dy are infinite. It never wakes, a
    // stance never turns into a spit, and a running spit drops back to stance on the next tick.
    const Position her = heroine ? heroine->getPosition() : Position{INFINITY, INFINITY};
    const float dx = std::fabs(me.x - her.x);
    const float dy = std::fabs(me.y - her.y);
    // finished is read once before the switch, so it describes the clip as it stood before any
    // state change this tick.
    const bool finished = getAnimSequencer().isFinished();
    switch (getState())
    {
    case kStateHidden:
        if (isOnScreen() && dy < kWakeHeight && dx < kWakeWidth)
            setState(kStateEmerge, false);
        break;
    case kStateEmerge:
        if (finished)
            setState(kStateHeadTurn, false);
        break;
    case kStateHeadTurn:
        if (finished)
            setState(kStateStance, false);
        break;
    case kStateStance:
        // The spit check comes first: a timer of 0 with her in the band starts a spit. Otherwise a
        // finished stance clip goes to HeadTurn, and its return to Stance refills the timer to 60.
        if (stateTimer == 0 && dy <= kSpitBand)
            setState(kStateSpit, false);
        else if (finished)
            setState(kStateHeadTurn, false);
        break;
    case kStateSpit:
        // A spit lasts up to 120 ticks and ends early once she leaves the 2-tile band, for example
        // at a dy of 2.5.
        if (stateTimer == 0 || dy > kSpitBand)
            setState(kStateStance, false);
        break;
    case kStateKilled:
        if (finished)
        {
            burst();
            removeSelf();
        }
        break;
    default:
        break;
    }
}

void Vinepot::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* anim = getAnim();
    switch (state)
    {
    case kAnimStance:
        sequencer->addSegment(AnimSegment(anim, "Stance", kVinepotClipSpeed, 1), 0);
        break;
    case kAnimDie:
        sequencer->addSegment(AnimSegment(anim, "Die", kVinepotClipSpeed, 1), 0);
        break;
    case kAnimHidden:
        // Hidden uses only the range 0, 1 of the Enter clip, rather than the whole clip that
        // kAnimEnter plays.
        sequencer->addSegment(AnimSegment::frameRange(anim, "Enter", 0, 1, kVinepotClipSpeed, 1), 0);
        break;
    case kAnimEnter:
        sequencer->addSegment(AnimSegment(anim, "Enter", kVinepotClipSpeed, 1), 0);
        break;
    case kAnimHeadTurn:
        sequencer->addSegment(AnimSegment(anim, "HeadTurn", kVinepotClipSpeed, 1), 0);
        break;
    case kAnimSpit:
        // Only the spit clip uses loop count -1 and the faster 0.25 speed, and the spit frame
        // event is attached to it.
        sequencer->addSegment(AnimSegment(anim, "Spit", kSpitClipSpeed, -1), 0);
        sequencer->addFrameEvent(framesToTicks(kVinepotSpitFrame, kSpitClipSpeed), kEventSpit, 0);
        break;
    default:
        break;
    }
}

void Vinepot::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == kEventSpit)
        spit();
}

void Vinepot::spit()
{
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtObject(&voice, *this, "attack_plant_spit", kSpitPriority, 1, 1.0f, -1.0f);
    Position from;
    // The blob starts at the centre of kBoxOther and flies level at 0.128 in the facing chosen by
    // facePlayer on entering Spit. The plant keeps no pointer to it.
    getBoxCentre(from, kBoxOther);
    auto* blob = new EnemySummon(nullptr, getPlane(), "Vinepot.anim", from.x, from.y, kSpitAttack, "Create", true,
                                 "Splat", false, true, nullptr, nullptr, nullptr, true, 0.0f);
    const float facing = getFacing();
    blob->setFacing(facing);
    blob->setSounds(nullptr, "attack_plant_spit_hits_wall");
    blob->addVelocity({facing < 0.0f ? -kBlobSpeed : kBlobSpeed, 0.0f});
    blob->setCollisionMask(kBlobTouchMask);
    // kNoContactDamage becomes -1, and any other contact damage is passed on as the blob's damage.
    blob->setDamage(contactDamage == kNoContactDamage ? -1 : int32_t(contactDamage));
}

void Vinepot::burst()
{
    playSoundHere("explode_brief");
    Position centre, half;
    getBoxCentre(centre, kBoxBody);
    getBoxHalfSize(half, kBoxBody);
    const Position me = getPosition();
    // It makes up to 10 shards, each starting at the body centre with a random offset within the
    // body's half size and aimed one unit above its position. The count is checked after each
    // shard, so at least one is always made. The loop stops as soon as the global shard count
    // reaches 10, so with enough shards already about only one is made.
    for (int32_t i = 0; i < kMaxShards; ++i)
    {
        const float oy = Zentrel::randomSignedFloat(half.y);
        const float ox = Zentrel::randomSignedFloat(half.x);
        new Shards(getPlane(), centre, {ox, oy}, {me.x, me.y - 1.0f}, "Generic_Shards.anim", 1, 0, 0, this,
                   kShardTint, {kShardSpeed, kShardSpeed}, kShardBounces);
        if (Global::getShardCount() >= kMaxShards)
            break;
    }
    // The slime covers the body box with 10 particles rising at 0.5625, at its depth truncated to
    // an integer.
    new SlimeParticles(getPlane(), centre.x, centre.y, half.x, half.y, 0.0f, kSlimeRise, kSlimeCount, 0,
                       int32_t(getDepth()));
}
