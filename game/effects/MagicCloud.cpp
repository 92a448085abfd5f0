/*
 * A spark cloud whose level picks a tight, flat or idle-sound variant, and whose good-magic form
 * hovers near home. Each tick it may hover, follow a level marker in cutscenes, vanish once
 * dissolving and empty, hand over to the lamp test, keep an idle sound going, then update sparks
 * by its variant's rules; an absorbed evil cloud collects its reward and dies when its last spark
 * has gone.
 */
#include "game/effects/MagicCloud.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/EntityTypes.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <numbers>

static_assert(kTreasure_MagicCounter == 52);

namespace
{

constexpr uint8_t kSpecialPickupMagicCloud = 2;

bool levelIs(const World& world, const char* name)
{
    return world.getLevelName() == name;
}

// The step of one axis toward its target: a quarter of the gap, held to the limit.
float hoverStep(float target, float at)
{
    return std::clamp((target - at) * 0.25f, -MagicCloud::kHoverStep, MagicCloud::kHoverStep);
}

} // namespace

MagicCloud::MagicCloud(Plane* plane, float x, float y, AutoStart* record, uint16_t id, int32_t ignored,
                       bool good)
    : SparkCloud(plane, x, y, record, kEntityType_MagicCloud), cloudId(id), home{x, y}, goodMagic(good)
{
    (void)ignored;
    const World& world = *getWorld();
    // The tight variant is only cloud 0 in that level.
    tightCloud = levelIs(world, "ST_02") && cloudId == 0;
    flatCloud = levelIs(world, "IG_02");
    idleInRoom = levelIs(world, "IW_10");
    setParticleTexture(goodMagic ? "FX_goodmagic.texture" : "FX_magicsparks.texture", 8);
    renderer->setParticleSize(2.0f);
    if (levelIs(world, "ST_02") || levelIs(world, "IG_02"))
    {
        setParticleDepth(kFlatDepth);
        // These two levels also sort the particle visible by the flat sort key.
        getParticleVisible().setDrawParam(World::sortKeyToDepth(kFlatSortKey));
    }
    else
        setParticleDepth(kDepth);
    addFirstSparks(goodMagic ? kFirstGoodSparks : kFirstSparks);
}

MagicCloud::~MagicCloud()
{
    // The idle loop is stopped only while the sound system exists and the voice still plays.
    if (idleVoice != 0 && Snd::exists() && Snd::audio().isVoicePlaying(&idleVoice))
        Snd::audio().stopVoice(&idleVoice);
}

void MagicCloud::setPosition(const Position& position)
{
    SparkCloud::setPosition(position);
    // Keeps the particle visible on the cloud's new position.
    getParticleVisible().setPosition(position.x, position.y);
}

void MagicCloud::initSpark(CloudSpark& s, bool burst)
{
    if (tightCloud)
    {
        s.x = Zentrel::randomFloatRange(-0.2f, 0.2f);
        s.y = Zentrel::randomFloatRange(-0.2f, 0.2f);
        s.z = Zentrel::randomFloatRange(-0.2f, 0.2f);
        s.z = 10.0f;
    }
    else if (flatCloud)
    {
        s.x = Zentrel::randomFloatRange(-1.0f, 1.0f);
        s.y = Zentrel::randomFloatRange(-1.0f, 1.0f);
        s.z = Zentrel::randomFloatRange(5.45f, 5.55f);
    }
    else
    {
        s.x = Zentrel::randomFloatRange(-1.0f, 1.0f);
        s.y = Zentrel::randomFloatRange(-1.0f, 1.0f);
        s.z = Zentrel::randomFloatRange(-1.0f, 1.0f);
    }
    s.vx = Zentrel::randomFloatRange(-1.0f, 1.0f);
    s.vy = Zentrel::randomFloatRange(-1.0f, 1.0f);
    s.vz = tightCloud ? 0.0f : Zentrel::randomFloatRange(-0.2f, 0.2f);
    // Burst sparks live from 31 to about 430 ticks, others 431; all start at alpha 0.
    s.life = uint16_t(burst ? 31 + Zentrel::randomInt(400) : 431);
    s.alpha = 0;
    s.frame = uint8_t(Zentrel::randomInt(8));
}

void MagicCloud::hover()
{
    // The phase offset is index times 36 modulo 360, so index 3 starts 108 degrees along and the
    // clouds of a formation bob out of step.
    const float phase = float(Global::getFrameCount()) + float(formationIndex * 36 % 360);
    // Each formation index sits 2 units further right, starting 10 left of home, with up to 2
    // units of jitter.
    const float targetX =
        home.x - 10.0f + 2.0f * float(formationIndex) + Zentrel::randomFloatRange(-2.0f, 2.0f);
    const float targetY = home.y + 8.0f - Zentrel::randomFloatRange(0.0f, 4.0f) +
                          5.0f * std::sin(phase * std::numbers::pi_v<float> / 180.0f);
    const Position p = getPosition();
    // Each axis moves a quarter of its gap, so a gap of 8 gives 2 unless kHoverStep is smaller.
    Drawable::setPosition({p.x + hoverStep(targetX, p.x), p.y + hoverStep(targetY, p.y)});
}

void MagicCloud::followMarker()
{
    const Zentrel::Render::Vec2 m = getWorld()->levelMarkers[kFollowedMarker];
    const Position p = getPosition();
    if (std::fabs(p.x - m.x) <= 0.2f || std::fabs(p.y - m.y) <= 0.2f)
        setPosition({m.x, m.y});
    else
        setPosition({p.x + (m.x - p.x) / 16.0f, p.y + (m.y - p.y) / 16.0f});
}

void MagicCloud::tickParticles()
{
    const Tavessa* heroine = getWorld()->getPlayer();
    // Good magic hovers except while the heroine is in the lamp state.
    if (goodMagic && !(heroine && heroine->getState() == kLampState)) hover();
    if (cloudId == kMarkerCloudId && getWorld()->cutsceneCount != 0) followMarker();
    // Dissolving is checked before the lamp test, so a dissolved, empty cloud goes even while the
    // lamp draws.
    if (dissolveRequest && liveCount == 0)
    {
        kill();
        return;
    }
    if (lampTest()) return;
    // Only a non-absorbing evil cloud with a non-zero id, or any in the idle level, plays the idle
    // sound, restarting it whenever it has stopped.
    if (!absorbing && !goodMagic && (cloudId != 0 || idleInRoom) && Snd::exists() &&
        !Snd::audio().isVoicePlaying(&idleVoice))
        Snd::playSoundAt(&idleVoice, getPosition().x, getPosition().y, "magic_cloud_idle", 5, -1, 0.5f,
                         -1.0f);
    Rules rules;
    rules.flatDistance = flatCloud || tightCloud;
    rules.flatPull = flatCloud && !tightCloud;
    rules.flatMove = flatCloud;
    rules.dissolving = dissolveRequest;
    rules.longLife = 400;
    updateSparks(rules);
    // Good clouds never collect here; an evil cloud collects once absorbing and empty.
    if (liveCount == 0 && absorbing && !goodMagic)
    {
        collect();
        kill();
    }
}

void MagicCloud::collect()
{
    // Cloud 0 gives nothing, not even the frame countdown.
    if (cloudId == 0) return;
    if (cloudId == kMarkerCloudId) Global::setFrameCountdown(0);
    if (goodMagic) return;
    // Records the bat of this cloud id as defeated in the current save slot.
    SaveData::getCurrentSlot().setCursedBatDefeated(cloudId, true);
    InventoryManager* items = Global::getPlayer() ? &Global::getPlayer()->getInventory() : nullptr;
    // Without a player there are no items, so the treasure is not given and the treasure view is
    // not requested.
    if (items) items->setTreasureOwned(kTreasure_MagicCounter, true, false);
    if (Tavessa* heroine = getWorld()->getPlayer())
    {
        heroine->setSpecialPickup(kSpecialPickupMagicCloud);
        heroine->showTreasureGet();
    }
    if (items) items->requestTreasureView();
}
