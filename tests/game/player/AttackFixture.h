// The heroine with entity services that record every effect, afterimage and particle
// burst she asks for and make a plain drawable for each (so that what she sets on it
// after making it can be read back), and test bodies to strike.
#pragma once

#include "game/entity/EntityServices.h"
#include "game/player/Tavessa.h"
#include "game/world/Collidable.h"
#include "game/world/EntityTypes.h"
#include "tests/game/player/HeroineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace attack_test
{

struct Made
{
    enum Kind
    {
        Effect,
        AfterImage,
        Particles,
    };
    Kind kind = Effect;
    // The anim file, or the texture of a particle burst.
    std::string file;
    std::string clip;
    float x = 0.0f;
    float y = 0.0f;
    int32_t loops = 0;
    float facing = 0.0f;
    bool removeWhenDone = false;
    float clipSpeed = 0.0f;
    int32_t frame = 0;
    // Particle bursts.
    float spreadX = 0.0f;
    float spreadY = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    uint8_t count = 0;
    float depth = 0.0f;
    // Set on the object after it was made.
    bool hideable = false;
    float fade = 0.0f;
    Drawable* object = nullptr;
};

struct RecordingServices final : EntityServices
{
    std::vector<Made> made;

    Drawable* record(Plane* plane, Made entry)
    {
        entry.object = new Drawable(plane, {entry.x, entry.y}, nullptr, 0, 1.0f);
        made.push_back(entry);
        return entry.object;
    }
    Made* find(const Drawable& object)
    {
        for (Made& entry : made)
            if (entry.object == &object)
                return &entry;
        ADD_FAILURE() << "an object the services did not make";
        return nullptr;
    }
    std::vector<Made> of(Made::Kind kind, const std::string& file = "") const
    {
        std::vector<Made> out;
        for (const Made& entry : made)
            if (entry.kind == kind && (file.empty() || entry.file == file))
                out.push_back(entry);
        return out;
    }

    static Made entryOf(Made::Kind kind, const char* file, float x, float y)
    {
        Made entry;
        entry.kind = kind;
        entry.file = file;
        entry.x = x;
        entry.y = y;
        return entry;
    }
    Drawable* makeEffectPlayer(Plane* plane, float x, float y, const char* animFile, int32_t loops, float facing,
                               bool destroyWhenDone, float clipSpeed, bool) override
    {
        Made entry = entryOf(Made::Effect, animFile, x, y);
        entry.loops = loops;
        entry.facing = facing;
        entry.removeWhenDone = destroyWhenDone;
        entry.clipSpeed = clipSpeed;
        return record(plane, entry);
    }
    Drawable* makeAfterImage(Plane* plane, float x, float y, const char* animFile, int32_t loops, float facing,
                             bool removeWhenDone, float clipSpeed, const char* clipName, int32_t frame) override
    {
        Made entry = entryOf(Made::AfterImage, animFile, x, y);
        entry.clip = clipName;
        entry.frame = frame;
        entry.loops = loops;
        entry.facing = facing;
        entry.removeWhenDone = removeWhenDone;
        entry.clipSpeed = clipSpeed;
        return record(plane, entry);
    }
    // The cells per row stand in loops, the particle size in clipSpeed.
    Drawable* makeGenericParticles(Plane* plane, float x, float y, float spreadX, float spreadY, float vx, float vy,
                                   uint8_t count, const char* texture, int32_t framesPerRow, float particleSize,
                                   float depth) override
    {
        Made entry = entryOf(Made::Particles, texture, x, y);
        entry.spreadX = spreadX;
        entry.spreadY = spreadY;
        entry.vx = vx;
        entry.vy = vy;
        entry.count = count;
        entry.loops = framesPerRow;
        entry.clipSpeed = particleSize;
        entry.depth = depth;
        return record(plane, entry);
    }
    void markAfterImageHideable(Drawable& afterImage) override
    {
        if (Made* entry = find(afterImage))
            entry->hideable = true;
    }
    void setEffectFade(Drawable& effect, float step) override
    {
        if (Made* entry = find(effect))
            entry->fade = step;
    }
};

// A body of the entity type to strike, its hurt box nowhere.
struct Target : Collidable
{
    Target(Plane* plane, int16_t type, float x) : Collidable(plane, {x, 2.0f}, nullptr)
    {
        setEntityType(type);
        hurtCategory = 0xFF;
    }
};

class AttackTest : public heroine_test::HeroineTest
{
protected:
    AttackTest()
    {
        h = &spawn();
        h->updateState(); // the entry of her first state
    }

    // Puts her in the state without its entry, as the state block finds it.
    void in(int32_t state, uint32_t ticks = 0)
    {
        h->setState(state, true);
        h->stateChanged = 0;
        h->stateTicks = ticks;
    }
    // Every frame of her input history holds the counter; false while her history
    // is not read back yet.
    bool hold(Tavessa::InputWord word, int16_t value)
    {
        for (auto& frame : h->inputHistory)
            frame[word] = value;
        return h->input(word) == value;
    }

    RecordingServices services;
    ScopedEntityServices scope{services};
    Tavessa* h = nullptr;
};

} // namespace attack_test
