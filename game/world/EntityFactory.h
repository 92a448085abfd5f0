// The entity factory's registry: the creator of each entity type, registered by the
// type's class from its own source, and what the factory hands a creator. The factory
// itself is AutoStart::spawn (which record fields change around a creation, on which
// layer, with which arguments) and AutoStart::preload (the volumes a type needs),
// both in EntityFactory.cpp.
#pragma once

#include "engine/render/Camera2.h"

#include <cstdint>
#include <functional>
#include <vector>

class AutoStart;
class Drawable;
class Plane;

// The block of values a breakable jar or candelabra is built with.
struct BreakableParams
{
    const char* animFile;
    const char* shardAnimFile;
    int32_t values[3];
    const char* lootTable;
    uint32_t tint;
    float floats[2];
    int32_t count;
};

// What a creator gets: the layer (never null), the position, the record (which the
// entity takes as its spawn record) and the row's own arguments, 0 where a row has none:
// - 107, 212 to 215, 218, 228 to 230: arg0 the type; 217: arg0 217.
// - 123, 142, 146, 157, 170 to 174, 182: arg0 p0; 144, 164, 165, 181: arg0 p0, arg1 p1
//   (164 and 165 after the defaults 60 and 255 were written into the record); 145: arg0 p0.
// - 137, 190, 191: arg0 1 when p0 is not 0; 147: arg0 1.
// - 140, 141: arg0 0, 1; 166, 167: arg0 0, 1; 176: arg0 p0 - 1; 205, 206: arg0 the group.
// - 188: arg0 and arg1 the particle counts of the area width w, w x 40 and w x 80.
// - 193: arg0 the record's tint; 194: arg0 the colour, 0x3BFFE2 when p0 is 0, else white.
// - 226: arg0 1, arg1 1.
// - 251, 252, 253: arg0 the dash trigger's mode (0, 1, 2), arg1 its save-flag id
//   (-1, p0, -1).
// - 148 to 153: breakable, the type's block.
// - 184: the position is the record's moved by (0.5, 1.0).
// Every other type gets (plane, position, record) alone. The creator makes the object
// (the world owns it) and returns it, or null when it made none.
struct EntitySpawn
{
    Plane* plane;
    Zentrel::Render::Vec2 position;
    AutoStart& record;
    int32_t type;
    int32_t arg0 = 0;
    int32_t arg1 = 0;
    const BreakableParams* breakable = nullptr;
};

using EntityCreator = std::function<Drawable*(const EntitySpawn& spawn)>;

constexpr int32_t kHighestEntityType = 256;

// Registers the creator of a type (an empty one removes it); false, and nothing
// registered, for a type outside 0..256.
bool registerEntityCreator(int32_t type, EntityCreator creator);
bool hasEntityCreator(int32_t type);

// The block of a breakable type (148 to 153), else null.
const BreakableParams* breakableParams(int32_t type);

// A volume a record preloads: a game volume, or a music volume.
struct PreloadVolume
{
    const char* name;
    bool music;
};
// The volumes a record of the type (and parameter p0) preloads, in order.
std::vector<PreloadVolume> preloadVolumes(int32_t type, uint8_t p0);
// Mounts a volume; false when its file is missing. Tests install their own (an empty
// function restores the game's: game volumes asynchronously, music volumes in the
// special music list).
using VolumeLoader = std::function<bool(const PreloadVolume& volume)>;
void setPreloadVolumeLoader(VolumeLoader loader);
