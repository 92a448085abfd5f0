/*
 * Throws slime blobs from a point with a "splat" and sticks each blob to the surface it hits. A
 * blob moves only while its frame is below the stuck frames; onHit stops it and picks the stuck
 * frame, and fade runs every tick.
 */
#include "game/effects/SlimeParticles.h"

#include "game/sound/Snd.h"
#include "game/world/Tilemap.h"

#include <algorithm>

namespace
{

constexpr const char* kSlimeParticlesTextures[] = {"FX_slime.texture", "FX_slime_purple.texture", "FX_slime_blue.texture"};

} // namespace

SlimeParticles::SlimeParticles(Plane* plane, float x, float y, float spreadXValue, float spreadYValue, float vx,
                               float vy, uint8_t count, uint8_t textureChoice, int32_t depth)
    : ChipBurst(plane, {x, y}, count, kEntityType_SlimeParticles), spreadX(spreadXValue), spreadY(spreadYValue)
{
    setParticleDepth(depth);
    // A textureChoice past the table gives a null texture.
    setParticleTexture(textureChoice < std::size(kSlimeParticlesTextures) ? kSlimeParticlesTextures[textureChoice] : nullptr, kCells);
    renderer->setParticleSize(1.0f);
    setTint(getWorld()->getAmbientColor());
    // The pitch is 0.5 to 1.5. Volume is count / 5 capped at 1, so three blobs play at 0.6.
    Snd::playSoundAtWithPitch(&m_splat, x, y, "splat", 1.0f + Zentrel::randomFloatRange(-0.5f, 0.5f), 5, 1,
                              std::min(float(count) / 5.0f, 1.0f));
    const BurstThrow t{spreadX, spreadY, vx, vy, count};
    throwParticles(t, Shape{0.5f * strength(t), kPi / 3.0f, 1.0f, 80, 255, true, 4, true});
}

SlimeParticles::SlimeParticles(Plane* plane, float x, float y, float spread, float vx, float vy, uint8_t count,
                               uint8_t textureChoice, int32_t depth)
    : SlimeParticles(plane, x, y, spread, spread, vx, vy, count, textureChoice, depth)
{
}

void SlimeParticles::moveParticle(ChipParticle& r)
{
    // Frames 4 to 7 mark blobs stuck to a surface; these only fade.
    if (r.frame < kFrameWallRight)
        moveChip(r, 1.0f);
    fade(r);
}

void SlimeParticles::onHit(ChipParticle& r, const TileHit& hit)
{
    // A hit always stops the blob. The normal picks the frame, and a small nudge moves the blob
    // away from the surface it hit: 0.125 down on a floor and 0.0625 sideways on a wall; a ceiling
    // gets no nudge.
    r.vx = r.vy = r.vz = 0.0f;
    if (hit.normalY > 0.0f)
    {
        r.frame = kFrameFloor;
        r.y -= 0.125f;
    }
    else if (hit.normalY < 0.0f)
        r.frame = kFrameCeiling;
    else if (hit.normalX > 0.0f)
    {
        r.frame = kFrameWallLeft;
        r.x -= 0.0625f;
    }
    else if (hit.normalX < 0.0f)
    {
        r.frame = kFrameWallRight;
        r.x += 0.0625f;
    }
}
