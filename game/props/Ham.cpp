/*
 * Runs the ham. It stays invisible and out of the hit list until story flag kStoryFlagShown is
 * set. registerHit filters attackers before the base class sees them, and onHurt adds spin and
 * plays sounds for the heroine's plain blows. Tick wraps the rotation, applies and decays the
 * spin, and releases the smell once. The constructor makes two EnemySummon parts at a level
 * marker; livePart checks that the world still holds a part before it is used, and the destructor
 * kills any part still alive.
 */
#include "game/props/Ham.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/HamSmell.h"
#include "game/player/Tavessa.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>
#include <numbers>

namespace
{
constexpr float kHamIdleSpeed = 0.25f;
constexpr float kHamTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kSmellRise = 1.0f;
constexpr const char* kSmellTexture = "FX_hamstink.texture";
constexpr float kSpinPitch = 0.8f;
} // namespace

Ham::Ham(Plane* plane, float x, float y, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Ham::tick>(this))
{
    setGravity(0.0f);
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&Ham::animStateFactory>(this), {});
    // Starting in kStateCarried makes InitState clear carry-off, so the ham rides moving
    // platforms.
    setState(kStateCarried, false);
    hurtCategory |= kHurtCategory;
    despawns = 0;
    setCollisionCategory(kCategory);
    setCollisionMask(0);
    slopesEnabled = 1;
    addToHitList();
    hp = kHitPoints;
    // The parts are drawn by themselves: they go only with the ham, never off screen.
    const float depth = getDepth();
    front = makePart("Front", depth + 1.0f);
    back = makePart("Back", depth - 1.0f);
}

Ham::~Ham()
{
    for (EnemySummon** part : {&front, &back})
        if (EnemySummon* live = livePart(*part))
            live->kill();
}

void Ham::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Ham(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

EnemySummon* Ham::makePart(const char* clip, float depth)
{
    // The parts stand at the level marker, not at the ham's own position, so moving the ham leaves
    // them where they are.
    const Zentrel::Render::Vec2 at = getWorld()->levelMarkers[kPartsMarker];
    // No attack of its own (no lifetime), and the summons' own entity type.
    HitInfo noAttack{};
    noAttack.attackerType = 0;
    auto* part = new EnemySummon(nullptr, getPlane(), kAnimFile, at.x, at.y, noAttack, clip, true, nullptr, false,
                                 true, nullptr, nullptr, nullptr, false, 0.0f);
    part->setGravity(0.0f);
    part->despawnOffscreen = false;
    part->setDepth(depth);
    return part;
}

EnemySummon* Ham::livePart(EnemySummon*& part)
{
    // Clears the stored pointer once the world no longer holds the part, so later calls return
    // null without asking again.
    if (part && !getWorld()->isObjectAlive(part))
        part = nullptr;
    return part;
}

void Ham::InitState()
{
    if (getState() == kStateCarried)
        setCarryOff(false);
    else if (getState() == kStateNotCarried)
        setCarryOff(true);
    if (getState() == kStateCarried || getState() == kStateNotCarried)
        getAnimSequencer().requestState(0, 0);
}

void Ham::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    (void)state;
    sequencer->addSegment(AnimSegment(getAnim(), "Idle", kHamIdleSpeed, -1), 0);
}

int32_t Ham::registerHit(HitInfo hit)
{
    const Tavessa* heroine = getWorld()->getPlayer();
    // This tests the heroine's state, so every attacker is refused while she is in a charged run
    // or a down-thrust.
    if (heroine && (heroine->isInChargedRun() || heroine->isDownThrusting()))
        return kHitInvalid;
    if (hit.attackerType == kEntityType_PBallPowerUp || hit.attackerType == kEntityType_CannonBall ||
        hit.attackerType == kEntityType_Bullet)
        return kHitInvalid;
    return DungeonCollidable::registerHit(hit);
}

void Ham::stopSpinVoice()
{
    // Stopping the old voice before playing it again keeps a single wheel-spin sound for each ham.
    if (Snd::exists() && Snd::audio().isVoicePlaying(&spinVoice))
        Snd::audio().stopVoice(&spinVoice);
}

void Ham::onHurt(HitInfo hit)
{
    const World& world = *getWorld();
    const Tavessa* heroine = world.getPlayer();
    // Only attack kind 0 from the player counts, outside cutscenes and not during her down-thrust.
    if (hit.attackKind != 0 || hit.attackerType != kEntityType_Player || world.cutsceneCount != 0 ||
        (heroine && heroine->isDownThrusting()))
        return;
    spin += kSpinPerHit;
    stopSpinVoice();
    Snd::playSoundAtObject(&spinVoice, *this, "ship_wheelspin", 5, 1, 1.0f, kSpinPitch);
    const char* strike = Zentrel::randomInt(100) <= 50 ? "strike_enemy_02" : "strike_enemy_01";
    Snd::VoiceHandle strikeVoice = 0;
    Snd::playSoundAtObject(&strikeVoice, *this, strike, 5, 1, 1.0f, kSpinPitch);
}

void Ham::tick()
{
    const SaveSlot& slot = SaveData::getCurrentSlot();
    if (!slot.getStoryFlag(kStoryFlagShown))
    {
        setAlpha(0.0f);
        // While hidden, each tick sets alpha 0 and takes the ham off the hit list again.
        removeFromHitList();
        return;
    }
    // Alpha below 1 marks a ham that was hidden, so it is re-added to the hit list once, on its
    // first visible tick.
    if (getAlpha() < 1.0f)
    {
        addToHitList();
        setAlpha(1.0f);
    }
    float rotation = getRotation();
    if (rotation > kHamTwoPi)
        rotation -= kHamTwoPi;
    else if (rotation < 0.0f)
        rotation += kHamTwoPi;
    if (spin == 0.0f)
    {
        setRotation(rotation);
        return;
    }
    // kStoryFlagSmelled is only read here; smellReleased keeps this ham from releasing the smell
    // twice. With no decay between them, four blows (0.2094) pass kSmellSpin and three (0.1571) do
    // not.
    if (spin >= kSmellSpin && !slot.getStoryFlag(kStoryFlagSmelled) && !smellReleased)
    {
        Snd::VoiceHandle smellVoice = 0;
        Snd::playSoundAtObject(&smellVoice, *this, "pickup_heart_large", 5, 1, 1.0f, -1.0f);
        const Position at = getPosition();
        new HamSmell(getPlane(), at.x, at.y + kSmellRise, nullptr, 0, kSmellTexture, 0);
        smellReleased = true;
    }
    setRotation(rotation + spin);
    if (Global::getFrameCount() % kDecayPeriod == 0)
        spin = std::max(spin - kSpinDecay * spin, 0.0f);
    // Checked every tick: 0.026 decays to 0.0247 and is then cleared to 0.
    if (spin <= kSpinFloor)
        spin = 0.0f;
}
