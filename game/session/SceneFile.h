// Scene files: the level name followed by ".SCN", a text of "\r\n"-ended lines that
// says how a room looks beyond its object data: generic background layers, the ambient
// colour and light pulse, extra music, each layer's drawing settings and background
// objects placed on layers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class AutoStart;
class World;

// One drawing layer of a room, from the farthest (0) to the nearest (30).
struct SceneLayerInfo
{
    const char* suffix; // after the level name in the image name; prefix of the layer's keys
    int32_t sortKey;    // depth = (8000 - sort key) / 200
    uint32_t alpha;     // 0..255
    float scrollX;      // tiles per frame
    float scrollY;
    uint32_t waterKind; // 0 none; 1 and 2 pulse the alpha in opposite phase
    uint8_t parallax;
    uint8_t lit;       // tinted by the ambient colour and light pulse
    uint8_t lightning;
    uint32_t lightningColor; // 0xRRGGBB; FFFFFF flashes white
};

constexpr int kSceneLayerCount = 31;
extern const std::array<SceneLayerInfo, kSceneLayerCount> kSceneLayers;

// The generic layers, which take their image from a name in the scene file, and the
// named layers whose scroll each one copies.
constexpr int kGenericLayerCount = 6;
constexpr std::array<int, kGenericLayerCount> kGenericLayers{4, 9, 11, 16, 19, 29};
constexpr std::array<int, kGenericLayerCount> kGenericLayerTwins{3, 8, 10, 14, 18, 27};

// What a scene file makes of a room, for the room loader to build its layers from.
struct SceneDescription
{
    SceneDescription();

    std::array<SceneLayerInfo, kSceneLayerCount> layers;
    std::array<uint32_t, kSceneLayerCount> tints;         // 0xRRGGBB
    std::array<AutoStart*, kSceneLayerCount> waterTemplates; // records owned by the world
    std::array<std::string, kGenericLayerCount> genericNames; // in the order of kGenericLayers
};

// True when the line begins with the key; length is the key's length.
bool sceneKeyMatches(const char* line, const char* key, size_t& length);
// The same for prefix followed by key; length is the combined length.
bool sceneKeyMatchesWithPrefix(const char* line, const char* key, const char* prefix, size_t& length);

// Applies the scene text to the world and the description. A name of another file
// that would reach outside the data directory raises naming the line and fileName.
void parseSceneText(const uint8_t* data, size_t size, World& world, SceneDescription& scene,
                    const char* fileName = "scene");
// Reads levelName + ".SCN" when it exists; false when it does not.
bool readSceneFile(const std::string& levelName, World& world, SceneDescription& scene);
