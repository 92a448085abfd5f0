/*
 * Loads a room into a GameContext. It tears down the previous room, then loads the scene volume
 * and the level's data file. It starts the level music, builds a conversation manager, reads the
 * scene file and builds each layer's plane with LayerBuilder, then places the player and spawns
 * the start records. Volume loads are awaited while app frames keep stepping. worldActive is set
 * only after the last wait, so the draw nodes skip the room until it is complete.
 */
#include "engine/Core/File.h"
#include "engine/Core/Volume.h"
#include "game/app/AppContext.h"
#include "game/app/SaveSlot.h"
#include "game/app/VolumeLists.h"
#include "game/conversation/ConversationManager.h"
#include "game/player/InventoryManager.h"
#include "game/session/GameContext.h"
#include "game/session/SceneFile.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/World.h"

#include <memory>
#include <string>

namespace
{

constexpr int kMainLayer = 18;
constexpr int kGenericMainLayer = 19;
constexpr int kSpecialLayer = 23;
constexpr float kWaterSpacing = 8.0f;

void waitForVolumes(AppContext& app)
{
    // Waits for pending volume loads, with a callback that steps one app frame.
    Zentrel::Volume::waitForLoads([&app] { app.stepFrame(); });
}

bool isMainLayer(int layer)
{
    return layer == kMainLayer || layer == kGenericMainLayer;
}

// The generic slot of a layer that takes its image from the scene file, or -1.
int genericSlot(int layer)
{
    for (int slot = 0; slot < kGenericLayerCount; ++slot)
        if (kGenericLayers[static_cast<size_t>(slot)] == layer)
            return slot;
    return -1;
}

// Two known rooms change their images with the story.
void applyStoryVariant(const std::string& dataFileName, int layer, std::string& image)
{
    const SaveSlot& slot = SaveData::getCurrentSlot();
    if (dataFileName == "II_10.kxlb")
    {
        if (slot.getStoryFlag(113) && isMainLayer(layer))
            image = "II_10_PF_HOLE";
    }
    else if (dataFileName == "ST_01.kxlb")
    {
        // For ST_01, flag 130 overrides 127, so layers switch from the scaffold set to the
        // weaponized set; layers not listed keep their image.
        if (slot.getStoryFlag(127) && !slot.getStoryFlag(130))
        {
            if (isMainLayer(layer))
                image = "ST_01_SCAFFOLD_PF";
            else if (layer == 24)
                image = "ST_01_SCAFFOLD_PFF";
            else if (layer == 14)
                image = "ST_01_SCAFFOLD_MG1";
        }
        else if (slot.getStoryFlag(130))
        {
            if (isMainLayer(layer))
                image = "ST_01_WEAPONIZED_PF";
            else if (layer == 24)
                image = "ST_01_WEAPONIZED_PFF";
        }
    }
}

class LayerBuilder
{
public:
    LayerBuilder(World& world, const SceneDescription& scene, const TilemapHolder& tilemap, const std::string& level)
        : m_world(world), m_scene(scene), m_tilemap(tilemap), m_level(level)
    {
    }

    void build(int layer)
    {
        const SceneLayerInfo& row = m_scene.layers[static_cast<size_t>(layer)];
        const int slot = genericSlot(layer);
        // The image name is the scene's generic name for a generic layer, else the level name plus
        // the row's suffix: level "X" with suffix "_S" gives "X_S".
        std::string image = slot >= 0 ? m_scene.genericNames[static_cast<size_t>(slot)] : m_level + row.suffix;
        // A room draws only the layers it has pictures for; a layer without one has no
        // plane, except the play field's, which holds the tile map.
        if (!Zentrel::File::exists((image + ".image").c_str()))
        {
            // Without an image, either main layer (18 or 19) creates the plane at slot 18, but
            // only if no main plane exists yet, so the tile map is handed over once.
            if (isMainLayer(layer) && !m_mainCreated)
            {
                m_world.setPlaneAt(kMainLayer, std::make_unique<Plane>(&m_world, layer));
                giveTilemap();
            }
            return;
        }

        auto created = std::make_unique<Plane>(&m_world, layer);
        // The reference is taken before the unique_ptr is moved into the world, so the steps below
        // set up the plane through it.
        Plane& plane = *created;
        plane.lit = row.lit;
        plane.tint = row.lit ? m_world.getAmbientColor() : m_scene.tints[static_cast<size_t>(layer)];
        plane.lightning = row.lightning;
        if (row.lightning)
        {
            // A non-white lightning colour clears whiteFlash. The lightning volume is loaded, and
            // bolts are turned on, only for the first lightning plane.
            if (row.lightningColor != 0xFFFFFF)
                plane.whiteFlash = 0;
            if (!m_lightningLoaded)
            {
                m_lightningLoaded = true;
                LoadGameVolume("FX_Lightning.vol", false);
                plane.setBolts(true);
            }
        }
        m_world.setPlaneAt(layer, std::move(created));
        if (isMainLayer(layer))
            giveTilemap();
        if (layer == kSpecialLayer)
            m_world.markedPlane = &plane;

        // The story variant is applied after the existence check, so the replacement image's file
        // is not checked.
        applyStoryVariant(m_world.getDataFileName(), layer, image);
        plane.setBackgroundImage(image.c_str());
        plane.setDepth(World::sortKeyToDepth(static_cast<float>(row.sortKey)));
        plane.setScrollVelocity(row.scrollX, row.scrollY);
        plane.parallax = row.parallax;
        plane.alpha = row.alpha;
        plane.waterKind = row.waterKind;
        repeatWater(plane, layer);
    }

private:
    void giveTilemap()
    {
        // Always fetches slot 18, whichever main layer made the call, then builds the platform
        // paths.
        m_world.getPlane(kMainLayer)->setTilemap(m_tilemap);
        m_world.buildPlatformPaths();
        m_mainCreated = true;
    }

    // The layer's water surface is repeated every 8 tiles across the layer.
    void repeatWater(const Plane& plane, int layer)
    {
        const AutoStart* surface = m_scene.waterTemplates[static_cast<size_t>(layer)];
        if (!surface)
            return;
        // One copy per full 8 units of width, each placed a further 8 along from the template's x:
        // a width of 40 gives 5 copies, at x+8 through x+40.
        const int copies = static_cast<int>(plane.getWidth()) / 8;
        for (int k = 1; k <= copies; ++k)
        {
            AutoStart& water = AutoStart::create(m_world, kEntityType_AnimatedWater,
                                                 surface->x + kWaterSpacing * static_cast<float>(k), surface->y,
                                                 layer, false);
            water.p0 = surface->p0;
            water.areaSize[0] = surface->areaSize[0];
            water.tint = surface->tint;
            water.p1 = 0x80;
            water.init();
        }
    }

    World& m_world;
    const SceneDescription& m_scene;
    const TilemapHolder& m_tilemap;
    const std::string& m_level;
    bool m_mainCreated = false;
    bool m_lightningLoaded = false;
};

} // namespace

void GameContext::setWorld(const char* level, int32_t door, float x, float y)
{
    (void)x;
    (void)y;
    // Tears the previous room down in the same steps as RoomRun::leaveRoom, so a reload in the
    // same context starts from nothing.
    player.leaveWorld();
    delete world;
    world = nullptr;
    worldActive = 0;
    UnloadGameVolumes(true);
    Snd::unloadSpecialMusicVolumes(true);
    app->stepFrame();

    const std::string name(level);
    LoadGameVolume(("SCENE_" + name + ".vol").c_str(), false);

    const std::string dataFileName = name + ".kxlb";
    const Zentrel::File data = Zentrel::File::open(dataFileName.c_str());
    world = new World(this, dataFileName, name, app);
    TilemapHolder tilemap;
    // The tile map filled here is kept until the layers are built and released at the very end.
    world->ParseVeskoData(data, tilemap);

    // A negative track skips the preload but is still passed to PlayMusic and stored.
    const int32_t track = world->getLevelMusic();
    if (track >= 0)
    {
        world->preloadMusic(track);
        waitForVolumes(*app);
    }
    Snd::PlayMusic(track, 1.0f / 30.0f);
    world->setMusicTrack(track);

    world->conversationManager = new ConversationManager("Conversations.text", app->getProcesses(),
                                                         app->getVisibleObjects(), app->getUiVisibleObjects(), world);
    // Trades in conversations take from the session's inventory.
    world->conversationManager->setBackpack(&player.getInventory());

    SceneDescription scene;
    readSceneFile(name, *world, scene);
    waitForVolumes(*app);

    LayerBuilder layers(*world, scene, tilemap, name);
    for (int layer = 0; layer < kSceneLayerCount; ++layer)
        layers.build(layer);

    // The player and the entry door are set before the start records spawn.
    player.setWorld(world, level, door);
    world->entryDoor = door;
    world->spawnStartRecords();

    waitForVolumes(*app);
    worldActive = 1;
    tilemap.release();
}
