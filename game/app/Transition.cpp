/*
 * Drives the global fade state, which is created on first use if create has not run. Each step
 * moves the level toward its target without overshooting and counts consecutive steps spent at
 * exactly 1 or 0. coverAlpha turns the level into the opacity that draw uses.
 */
#include "game/app/Transition.h"

#include "engine/gfx/Context.h"
#include "engine/gfx/Frame.h"
#include "engine/gfx/StockQuads.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

std::unique_ptr<Transition::State> g_transition;

} // namespace

Transition::State& Transition::s()
{
    if (!g_transition)
        g_transition = std::make_unique<State>();
    return *g_transition;
}

void Transition::create()
{
    g_transition = std::make_unique<State>();
}

void Transition::update()
{
    step(Zentrel::Gfx::getFrameTime());
}

void Transition::step(float frameTime)
{
    State& t = s();
    // At the default rate of 2 and a 0.016 s frame, delta is 0.032, so a full fade takes 32 steps.
    const float delta = frameTime * t.rate;
    if (!t.hold)
    {
        if (t.target > t.level)
            t.level = std::min(t.level + delta, t.target);
        if (t.level > t.target)
            t.level = std::max(t.level - delta, t.target);
    }
    // Hold skips only the current step, so it must be set again every frame to keep the level
    // still.
    t.hold = 0;
    t.framesAtOne = t.level == 1.0f ? t.framesAtOne + 1 : 0;
    t.framesAtZero = t.level == 0.0f ? t.framesAtZero + 1 : 0;
}

uint8_t Transition::coverAlpha()
{
    const float level = s().level;
    if (level >= 1.0f)
        return 0;
    // Level 0.5 gives alpha 127, and level 0 gives 255.
    return static_cast<uint8_t>(std::trunc((1.0f - level) * 255.0f));
}

void Transition::draw()
{
    const uint8_t alpha = coverAlpha();
    if (alpha == 0)
        return;
    const Zentrel::Gfx::RenderTargetScope scope{Zentrel::Gfx::RenderTargetDesc()};
    const float centred[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    Zentrel::Gfx::drawTexturedQuad(centred, {Zentrel::Gfx::getTargetWidthF(), Zentrel::Gfx::getTargetHeightF()},
                                   nullptr, s().colour, alpha);
}
