/*
 * Reads a room's scene text into a SceneDescription and into the World. readSceneFile opens
 * "<level>.SCN" and parseSceneText splits it into CR-LF lines, handing each to a SceneReader.
 * Lines starting with ';' are skipped, lines starting with '_' are attributes (global keys first,
 * then a layer suffix followed by a layer key), and other lines name generic layers. Objects are
 * built from pending values (X, tint, kind, value, alpha) that earlier lines set and a later Y
 * line consumes, so the order of lines in the file matters. A file name that would reach outside
 * the data directory throws and stops the parse.
 */
#include "game/session/SceneFile.h"

#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/Core/Path.h"
#include "game/app/Global.h"
#include "game/app/VolumeLists.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Default parameters for each scene layer; every SceneDescription starts with a copy of this
// table. A layer's index here is the layer number given to the records it creates, and the index
// into tints and waterTemplates.
const std::array<SceneLayerInfo, kSceneLayerCount> kSceneLayers{{
    {"_BG3", 0, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_BG2", 500, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_BG1", 1000, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_BG", 1500, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_genericBG", 1500, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_PV2", 2000, 128, 0.0f, -0.15625f, 0, 1, 1, 0, 0xFFFFFF},
    {"_PV1", 2000, 76, 0.0f, -0.09375f, 0, 1, 1, 0, 0xFFFFFF},
    {"_MG4", 2500, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_MG3", 3000, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_genericMG3", 3000, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_MG2", 4000, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_genericMG2", 4000, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_PVM2", 4500, 128, 0.0f, -0.25f, 0, 1, 1, 0, 0xFFFFFF},
    {"_PVM1", 4500, 76, 0.0f, -0.1875f, 0, 1, 1, 0, 0xFFFFFF},
    {"_MG1", 5000, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_MG", 5000, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_genericMG1", 5000, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_PFB", 5900, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_PF", 6000, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0x000000},
    {"_genericPF", 6000, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0x000000},
    {"_WATER1", 6010, 255, 0.0f, 0.0f, 1, 1, 1, 0, 0xFFFFFF},
    {"_WATER2", 6010, 255, 0.0f, 0.0f, 2, 1, 1, 0, 0xFFFFFF},
    {"_WATER_FRONT", 6010, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_SPECIAL", 6600, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_PFF", 6600, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0x000000},
    {"_PVF2", 7000, 128, 0.0f, -0.34375f, 0, 1, 1, 0, 0xFFFFFF},
    {"_PVF1", 7000, 76, 0.0f, -0.28125f, 0, 1, 1, 0, 0xFFFFFF},
    {"_FG", 7200, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_FG1", 7200, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_genericFG", 7200, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
    {"_FG2", 7210, 255, 0.0f, 0.0f, 0, 1, 1, 0, 0xFFFFFF},
}};

// Layers start as the defaults, tints as white, no water template per layer, and every generic
// slot named "_NONE".
SceneDescription::SceneDescription() : layers(kSceneLayers)
{
    tints.fill(0xFFFFFF);
    waterTemplates.fill(nullptr);
    genericNames.fill("_NONE");
}

// Prefix test only, so trailing text after the key is ignored. length is set even on a miss; for
// "_TINT:FF0000" with key "_TINT:" it is 6, and the value starts at "FF0000".
bool sceneKeyMatches(const char* line, const char* key, size_t& length)
{
    length = std::strlen(key);
    return std::strncmp(line, key, length) == 0;
}

// Both prefix and key must match in sequence; for "_BG1_ALPHA:128" with prefix "_BG1" and key
// "_ALPHA:", length is 4 + 7 = 11 and the value is "128".
bool sceneKeyMatchesWithPrefix(const char* line, const char* key, const char* prefix, size_t& length)
{
    const size_t prefixLength = std::strlen(prefix);
    length = prefixLength + std::strlen(key);
    return std::strncmp(line, prefix, prefixLength) == 0 && std::strncmp(line + prefixLength, key, length - prefixLength) == 0;
}

namespace
{

// A line keeps at most 127 characters plus the terminator.
constexpr size_t kLineBuffer = 128;
constexpr size_t kGenericNameMax = 85;
// While m_x equals this mark there is no pending X, and most Y keys then create nothing.
constexpr float kNoPosition = -1.0f;
// Marks that no scale, rotation or flag colour is pending, so the defaults apply.
constexpr float kNoValue = -1000.0f;
constexpr float kNoAlpha = -1.0f;

// The keys of a layer, in the order they are tried.
enum class LayerKey
{
    Embers, SnowLock, SnowStart, SnowEnd, SnowAmount, Snow,
    SandLock, SandStart, SandEnd, SandAmount, Sand,
    SmokeTint, SmokeScale, SmokeX, SmokeY,
    FanTint, FanRot, FanX, FanY,
    PropType, PropTint, PropX, PropY,
    FlagFlipX, FlagBlue, FlagPurple, FlagRed, FlagPirate, FlagX, FlagY,
    TorchX, TorchY, CrowdX, CrowdY,
    WaterfallMist, WaterfallTint, WaterfallAlpha, WaterfallX, WaterfallY,
    BoatType, BoatTint, BoatX, BoatY,
    TowerType, TowerTint, TowerX, TowerY,
    WeathervaneTint, WeathervaneX, WeathervaneY,
    WaterTint, WaterAlpha, WaterType, WaterX, WaterY,
    Alpha, Scroll, ScrollY, ScrollX, Parallax, Tint, Lightning, LightningColor,
};

struct LayerKeyName
{
    const char* key;
    LayerKey id;
};

// Tried in this order and the first match wins, so a key that is a prefix of another comes after
// it: "_SNOW" would otherwise swallow "_SNOW_LOCK", "_SNOW_START:" and "_SNOW:".
constexpr LayerKeyName kLayerKeys[] = {
    {"_EMBERS", LayerKey::Embers},
    {"_SNOW_LOCK", LayerKey::SnowLock},
    {"_SNOW_START:", LayerKey::SnowStart},
    {"_SNOW_END:", LayerKey::SnowEnd},
    {"_SNOW:", LayerKey::SnowAmount},
    {"_SNOW", LayerKey::Snow},
    {"_SAND_LOCK", LayerKey::SandLock},
    {"_SAND_START:", LayerKey::SandStart},
    {"_SAND_END:", LayerKey::SandEnd},
    {"_SAND:", LayerKey::SandAmount},
    {"_SAND", LayerKey::Sand},
    {"_SMOKE_TINT:", LayerKey::SmokeTint},
    {"_SMOKE_SCALE:", LayerKey::SmokeScale},
    {"_SMOKE_X:", LayerKey::SmokeX},
    {"_SMOKE_Y:", LayerKey::SmokeY},
    {"_FAN_TINT:", LayerKey::FanTint},
    {"_FAN_ROT:", LayerKey::FanRot},
    {"_FAN_X:", LayerKey::FanX},
    {"_FAN_Y:", LayerKey::FanY},
    {"_PROP_TYPE:", LayerKey::PropType},
    {"_PROP_TINT:", LayerKey::PropTint},
    {"_PROP_X:", LayerKey::PropX},
    {"_PROP_Y:", LayerKey::PropY},
    {"_FLAG_FLIPX", LayerKey::FlagFlipX},
    {"_FLAG_BLUE", LayerKey::FlagBlue},
    {"_FLAG_PURPLE", LayerKey::FlagPurple},
    {"_FLAG_RED", LayerKey::FlagRed},
    {"_FLAG_PIRATE", LayerKey::FlagPirate},
    {"_FLAG_X:", LayerKey::FlagX},
    {"_FLAG_Y:", LayerKey::FlagY},
    {"_TORCH_X:", LayerKey::TorchX},
    {"_TORCH_Y:", LayerKey::TorchY},
    {"_CROWD_X:", LayerKey::CrowdX},
    {"_CROWD_Y:", LayerKey::CrowdY},
    {"_WATERFALL_MIST", LayerKey::WaterfallMist},
    {"_WATERFALL_TINT:", LayerKey::WaterfallTint},
    {"_WATERFALL_ALPHA:", LayerKey::WaterfallAlpha},
    {"_WATERFALL_X:", LayerKey::WaterfallX},
    {"_WATERFALL_Y:", LayerKey::WaterfallY},
    {"_BOAT_TYPE:", LayerKey::BoatType},
    {"_BOAT_TINT:", LayerKey::BoatTint},
    {"_BOAT_X:", LayerKey::BoatX},
    {"_BOAT_Y:", LayerKey::BoatY},
    {"_TOWER_TYPE:", LayerKey::TowerType},
    {"_TOWER_TINT:", LayerKey::TowerTint},
    {"_TOWER_X:", LayerKey::TowerX},
    {"_TOWER_Y:", LayerKey::TowerY},
    {"_WEATHERVANE_TINT:", LayerKey::WeathervaneTint},
    {"_WEATHERVANE_X:", LayerKey::WeathervaneX},
    {"_WEATHERVANE_Y:", LayerKey::WeathervaneY},
    {"_WATER_TINT:", LayerKey::WaterTint},
    {"_WATER_ALPHA:", LayerKey::WaterAlpha},
    {"_WATER_TYPE:", LayerKey::WaterType},
    {"_WATER_X:", LayerKey::WaterX},
    {"_WATER_Y:", LayerKey::WaterY},
    {"_ALPHA:", LayerKey::Alpha},
    {"_SCROLL:", LayerKey::Scroll},
    {"_SCROLL_Y:", LayerKey::ScrollY},
    {"_SCROLL_X:", LayerKey::ScrollX},
    {"_PARALLAX:", LayerKey::Parallax},
    {"_TINT:", LayerKey::Tint},
    {"_LIGHTNING:", LayerKey::Lightning},
    {"_LIGHTNING_COLOR:", LayerKey::LightningColor},
};

// 255 marks a non-hex character; parseHex folds it into a channel instead of rejecting it.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 255;
}

// Six hex digits RRGGBB; a character past the line's end reads as a non-digit.
uint32_t parseHex(const char* text)
{
    uint32_t color = 0;
    bool ended = false;
    for (int channel = 0; channel < 3; ++channel)
    {
        int digits[2];
        for (int& digit : digits)
        {
            ended = ended || *text == '\0';
            digit = ended ? 255 : hexDigit(*text++);
        }
        // Each channel is 16*high+low masked to a byte. "FF8000" gives 0xFF8000, while "FF" alone
        // gives 0xFFEFEF, because each missing pair is 16*255+255 = 0x10EF, which masks to 0xEF.
        color = (color << 8) | static_cast<uint8_t>((16 * digits[0] + digits[1]) & 0xFF);
    }
    return color;
}

int32_t parseInt(const char* text)
{
    // atoi with the overflow of a long cut off instead of undefined.
    const long value = std::strtol(text, nullptr, 10);
    // Non-numeric text gives 0, and values out of range stick at the int32 limits.
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

float parseFloat(const char* text)
{
    return static_cast<float>(std::atof(text));
}

float parsePixels(const char* text)
{
    // Positions are written in sixteenths of a pixel: "320" gives 20.0. A fractional input is cut
    // by the int parse, so "8.5" gives 0.5.
    return static_cast<float>(parseInt(text)) / 16.0f;
}

// A byte parameter from a float; out-of-range values wrap like an int would, and
// values no int can hold give 0.
uint8_t toByte(float value)
{
    // Examples: 300.0 gives 300 & 0xFF = 44, and -1.0 gives 255.
    if (!std::isfinite(value) || value <= -2147483648.0f || value >= 2147483648.0f)
        return 0;
    return static_cast<uint8_t>(static_cast<int32_t>(value) & 0xFF);
}

// Holds the parse state of one file. Attribute lines call apply, which either stores pending
// values or consumes them into AutoStart records.
class SceneReader
{
public:
    // The crowd counter is seeded from the low 16 bits of the frame count when the reader is
    // built.
    SceneReader(World& world, SceneDescription& scene, const char* fileName)
        : m_world(world), m_scene(scene), m_fileName(fileName),
          m_crowd(static_cast<uint16_t>(Global::getFrameCount() & 0xFFFF))
    {
    }

    // Numbers the next line for messages, from 1.
    void startLine() { ++m_lineNumber; }

    // False when reading stops at this line.
    bool line(const char* text)
    {
        if (text[0] == ';')
            return true;
        // After every attribute line, each generic layer takes its twin's scroll, so a scroll set
        // on the twin is also in force for the generic layer.
        if (text[0] == '_')
        {
            attribute(text);
            for (int i = 0; i < kGenericLayerCount; ++i)
            {
                const SceneLayerInfo& twin = m_scene.layers[size_t(kGenericLayerTwins[size_t(i)])];
                SceneLayerInfo& generic = m_scene.layers[size_t(kGenericLayers[size_t(i)])];
                generic.scrollX = twin.scrollX;
                generic.scrollY = twin.scrollY;
            }
            return true;
        }
        // Any other line names a generic layer; a malformed one ends the file.
        return genericLayer(text);
    }

private:
    bool genericLayer(const char* text)
    {
        const char* colon = std::strchr(text, ':');
        // The tag before the colon must be two or three characters long, as in "BG:" or "MG2:";
        // otherwise reading stops.
        if (colon == nullptr || (colon - text != 2 && colon - text != 3))
            return false;
        int slot = -1;
        switch (text[0])
        {
        case 'B': case 'b': slot = 0; break;
        case 'F': case 'f': slot = 5; break;
        case 'P': case 'p': slot = 4; break;
        // Only the third character is tested: "MG2:" gives slot 2 and "MG3:" gives slot 1, but
        // "M2:" gives slot 3 because its third character is the colon.
        case 'M': case 'm': slot = text[2] == '2' ? 2 : text[2] == '3' ? 1 : 3; break;
        default: return true;
        }
        // The first line for a slot wins; later ones for the same slot are ignored.
        if (m_genericSeen[size_t(slot)])
            return true;
        m_genericSeen[size_t(slot)] = true;
        // Everything after the colon is the name, cut to 85 characters, checked, stored, and its
        // "LAYER_<name>.vol" volume loaded.
        std::string name(colon + 1);
        if (name.size() > kGenericNameMax)
            name.resize(kGenericNameMax);
        requireSafeName(name.c_str());
        m_scene.genericNames[size_t(slot)] = name;
        LoadGameVolume(("LAYER_" + name + ".vol").c_str(), true);
        return true;
    }

    void attribute(const char* text)
    {
        size_t length = 0;
        // World-wide keys are tested before any layer key. A line that is exactly "_F" is dropped,
        // and a line that matches nothing is ignored without error.
        if (sceneKeyMatches(text, "_TINT:", length))
        {
            const uint32_t color = parseHex(text + length);
            m_world.setAmbientColorRGB(uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color));
        }
        else if (sceneKeyMatches(text, "_TINT_PULSE1:", length))
            m_world.lightPulse.color1 = parseHex(text + length);
        else if (sceneKeyMatches(text, "_TINT_PULSE2:", length))
            m_world.lightPulse.color2 = parseHex(text + length);
        else if (sceneKeyMatches(text, "_TINT_PULSE_BACK:", length))
            m_world.lightPulse.back = parseFloat(text + length);
        else if (sceneKeyMatches(text, "_TINT_PULSE_FRONT:", length))
            m_world.lightPulse.front = parseFloat(text + length);
        else if (sceneKeyMatches(text, "_TINT_PULSE_TIME:", length))
            m_world.lightPulse.period = static_cast<uint16_t>(parseInt(text + length));
        else if (sceneKeyMatches(text, "_TINT_PULSE_TRIG_GTX:", length))
        {
            m_world.lightPulse.triggerX = parsePixels(text + length);
            // The trigger keys share triggerX and differ only in the mode they set: 1 for GTX, 2
            // for LTX.
            m_world.lightPulse.triggerMode = 1;
        }
        else if (sceneKeyMatches(text, "_TINT_PULSE_TRIG_LTX:", length))
        {
            m_world.lightPulse.triggerX = parsePixels(text + length);
            m_world.lightPulse.triggerMode = 2;
        }
        else if (sceneKeyMatches(text, "_TINT_PULSE_TRIG_TIME:", length))
            m_world.lightPulse.triggerTime = static_cast<uint16_t>(parseInt(text + length));
        else if (sceneKeyMatches(text, "_MUSIC_VOL:", length))
        {
            // The music volume name is checked before it is loaded.
            requireSafeName(text + length);
            Snd::LoadSpecialMusicVolume(text + length);
        }
        else if (std::strcmp(text, "_F") != 0)
            layerAttribute(text);
    }

    void layerAttribute(const char* text)
    {
        // Tries each layer's suffix combined with every key. The first hit is applied and ends the
        // search, so at most one layer is changed per line.
        for (int layer = 0; layer < kSceneLayerCount; ++layer)
        {
            for (const LayerKeyName& key : kLayerKeys)
            {
                size_t length = 0;
                if (sceneKeyMatchesWithPrefix(text, key.key, m_scene.layers[size_t(layer)].suffix, length))
                {
                    apply(layer, key.id, text + length);
                    return;
                }
            }
        }
    }

    AutoStart& record(int32_t type, float x, float y, int layer)
    {
        return AutoStart::create(m_world, type, x, y, layer, false);
    }

    bool hasX() const { return m_x != kNoPosition; }

    void resetObject()
    {
        m_x = kNoPosition;
        m_tint = 0xFFFFFF;
        m_kind = 0;
    }

    // Snow or sand over a span: the pending start (from *_START:) and this end become areaSize.
    // The lock flag goes in p0 and is cleared along with the start. Nothing is created without a
    // start.
    void startAmount(int layer, int32_t type, float end)
    {
        if (!hasX())
            return;
        AutoStart& effect = record(type, 0.0f, 0.0f, layer);
        effect.areaSize[0] = m_x;
        effect.areaSize[1] = end;
        effect.p0 = m_lockOrMist;
        effect.init();
        m_lockOrMist = 0;
        m_x = kNoPosition;
    }

    // Even coverage: both areaSize entries get the same amount; the bare "_SNOW" and "_SAND" keys
    // use 0.25.
    void amount(int layer, int32_t type, float value)
    {
        AutoStart& effect = record(type, 0.0f, 0.0f, layer);
        effect.areaSize[0] = value;
        effect.areaSize[1] = value;
        effect.init();
    }

    // An object with a kind and a tint; the position and those two are reset.
    void kindObject(int layer, int32_t type, float y)
    {
        // Prop, boat and tower need a pending X. After the record, X, tint and kind return to
        // their defaults.
        if (!hasX())
            return;
        AutoStart& object = record(type, m_x, y, layer);
        object.p0 = static_cast<uint8_t>(m_kind);
        object.tint = m_tint;
        object.init();
        resetObject();
    }

    void apply(int layer, LayerKey key, const char* value)
    {
        SceneLayerInfo& info = m_scene.layers[size_t(layer)];
        // Pending values are shared by all object kinds and all layers, so a tint or X set for one
        // object is taken by whichever Y key comes next.
        switch (key)
        {
        case LayerKey::Embers:
            AutoStart::create(m_world, kEntityType_EmberEffect, 0.0f, 0.0f, layer, true);
            break;
        case LayerKey::SnowLock:
        case LayerKey::SandLock:
        case LayerKey::WaterfallMist:
            // One flag serves both the snow and sand lock and the waterfall mist; whichever
            // consumer comes next clears it.
            m_lockOrMist = 1;
            break;
        case LayerKey::SnowStart:
        case LayerKey::SandStart:
            // Span starts are read as plain floats, not in sixteenths.
            m_x = parseFloat(value);
            break;
        case LayerKey::SnowEnd:
            startAmount(layer, kEntityType_SnowEffect, parseFloat(value));
            break;
        case LayerKey::SandEnd:
            startAmount(layer, kEntityType_SandEffect, parseFloat(value));
            break;
        case LayerKey::SnowAmount:
            amount(layer, kEntityType_SnowEffect, parseFloat(value));
            break;
        case LayerKey::Snow:
            amount(layer, kEntityType_SnowEffect, 0.25f);
            break;
        case LayerKey::SandAmount:
            amount(layer, kEntityType_SandEffect, parseFloat(value));
            break;
        case LayerKey::Sand:
            amount(layer, kEntityType_SandEffect, 0.25f);
            break;
        case LayerKey::SmokeTint:
        case LayerKey::FanTint:
        case LayerKey::PropTint:
        case LayerKey::WaterfallTint:
        case LayerKey::BoatTint:
        case LayerKey::TowerTint:
        case LayerKey::WeathervaneTint:
        case LayerKey::WaterTint:
            m_tint = parseHex(value);
            break;
        case LayerKey::SmokeScale:
        case LayerKey::FanRot:
            m_value = parseFloat(value);
            break;
        case LayerKey::SmokeX:
        case LayerKey::FanX:
        case LayerKey::PropX:
        case LayerKey::FlagX:
        case LayerKey::TorchX:
        case LayerKey::CrowdX:
        case LayerKey::WaterfallX:
        case LayerKey::BoatX:
        case LayerKey::TowerX:
        case LayerKey::WeathervaneX:
        case LayerKey::WaterX:
            m_x = parsePixels(value);
            break;
        case LayerKey::SmokeY:
        case LayerKey::FanY:
            // Smoke and fan read scale or rotation from m_value, defaulting to 1.0 for smoke and
            // 10.0 for a fan, then reset X, value and tint; m_kind is left as it is.
            if (hasX())
            {
                const bool smoke = key == LayerKey::SmokeY;
                AutoStart& object = record(smoke ? kEntityType_SmokeEmitter : kEntityType_BackgroundFan, m_x,
                                           parsePixels(value), layer);
                object.tint = m_tint;
                object.areaSize[0] = m_value != kNoValue ? m_value : (smoke ? 1.0f : 10.0f);
                object.init();
                m_x = kNoPosition;
                m_value = kNoValue;
                m_tint = 0xFFFFFF;
            }
            break;
        case LayerKey::PropType:
        case LayerKey::BoatType:
        case LayerKey::TowerType:
        case LayerKey::WaterType:
            // Types are 1-based in the file: "_PROP_TYPE:1" stores kind 0; a type of 0 stores -1,
            // which the uint8 p0 casts show as 255.
            m_kind = parseInt(value) - 1;
            break;
        case LayerKey::PropY:
            kindObject(layer, kEntityType_BackgroundProp, parsePixels(value));
            break;
        case LayerKey::BoatY:
            kindObject(layer, kEntityType_BackgroundBoat, parsePixels(value));
            break;
        case LayerKey::TowerY:
            // Tower kind 2, that is "_TOWER_TYPE:3", makes a mini tower instead.
            kindObject(layer, m_kind == 2 ? kEntityType_BackgroundMiniTower : kEntityType_BackgroundTower,
                       parsePixels(value));
            break;
        case LayerKey::FlagFlipX:
            m_flip = 1;
            break;
        case LayerKey::FlagBlue:
            m_value = 0.0f;
            break;
        case LayerKey::FlagPurple:
            m_value = 1.0f;
            break;
        case LayerKey::FlagRed:
            m_value = 2.0f;
            break;
        case LayerKey::FlagPirate:
            m_value = 3.0f;
            break;
        case LayerKey::FlagY:
            if (hasX())
            {
                // The flag sits 2 pixels left of X when flipped and 2 pixels right otherwise.
                AutoStart& flag = record(kEntityType_BackgroundFlag, m_flip ? m_x - 2.0f : m_x + 2.0f,
                                         parsePixels(value), layer);
                // p0 is the colour plus one (blue 1, purple 2, red 3, pirate 4), or 0 when no
                // colour key came first.
                flag.p0 = m_value != kNoValue ? toByte(m_value + 1.0f) : 0;
                flag.flags = m_flip;
                flag.init();
                m_x = kNoPosition;
                m_value = kNoValue;
            }
            break;
        case LayerKey::TorchY:
            if (hasX())
            {
                record(kEntityType_BackgroundTorch, m_x, parsePixels(value), layer).init();
                m_x = kNoPosition;
            }
            break;
        case LayerKey::CrowdY:
            if (hasX())
            {
                const float y = parsePixels(value);
                // Five crowd records at the same spot, each taking the next byte of the counter:
                // with the counter at 0x1234, the p0 values are 0x34 to 0x38.
                for (int i = 0; i < 5; ++i)
                {
                    AutoStart& crowd = record(kEntityType_BackgroundCrowd, m_x, y, layer);
                    crowd.p0 = static_cast<uint8_t>(m_crowd & 0xFF);
                    ++m_crowd;
                    crowd.init();
                }
                m_x = kNoPosition;
            }
            break;
        case LayerKey::WaterfallAlpha:
            // The waterfall alpha stays a raw 0..255 number for toByte, whereas the water alpha
            // below is scaled to 0..1; both share m_alpha.
            m_alpha = static_cast<float>(parseInt(value));
            break;
        case LayerKey::WaterfallY:
            if (hasX())
            {
                const float y = parsePixels(value);
                AutoStart& sound = record(kEntityType_AmbientSoundPlayer, m_x, y, layer);
                sound.p0 = 10;
                sound.p1 = 0;
                sound.p2 = 1;
                // p3 grows with the layer's sortKey: sortKey 2000 gives 2000/4500*255 = 113, and
                // 6010 gives 340, which is capped at 255.
                sound.p3 = static_cast<uint16_t>(
                    std::min(255, static_cast<int>(static_cast<float>(info.sortKey) / 4500.0f * 255.0f)));
                sound.p4 = 0;
                sound.init();
                // Fog only follows a preceding "_WATERFALL_MIST". Its p2 is the waterfall alpha,
                // or 127 when none was given.
                if (m_lockOrMist == 1)
                {
                    AutoStart& fog = record(kEntityType_FogEmitter, m_x, y, layer);
                    fog.p0 = 160;
                    fog.p1 = 80;
                    fog.p2 = m_alpha != kNoAlpha ? toByte(m_alpha) : 127;
                    fog.p3 = 5;
                    fog.areaSize[0] = 0.999f;
                    fog.tint = m_tint;
                    fog.init();
                }
                m_tint = 0xFFFFFF;
                m_x = kNoPosition;
                m_lockOrMist = 0;
            }
            break;
        case LayerKey::WeathervaneY:
            if (hasX())
            {
                AutoStart& vane = record(kEntityType_BackgroundWeathervane, m_x, parsePixels(value), layer);
                vane.tint = m_tint;
                vane.init();
                m_x = kNoPosition;
                m_tint = 0xFFFFFF;
            }
            break;
        case LayerKey::WaterAlpha:
            m_alpha = static_cast<float>(parseInt(value)) / 255.0f;
            break;
        case LayerKey::WaterY:
        {
            // Water is created even without a pending X: it is then placed at x 0 and marked with
            // p1 0x80 instead of 0x20.
            AutoStart& water = record(kEntityType_AnimatedWater, hasX() ? m_x : 0.0f, parsePixels(value), layer);
            water.p0 = static_cast<uint8_t>(m_kind);
            water.p1 = hasX() ? 0x20 : 0x80;
            water.areaSize[0] = m_alpha != kNoAlpha ? m_alpha : 1.0f;
            water.tint = m_tint;
            water.init();
            // The layer's water template is the last water created on it; a later one replaces the
            // pointer.
            m_scene.waterTemplates[size_t(layer)] = &water;
            resetObject();
            // m_alpha becomes 1.0 rather than the unset mark, so later water and fog in the file
            // without their own alpha take 1.0 instead of their defaults.
            m_alpha = 1.0f;
            break;
        }
        case LayerKey::Alpha:
            // Scroll values are in sixteenths, like positions; "_SCROLL:" sets the vertical speed
            // and zeroes the horizontal one.
            info.alpha = static_cast<uint32_t>(parseInt(value));
            break;
        case LayerKey::Scroll:
            info.scrollX = 0.0f;
            info.scrollY = parseFloat(value) / 16.0f;
            break;
        case LayerKey::ScrollY:
            info.scrollY = parseFloat(value) / 16.0f;
            break;
        case LayerKey::ScrollX:
            info.scrollX = parseFloat(value) / 16.0f;
            break;
        case LayerKey::Parallax:
            info.parallax = parseInt(value) != 0;
            break;
        case LayerKey::Tint:
            // A tint, like a lightning colour, clears the layer's lit flag.
            m_scene.tints[size_t(layer)] = parseHex(value);
            info.lit = 0;
            break;
        case LayerKey::Lightning:
            info.lightning = parseInt(value) != 0;
            // Any lightning key, even with value 0, sets the world's lightning flag.
            m_world.lightning = 1;
            break;
        case LayerKey::LightningColor:
            info.lightningColor = parseHex(value);
            info.lit = 0;
            break;
        }
    }

    // A name that would reach outside the data directory stops the scene.
    void requireSafeName(const char* name) const
    {
        // Throws with the line number and the file name, ending the parse of this file.
        if (!Zentrel::isSafeDataName(name))
            Zentrel::throwExceptionf("Scene line %u: file name outside the data directory: %s (\"%s\")",
                                     m_lineNumber, name, m_fileName);
    }

    World& m_world;
    SceneDescription& m_scene;
    const char* m_fileName;
    uint32_t m_lineNumber = 0;
    // Pending object values, each consumed and reset by the Y key that uses it.
    float m_x = kNoPosition;
    float m_value = kNoValue;
    uint32_t m_tint = 0xFFFFFF;
    int32_t m_kind = 0;
    float m_alpha = kNoAlpha;
    // Set by a lock or mist key, and cleared by the span start or waterfall that consumes it.
    uint8_t m_lockOrMist = 0;
    uint8_t m_flip = 0;
    // Wraps at 16 bits; it advances once per crowd record created.
    uint16_t m_crowd;
    // One flag per generic slot, so only the first line for each slot counts.
    std::array<bool, kGenericLayerCount> m_genericSeen{};
};

} // namespace

// Lines end at '\r' and the byte after it is skipped as the '\n'. Reading ends at an empty line,
// at the last usable byte, or when the reader refuses a line.
void parseSceneText(const uint8_t* data, size_t size, World& world, SceneDescription& scene, const char* fileName)
{
    SceneReader reader(world, scene, fileName);
    // The file's last byte is never part of a line.
    const size_t usable = size > 0 ? size - 1 : 0;
    // For "A\r\nB\r\n" (6 bytes, 5 usable) the lines are "A" and "B". For "A\r\nB" (4 bytes, 3
    // usable) only "A" is read, because the last byte is never part of a line.
    size_t start = 0;
    while (start < usable)
    {
        size_t end = start;
        while (end < usable && data[end] != '\r')
            ++end;
        // A blank line ends the file; later lines are not read.
        if (end == start)
            break;
        // The frame count advances once per line read.
        Global::incrementFrameCount();
        reader.startLine();
        // A line too long for the buffer is cut.
        char line[kLineBuffer] = {};
        const size_t length = std::min(end - start, kLineBuffer - 1);
        for (size_t i = 0; i < length; ++i)
            line[i] = data[start + i] == '\\' ? '/' : static_cast<char>(data[start + i]);
        if (!reader.line(line))
            break;
        // Steps over the '\r' and the '\n' that is assumed to follow it.
        start = end + 2;
    }
}

bool readSceneFile(const std::string& levelName, World& world, SceneDescription& scene)
{
    // A missing file returns false and leaves the scene untouched; otherwise the file is parsed
    // and the result is true. Exceptions from name checks reach the caller.
    const std::string name = levelName + ".SCN";
    // A room without a scene file keeps the default layers.
    if (!Zentrel::File::exists(name.c_str()))
        return false;
    const Zentrel::File file = Zentrel::File::open(name.c_str());
    parseSceneText(file.getData(), file.getSize(), world, scene, name.c_str());
    return true;
}
