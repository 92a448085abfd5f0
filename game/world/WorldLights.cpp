// The world's lights, ambient colour, light pulse, lightning weather and thunder.
#include "engine/Core/Random.h"
#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/sound/Snd.h"
#include "game/world/AnimCollision.h"
#include "game/world/Drawable.h"
#include "game/world/Heroine.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// Mask for the 24-bit colour. It is also the colour a pulse flash starts from and the colour at
// which thunder ends.
constexpr uint32_t kWhite = 0xFFFFFF;
// Thunder adds 0x0F to each channel every second frame, with no carry between channels. From 0, it
// reaches white in 17 steps (0x0F × 17 = 0xFF), which is 34 frames.
constexpr uint32_t kThunderStep = 0x0F0F0F;

bool screenFading(const World& world)
{
    // A fade from either source stops lightning and cancels a flash.
    return Transition::isFading() || world.scriptedFade != 0;
}

} // namespace

AnimCollision* World::findAnimCollision(uint32_t nameHash) const
{
    // Returns the first table in the list with a matching hash, or null if none matches.
    for (AnimCollision* table = m_animCollisionFirst; table; table = table->getNext())
        if (table->getNameHash() == nameHash)
            return table;
    return nullptr;
}

void World::addLight(std::unique_ptr<Light> light)
{
    lights.push_back(std::move(light));
    // `lit` is set by any add, but cleared only when the last light goes.
    lit = 1;
}

void World::removeLight(Light* light)
{
    const auto it = std::find_if(lights.begin(), lights.end(),
                                 [light](const std::unique_ptr<Light>& held) { return held.get() == light; });
    // A pointer the world does not hold is ignored. Erasing destroys the light, so the caller's
    // pointer dangles afterwards.
    if (it == lights.end())
        return;
    lights.erase(it);
    if (lights.empty())
        lit = 0;
}

uint32_t World::getLightColorAt(const Rect& rect) const
{
    // With no lights, or a rectangle with no width or height, the ambient colour is returned
    // unchanged.
    if (lights.empty() || rect.left == rect.right || rect.top == rect.bottom)
        return m_ambientColor;
    const float cx = (rect.left + rect.right) / 2.0f;
    const float cy = (rect.top + rect.bottom) / 2.0f;
    const float hw = rect.right - cx;
    // The sign follows top minus bottom, so `hh` is half the height, signed.
    const float hh = rect.top - cy;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float weights = 0.0f;
    for (const std::unique_ptr<Light>& light : lights)
    {
        float ox = (std::fabs(cx - light->x) - hw) - light->radiusX;
        if (!(ox <= 0.0f))
            continue;
        float oy = (std::fabs(cy - light->y) - hh) - light->radiusY;
        if (!(oy <= 0.0f))
            continue;
        ox = std::min(std::fabs(ox), 2.0f * hw);
        oy = std::min(std::fabs(oy), 2.0f * hh);
        // The weight is the overlap area over the rectangle's area. Example: a 2×2 rectangle
        // centred on a light of radius 1 gives ox = oy = -2, clamped to 2, so w = 4/4 = 1.
        const float w = (ox * oy) / (2.0f * hh * 2.0f * hw);
        if (!(w > 0.0f))
            continue;
        red += std::floor(float(light->r) * w);
        green += std::floor(float(light->g) * w);
        blue += std::floor(float(light->b) * w);
        weights += w;
    }
    // `k` is the ambient share left over. Total weights of 0.25 keep 75% of the ambient colour;
    // weights of 1 or more keep none.
    const float k = 1.0f - std::min(weights, 1.0f);
    const auto channel = [k](float sum, uint32_t ambient) {
        const float value = sum + std::floor(float(ambient & 0xFF) * k);
        // Light and ambient sums can pass 255, so each channel is clamped there.
        return static_cast<uint32_t>(std::min(value, 255.0f));
    };
    return channel(red, m_ambientColor >> 16) << 16 | channel(green, m_ambientColor >> 8) << 8 |
           channel(blue, m_ambientColor);
}

void World::setAmbientColor(uint32_t colour)
{
    m_ambientColor = colour & kWhite;
    m_ambientChanged = true;
}

bool World::updateLightning()
{
    // With lightning off, this returns false so the light pulse runs.
    if (lightning == 0)
        return false;
    if (screenFading(*this))
    {
        Global::setLightningFlash(0);
        return false;
    }
    if (lightningCountdown != 0)
    {
        if (Global::isLightningFlash())
            Global::setLightningFlash(0);
        --lightningCountdown;
        return true;
    }
    Global::setLightningFlash(1);
    // The next strike comes between 100 and 500 frames later, counted down one per call.
    lightningCountdown = Zentrel::randomIntRange(100, 500);
    return true;
}

void World::updateLightPulse()
{
    if (updateLightning())
        return;
    LightPulse& pulse = lightPulse;
    // Modes 1 and 2 wait for the heroine to cross triggerX going right or left, respectively. Then
    // they arm the flash and switch to mode 0, so the pulse starts on the next frame.
    if (pulse.triggerMode == 1 || pulse.triggerMode == 2)
    {
        if (const Drawable* heroine = getHeroine())
        {
            const float x = heroine->getPosition().x;
            if (pulse.triggerMode == 1 ? x > pulse.triggerX : x < pulse.triggerX)
            {
                pulse.flashCountdown = pulse.triggerTime;
                pulse.triggerMode = 0;
            }
        }
        return;
    }
    // A period of 0 is skipped: `full` would be 0, and the modulo would divide by zero.
    if (pulse.triggerMode != 0 || pulse.period == 0)
        return;

    // The blend factor (s+1)/2 runs through one sine cycle over 2×period frames. With period 30:
    // frame 15 gives 1, frame 45 gives 0, and frames 0 and 30 give 0.5.
    const uint32_t full = 2u * pulse.period;
    const float phase = float(m_frameCounter % full) / float(full);
    const float s = std::sin(2.0f * std::numbers::pi_v<float> * phase);
    uint32_t c = lerpRgb(pulse.color1, pulse.color2, (s + 1.0f) / 2.0f);
    if (pulse.flashCountdown != 0)
    {
        // The flash fades over triggerTime frames. A countdown of 10 out of 20 gives a blend
        // factor of 0.5.
        const float left = pulse.triggerTime == 0
                               ? 1.0f
                               : std::min(1.0f, float(pulse.flashCountdown) / float(pulse.triggerTime));
        c = lerpRgb(kWhite, c, left);
        --pulse.flashCountdown;
    }
    // When both are 1, every lit plane gets the same pulse colour and no depth blend is done.
    if (pulse.back == 1.0f && pulse.front == 1.0f)
    {
        for (int i = 0; i < kPlaneCount; ++i)
            if (Plane* plane = getPlane(i); plane && plane->lit)
                plane->tint = c;
        m_ambientColor = c;
    }
    else
    {
        for (int i = 0; i < kPlaneCount; ++i)
            if (Plane* plane = getPlane(i); plane && plane->lit)
                plane->tint = lerpRgb(c, kWhite, pulse.back + float(i) * (pulse.front - pulse.back) / 31.0f);
        // The ambient colour follows the main plane's tint, so light sampling matches that plane.
        m_ambientColor = getMainPlane() ? getMainPlane()->tint : c;
    }
    m_ambientChanged = true;
}

void World::updateThunderFlash()
{
    // Cancelled before the check below, so a fade never starts thunder.
    if (screenFading(*this))
        Global::setLightningFlash(0);
    // A flash starts thunder only when none is running. The colour restarts from black.
    if (Global::isLightningFlash() && thunderActive == 0)
    {
        Snd::VoiceHandle voice = 0;
        Snd::playRandomSound(&voice, "rainstorm_thunder", 2, 15, 1, 1.0f, 0.0f, -1.0f);
        thunderColour = 0;
        thunderActive = 1;
    }
    bool ended = false;
    // The colour rises only on even frames, and not while the flash is held.
    if (thunderActive != 0 && Global::getFrameCount() % 2 == 0)
    {
        if (thunderColour < kWhite)
        {
            if (!Global::isFlashHeld())
                thunderColour = std::min(thunderColour + kThunderStep, kWhite);
        }
        else
        {
            // `ended` lets the loop below restore every drawable once, on the frame thunder stops.
            thunderActive = 0;
            ended = true;
        }
    }
    if (thunderActive == 0 && !ended)
        return;
    // Drawables flagged to ignore thunder keep their own colour while thunder runs.
    for (Drawable* d = m_drawableFirst; d; d = d->getDrawableNext())
    {
        if (ended)
        {
            d->flashOff();
            d->restoreTint();
        }
        else if (d->ignoresThunderFlash == 0)
            d->getVisible().setColour(thunderColour);
    }
}
