// The world of one room: its drawing layers, its placed-object records, its update
// list, its ambient colour and light pulse, its ambient sound emitters, the warp and
// session-end requests the room loop polls, and the room's conversation manager.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/NoCopy.h"
#include "game/world/AutoStart.h"
#include "game/world/Plane.h"
#include "game/world/Tilemap.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zentrel
{
class File;
class Process;
} // namespace Zentrel
namespace Zentrel::Render
{
class Camera2;
}

class AmbientSound;
class AppContext;
class ConversationManager;
class GameContext;
class Tavessa;

class World : Zentrel::NoCopy, Zentrel::NoMove
{
public:
    static constexpr int kPlaneCount = 31;
    static constexpr int kMainPlane = 18;
    static constexpr int32_t kHighestMusicTrack = 54;
    static constexpr size_t kLevelNameSize = 32;

    // Where the room loop goes next. A negative door ends the session: -1 the screen
    // faded out without a warp, -2 quit, -3 game over, -4 ending, -5 island exit.
    struct WarpLocation
    {
        char level[kLevelNameSize]; // NUL-terminated; empty when no warp is pending
        int32_t levelIndex;
        int32_t door;
        float x; // arrival, tiles
        float y;
        int32_t musicTrack; // -1 none
    };
    static_assert(sizeof(WarpLocation) == 52);

    // The light pulse: the ambient colour swings between two colours.
    struct LightPulse
    {
        uint32_t color1 = 0; // 0xRRGGBB
        uint32_t color2 = 0;
        float back = 1.0f;  // strength on layer 0
        float front = 1.0f; // strength on layer 30
        uint16_t period = 0; // 0 = off
        uint8_t triggerMode = 0; // 0 none, 1 heroine x above, 2 heroine x below
        float triggerX = 0.0f;   // tiles
        uint16_t triggerTime = 0; // frames
    };

    // One node of a moving platform's path.
    struct PathNode
    {
        int32_t id = -1; // -1: a node no record set
        int32_t index = 0;
        float x = 0.0f; // whole tiles
        float y = 0.0f;
        int32_t kind = 0; // 0, 1, 2: Path_TL, Path_TM, Path_TR
    };

    // Fills the world from its level object file and hands back the collision map.
    using LevelDataParser = std::function<void(World& world, const Zentrel::File& file, TilemapHolder& tilemap)>;
    // The level object format is read by the parser installed here; without one a
    // world gets no records, no map and no level music from its file.
    static void setLevelDataParser(LevelDataParser parser);

    // The world of one room, owned by the context; dataFileName is the level name
    // followed by ".kxlb".
    World(GameContext* owner, std::string dataFileName, std::string levelName, AppContext* app);
    // Deletes everything the world owns: emitters (each stops its voice), records,
    // layers and the conversation manager.
    virtual ~World();

    void ParseVeskoData(Zentrel::File file, TilemapHolder& tilemap);

    // The per-frame step: runs the update list.
    void update();
    Zentrel::Process* getProcess() const { return m_process.get(); }

    Tavessa* getPlayer() const { return m_player; }
    void setPlayer(Tavessa* player) { m_player = player; }
    // The owning context, whose player part leads it.
    GameContext* getOwner() const { return m_owner; }
    AppContext* getApp() const { return m_app; }
    const std::string& getLevelName() const { return m_levelName; }
    const std::string& getDataFileName() const { return m_dataFileName; }

    // The music track of the room's level (-1 none), as the level data gives it.
    int32_t getLevelMusic() const { return m_levelMusic; }
    void setLevelMusic(int32_t track) { m_levelMusic = track; }
    // False above track 54; otherwise makes the track's music volume the loaded one.
    bool preloadMusic(int32_t track);
    void setMusicTrack(int32_t track) { m_musicTrack = track; }
    int32_t getMusicTrack() const { return m_musicTrack; }

    void setAmbientColorRGB(uint8_t r, uint8_t g, uint8_t b);
    uint32_t getAmbientColor() const { return m_ambientColor; }
    bool isAmbientColorChanged() const { return m_ambientChanged; }

    // Takes the layer over; the index is 0..30.
    void setPlaneAt(int index, std::unique_ptr<Plane> plane);
    // The layer at the index, or null (also for an index outside 0..30).
    Plane* getPlane(int index) const;
    Plane* getMainPlane() const { return getPlane(kMainPlane); }
    static float sortKeyToDepth(float key) { return (8000.0f - key) / 200.0f; }

    // Stores the target when no warp is pending (the level name is empty); the
    // requester writes the door and the arrival. False when a warp was pending.
    bool requestWarp(const char* level, int32_t levelIndex, int32_t musicTrack);

    const std::vector<std::unique_ptr<AutoStart>>& getRecords() const { return m_records; }
    // Turns the path records (Path_TL, Path_TM, Path_TR) into the platform paths and
    // deletes them; nothing happens without such records.
    void buildPlatformPaths();
    const std::vector<std::vector<PathNode>>& getPlatformPaths() const { return m_paths; }
    void spawnStartRecords();
    void setPlayerStart(float x, float y) { m_playerStart = {x, y}; }
    const Zentrel::Render::Vec2& getPlayerStart() const { return m_playerStart; }

    // Steps the letterbox by 1/60 s.
    void stepLetterbox();
    float getLetterboxTime() const { return m_letterboxTime; }

    // Draws every layer in order with the camera (a default one when null).
    virtual void draw(const Zentrel::Render::Camera2* camera);

    // An emitter from an ambient sound record on the plane.
    void addAmbientSoundFromRecord(Plane* plane, const AutoStart& record);
    void addAmbientSound(Plane* plane, float x, float y, uint8_t soundIndex, uint16_t interval,
                         uint16_t minimumInterval, bool positional, float volume, float lowestPitch,
                         float highestPitch);
    void stopAmbientSounds();
    void pauseAmbientSounds();
    size_t getAmbientSoundCount() const { return m_ambientSounds.size(); }
    AmbientSound& getAmbientSound(size_t i) const;

    WarpLocation warp;
    uint8_t gameOverRequest = 0;
    uint8_t endingRequest = 0;
    uint8_t islandExitRequest = 0;
    // While 1, a complete fade-out does not end the room.
    uint8_t fadeHold = 0;
    // Owned; set by the room loader.
    ConversationManager* conversationManager = nullptr;
    Plane* specialPlane = nullptr;
    uint8_t lightning = 0;
    LightPulse lightPulse;
    int32_t entryDoor = 0;

private:
    friend class AutoStart;
    AutoStart& addRecord(int32_t entityType, float x, float y, int32_t planeIndex);

    struct Emitter;

    GameContext* m_owner;
    AppContext* m_app;
    std::string m_dataFileName;
    std::string m_levelName;
    Zentrel::IntrusivePtr<Zentrel::Process> m_process;
    Tavessa* m_player = nullptr;
    int32_t m_levelMusic = -1;
    int32_t m_musicTrack = -1;
    uint32_t m_ambientColor = 0xFFFFFF;
    bool m_ambientChanged = false;
    float m_letterboxTime = 0.0f;
    Zentrel::Render::Vec2 m_playerStart;
    std::array<std::unique_ptr<Plane>, kPlaneCount> m_planes;
    std::vector<std::unique_ptr<AutoStart>> m_records;
    std::vector<std::vector<PathNode>> m_paths;
    std::vector<std::unique_ptr<Emitter>> m_ambientSounds;
};
