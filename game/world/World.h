// The world of one room: its drawing layers, its placed-object records, every object
// created in it and the per-frame update list they join, the kill list through which
// objects are deleted between frames, the room's physics tunables, its ambient colour
// and light pulse, its ambient sound emitters, the warp and session-end requests the
// room loop polls, and the room's conversation manager.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/NoCopy.h"
#include "game/app/Tween.h"
#include "game/conversation/ConversationWorld.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/LevelRecords.h"
#include "game/world/Plane.h"
#include "game/world/PlatformManager.h"
#include "game/world/EntityTypes.h"
#include "game/world/LevelTables.h"
#include "game/world/Light.h"
#include "game/world/TitleCard.h"
#include "game/world/Tilemap.h"

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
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
class AnimCollision;
class AppContext;
class Collidable;
class ConversationManager;
class Creature;
class Drawable;
class DungeonCollidable;
struct Rect;
class GameCamera;
class Heroine;
class MultiAnimEntity;
class NPC;
class Object;
class Tavessa;
class TalkTarget;
class WorldOwner;


class World : Zentrel::NoCopy, Zentrel::NoMove, public ConversationWorld
{
public:
    static constexpr int kPlaneCount = 31;
    static constexpr int kMainPlane = 18;
    static constexpr int32_t kHighestMusicTrack = 54;
    static constexpr size_t kLevelNameSize = 32;
    // The global frames between two passes of the endless monster spawns.
    static constexpr uint32_t kEndlessMonsterInterval = 15;
    static constexpr int32_t kNoWaveGroup = 999;
    static constexpr int32_t kDataFileIndexUnknown = -2;
    static constexpr int kEnemyTargetCount = 40;
    static constexpr int kLevelMarkerCount = 16;
    // The virtual screen, origin at its centre: the letterbox bars span its width and
    // are centred on its top and bottom edges.
    static constexpr float kScreenWidth = 1920.0f;
    static constexpr float kScreenHalfHeight = 540.0f;
    static constexpr float kLetterboxHeight = 128.0f;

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
        uint16_t flashCountdown = 0; // frames of the trigger's white flash left
    };

    // Fills the world from its level object file and hands back the collision map.
    using LevelDataParser = std::function<void(World& world, const Zentrel::File& file, TilemapHolder& tilemap)>;
    // Tests install a parser of their own here in place of the level object reader;
    // null restores the reader.
    static void setLevelDataParser(LevelDataParser parser);

    // The world of one room, owned by the context; dataFileName is the level name
    // followed by ".kxlb" (both names are cut to 31 characters). Becomes the game
    // state's world and reads the physics tunables from "Global.cfg".
    World(WorldOwner* owner, std::string dataFileName, std::string levelName, AppContext* app);
    // Leaves the game state, then deletes everything the world owns: every object,
    // the records, the emitters (each stops its voice), the layers and the
    // conversation manager.
    virtual ~World();

    // ---- The level object file (LevelData.cpp) ----
    // Reads the room's level object file: the placed-object records, the camera zones,
    // the marker tables, the rectangles and scene rectangles with their effects, the
    // collision map (into the holder, replacing what it held) and the records of its
    // special tiles, and the water levels. A damaged file raises a Zentrel::Exception
    // naming the file and the fault.
    void ParseVeskoData(Zentrel::File file, TilemapHolder& tilemap);
    // Draws a random whole number in 0..n-1.
    using RandomInt = std::function<int32_t(int32_t n)>;
    // The reader over the bytes of a file of that name, with the random choices
    // (ladder pieces, switch blocks, crumbling runs, fish) drawn from randomInt.
    void parseLevelData(const uint8_t* data, size_t size, const std::string& fileName, TilemapHolder& tilemap,
                        const RandomInt& randomInt);
    // The tile code of a collision byte of the level file.
    virtual uint8_t collisionCodeToTile(uint8_t byte) const;

    // Makes the controller of an enemy-factory record, given the main layer (null while
    // a room's level is read before its layers are made); registered by the enemy
    // factory. Without a maker no controller is made.
    using EnemyFactoryMaker = std::function<std::unique_ptr<EnemyFactoryController>(Plane* mainPlane, AutoStart& record)>;
    static void setEnemyFactoryMaker(EnemyFactoryMaker maker);

    // The first rectangle with the id, or null.
    LevelRect* findRect(uint16_t id) const;
    // The first scene rectangle with the index, or null.
    SceneRect* findSceneRect(uint8_t index) const;
    // Appends the light; the world is lit from then on.
    void addLight(std::unique_ptr<Light> light);

    std::vector<std::unique_ptr<LevelRect>> rects;
    std::vector<std::unique_ptr<SceneRect>> sceneRects;
    std::vector<std::unique_ptr<Light>> lights;
    std::vector<std::unique_ptr<CameraPush>> cameraPushes;
    std::vector<std::unique_ptr<CameraMagnet>> cameraMagnets;
    std::vector<std::unique_ptr<EnemyFactoryController>> enemyFactories;
    // The light list is not empty.
    uint8_t lit = 0;
    // Drawn over the layers while set; not owned.
    TitleCard* titleCard = nullptr;
    // Entities whose body is a puppet, in creation order; they link themselves in and
    // out, and nothing walks the list.
    MultiAnimEntity* multiAnimFirst = nullptr;
    MultiAnimEntity* multiAnimLast = nullptr;
    // The scripted characters, in creation order; they link themselves in and out.
    NPC* npcFirst = nullptr;
    NPC* npcLast = nullptr;

    CameraShake* getCameraShake() const { return m_cameraShake.get(); }
    // ---- end of the level object file ----

    // The per-frame step: the talk target reset, the light pulse, the update list,
    // the thunder flash, the letterbox, the platforms, the placed-object pass (which
    // empties the kill list before and after the records), the endless spawns, the
    // talk target; then the world's and the game's counts move on.
    void update();
    Zentrel::Process* getProcess() const { return m_process.get(); }
    // Updates this world has run.
    uint32_t getFrameCounter() const { return m_frameCounter; }

    // The kept object when it is one of this world's, not queued for deletion and
    // still of the kind it is kept as; null otherwise. A kept address may since have
    // been taken by a new object of another kind, which would pass a check of the
    // address alone: the kind is checked here, so that every caller may use what it
    // gets as what it kept.
    template <class T>
    T* isObjectAlive(T* object) const
    {
        static_assert(std::is_base_of_v<Object, T>, "the world keeps only objects");
        return dynamic_cast<T*>(liveObjectAt(object));
    }
    // The kept object when it is alive and of kind T, a kind it may be kept below (an
    // Object kept for an effect); null otherwise.
    template <class T>
    T* isObjectAliveAs(const Object* object) const
    {
        return dynamic_cast<T*>(liveObjectAt(object));
    }
    // The object is one of this world's, queued for deletion or not, and still of the
    // kind it is kept as: it has not been deleted yet.
    template <class T>
    bool holdsObject(const T* object) const
    {
        static_assert(std::is_base_of_v<Object, T>, "the world keeps only objects");
        return dynamic_cast<const T*>(heldObjectAt(object)) != nullptr;
    }
    Object* getFirstObject() const { return m_objectFirst; }
    Object* getFirstKilled() const { return m_killFirst; }
    // Deletes the objects of the kill list, first to last.
    void deleteKilledObjects();
    // The first layer created and still alive; the layers follow in creation order.
    Plane* getFirstPlane() const { return m_planeFirst; }

    // Entity types 11 to 83 except the harmless ones (41, 42, 45, 62, 63, 77, 79).
    static bool isEnemyType(int32_t type);

    float getGravity() const { return m_gravity; }
    float getMaxFallVelocity() const { return m_maxFallVelocity; }
    float getIceFrictionScalar() const { return m_iceFrictionScalar; }
    float getKnockbackDecay() const { return m_knockbackDecay; }

    // The heroine, or null: as Tavessa for the classes above the heroine's folder, and
    // as the Heroine the world and the code of its band reach.
    Tavessa* getPlayer() const { return m_player; }
    Heroine* getHeroine() const { return m_heroine; }
    // Takes her as Tavessa, whose header completes her conversion to the Heroine she is.
    template <class T>
    void setPlayer(T* player)
    {
        m_player = player;
        m_heroine = player;
    }
    void setPlayer(std::nullptr_t) { m_player = nullptr, m_heroine = nullptr; }
    // The owning context, whose player part leads it.
    WorldOwner* getOwner() const { return m_owner; }
    AppContext* getApp() const { return m_app; }
    // The owner's follow camera; null without an owner or before the heroine is placed.
    GameCamera* getCamera() const;
    const std::string& getLevelName() const { return m_levelName; }
    const std::string& getDataFileName() const { return m_dataFileName; }
    // The index of the data file's name in the data-file table, looked up once.
    int32_t getDataFileIndex();

    // The level and data-file tables, the area entry levels and the room music.
    static int32_t findLevelIndex(const char* name) { return LevelTables::findLevelIndex(name); }
    static const char* getLevelNameFromIndex(int32_t index) { return LevelTables::getLevelNameFromIndex(index); }
    static int32_t findDataFileIndex(const char* name) { return LevelTables::findDataFileIndex(name); }
    static int32_t getAreaEntryLevel(int32_t index) { return LevelTables::getAreaEntryLevel(index); }
    static bool isLevelMusicUnlocked(int32_t index) { return LevelTables::isLevelMusicUnlocked(index); }
    static int32_t getMusicForLevel(int32_t index) { return LevelTables::getMusicForLevel(index); }
    static const char* EntityNameFromIndex(int32_t type, bool quiet) { return EntityTypes::nameFromIndex(type, quiet); }

    // The music track of the room's level in the current story (-1 none), from the
    // level tables, unless a test set one.
    int32_t getLevelMusic() const;
    void setLevelMusic(int32_t track) { m_levelMusicOverride = track; }
    // False above track 54; otherwise makes the track's music volume the loaded one.
    bool preloadMusic(int32_t track);
    void setMusicTrack(int32_t track) { m_musicTrack = track; }
    int32_t getMusicTrack() const { return m_musicTrack; }
    // Plays the room's track again, as the room started it.
    void resumeMusic() const;

    void setAmbientColorRGB(uint8_t r, uint8_t g, uint8_t b);
    uint32_t getAmbientColor() const { return m_ambientColor; }
    bool isAmbientColorChanged() const { return m_ambientChanged; }

    // Takes the layer over; the index is 0..30.
    void setPlaneAt(int index, std::unique_ptr<Plane> plane);
    // The layer at the index, or null (also for an index outside 0..30).
    Plane* getPlane(int index) const;
    Plane* getMainPlane() const { return getPlane(kMainPlane); }
    static float depthToSortKey(float depth) { return 8000.0f - depth * 200.0f; }
    static float sortKeyToDepth(float key) { return (8000.0f - key) / 200.0f; }
    static float sortKeyToHalfDepth(float key) { return (8000.0f - key) / 200.0f * 0.5f; }

    // Stores the target when no warp is pending (the level name is empty); the
    // requester writes the door and the arrival. False when a warp was pending.
    bool requestWarp(const char* level, int32_t levelIndex, int32_t musicTrack);

    const std::vector<std::unique_ptr<AutoStart>>& getRecords() const { return m_records; }
    // Turns the path-node records (Path_TL, Path_TM, Path_TR) into the platform
    // manager's path table and deletes them; nothing happens without such records.
    // Path i has (highest node index of its records) + 1 nodes; each node is its
    // record's position on whole tiles, the later of two records for one node winning.
    void buildPlatformPaths();
    void spawnStartRecords();
    // Kept by the main layer; before the main layer exists, by the world alone.
    void setPlayerStart(float x, float y);
    const Zentrel::Render::Vec2& getPlayerStart() const;

    // Slide the letterbox bars in (or out) over 0.25 s; nothing when they already are.
    void showLetterbox() override;
    void hideLetterbox() override;
    void stopHeroineVoice() override;
    // Steps the letterbox by 1/60 s.
    void stepLetterbox() { letterbox.update(1.0f / 60.0f); }
    float getLetterboxValue() const { return letterbox.getValue(); }

    // Called first in every update: forgets the last frame's talk target and counts
    // the game state's shared frame countdown down by one when it runs.
    virtual void resetTalkTarget();
    // Runs the moving platforms: the manager's pass over its riders.
    virtual void updatePlatforms();
    PlatformManager& getPlatformManager() { return m_platformManager; }
    const PlatformManager& getPlatformManager() const { return m_platformManager; }
    // Called last in every update: the talk target starts talking when the heroine
    // presses interact, else it shows or hides its prompt.
    virtual void updateTalkTarget();

    // With the world's render target current and the camera's model transform, draws
    // every layer in creation order with the camera (a default one when null) and the
    // title card; then, on the previous target, the letterbox bars when the letterbox
    // is out.
    virtual void draw(const Zentrel::Render::Camera2* camera);
    // The camera's world-to-screen transform as the 2-D model transform, depths 0 to 1.
    static void setCameraModelTransform(const Zentrel::Render::Camera2& camera);
    // The bars at letterbox value t: centre y and height of each, in virtual-screen
    // units; no bars at 0.
    struct LetterboxBar
    {
        float centreY;
        float height;
    };
    static std::vector<LetterboxBar> letterboxBars(float t);

    // An emitter from an ambient sound record on the plane.
    void addAmbientSoundFromRecord(Plane* plane, const AutoStart& record);
    void addAmbientSound(Plane* plane, float x, float y, uint8_t soundIndex, uint16_t interval,
                         uint16_t minimumInterval, bool positional, float volume, float lowestPitch,
                         float highestPitch);
    void stopAmbientSounds();
    void pauseAmbientSounds();
    size_t getAmbientSoundCount() const { return m_ambientSounds.size(); }
    AmbientSound& getAmbientSound(size_t i) const;

    // Set by game code: the room loop ends the room with a fade.
    uint8_t leaveRequests[2] = {0, 0};
    int32_t currentWaveGroup = kNoWaveGroup;
    // Index of the level name in the level table (-1 when absent); the cached index
    // of the data file in the data-file table (-2 until looked up).
    int32_t levelIndex = -1;
    int32_t dataFileIndex = kDataFileIndexUnknown;
    WarpLocation warp;
    // 1 when the level name holds "LAB" or "PSEWER"; islandStage when it holds "IS_".
    uint8_t dungeonLevel = 0;
    uint8_t islandStage = 0;
    uint8_t gameOverRequest = 0;
    uint8_t creditsRequested = 0;
    uint8_t islandExitRequest = 0;
    // Set while a script, boss or the heroine fades the screen itself: a complete
    // fade-out then does not end the room.
    uint8_t scriptedFade = 0;
    uint8_t cutsceneCount = 0;
    // Owned; set by the room loader.
    ConversationManager* conversationManager = nullptr;
    // The layer the scene file marks: crushing ceilings are created on it.
    Plane* markedPlane = nullptr;
    // The three counts of the level file's header.
    uint16_t objectCount = 0;
    uint16_t rectCount = 0;
    uint16_t sceneRectCount = 0;
    uint16_t eventFlags = 0;
    float waterSurfaceY = 0.0f;
    float waterLevel = 0.0f;
    float waterBaseLevel = 0.0f;
    // The rectangle the level file's water cells span, in tiles: from the left edge of
    // the leftmost water column to the right edge of the rightmost, from the bottom of
    // the lowest water row to the top of the highest. Empty in a room without water.
    struct WaterArea
    {
        float left = 0.0f;
        float bottom = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        bool empty() const { return right <= left; }
        bool operator==(const WaterArea&) const = default;
    };
    WaterArea waterArea;
    // Letterbox bar height 0..1, and whether the bars are shown or sliding in.
    Tween letterbox;
    uint8_t letterboxShown = 0;
    // The random lightning weather and the frames to its next flash.
    uint8_t lightning = 0;
    int32_t lightningCountdown = 200;
    uint32_t thunderColour = 0;
    uint8_t thunderActive = 0;
    LightPulse lightPulse;
    int32_t entryDoor = 0;
    // The level rectangle the player's camera was confined to on entry (-1: the main
    // layer's bounds).
    int32_t cameraRectId = -1;
    // Positions of the enemy targets and level markers, by their parameter p0.
    std::array<Zentrel::Render::Vec2, kEnemyTargetCount> enemyTargets{};
    std::array<Zentrel::Render::Vec2, kLevelMarkerCount> levelMarkers{};
    // Level marker n, (0, 0) when unset or n is outside 0..15.
    Zentrel::Render::Vec2 getLevelMarker(int32_t n) const
    {
        return n >= 0 && n < kLevelMarkerCount ? levelMarkers[size_t(n)] : Zentrel::Render::Vec2{};
    }

    // --- Drawables, animation collision tables and lights ---
    // Every drawable of the world, in creation order.
    Drawable* getFirstDrawable() const { return m_drawableFirst; }
    // The cached collision table whose name hash matches, or null.
    AnimCollision* findAnimCollision(uint32_t nameHash) const;
    AnimCollision* getFirstAnimCollision() const { return m_animCollisionFirst; }

    // Frees the light (nothing for one the world does not hold).
    void removeLight(Light* light);
    // The colour the lights and the ambient colour give the rect, 0xRRGGBB: the
    // ambient colour without lights or for a rect with no area.
    uint32_t getLightColorAt(const Rect& rect) const;
    void setAmbientColor(uint32_t colour);
    // The random lightning weather: true when it owns the frame.
    bool updateLightning();
    // Steps the lightning, the pulse's trigger line and the pulse itself.
    void updateLightPulse();
    // Thunder after a lightning flash: the drawables brighten to white on even
    // frames, then every tint is restored.
    void updateThunderFlash();

    // ---- Tile, water and area queries (WorldQueries.cpp) ----
    // Points are in tiles; a point's cell is its coordinates truncated toward zero.
    // Every test reads the main layer's map: cells outside it (or without one) are 0.
    // Water counts only strictly below the water level.
    using Point = Zentrel::Render::Vec2;
    // The code of the point's cell.
    uint8_t getTileAt(float x, float y) const;
    uint8_t getTile(int32_t ix, int32_t iy) const;
    // Neither water nor solid.
    static bool isPassableTileType(uint8_t code);
    bool isSolidTile(int32_t ix, int32_t iy) const;
    bool isSolidAt(float x, float y) const;
    bool isSolidNo26At(int32_t ix, int32_t iy) const;
    bool isSlopeTileAt(float x, float y) const;
    bool isTileMask1F80At(float x, float y) const;
    bool isTile27At(float x, float y) const;
    bool isWaterAt(float x, float y) const;
    // The four corners of the box of half size r, each in water.
    bool isBoxInWater(float x, float y, float r) const;
    // Not water, and in none of the solid, one-way and slope sets.
    bool isOpenTile(int32_t ix, int32_t iy) const;
    bool isOpenAt(float x, float y) const;
    // Moves the point vertically onto the boundary between open and blocked space,
    // within 1/16 tile under the top of the blocked space; the point itself when no
    // boundary lies within 4 tiles. Returns out.
    Point& snapToSurface(Point& out, const Point& point) const;
    // The point on the water surface above or below the point; (0, 0) when none is
    // found within 16 tiles. Returns out.
    Point& findWaterSurface(Point& out, const Point& point) const;

    // The objects in water, in the order they entered.
    void addToWaterList(Drawable* object);
    // Unlinks the object (nothing for one not in the list).
    void removeFromWaterList(Drawable* object);
    bool isInWaterList(const Drawable* object) const;
    Drawable* getFirstInWater() const { return m_waterFirst; }
    // The object of the water list other than exclude nearest to (x, y), strictly
    // within r on each axis and in distance; the first of two equally near; null when
    // there is none.
    Drawable* findNearestInWater(float x, float y, float r, const Drawable* exclude) const;

    // Copies into out, in list order and at most n, the scene rectangles that hold
    // the point (its y raised by 0.25); returns how many.
    size_t getSceneRectsAt(float x, float y, SceneRect** out, size_t n) const;

    // The timed crushing ceilings: each joins at construction and leaves when deleted.
    void addCrushingCeiling(Drawable* ceiling);
    void removeCrushingCeiling(Drawable* ceiling);
    // Some crushing ceiling's body box spans the column x (edges included).
    bool isUnderCrushingCeiling(float x) const;
    // ---- end of the tile, water and area queries ----

    // --- Bodies in the terrain and creatures ---
    // Every body that moves through the tiles, and every creature, in creation order.
    DungeonCollidable* getFirstDungeonCollidable() const { return m_dungeonFirst; }
    Creature* getFirstCreature() const { return m_creatureFirst; }
    // A follow camera of the world's own in place of the owner's (a world without an
    // owner); null goes back to the owner's.
    void setCamera(GameCamera* camera) { m_cameraOverride = camera; }

    // --- Collidables and the hit list ---
    // Every collidable of the world, in creation order.
    Collidable* getFirstCollidable() const { return m_collidableFirst; }
    // The collidables registered for hit tests, in the order they joined.
    Collidable* getFirstInHitList() const { return m_hitFirst; }
    // Shows a rising damage number at (x, y) (red when critical); the floating
    // numbers connect it. Nothing is shown while it is empty.
    std::function<void(float x, float y, int32_t value, bool critical)> damageNumberSink;

    // --- Liveness for holders outside the world (the follow camera) ---
    // Expires when the world is deleted.
    std::weak_ptr<void> getLifeToken() const { return m_lifeToken; }
    // ---- Services for the entities (WorldServices.cpp) ----
    // A rising number the HUD draws (damage, healing).
    struct FloatingNumber
    {
        float x;
        float y;
        int32_t value;
        uint32_t colour; // 0xRRGGBB
        float vx;
        float vy;
        int32_t lifetime; // updates left
    };
    static constexpr float kTalkDistance = 20.0f;

    // Appends a number; nothing for value 0 unless forced.
    void addFloatingNumber(float x, float y, float vx, float vy, int32_t value, int32_t lifetime, uint32_t colour,
                           bool force);
    // A number rising 1/16 tile per update for 60 updates: red when critical, else
    // green for a value of 0 or more and white below 0. Nothing for 0.
    void addDamageNumber(float x, float y, int32_t value, bool critical);
    // Ages every number by one update: one whose lifetime drops below 1 goes, the
    // others move by their velocity, which then slows to 95 %.
    void updateFloatingNumbers();
    // Steps a cursor (starting at kNoFloatingNumber) to the next number and reads it;
    // false past the last.
    static constexpr int32_t kNoFloatingNumber = -1;
    bool nextFloatingNumber(int32_t& cursor, Zentrel::Render::Vec2& position, int32_t& value,
                            uint32_t& colour) const;
    size_t getFloatingNumberCount() const { return m_floatingNumbers.size(); }
    // The numbers with their updates left (the HUD fades and scales them by it).
    const std::vector<FloatingNumber>& getFloatingNumbers() const { return m_floatingNumbers; }

    // One more running scripted sequence when active, one less otherwise; the count
    // stays within 0..255.
    void setCutsceneActive(bool active);

    // A character offers itself for talking during its tick; the nearest offer of the
    // frame stands (the first of equally near ones).
    void offerTalkTarget(TalkTarget* npc, float distance, float reserve);
    // This frame's talk target while its object lives, else null.
    TalkTarget* getTalkTarget() const;
    float talkDistance = kTalkDistance;
    float talkReserve = kTalkDistance;

    // Asks for a warp to the named level with its level index and music track when
    // none is pending; the requester writes the door. False, and nothing stored, when
    // a warp is pending or the name is empty or longer than 31 characters.
    bool requestWarp(const char* levelName);

    // The room's event bits.
    void setEventFlags(uint16_t bits) { eventFlags = static_cast<uint16_t>(eventFlags | bits); }
    void clearEventFlags(uint16_t bits) { eventFlags = static_cast<uint16_t>(eventFlags & ~bits); }
    bool hasEventFlags(uint16_t bits) const { return (eventFlags & bits) != 0; }

    // Operations over the objects of one entity type; the type is taken as an
    // unsigned 16-bit value, so -1 names no object.
    int32_t countDrawablesOfType(int32_t type) const;
    Drawable* findDrawableOfType(int32_t type) const;
    int32_t countInHitListOfType(int32_t type) const;
    int32_t countDungeonCollidablesOfType(int32_t type) const;
    // Every body of the type leaves the hit list and is killed; withEffect, a
    // "PopcornExplosion.anim" plays once at the centre of its body box first.
    void removeAllOfType(int32_t type, bool withEffect);
    // Every body of the type dies at once.
    void slayAllOfType(int32_t type);
    // Every after-image asked to hide becomes transparent.
    void hideAfterImages();

    // A spawn point for the endless-area spawner beside (x, y) in its scene rectangle:
    // a solid cell 15 to 26 tiles to one side (chosen by chance among the solid cells
    // met from the top down), else a point 15 tiles to that side; with a range, a
    // random point within it instead.
    void findEndlessSpawnPoint(Zentrel::Render::Vec2& out, float x, float y, const SceneRect& rect, int32_t range,
                               bool useArrivalSide) const;
    // ---- end of the services ----
    // --- Particle effects ---
    // The object id counter, moved on by one: ids for records that are not objects.
    uint16_t takeObjectId() { return m_nextObjectId++; }

    // ---- Placed-object records: the record pass and the endless spawners (WorldAutoStarts.cpp) ----
    // Windows around the heroine, in main-layer tiles: a record spawns strictly inside
    // the spawn window (and keeps its in-range latch inside or on its edge); an entity
    // is far beyond the despawn window.
    static constexpr float kSpawnHalfWidth = 30.0f;
    static constexpr float kSpawnHalfHeight = 22.5f;
    static constexpr float kDespawnHalfWidth = 32.0f;
    static constexpr float kDespawnHalfHeight = 24.5f;
    // Scene rectangle kinds (data[0]) of the endless spawners.
    static constexpr uint16_t kEndlessAreaKind = 52;
    static constexpr uint16_t kEndlessMonsterKind = 58;

    // The first dormant record of the type, woken (no longer dormant); null when none.
    AutoStart* findDormantRecord(int32_t entityType);
    // The endless area the heroine stands in (null when none): the owner player's, or
    // the one a world without an owner was given.
    SceneRect* getEndlessArea() const;
    void setEndlessArea(SceneRect* rect) { m_endlessAreaOverride = rect; }
    // Enemies of the endless area, one wave of four after another, and a lone octo
    // helmet from alternating sides of the screen.
    void DoEndlessAreaSpawn();
    // The monster sources: one enemy per countdown until the cap is alive.
    void DoEndlessMonster();
    // An entity made by an endless spawner is gone: its spawner's live count drops
    // (never below 0). Nothing for another record. The record calls it, once, when it
    // loses its entity (AutoStart).
    static void onEndlessSpawnGone(const AutoStart& record);

    // ---- The arena lock and enemy waves (WorldArena.cpp) ----
    // The i-th cell around the rectangle (min, max): the row below, the row above, the
    // left column, the right column; true on the row above.
    static bool perimeterCell(const Zentrel::Render::Vec2& min, const Zentrel::Render::Vec2& max, int32_t i,
                              int32_t& cellX, int32_t& cellY);
    // Cells around the rectangle: 2 x (height + width) + 4, whole tiles.
    static int32_t perimeterCellCount(const Zentrel::Render::Vec2& min, const Zentrel::Render::Vec2& max);
    // Confines the camera to the rectangle and walls its border with block tiles (the
    // row above only with blockTopRow), saving what it covers; a lock still held is
    // undone first. False, and nothing changed, for a rectangle that is reversed, not
    // finite or too large.
    bool lockArena(const Zentrel::Render::Vec2& min, const Zentrel::Render::Vec2& max, bool blockTopRow);
    // Puts back the camera bounds and the saved tiles of the lock's own rectangle;
    // nothing without a lock.
    void unlockArena();
    bool isArenaLocked() const { return !arenaTiles.empty(); }
    // Wave by wave through the enemy records strictly inside the area: while the
    // current group has records it keeps going, else the next higher group starts.
    void advanceEnemyWave(const SceneRect& area);
    // The lowest enemy group inside the area becomes the current wave (999 none).
    void startNextEnemyWave(const SceneRect& area);
    // The records of the current group inside the area never respawn and are active.
    void activateWaveGroup(const SceneRect& area);
    // The chests within half a tile of the area become active.
    void revealChestsInRect(const SceneRect& area);
    Zentrel::Render::Vec2 savedCameraMin;
    Zentrel::Render::Vec2 savedCameraMax;
    std::vector<uint8_t> arenaTiles;
    int32_t arenaTileCount = 0;

protected:
    // The placed-object pass: deletes the kill list, runs the records and deletes
    // the kill list again, so that objects killed while spawning are gone before
    // the next frame.
    void updateAutoStarts();

private:
    friend class AnimCollision;
    friend class AutoStart;
    friend class Drawable;
    friend class Object;
    friend class Plane;
    AutoStart& addRecord(int32_t entityType, float x, float y, int32_t planeIndex);
    // The object at the address when it is one of this world's and not queued for
    // deletion, whatever its kind; null otherwise.
    Object* liveObjectAt(const Object* object) const;
    // The object at the address when it is one of this world's, queued for deletion or
    // not, whatever its kind; null otherwise.
    Object* heldObjectAt(const Object* object) const;

    struct Emitter;

    WorldOwner* m_owner;
    AppContext* m_app;
    std::string m_dataFileName;
    std::string m_levelName;
    Zentrel::IntrusivePtr<Zentrel::Process> m_process;
    Tavessa* m_player = nullptr;
    Heroine* m_heroine = nullptr;
    static constexpr int32_t kNoMusicOverride = INT32_MIN;
    int32_t m_levelMusicOverride = kNoMusicOverride;
    int32_t m_musicTrack = -1;
    uint32_t m_ambientColor = 0xFFFFFF;
    bool m_ambientChanged = false;
    uint32_t m_frameCounter = 0;
    float m_gravity = 0.0f;
    float m_maxFallVelocity = 0.0f;
    float m_iceFrictionScalar = 0.0f;
    float m_knockbackDecay = 0.0f;
    uint16_t m_nextObjectId = 0;
    uint16_t m_nextRecordIndex = 0;
    std::unique_ptr<CameraShake> m_cameraShake;
    Object* m_objectFirst = nullptr;
    Object* m_objectLast = nullptr;
    Object* m_killFirst = nullptr;
    Object* m_killLast = nullptr;
    Plane* m_planeFirst = nullptr;
    Plane* m_planeLast = nullptr;
    Zentrel::Render::Vec2 m_playerStart;
    std::array<std::unique_ptr<Plane>, kPlaneCount> m_planes;
    std::vector<std::unique_ptr<AutoStart>> m_records;
    PlatformManager m_platformManager{this};
    std::vector<std::unique_ptr<Emitter>> m_ambientSounds;

    // --- Drawables and animation collision tables ---
    Drawable* m_drawableFirst = nullptr;
    Drawable* m_drawableLast = nullptr;
    AnimCollision* m_animCollisionFirst = nullptr;
    AnimCollision* m_animCollisionLast = nullptr;

    // --- Water list and crushing ceilings ---
    Drawable* m_waterFirst = nullptr;
    Drawable* m_waterLast = nullptr;
    std::vector<Drawable*> m_crushingCeilings;

    // --- Bodies in the terrain and creatures ---
    friend class DungeonCollidable;
    friend class Creature;
    DungeonCollidable* m_dungeonFirst = nullptr;
    DungeonCollidable* m_dungeonLast = nullptr;
    Creature* m_creatureFirst = nullptr;
    Creature* m_creatureLast = nullptr;
    GameCamera* m_cameraOverride = nullptr;

    // --- Collidables and the hit list ---
    friend class Collidable;
    Collidable* m_collidableFirst = nullptr;
    Collidable* m_collidableLast = nullptr;
    Collidable* m_hitFirst = nullptr;
    Collidable* m_hitLast = nullptr;
    // The member a walk over the list visits next; moved on when that member leaves.
    Collidable* m_collidableWalkNext = nullptr;
    Collidable* m_hitWalkNext = nullptr;

    // --- Liveness for holders outside the world ---
    std::shared_ptr<int> m_lifeToken = std::make_shared<int>(0);
    // --- Services ---
    // Calls fn on every body of the type; a body may leave the list meanwhile.
    template <typename Fn>
    void forEachBodyOfType(int32_t type, Fn fn);
    std::vector<FloatingNumber> m_floatingNumbers;
    TalkTarget* m_talkTarget = nullptr;
    Object* m_talkObject = nullptr;
    // --- Records and arenas ---
    void flagDistantDrawables(const Zentrel::Render::Vec2& heroine);
    void runRecords(const Zentrel::Render::Vec2& heroine);
    SceneRect* m_endlessAreaOverride = nullptr;
    // The rectangle the arena lock walled.
    Zentrel::Render::Vec2 m_arenaMin;
    Zentrel::Render::Vec2 m_arenaMax;
};
