/*
 * Builds, runs, draws and tears down the world of one room. The constructor registers the world as
 * the game state's world and reads its physics tunables, and the destructor unregisters it before
 * freeing objects, records, emitters and layers in a set order. Each update runs the world's
 * process, which ticks every ambient sound emitter through its node, then steps the letterbox,
 * platforms and placed-object records. Drawing walks the layer list, then puts the letterbox bars
 * on the previous render target. The rest covers music, warp requests, layer slots, path-node
 * records turned into platform paths, and rectangle lookups.
 */
#include "game/world/World.h"

#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/Core/IntrusiveLinks.h"
#include "engine/Core/Process.h"
#include "engine/Core/Profiler.h"
#include "engine/gfx/Context.h"
#include "engine/gfx/StockQuads.h"
#include "game/app/Global.h"
#include "game/app/VolumeLists.h"
#include "game/conversation/ConversationManager.h"
#include "game/sound/AmbientSound.h"
#include "game/sound/Snd.h"
#include "game/world/AnimCollision.h"
#include "game/world/Drawable.h"
#include "game/world/Heroine.h"
#include "game/world/Object.h"
#include "game/world/WorldOwner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace
{

// Types 209 to 211 mark path-node records; each node's kind is its type minus 209.
constexpr int32_t kPathTypeFirst = 209; // Path_TL, Path_TM, Path_TR
constexpr int32_t kPathTypeLast = 211;

// Level and data-file names keep at most 31 characters.
std::string cutName(std::string name)
{
    // With kLevelNameSize 32, a name of 32 or more characters keeps its first 31, the longest a
    // 32-byte buffer can hold with its terminator.
    if (name.size() >= World::kLevelNameSize)
        name.resize(World::kLevelNameSize - 1);
    return name;
}

} // namespace

// Joins an ambient sound to the world's process: the node calls tick each time the process runs,
// once per World::update.
struct World::Emitter
{
    // The node binds this emitter's address, which stays fixed because the world holds each
    // emitter through a unique_ptr.
    Emitter(World& world, std::unique_ptr<AmbientSound> emitter)
        : sound(std::move(emitter)), node(world.getProcess(), Zentrel::Delegate<>::bind<&Emitter::tick>(this))
    {
    }
    void tick() { sound->tick(); }

    std::unique_ptr<AmbientSound> sound;
    // Declared after sound, so it is destroyed first and the process stops calling tick before the
    // sound is freed.
    Zentrel::Process::Node node;
};

World::World(WorldOwner* owner, std::string dataFileName, std::string levelName, AppContext* app)
    : m_owner(owner), m_app(app), m_dataFileName(cutName(std::move(dataFileName))),
      m_levelName(cutName(std::move(levelName))), m_process(Zentrel::Process::create())
{
    // An all-zero warp leaves its level name empty, which requestWarp reads as no pending warp;
    // the door and the music track then become -1.
    std::memset(&warp, 0, sizeof warp);
    warp.door = -1;
    warp.musicTrack = -1;

    // Config values are scaled by 1/16: the default gravity of -0.4 becomes -0.025 per update, and
    // the fall cap of 12 becomes 0.75.
    m_gravity = Global::getConfigFloat("gravity", -0.4f) * 0.0625f;
    m_maxFallVelocity = Global::getConfigFloat("maxFallVelocity", 12.0f) * 0.0625f;
    m_iceFrictionScalar = Global::getConfigFloat("iceFrictionScalar", 0.5f);
    m_knockbackDecay = Global::getConfigFloat("knockbackDecay", 0.9f);
    letterbox.init();

    Global::setWorld(this);
    Global::setLevelName(m_levelName.c_str());
    // levelIndex is -1 for a name not in the table, and that value is still passed to
    // getAreaEntryLevel when there is an owner.
    levelIndex = LevelTables::findLevelIndex(m_levelName.c_str());
    if (m_owner)
        m_owner->setAreaEntryLevel(LevelTables::getAreaEntryLevel(levelIndex));
    const auto holds = [this](const char* part) { return m_levelName.find(part) != std::string::npos; };
    // A substring test, so a name such as "PSEWER_3" or "IS_2" sets the flag.
    dungeonLevel = holds("LAB") || holds("PSEWER") ? 1 : 0;
    islandStage = holds("IS_") ? 1 : 0;
    m_cameraShake = std::make_unique<CameraShake>();
    // The sink captures this, so a copy of it must not be called after the world is gone.
    damageNumberSink = [this](float x, float y, int32_t value, bool critical) {
        addDamageNumber(x, y, value, critical);
    };
}

World::~World()
{
    // Unregistered first, so nothing reaches the world through Global while it is being torn down.
    Global::setWorld(nullptr);
    // Each deletion unlinks the object from every list of the world.
    while (m_objectFirst)
        delete m_objectFirst;
    m_records.clear();
    sceneRects.clear();
    rects.clear();
    lights.clear();
    enemyFactories.clear();
    // The collision tables once no drawable uses them.
    while (m_animCollisionFirst)
        delete m_animCollisionFirst;
    // Emitters before the layers: each stops its voice and leaves the update list.
    m_ambientSounds.clear();
    // The camera zones no follow camera freed (a camera frees them only while its
    // world lives).
    cameraPushes.clear();
    cameraMagnets.clear();
    for (std::unique_ptr<Plane>& plane : m_planes)
        plane.reset();
    // The world owns this raw pointer, so it is deleted here.
    delete conversationManager;
    conversationManager = nullptr;
    m_cameraShake.reset();
}

void World::update()
{
    const Zentrel::ProfileZone zone(0x8000);
    resetTalkTarget();
    updateLightPulse();
    // Runs every node on the process, including each emitter's tick.
    m_process->run();
    updateThunderFlash();
    // Cleared after the pulse, the process and the thunder flash, so only a colour set later in
    // this update, or between updates, reads as changed until the next clear.
    m_ambientChanged = false;
    stepLetterbox();
    updatePlatforms();
    updateAutoStarts();
    DoEndlessAreaSpawn();
    // Uses the game's global frame count, not m_frameCounter: with an interval of 15 it runs on
    // frames 0, 15, 30 and so on.
    if (Global::getFrameCount() % kEndlessMonsterInterval == 0)
        DoEndlessMonster();
    updateTalkTarget();
    ++m_frameCounter;
    Global::incrementPlayFrames();
}

void World::deleteKilledObjects()
{
    // Each destructor takes its object out of the kill list.
    while (m_killFirst)
        delete m_killFirst;
}

GameCamera* World::getCamera() const
{
    // A camera set on the world wins even when there is an owner.
    if (m_cameraOverride)
        return m_cameraOverride;
    return m_owner ? m_owner->getCamera() : nullptr;
}

Object* World::liveObjectAt(const Object* object) const
{
    // Membership first: a weak reference may name an object already deleted.
    Object* held = heldObjectAt(object);
    // A killed object is still in the object list but counts as not live.
    return held && !held->isKilled() ? held : nullptr;
}

Object* World::heldObjectAt(const Object* object) const
{
    if (!object)
        return nullptr;
    // Compares addresses only, one step per object, so an address is never dereferenced unless the
    // walk finds it in the list.
    for (Object* o = m_objectFirst; o; o = o->m_objectNext)
        if (o == object)
            return o;
    return nullptr;
}

bool World::isEnemyType(int32_t type)
{
    // For example, 10 and 84 give false, 40 gives true, and 41 is caught by the cases below.
    if (type < 11 || type > 83)
        return false;
    switch (type)
    {
    case 41: // Pincher
    case 42: // SnakeSpawner
    case 45: // Snake
    case 62: // DragonHead
    case 63: // CannonSpitter
    case 77: // Swaglog
    case 79: // WaterDragon
        return false;
    default:
        return true;
    }
}

int32_t World::getLevelMusic() const
{
    // The sentinel is INT32_MIN rather than -1, so -1 ("none") can itself be set as an override.
    if (m_levelMusicOverride != kNoMusicOverride)
        return m_levelMusicOverride;
    return LevelTables::getMusicForLevel(levelIndex);
}

void World::resumeMusic() const
{
    Snd::PlayMusic(m_musicTrack, LevelTables::kMusicFadeStep);
}

bool World::preloadMusic(int32_t track)
{
    if (track > kHighestMusicTrack)
        return false;
    // The music volumes are unloaded only when the track changes; calling again with the loaded
    // track keeps them.
    if (Global::getLoadedMusicTrack() != track)
    {
        Global::setLoadedMusicTrack(track);
        UnloadMusicVolumes(true);
    }
    // The track's "MUSIC_<name>.vol" is loaded on each call that gets a name; a track without a
    // name still returns true.
    if (const char* name = Snd::getMusicName(track))
        LoadMusicVolume((std::string("MUSIC_") + name + ".vol").c_str());
    return true;
}

void World::setAmbientColorRGB(uint8_t r, uint8_t g, uint8_t b)
{
    // Packed as 0xRRGGBB: (255, 128, 0) gives 0xFF8000.
    m_ambientColor = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    m_ambientChanged = true;
}

void World::setPlaneAt(int index, std::unique_ptr<Plane> plane)
{
    if (index < 0 || index >= kPlaneCount)
        Zentrel::throwExceptionf("World::setPlaneAt() - bad layer index %d", index);
    if (index == kMainPlane && plane)
        plane->setPlayerStart(m_playerStart.x, m_playerStart.y);
    m_planes[static_cast<size_t>(index)] = std::move(plane);
}

Plane* World::getPlane(int index) const
{
    if (index < 0 || index >= kPlaneCount)
        return nullptr;
    return m_planes[static_cast<size_t>(index)].get();
}

int32_t World::getDataFileIndex()
{
    // The -2 sentinel differs from a failed lookup's result, so a missing name is cached too and
    // looked up only once.
    if (dataFileIndex == kDataFileIndexUnknown)
        dataFileIndex = LevelTables::findDataFileIndex(m_dataFileName.c_str());
    return dataFileIndex;
}

bool World::requestWarp(const char* level, int32_t levelIndex, int32_t musicTrack)
{
    // One warp at a time: the first request stands until the level name is emptied.
    if (warp.level[0] != '\0')
        return false;
    // A null level stores an empty name, so the world then reads as having no warp pending.
    std::strncpy(warp.level, level ? level : "", kLevelNameSize - 1);
    // strncpy writes no terminator when the source has 31 or more characters, so one is set here.
    warp.level[kLevelNameSize - 1] = '\0';
    warp.levelIndex = levelIndex;
    warp.musicTrack = musicTrack;
    return true;
}

AutoStart& World::addRecord(int32_t entityType, float x, float y, int32_t planeIndex)
{
    m_records.push_back(
        std::unique_ptr<AutoStart>(new AutoStart(*this, entityType, x, y, planeIndex, m_nextRecordIndex++)));
    return *m_records.back();
}

void World::buildPlatformPaths()
{
    auto isPath = [](const std::unique_ptr<AutoStart>& record) {
        return record->entityType >= kPathTypeFirst && record->entityType <= kPathTypeLast;
    };
    std::vector<int32_t> nodeCounts;
    for (const std::unique_ptr<AutoStart>& record : m_records)
    {
        if (!isPath(record))
            continue;
        // p0 is the path and p1 the node: records (path 2, node 3) and (path 0, node 1) give node
        // counts {2, 0, 4}, with path 1 empty.
        const size_t path = record->p0;
        if (path >= nodeCounts.size())
            nodeCounts.resize(path + 1, 0);
        nodeCounts[path] = std::max(nodeCounts[path], record->p1 + 1);
    }
    if (nodeCounts.empty())
        return;
    m_platformManager.allocatePaths(nodeCounts);
    for (const std::unique_ptr<AutoStart>& record : m_records)
    {
        if (!isPath(record))
            continue;
        float x = record->x;
        float y = record->y;
        Drawable::snapToTile(x, y);
        // Records are set in list order, so a later record for the same path and node overwrites
        // an earlier one.
        m_platformManager.setPathNode(record->p0, record->p1, {x, y}, record->entityType - kPathTypeFirst);
    }
    // The path records are erased, so spawnStartRecords and the record pass never see them.
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(), isPath), m_records.end());
}

void World::updatePlatforms()
{
    m_platformManager.update();
}

void World::spawnStartRecords()
{
    for (const std::unique_ptr<AutoStart>& record : m_records)
        if (record->spawnAtStart)
            record->spawn();
}

void World::setPlayerStart(float x, float y)
{
    m_playerStart = {x, y};
    if (Plane* main = getMainPlane())
        main->setPlayerStart(x, y);
}

const Zentrel::Render::Vec2& World::getPlayerStart() const
{
    const Plane* main = getMainPlane();
    // Once a main layer exists, its copy of the start wins over the world's.
    return main ? main->getPlayerStart() : m_playerStart;
}

void World::setCameraModelTransform(const Zentrel::Render::Camera2& camera)
{
    if (!Zentrel::Gfx::getCurrentRenderTargetDesc())
        return;
    // A copy is updated, so the caller's camera is left unchanged while its view projection is
    // refreshed.
    Zentrel::Render::Camera2 current = camera;
    current.update();
    const Zentrel::Render::Affine2& t = current.getViewProjection();
    const float model[6] = {t.a, t.b, t.c, t.d, t.tx, t.ty};
    Zentrel::Gfx::setModelTransform2D(model, 0.0f, 1.0f);
}

std::vector<World::LetterboxBar> World::letterboxBars(float t)
{
    // Exactly 0 means no bars. At t = 0.5 each bar is 64 high and centred on y = 540 or -540, so
    // half of each bar lies outside the virtual screen.
    if (t == 0.0f)
        return {};
    return {{kScreenHalfHeight, t * kLetterboxHeight}, {-kScreenHalfHeight, t * kLetterboxHeight}};
}

void World::showLetterbox()
{
    // The guard keeps a repeated call from restarting the tween partway through a slide.
    if (letterboxShown)
        return;
    letterbox.setDuration(0.25f, false);
    letterbox.setEasing(Tween::QuadOut, true);
    letterbox.forward = 1;
    letterboxShown = 1;
}

void World::hideLetterbox()
{
    if (!letterboxShown)
        return;
    letterbox.setDuration(0.25f, false);
    letterbox.setEasing(Tween::QuadIn, true);
    letterbox.forward = 0;
    letterboxShown = 0;
}

void World::stopHeroineVoice()
{
    if (m_heroine)
        m_heroine->stopVoice();
}

void World::draw(const Zentrel::Render::Camera2* camera)
{
    // Without a camera, a default-constructed one is used.
    const Zentrel::Render::Camera2 fallback;
    const Zentrel::Render::Camera2& view = camera ? *camera : fallback;
    {
        // The world's target description (none on a thread without graphics).
        std::optional<Zentrel::Gfx::RenderTargetScope> target;
        if (const Zentrel::Gfx::RenderTargetDesc* current = Zentrel::Gfx::getCurrentRenderTargetDesc())
            target.emplace(*current);
        setCameraModelTransform(view);
        // Layers are drawn in the order of the linked list they were created in, not in slot
        // order.
        for (Plane* plane = m_planeFirst; plane; plane = plane->m_next)
            plane->draw(view);
        if (titleCard)
            titleCard->draw(view);
    }
    for (const LetterboxBar& bar : letterboxBars(getLetterboxValue()))
    {
        // An identity transform moved to the bar's centre; the quad is black and untextured, alpha
        // 255, and spans the full screen width.
        const float affine[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, bar.centreY};
        Zentrel::Gfx::drawTexturedQuad(affine, {kScreenWidth, bar.height}, nullptr, 0x000000, 255);
    }
}

void World::addAmbientSoundFromRecord(Plane* plane, const AutoStart& record)
{
    AmbientSoundRecord values;
    values.x = record.x;
    values.y = record.y;
    values.params[0] = record.p0;
    values.params[1] = record.p1;
    values.params[2] = record.p2;
    values.params[3] = record.p3;
    values.params[4] = record.p4;
    // The new emitter's node joins the process at once, so the sound ticks from the next update
    // on.
    m_ambientSounds.push_back(std::make_unique<Emitter>(*this, std::make_unique<AmbientSound>(plane, values)));
}

void World::addAmbientSound(Plane* plane, float x, float y, uint8_t soundIndex, uint16_t interval,
                            uint16_t minimumInterval, bool positional, float volume, float lowestPitch,
                            float highestPitch)
{
    m_ambientSounds.push_back(std::make_unique<Emitter>(
        *this, std::make_unique<AmbientSound>(plane, x, y, soundIndex, interval, minimumInterval, positional, volume,
                                              lowestPitch, highestPitch)));
}

void World::stopAmbientSounds()
{
    // Stopped emitters stay in the list, and their nodes keep calling tick.
    for (const std::unique_ptr<Emitter>& emitter : m_ambientSounds)
        emitter->sound->stop();
}

void World::pauseAmbientSounds()
{
    for (const std::unique_ptr<Emitter>& emitter : m_ambientSounds)
        emitter->sound->pause();
}

AmbientSound& World::getAmbientSound(size_t i) const
{
    // at() throws std::out_of_range for an index past the end.
    return *m_ambientSounds.at(i)->sound;
}

// ---- The level object file's records ----

LevelRect* World::findRect(uint16_t id) const
{
    // A linear search; with duplicate ids, the first rectangle in the list wins.
    for (const std::unique_ptr<LevelRect>& rect : rects)
        if (rect->id == id)
            return rect.get();
    return nullptr;
}

SceneRect* World::findSceneRect(uint8_t index) const
{
    // The first scene rectangle in list order with the index wins.
    for (const std::unique_ptr<SceneRect>& rect : sceneRects)
        if (rect->index == index)
            return rect.get();
    return nullptr;
}
