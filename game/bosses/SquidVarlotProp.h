// A piece of the squid's arena scene that plays one clip of the squid's anim in a loop:
// the banner that sweeps across, the two halves of its armour and the plate of food it
// eats from. It only moves by its velocity; the squid places, shows and hides it.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/Drawable.h"

#include <cstdint>
#include <string>

class SquidVarlotProp : public Drawable
{
public:
    SquidVarlotProp(Plane* plane, float x, float y, const char* animFile, float clipSpeed, const char* clip);
    ~SquidVarlotProp() override;

    // Alpha 1 when hidden, then shown.
    void show();
    // Alpha 0 when shown, then hidden.
    void hide();
    bool isHidden() const { return hidden != 0; }

    // State 0 only: the clip at the stored speed, looping; any other state is fatal.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    float clipSpeed;
    std::string clip;
    uint8_t hidden = 0;

private:
    void tick();

    Zentrel::Process::Node tickNode;
};
