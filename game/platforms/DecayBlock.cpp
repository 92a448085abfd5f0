/*
 * Runs a crumbling ledge whose floor cells are written into the main plane's tilemap. The
 * heroine's touches cost hit points. The animation factory, called for the standing or broken
 * state, picks the crumble frame and adds chips, dust and shake. A per-tick callback opens touch
 * on staggered frames near her and moves the shake. Once the ledge is broken, the same callback
 * runs the fall timer, water slowdown and fade, then restores the ledge.
 */
#include "game/platforms/DecayBlock.h"

#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/effects/BreakParticles.h"
#include "game/effects/DustParticles.h"
#include "game/effects/EffectPlayer.h"
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t kDecayBlockSoundPriority = 5;
constexpr float kDecayBlockClipSpeed = 0.25f;
constexpr float kBurstDirection = 0.0625f;
// The screen is covered this far into the fade of her return.
constexpr float kCoveredFade = 0.1f;
// These are indexed by width - 1, so width must stay in 1..4.
const char* const kDecayBlockClips[4] = {"block16", "block32", "block48", "block64"};

// The voice of the last ledge's crumble sound.
Snd::VoiceHandle s_crumbleVoice = 0;

} // namespace

DecayBlock::DecayBlock(Plane* plane, Position position, AutoStart* spawnRecord, uint8_t ledgeWidth)
    : Collidable(plane, position, spawnRecord), home(position),
      width(std::clamp<uint8_t>(ledgeWidth, 1, 4)),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&DecayBlock::tick>(this))
{
    setPosition(position);
    setEntityType(kEntityType);
    variant = spawnRecord ? spawnRecord->p1 : 0;
    // Only variants 0 and 1 have an anim file, so a higher variant loads none.
    if (variant <= 1)
        loadAnim(kAnimFiles[variant], {}, AnimSequencer::StateFactory::bind<&DecayBlock::animStateFactory>(this),
                 {});
    fillCells(kTile_OneWay);
    hp = kHitPoints;
    initialHitPoints = kHitPoints;
    touchOn();
    showDamageNumbers = 0;
}

DecayBlock::~DecayBlock()
{
    if (splashed)
        getWorld()->removeFromWaterList(this);
}

void DecayBlock::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        // arg0 is clamped to 0..255 before the narrowing cast, and the constructor then clamps it
        // to 1..4: 300 becomes 255 and then 4, and 0 becomes 1.
        return new DecayBlock(spawn.plane, spawn.position, &spawn.record, uint8_t(std::clamp(spawn.arg0, 0, 255)));
    });
}

float DecayBlock::centreX() const
{
    // Width 4 covers cells x-3..x, which span x-3 to x+1, so its middle is x-1. Width 1 gives
    // x+0.5, the middle of cell x.
    return home.x + float(2 - width) * 0.5f;
}

void DecayBlock::fillCells(uint8_t code)
{
    Plane* mainPlane = getWorld()->getMainPlane();
    Tilemap* map = mainPlane ? mainPlane->getTilemap() : nullptr;
    // Converting a non-finite or out-of-range float to int32_t is undefined, so such a position
    // writes no cells.
    if (!map || !std::isfinite(home.x) || !std::isfinite(home.y) || std::fabs(home.x) > 1.0e9f ||
        std::fabs(home.y) > 1.0e9f)
        return;
    const auto x = static_cast<int32_t>(home.x);
    const auto y = static_cast<int32_t>(home.y);
    for (int32_t cx = x - width + 1; cx <= x; ++cx)
        map->setTile(cx, y, code);
}

void DecayBlock::touchOn()
{
    touchEnabled = 1;
    hurtCategory = 0;
    collisionCategory = kCategory;
    touchMask = kHeroineMask;
}

void DecayBlock::touchOff()
{
    touchEnabled = 0;
    hurtCategory = 0;
    collisionCategory = 0;
    touchMask = 0;
    removeFromHitList();
}

void DecayBlock::playCrumble(const char* sound)
{
    if (!Snd::exists())
        return;
    // One voice is shared by every ledge, so starting a crumble stops whichever ledge's crumble
    // was still playing.
    if (Snd::audio().isVoicePlaying(&s_crumbleVoice))
        Snd::audio().stopVoice(&s_crumbleVoice);
    Snd::playSoundAt(&s_crumbleVoice, getPosition().x, getPosition().y, sound, kDecayBlockSoundPriority, 1, 1.0f, -1.0f);
}

void DecayBlock::onTouch(Collidable* other)
{
    // Only an other with a greater y than the ledge counts, and a ledge at 0 hit points ignores
    // further touches.
    if (!other || other->getPosition().y <= getPosition().y || hp == 0)
        return;
    // The light sound marks the first touch (5 to 4) and the heavy one the last (1 to 0). Touches
    // that leave 3 or 2 are silent.
    if (hp == kHitPoints)
        playCrumble(kLightSound);
    else if (hp == 1)
        playCrumble(kHeavySound);
    --hp;
    getAnimSequencer().setState(hp == 0 ? kBroken : kStanding, 0);
}

void DecayBlock::chips(float y, uint8_t count) const
{
    const float w = float(width);
    auto* burst = new BreakParticles(getPlane(), centreX(), y, w * 0.5f, 0.5f, 0.0f, kBurstDirection, count,
                                     variant == 1 ? 1 : 2, 1.0f);
    if (variant == 1)
        burst->setTint(kUnderwaterTint);
}

void DecayBlock::dust(float y, uint8_t count) const
{
    new DustParticles(getPlane(), centreX(), y, float(width) * 0.5f, 0.5f, 0.0f, kBurstDirection, count, 1.0f);
}

void DecayBlock::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != kStanding && state != kBroken)
        animStateFactoryFatal("DecayBlock", uint32_t(state));
    const char* clip = kDecayBlockClips[width - 1];
    uint32_t first = 0;
    uint32_t end = 0;
    getAnim()->getClipFrames(uint32_t(getAnim()->getClipIndex(clip)), first, end);
    const int32_t last = std::max<int32_t>(int32_t(end - first) - 1, 0);
    // A stage past the clip's last frame shows the last one.
    const int32_t frame = std::min<int32_t>(state == kBroken ? 4 : kHitPoints - hp, last);
    sequencer->addSegment(AnimSegment::frameRange(getAnim(), clip, frame, frame + 1, kDecayBlockClipSpeed, -1), 0);
    const float y = home.y;
    if (state == kStanding)
    {
        // A ledge at full hit points gets no chips or shake.
        if (hp < kHitPoints)
        {
            chips(y, width);
            shake = kShake;
        }
        return;
    }
    const Tavessa* heroine = getWorld()->getPlayer();
    // The longer timer delays the fall: 105 leaves 15 ticks before the timer reaches kFallTick,
    // while 91 falls on the next tick.
    breakTimer = heroine && heroine->isInChargedRun() ? kChargedRunBreakTicks : kBreakTicks;
    shake = kShake;
    touchOff();
    chips(y, uint8_t(2 * width));
    dust(y + 0.5f, uint8_t(width + 1));
}

void DecayBlock::tick()
{
    if (breakTimer != 0)
        --breakTimer;
    if (shake != 0.0f)
    {
        setPosition({home.x + shake, getPosition().y});
        shake *= -0.9f;
    }
    if (getAnimSequencer().getState() == kBroken)
    {
        tickBroken();
        return;
    }
    // Touch opens only on the one frame in three that matches the ledge's id, and the following
    // tick turns it off again, so nearby ledges are checked on staggered frames.
    if (getId() % 3 == Global::getFrameCount() % 3 && distanceXToPlayer() < kReachX &&
        distanceYToPlayer() < kReachY)
    {
        touchOn();
        return;
    }
    if (touchEnabled)
        touchOff();
}

void DecayBlock::tickBroken()
{
    World& world = *getWorld();
    skipCollisionOnce = 1;
    // tick has already decremented the timer, so 91 falls on the first tick the broken ledge runs.
    if (breakTimer == kFallTick)
    {
        setAccelerationY(world.getGravity());
        friction = 0.0f;
        fillCells(kTile_Empty);
        chips(home.y + 0.5f, uint8_t(2 * width));
        dust(home.y + 0.5f, uint8_t(2 * width));
    }
    else
    {
        if (breakTimer < kFadeTicks)
            setAlpha(float(breakTimer) * 0.03125f);
        const Position& p = getPosition();
        if (world.isWaterAt(p.x, p.y))
        {
            setVelocityXY(getVelocityX() * 0.75f, getVelocityY() * 0.75f + world.getGravity() * 0.5f);
            setAccelerationY(0.0f);
            // Adding one back on odd frames halves the timer's pace, which slows the fade in
            // water.
            if (Global::getFrameCount() % 2 == 1)
                ++breakTimer;
            if (!splashed)
                splash();
        }
    }
    const Tavessa* heroine = world.getPlayer();
    if (heroine &&
        (heroine->getState() == kTavessaState_PitFall || heroine->getState() == kTavessaState_HazardRespawn) &&
        Transition::getLevel() <= kCoveredFade)
        restore();
}

void DecayBlock::splash()
{
    World& world = *getWorld();
    splashed = true;
    World::Point surface;
    world.findWaterSurface(surface, getPosition());
    auto* effect = new EffectPlayer(getPlane(), surface.x, surface.y, kSplashAnim, 1, getFacing(), true, kDecayBlockClipSpeed,
                                    true);
    Position half;
    getBoxHalfSize(half, kBoxBody);
    // The splash is scaled to the half width of the ledge's body box.
    effect->setScale(half.x);
    effect->setDepth(getDepth() + 1.0f);
    if (Snd::exists())
    {
        Snd::VoiceHandle voice = 0;
        Snd::playSoundAtObject(&voice, *this, kSplashSound, kDecayBlockSoundPriority, 1, 1.0f, -1.0f);
    }
    // This entry is what the destructor removes once splashed is set.
    world.addToWaterList(this);
}

void DecayBlock::restore()
{
    getAnimSequencer().requestState(kStanding, 0);
    setAlpha(1.0f);
    setAccelerationY(0.0f);
    setVelocityY(0.0f);
    setPosition(home);
    skipCollisionOnce = 0;
    touchOn();
    // initialHitPoints is kHitPoints, as set by the constructor.
    hp = initialHitPoints;
    fillCells(kTile_OneWay);
}
