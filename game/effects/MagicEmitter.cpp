/*
 * Runs the configurable sparkle emitter each tick. tickParticles counts down an optional duration,
 * moves every live particle and, once the spawn timer has run out, adds at most one new particle.
 * Particle positions are relative to the emitter: spawn places them around its centre, and
 * moveParticle advances them by the chosen pattern while fading them in towards maxAlpha and out
 * over their last frames. The converging pattern also ties the emitter to the heroine: spawn
 * recentres it on her body box, placeOnBorder starts particles on a rectangle around her, and
 * moveParticle retires them once they are inside her box.
 */
#include "game/effects/MagicEmitter.h"

#include "engine/Core/Random.h"
#include "game/app/Geometry.h"
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityTypes.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kTurn = 6.2831855f;

// A texture file and its number of animation cells; the count becomes the range of a particle's
// random starting frame.
struct MagicTexture
{
    const char* name;
    uint8_t cells;
};

constexpr MagicTexture kMagicEmitterTextures[] = {
    {"FX_healing.texture", 4}, {"FX_magicsparks.texture", 8}, {"FX_sparkle.texture", 8},
    {"FX_embers.texture", 4},  {"FX_smoke.texture", 2},       {"FX_sparks.texture", 4},
    {"wind_particle.texture", 4}, {"FX_save_effect.texture", 8},
};
// The kind whose texture is drawn without the constructor's tint.
constexpr uint8_t kSaveEffectKind = 7;

// The heroine's body box in the room; without a box, the empty box at her position;
// without a heroine, the empty box at the origin.
Rect heroineBody(const World& world)
{
    Rect box;
    Tavessa* heroine = world.getPlayer();
    if (!heroine)
        return box;
    // Box 0 of her animation is in her local coordinates; the additions below move it into room
    // coordinates.
    heroine->getAnimSequencer().getBox(0, box);
    if (!box.hasArea())
        box = Rect{};
    const Drawable::Position& p = heroine->getPosition();
    box.left += p.x;
    box.right += p.x;
    box.top += p.y;
    box.bottom += p.y;
    return box;
}

} // namespace

MagicEmitter::MagicEmitter(Plane* plane, Position position, float width, float height, uint32_t rgb,
                           float velocityX, uint8_t textureKind)
    : ParticleEffect(plane, position, nullptr, kCapacity, kEntityType_HealingMagicEmitter, {true, false}),
      halfWidth(width), halfHeight(height), baseVelocityX(velocityX), colour(rgb), kind(textureKind)
{
    getParticleVisible().setRadius(kVisibleRadius);
    // Kinds past the table load no texture and keep the default of 4 cells.
    if (kind < std::size(kMagicEmitterTextures))
    {
        setParticleTexture(kMagicEmitterTextures[kind].name, kMagicEmitterTextures[kind].cells);
        cells = kMagicEmitterTextures[kind].cells;
    }
    if (kind != kSaveEffectKind)
        setTint(colour);
    setParticleDepth(kDepth);
    // Level rectangle 0, when the level has one, becomes the converging pattern's border;
    // placeOnBorder makes it emitter-relative on first use.
    if (const LevelRect* rect = getWorld()->findRect(0))
    {
        box[0] = rect->left;
        box[1] = rect->top;
        box[2] = rect->right;
        box[3] = rect->bottom;
    }
}

MagicEmitter* MagicEmitter::createHealingArea(Plane* plane, AutoStart& record)
{
    const bool inner = record.p0 == 0;
    auto* emitter = new MagicEmitter(plane, {record.x, record.y}, record.areaSize[0], record.areaSize[1],
                                     inner ? 0x3BFFE2u : 0xFFFFFFu, 0.0f, uint8_t(0));
    // With a fixed 512-tick life and no random part, the ring's radius factor 1 - age/512 in
    // moveParticle is down to 1/512 on the last tick a particle moves, so the ring closes just as
    // each particle ends.
    emitter->baseLife = 512;
    emitter->randomLife = 0;
    emitter->startAlpha = 64;
    emitter->maxAlpha = inner ? 96 : 160;
    emitter->interval = 20;
    // Negative gravity makes moveParticle add 0.000125 to vy every tick.
    emitter->gravity = -0.000125f;
    emitter->spreadX = 0.0f;
    emitter->pattern = kRing;
    return emitter;
}

void MagicEmitter::tickParticles()
{
    // duration starts at -1, so by default it never counts; a positive value stops spawning after
    // that many ticks.
    if (duration > 0 && --duration == 0)
        stopping = 1;
    // Killing waits for the live particles to run out, so a stopped emitter lets its sparkles
    // finish.
    if (liveCount == 0 && stopping)
    {
        kill();
        return;
    }
    forEachParticle([this](MagicParticle& p) { moveParticle(p); });
    // While the timer runs nothing is spawned, so at most one particle appears per tick.
    if (spawnTimer != 0)
    {
        --spawnTimer;
        return;
    }
    if (!stopping && underBudget() && liveCount < kCapacity)
        spawn();
}

void MagicEmitter::spawn()
{
    // The delay to the next spawn is the mean of two draws over twice the interval; interval 20,
    // for example, passes a span of 40 to both draws.
    const int32_t span = 2 * int32_t(interval);
    const int32_t r1 = Zentrel::randomInt(span);
    const int32_t r2 = Zentrel::randomInt(span);
    spawnTimer = uint8_t(uint8_t(r1 + r2) / 2);
    // The converging pattern first moves the emitter onto the heroine.
    if (pattern == kConverge)
    {
        // Without a heroine the emitter stays put; when it moves, setPosition shifts live
        // particles back so they keep their places in the room.
        if (getWorld()->getPlayer())
        {
            const Rect body = heroineBody(*getWorld());
            setPosition({(body.left + body.right) * 0.5f, (body.top + body.bottom) * 0.5f});
        }
    }
    MagicParticle* p = pushParticle();
    // A null slot skips this spawn, but the timer set above still applies.
    if (!p)
        return;
    switch (pattern)
    {
    case kBox:
        p->y = Zentrel::randomFloatRange(-halfHeight, halfHeight);
        p->x = Zentrel::randomFloatRange(-halfWidth, halfWidth);
        p->vx = Zentrel::randomFloatRange(-spreadX, spreadX) + baseVelocityX;
        p->vy = 0.0f;
        p->scale = Zentrel::randomFloatRange(0.75f, 1.75f);
        break;
    case kRing:
        // sin of the angle gives the x offset across the ring's width, and the scale runs from 0.5
        // when cos is -1 to 1.5 when cos is 1.
        p->angle = Zentrel::randomFloat(kTurn);
        p->y = Zentrel::randomFloatRange(-halfHeight, halfHeight);
        p->x = std::sin(p->angle) * halfWidth;
        p->vx = p->vy = 0.0f;
        p->scale = (std::cos(p->angle) + 1.0f) * 0.5f + 0.5f;
        break;
    case kSpiral:
        // Spiral particles start at the centre; moveParticle opens their radius.
        p->x = p->y = 0.0f;
        p->vx = p->vy = 0.0f;
        p->scale = 1.0f;
        p->angle = 0.0f;
        break;
    case kConverge:
        placeOnBorder(*p);
        break;
    default:
        break;
    }
    p->frame = uint8_t(Zentrel::randomInt(cells));
    p->alpha = startAlpha;
    p->life = baseLife;
    // randomLife adds a random extra on top of baseLife; zero leaves every life at baseLife.
    if (randomLife != 0)
        p->life = uint16_t(p->life + Zentrel::randomInt(randomLife));
    p->age = 0;
}

void MagicEmitter::placeOnBorder(MagicParticle& p)
{
    // The shift into emitter-relative coordinates happens once, recorded by boxRelative.
    if (!boxRelative)
    {
        const Position& at = getPosition();
        box[0] -= at.x;
        box[2] -= at.x;
        box[1] -= at.y;
        box[3] -= at.y;
        boxRelative = 1;
    }
    const float w = box[2] - box[0];
    const float h = box[3] - box[1];
    // borderSegment starts at -1, so the first particle uses segment 0 and later ones cycle
    // through 0 to 7: one half of each side of the box per segment.
    borderSegment = borderSegment >= 7 ? 0 : borderSegment + 1;
    switch (borderSegment)
    {
    case 0: p.x = -w / 2; p.y = Zentrel::randomFloatRange(0.0f, h / 2); break;
    case 1: p.x = w / 2; p.y = Zentrel::randomFloatRange(0.0f, h / 2); break;
    case 2: p.x = -w / 2; p.y = Zentrel::randomFloatRange(-h / 2, 0.0f); break;
    case 3: p.x = w / 2; p.y = Zentrel::randomFloatRange(-h / 2, 0.0f); break;
    case 4: p.x = Zentrel::randomFloatRange(0.0f, w / 2); p.y = -h / 2; break;
    case 5: p.x = Zentrel::randomFloatRange(0.0f, w / 2); p.y = h / 2; break;
    case 6: p.x = Zentrel::randomFloatRange(-w / 2, 0.0f); p.y = h / 2; break;
    default: p.x = Zentrel::randomFloatRange(-w / 2, 0.0f); p.y = -h / 2; break;
    }
    p.scale = 1.5f;
}

bool MagicEmitter::moveParticle(MagicParticle& p)
{
    ++p.age;
    // A particle whose life reaches zero is retired before it moves or fades again.
    if (--p.life == 0)
    {
        retireParticle(p);
        return false;
    }
    switch (pattern)
    {
    case kBox:
        p.x += p.vx;
        p.y += p.vy;
        p.vx *= 0.999f;
        p.scale *= growth;
        break;
    case kRing:
        p.x += p.vx;
        p.y += p.vy;
        p.angle += spin * kTurn;
        p.x = std::sin(p.angle) * (1.0f - float(p.age) / 512.0f) * halfWidth;
        p.scale = (std::cos(p.angle) + 1.0f) * 0.25f + 0.75f;
        break;
    case kSpiral:
    {
        float r;
        // The radius grows from 0 to halfWidth over the first 64 ticks, then shrinks over 150 more
        // and reaches 0 at age 214; once it is under 1, life is capped at 64 so the fade-out below
        // begins.
        if (p.age < 64)
            r = float(p.age) / 64.0f * halfWidth;
        else
        {
            r = (1.0f - float(p.age - 64) / 150.0f) * halfWidth;
            if (r < 1.0f)
            {
                r = std::max(r, 0.0f);
                if (p.life > 64)
                    p.life = 64;
            }
        }
        p.x += p.vx;
        p.y += p.vy;
        p.angle += spin * kTurn;
        p.x = std::sin(p.angle) * r;
        p.scale = (std::cos(p.angle) + 1.0f) * 0.35f + 0.65f;
        break;
    }
    case kConverge:
    {
        // Each tick the offset from the emitter shrinks by 5%, e.g. x 10 becomes 9.5, then 9.025;
        // the particle goes once both offsets fit inside half the heroine's box.
        p.x *= 0.95f;
        p.y *= 0.95f;
        const Rect body = heroineBody(*getWorld());
        if (std::fabs(p.x) <= std::fabs(body.right - body.left) * 0.5f &&
            std::fabs(p.y) <= std::fabs(body.top - body.bottom) * 0.5f)
        {
            retireParticle(p);
            return false;
        }
        break;
    }
    default:
        break;
    }
    p.vy -= gravity;
    // Over its last 62 ticks alpha is four times the remaining life, capped at maxAlpha, e.g. life
    // 20 gives 80; before that it climbs by 8 a tick from startAlpha up to maxAlpha.
    if (p.life < 63)
        p.alpha = uint8_t(std::min<int32_t>(p.life * 4, maxAlpha));
    else if (p.alpha < maxAlpha)
        p.alpha = uint8_t(std::min<int32_t>(p.alpha + 8, maxAlpha));
    return true;
}
