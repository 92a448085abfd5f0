#include "engine/Audio/WaveFormat.h"
#include "engine/Core/Config.h"
#include "engine/Core/Environment.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Format.h"
#include "engine/Core/File.h"
#include "engine/Core/Volume.h"
#include "engine/Core/VolumeFormat.h"
#include "engine/render/formats/PictureFiles.h"
#include "engine/render/formats/TextureFile.h"
#include "engine/text/Font.h"
#include "engine/text/TextSheet.h"
#include "game/app/Global.h"
#include "game/app/LootTable.h"
#include "game/app/SaveList.h"
#include "game/app/SaveSlot.h"
#include "game/app/VolumeLists.h"
#include "game/sound/Snd.h"
#include "game/npc/NpcScript.h"
#include "game/world/MultiAnimFile.h"
#include "game/world/World.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/sample/BuiltSample.h"
#include "tests/tools/SampleVolumes.h"
#include "tools/make-sample-data/PixelFont.h"
#include "tools/make-sample-data/HeroineData.h"
#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/LevelArt.h"
#include "tools/make-sample-data/PickupArt.h"
#include "tools/make-sample-data/Pictures.h"
#include "tools/make-sample-data/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using resource_test::ExeResourcesScope;
using resource_test::TempDir;
using Zentrel::File;
using Zentrel::Volume;
using Zentrel::VolumeRef;

namespace
{

// Releases a loaded font or sheet when the test leaves, also by a failed assertion.
template <typename T>
std::unique_ptr<T, void (*)(T*)> held(T* resource)
{
    return {resource, [](T* r) { r->release(); }};
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The sample data set as the build made it (make-sample-data, which runs the same
// writer): made once for every test, read and never written by them.
class BuiltSampleData
{
public:
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path = ZENTREL_SAMPLE_DATA;
};

// The tests only read the set: the first that asks mounts it for the whole suite, and
// the suite unmounts it at its end.
class SampleDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(*s_data / "sample-data.txt"))
            << "the build makes the sample data set in " << s_data->path();
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", s_data->path().c_str());
    }
    void TearDown() override
    {
        // The volumes the rooms' records preloaded (the doors', the enemies') go with
        // the game's: only the suite's own stay mounted.
        while (Volume::isAnyLoading())
            std::this_thread::yield();
        UnloadGameVolumes(false);
        EXPECT_EQ(Volume::getMountedCount(), volumes().size());
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    }
    static void TearDownTestSuite()
    {
        unmountAll();
        EXPECT_EQ(Volume::getMountedCount(), 0u);
    }

    // Mounts every volume of the set and waits for them, as start-up does with frames,
    // unless the suite has them mounted already.
    static void mountAll()
    {
        if (!volumes().empty() && volumes().size() == sample_data::sampleVolumes().size())
            return;
        unmountAll();
        sample_volumes::mountAll(volumes());
    }
    static void unmountAll()
    {
        volumes().clear();
        while (Volume::isAnyLoading())
            std::this_thread::yield();
        UnloadGameVolumes(false);
    }
    static std::vector<VolumeRef>& volumes()
    {
        static std::vector<VolumeRef> mounted;
        return mounted;
    }

    static const BuiltSampleData* const s_data;
    ExeResourcesScope resources; // no data library: only the volumes count
};

const BuiltSampleData s_builtSampleData;
const BuiltSampleData* const SampleDataTest::s_data = &s_builtSampleData;

TEST_F(SampleDataTest, EveryFileOpensFromItsVolumeThroughTheEngineReaders)
{
    ASSERT_NO_FATAL_FAILURE(mountAll());
    uint32_t splashFrames = 0;
    size_t colourBytes = 0;
    std::set<std::string> names;
    for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
    {
        for (const sample_data::SampleFile& entry : volume.files)
        {
            SCOPED_TRACE(volume.name + ": " + entry.name);
            EXPECT_TRUE(names.insert(entry.name).second) << "listed twice";
            // Only the volumes hold the files: nothing loose beside them.
            EXPECT_FALSE(std::filesystem::exists(*s_data / entry.name));
            const File file = File::open(entry.name.c_str());
            const uint8_t* data = file.getData();
            const size_t size = file.getSize();
            const std::string& name = entry.name;
            if (endsWith(name, ".image"))
            {
                const auto image = Zentrel::Render::ImageFile::parse(data, size, name);
                EXPECT_GT(image.mesh.width, 0);
                EXPECT_GT(image.mesh.totalQuads, 0u);
            }
            else if (endsWith(name, ".raw"))
            {
                // A map picture: its width and height words, then every pixel.
                ASSERT_GE(size, 4u);
                EXPECT_EQ(size, 4u + 4u * size_t(data[0] | data[1] << 8) * size_t(data[2] | data[3] << 8));
            }
            else if (endsWith(name, ".anim"))
            {
                const auto anim = Zentrel::Render::AnimFile::parse(data, size, name);
                EXPECT_FALSE(anim.clips.empty());
                if (name == "Plovercast25.anim")
                    splashFrames = uint32_t(anim.frames.size());
            }
            else if (endsWith(name, ".bmanm"))
            {
                const MultiAnimTables tables = parseMultiAnim(data, size, name);
                EXPECT_GT(tables.nodeCount, 0u);
                EXPECT_GT(tables.sequenceCount, 0u);
            }
            else if (endsWith(name, ".font"))
            {
                const auto font = held(Zentrel::Text::Font::load(name.c_str()));
                EXPECT_GT(font->getLineHeight(), 0);
                EXPECT_EQ(font->getVariantCount(), 1u); // the outline drawn under text
            }
            else if (endsWith(name, ".text"))
            {
                EXPECT_GT(held(Zentrel::Text::TextSheet::load(name.c_str()))->getRowCount(), 0u);
            }
            else if (endsWith(name, ".wave"))
            {
                const auto wave = Zentrel::Audio::parseWave(data, size, name);
                ASSERT_EQ(wave.streams.size(), 1u);
                EXPECT_EQ(wave.streams[0].format, Zentrel::Audio::kWaveFormat_Adpcm);
                EXPECT_GT(wave.streams[0].frameCount, wave.sampleRate / 50) << "shorter than 20 ms";
            }
            else if (endsWith(name, ".texture"))
            {
                const auto texture = Zentrel::Render::TextureFile::parse(data, size, name);
                EXPECT_FALSE(texture.isOpaque());
            }
            else if (name == "Global.cfg")
            {
                Zentrel::Config config;
                config.load(reinterpret_cast<const char*>(data), size);
                EXPECT_FLOAT_EQ(config.getFloat("gravity", 0), -0.4f);
                EXPECT_EQ(config.getInt("tavessa_getHitInvulnerabilityTicks", 0), 60);
                EXPECT_EQ(config.getInt("LHI_01_music", -1), 0);
            }
            else if (endsWith(name, ".kxlb") || endsWith(name, ".SCN"))
                EXPECT_GT(size, 0u); // the rooms' own test reads them
            else if (endsWith(name, ".kxnb"))
            {
                // An NPC script: its routines, and its anim in the set (a tutorial
                // trigger's script names none: it has no body).
                EXPECT_FALSE(NpcScript::readRoutines(data, size, entry.name).empty());
                const NpcExtraData extra = NpcScript::readExtraData(data, size, entry.name);
                if (!extra.animFile.empty())
                {
                    EXPECT_TRUE(File::exists(extra.animFile.c_str())) << extra.animFile;
                }
            }
            else if (endsWith(name, ".kxab"))
            {
                // Collision boxes sit beside their anim; the world tests read the heroine's.
                EXPECT_TRUE(File::exists((name.substr(0, name.size() - 4) + "anim").c_str()));
                EXPECT_GT(size, 2u);
            }
            else if (name == "LootTable.txt")
            {
                // The chest room's bat drops a large gem every time.
                LootTable::loadFromText(reinterpret_cast<const char*>(data), size);
                for (int roll = 0; roll < 20; ++roll)
                    EXPECT_EQ(LootTable::roll(sample_data::kLargeGemLootTable), 3);
                LootTable::unloadAll();
            }
            else if (name == "pv25logo_colors.bin")
                colourBytes = size;
            else if (name == "Credits_HD.txt")
            {
                // The credits script's pictures are in the set and its text keys in the game sheet.
                const std::string script(reinterpret_cast<const char*>(data), size);
                const auto sheet = held(Zentrel::Text::TextSheet::load("TavessaMoorn.text"));
                for (size_t at = script.find("$(loc:"); at != std::string::npos; at = script.find("$(loc:", at + 1))
                {
                    const size_t end = script.find(')', at);
                    ASSERT_NE(end, std::string::npos);
                    const std::string key = script.substr(at + 6, end - at - 6);
                    EXPECT_TRUE(sheet->hasKey(key.c_str())) << key;
                }
                for (size_t at = script.find("#image \""); at != std::string::npos;
                     at = script.find("#image \"", at + 1))
                {
                    const size_t end = script.find('"', at + 8);
                    ASSERT_NE(end, std::string::npos);
                    EXPECT_TRUE(File::exists(script.substr(at + 8, end - at - 8).c_str()));
                }
                EXPECT_NE(script.find("#image"), std::string::npos);
            }
            else if (name == SaveList::kFileName)
            {
                // Every save point's room is a room of the island.
                const std::vector<std::string> rooms = SaveList::parse(data, size);
                EXPECT_FALSE(rooms.empty());
                for (const std::string& room : rooms)
                    EXPECT_TRUE(std::any_of(sample_data::islandRooms().begin(), sample_data::islandRooms().end(),
                                            [&](const sample_data::IslandRoom& r) { return room == r.level; }))
                        << room;
            }
            else
                ADD_FAILURE() << "no reader checks this kind of file";
        }
    }
    // One background colour per frame of the maker's splash.
    EXPECT_EQ(splashFrames, sample_data::kSplashFrames);
    EXPECT_EQ(colourBytes, 3u * splashFrames);
}

TEST_F(SampleDataTest, EveryKeyHasItsTextInEveryLanguage)
{
    ASSERT_NO_FATAL_FAILURE(mountAll());
    for (const sample_data::TextSheet& expected : sample_data::languageSheets())
    {
        const auto sheet = held(Zentrel::Text::TextSheet::load(expected.name.c_str()));
        // The conversation and title-card sheets have data columns besides.
        EXPECT_GE(sheet->getColumnCount(), sample_data::kLanguageCount);
        for (const sample_data::TextEntry& row : expected.rows)
        {
            for (size_t l = 0; l < sample_data::kLanguageCount; ++l)
            {
                SCOPED_TRACE(expected.name + " " + row.key + " " + sample_data::kLanguages[l].column);
                EXPECT_FALSE(row.text[l].empty());
                EXPECT_EQ(sheet->getString(row.key.c_str(), sample_data::kLanguages[l].column), row.text[l]);
            }
        }
    }
    // Spot checks of keys the screens look up, in the form the game asks for them.
    EXPECT_STREQ(held(Zentrel::Text::TextSheet::load("Desktop.text"))->getString("WINDOW_TITLE", "English"),
                 "Tavessa Moorn");
    const auto saveInfo = held(Zentrel::Text::TextSheet::load("SaveInfo.text"));
    EXPECT_STREQ(saveInfo->getString("kSavePoint_IW_S2", "German"), "Wasserfallinsel 2");
    EXPECT_STREQ(saveInfo->getString("kSavepoint_None_Name", "Italian"), "Luogo sconosciuto");
}

// The file select names a file by its save point id's row of "SaveInfo.text": every id a
// record can hold, one past the save points (a record from elsewhere) too, has its text
// in every language.
TEST_F(SampleDataTest, EverySavePointIdARecordCanHoldIsNamedInEveryLanguage)
{
    ASSERT_NO_FATAL_FAILURE(mountAll());
    const auto saveInfo = held(Zentrel::Text::TextSheet::load("SaveInfo.text"));
    for (int id = 0; id <= 255; ++id)
    {
        const char* key = SavePoint::getName(id);
        ASSERT_TRUE(saveInfo->hasKey(key)) << id << ": " << key;
        for (const sample_data::Language& language : sample_data::kLanguages)
        {
            const std::string text = saveInfo->getString(key, language.column);
            EXPECT_FALSE(text.empty()) << key << " " << language.column;
            EXPECT_EQ(text.find('<'), std::string::npos) << key << " " << language.column << ": " << text;
        }
    }
    EXPECT_STREQ(saveInfo->getString("kSavepoint_Invalid", "French"), "Lieu inconnu");
}

TEST_F(SampleDataTest, EveryTextDrawsWithTheFontsAndEverySoundHasItsMix)
{
    ASSERT_NO_FATAL_FAILURE(mountAll());
    // Every character of every text in every language has a glyph in every font, so
    // no text falls back to the missing-glyph asterisk.
    std::set<uint32_t> used;
    for (const sample_data::TextSheet& sheet : sample_data::languageSheets())
        for (const sample_data::TextEntry& row : sheet.rows)
            for (const std::string& text : row.text)
                for (uint32_t cp : sample_data::decodeUtf8(text))
                    if (cp != '\n')
                        used.insert(cp);
    EXPECT_GT(used.size(), 70u);
    const auto mix = held(Zentrel::Text::TextSheet::load("SoundMix.text"));
    for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
    {
        for (const sample_data::SampleFile& entry : volume.files)
        {
            SCOPED_TRACE(entry.name);
            if (endsWith(entry.name, ".font"))
            {
                const auto font = held(Zentrel::Text::Font::load(entry.name.c_str()));
                for (uint32_t cp : used)
                    EXPECT_NE(font->findGlyph(cp, 0), 0u) << "no glyph for U+" << std::hex << cp;
            }
            if (endsWith(entry.name, ".wave"))
            {
                // The sound manager reads the mix by the name without ".wave".
                const std::string sound = entry.name.substr(0, entry.name.size() - 5);
                const std::string volumeText = mix->getString(sound.c_str(), "Volume");
                ASSERT_NE(volumeText[0], '<') << volumeText;
                EXPECT_GT(std::stof(volumeText), 0.0f);
                EXPECT_NE(mix->getString(sound.c_str(), "PitchVariance")[0], '<');
            }
        }
    }
}

TEST_F(SampleDataTest, EverySoundTheHeroinePlaysIsInTheSet)
{
    ASSERT_NO_FATAL_FAILURE(mountAll());
    const auto missing = [](const std::string& name) {
        return File::exists((name + ".wave").c_str()) ? std::string() : name;
    };
    // Her voices: a random one of the variants "_01" up to the count.
    const struct
    {
        const char* base;
        int variants;
    } voices[] = {{"vo_t_hurt", 12},        {"vo_t_jump", 6},       {"vo_t_land", 5},
                  {"vo_t_throw_heavy", 3},  {"vo_t_ha", 3},         {"vo_t_pain_large", 6},
                  {"vo_t_lift_heavy", 2},   {"vo_t_exert_mm", 3},   {"vo_t_exert_attack_large", 5},
                  {"vo_t_drowning", 1},     {"vo_t_death_fall", 1}, {"vo_t_gasp_scared", 1},
                  {"vo_a_total_restoration", 2}, {"vo_t_oh_yeah", 3}};
    for (const auto& voice : voices)
        for (int variant = 1; variant <= voice.variants; ++variant)
        {
            char name[64];
            std::snprintf(name, sizeof name, "%s_%02d", voice.base, variant);
            EXPECT_EQ(missing(name), "");
        }
    // The sounds of her states, animation events and shots.
    for (const char* sound :
         {"collect_magic_small",   "player_splash_water",  "player_quicksand_walk",  "explode_small_flange",
          "player_pistol_fire",    "cannon_blast",         "player_swim_surface",    "player_swim_underwater",
          "player_hat",            "player_crawl_squeaky", "gesture_drippy",         "foley_splash_med",
          "tub_trap",              "explode_jet",          "player_descend_rope",    "player_climb_rope",
          "player_give_item_to_npc", "chain_grab",         "player_lamp_end",        "player_lamp_charge",
          "woosh_turbo",           "player_back_dash",     "player_downthrust",      "player_handspring",
          "player_iceslide",       "tavessa_main_attack_02", "tavessa_main_attack_03", "SFX_MAKE_CHOICE",
          "heart_small"})
        EXPECT_EQ(missing(sound), "");
    // Her footsteps: the first room's row of the table, and the generic names of
    // rooms without one.
    const auto steps = held(Zentrel::Text::TextSheet::load("FootStepSoundInfo.text"));
    ASSERT_TRUE(steps->hasKey("LHI_01.kxlb"));
    for (const char* column : {"Normal1", "Normal2", "Normal3", "Alt1", "Alt2", "Alt3", "Soft1", "Soft2", "Soft3",
                               "Slippery1", "Slippery2", "Slippery3"})
    {
        const std::string name = steps->getString("LHI_01.kxlb", column);
        ASSERT_NE(name[0], '<') << column;
        EXPECT_EQ(missing(name), "");
    }
    for (const char* set : {"footstep_grass", "footstep_gravel", "footstep_wood", "footstep_leaves"})
        for (int variant = 1; variant <= 3; ++variant)
            EXPECT_EQ(missing(std::string(set) + "_0" + std::to_string(variant)), "");
}

TEST_F(SampleDataTest, TheIntroTilesMeetAndItsCaptionsFitTheirBuffers)
{
    ASSERT_NO_FATAL_FAILURE(mountAll());
    // The intro keeps the two tiles of a drifting pair one tile width apart, from the
    // places it gives them: 6912 units in scene 1, 3032 in scene 2.
    const struct
    {
        const char* name;
        int32_t width;
    } tiles[] = {{"INTRO1_LYR1.image", 6912}, {"INTRO1_LYR2.image", 6912}, {"INTRO1_LYR3.image", 6912},
                 {"INTRO1_LYR4.image", 6912}, {"INTRO1_LYR5.image", 6912}, {"INTRO2_LYR1.image", 3032},
                 {"INTRO2_LYR2.image", 3032}, {"INTRO2_LYR3.image", 3032}, {"INTRO2_LYR4.image", 3032},
                 {"INTRO2_LYR6.image", 3032}};
    for (const auto& tile : tiles)
    {
        const File file = File::open(tile.name);
        EXPECT_EQ(Zentrel::Render::ImageFile::parse(file.getData(), file.getSize(), tile.name).mesh.width, tile.width)
            << tile.name;
    }
    // Captions 0 and 7 are held in 64 bytes, the others in 128, a terminator included.
    const auto sheet = held(Zentrel::Text::TextSheet::load("Conversations.text"));
    for (int caption = 0; caption < 8; ++caption)
    {
        const std::string key = "IntroSequence" + std::to_string(caption);
        for (const sample_data::Language& language : sample_data::kLanguages)
            EXPECT_LE(std::string(sheet->getString(key.c_str(), language.column)).size(),
                      caption == 0 || caption == 7 ? 63u : 127u)
                << key << " " << language.column;
    }
}

namespace
{

// The columns of the picture, left to right, in which a light pixel (a digit's fill,
// not its dark outline) stands.
std::vector<bool> lightColumns(const File& file, const std::string& name)
{
    const auto image = Zentrel::Render::ImageFile::parse(file.getData(), file.getSize(), name);
    std::vector<bool> columns;
    if (image.atlas.pages.empty() || image.mesh.ranges.empty() ||
        image.atlas.pages[0].format != Zentrel::Render::PixelFormat::Rgba8)
        return columns;
    const Zentrel::Render::AtlasPageData& page = image.atlas.pages[0];
    const uint32_t side = page.side();
    const uint8_t* pixels = file.getData() + page.dataOffset;
    const std::vector<float>& uv = image.mesh.ranges[0].texCoords;
    float u0 = 1.0f, u1 = 0.0f, v0 = 1.0f, v1 = 0.0f;
    for (size_t i = 0; i + 1 < uv.size(); i += 2)
        u0 = std::min(u0, uv[i]), u1 = std::max(u1, uv[i]), v0 = std::min(v0, uv[i + 1]), v1 = std::max(v1, uv[i + 1]);
    for (uint32_t x = uint32_t(u0 * float(side) + 0.5f); x < uint32_t(u1 * float(side) + 0.5f); ++x)
    {
        bool light = false;
        for (uint32_t y = uint32_t(v0 * float(side) + 0.5f); y < uint32_t(v1 * float(side) + 0.5f); ++y)
        {
            const uint8_t* p = pixels + (size_t(y) * side + x) * 4;
            light = light || (p[3] > 128 && p[0] + p[1] + p[2] > 360);
        }
        columns.push_back(light);
    }
    return columns;
}

} // namespace

TEST_F(SampleDataTest, TheHudsDigitsAreDigitsNotBars)
{
    // A count of 1 on the items page reads as a 1: each digit's fill spans three
    // columns or more, never a single bar.
    ASSERT_NO_FATAL_FAILURE(mountAll());
    for (const char* kind : {"dmgcounter", "gemcounter"})
        for (int digit = 0; digit <= 9; ++digit)
        {
            const std::string name = Zentrel::format("%s_%02d.image", kind, digit);
            const std::vector<bool> columns = lightColumns(File::open(name.c_str()), name);
            ASSERT_FALSE(columns.empty()) << name;
            EXPECT_GE(std::count(columns.begin(), columns.end(), true), 3) << name;
        }
}

TEST(SampleRoomPictures, EachDoorShowsOnePictureItsDoorObjects)
{
    // The level parser makes a door object of every door rectangle that leads to a
    // room; its picture is the door's only one. A room's play field is the same with
    // or without its doors, so that no door is drawn twice, side by side or overlapping.
    for (const sample_data::IslandRoom& room : sample_data::islandRooms())
    {
        sample_data::IslandRoom doorless = room;
        std::erase_if(doorless.sceneRects, [](const datakit::LevelSceneRect& rect) {
            return rect.data[0] == 0 && !rect.sceneName.empty();
        });
        if (doorless.sceneRects.size() == room.sceneRects.size())
            continue;
        EXPECT_TRUE(sample_data::playFieldPicture(room) == sample_data::playFieldPicture(doorless)) << room.level;
    }
}

TEST_F(SampleDataTest, TheIslandStripsTileAndTheIslandNamesFitTheirField)
{
    ASSERT_NO_FATAL_FAILURE(mountAll());
    // The island select lays each strip's three pieces 1600 units apart; the far
    // water stands still across the whole screen.
    for (const char* strip : {"Water_LYR1.image", "Water_LYR2.image", "Water_LYR3.image", "Water_LYR4.image",
                              "Clouds_LYR1.image", "Clouds_LYR2.image", "Clouds_LYR3.image", "Clouds_LYR4.image"})
    {
        const File file = File::open(strip);
        EXPECT_EQ(Zentrel::Render::ImageFile::parse(file.getData(), file.getSize(), strip).mesh.width, 1600) << strip;
    }
    const File water = File::open("Water_LYR5.image");
    EXPECT_EQ(Zentrel::Render::ImageFile::parse(water.getData(), water.getSize(), "Water_LYR5.image").mesh.width, 1920);
    // Island names are held in 32 bytes, a terminator included.
    const auto names = held(Zentrel::Text::TextSheet::load("BossInfo.text"));
    for (const char* key : {"WharrowTown_Name", "WaterfallIsland_Name", "DesertIsland_Name", "Grave_Name",
                            "SpookyIsland_Name", "BogIsland_Name", "IceIsland_Name"})
        for (const sample_data::Language& language : sample_data::kLanguages)
            EXPECT_LE(std::string(names->getString(key, language.column)).size(), 31u) << key << " " << language.column;
    // Every island lists its collectables from group 01 on.
    const auto groups = held(Zentrel::Text::TextSheet::load("Collectables.text"));
    for (const char* prefix : {"ST_", "IW_", "ID_", "IG_", "IS_", "IP_", "II_"})
        EXPECT_TRUE(groups->hasKey((std::string(prefix) + "GROUP_01").c_str())) << prefix;
}

TEST_F(SampleDataTest, TheFirstRoomParsesAndItsPlayFieldIsAsLargeAsItsMap)
{
    ASSERT_NO_FATAL_FAILURE(mountAll());
    Global::create();
    {
        World world(nullptr, "LHI_01.kxlb", "LHI_01", nullptr);
        TilemapHolder map;
        world.ParseVeskoData(File::open("LHI_01.kxlb"), map);
        ASSERT_NE(map.get(), nullptr);
        // No player start: a new file starts at door 0, where she stands on the floor
        // (her position a tile above her feet), inside the room's rectangle 0.
        EXPECT_EQ(world.getPlayerStart(), (Zentrel::Render::Vec2{0.0f, 0.0f}));
        const SceneRect* start = world.findSceneRect(0);
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->data[0], 0) << "a door rectangle";
        EXPECT_FLOAT_EQ((start->left + start->right) / 2.0f, 4.0f);
        EXPECT_FLOAT_EQ(start->bottom, 4.0f);
        const Tilemap& tiles = *map.get();
        EXPECT_EQ(tiles.getTile(4, 3), kTile_Empty);
        EXPECT_EQ(tiles.getTile(4, 4), kTile_Empty);
        EXPECT_EQ(tiles.getTile(4, 2), kTile_Block);
        ASSERT_NE(world.findRect(0), nullptr);
        EXPECT_FLOAT_EQ(world.findRect(0)->right, float(tiles.getWidth()));
        EXPECT_FLOAT_EQ(world.findRect(0)->top, float(tiles.getHeight()));
        EXPECT_FALSE(world.getRecords().empty()) << "the ladder";
        // A light by the ladder lights the room.
        ASSERT_EQ(world.lights.size(), 1u);
        EXPECT_FLOAT_EQ(world.lights[0]->x, 17.5f);
        EXPECT_FLOAT_EQ(world.lights[0]->radiusY, 3.0f);
        EXPECT_EQ(world.lit, 1);
        EXPECT_GT(world.waterSurfaceY, 0.0f);
        EXPECT_EQ(world.getLevelMusic(), -1) << "no tunables loaded here";

        // The main layer takes its bounds from the play field after the map: they agree.
        const File field = File::open("LHI_01_PF.image");
        const auto image = Zentrel::Render::ImageFile::parse(field.getData(), field.getSize(), "LHI_01_PF.image");
        EXPECT_FLOAT_EQ(float(image.mesh.width) * 0.0625f, float(tiles.getWidth()));
        EXPECT_FLOAT_EQ(float(image.mesh.height) * 0.0625f, float(tiles.getHeight()));
        EXPECT_EQ(tiles.getWidth(), 48);
        EXPECT_EQ(tiles.getHeight(), 20);
    }
}

TEST_F(SampleDataTest, TheHubHasARopeAndACrawlGapAndTheSoundsOfHerMoves)
{
    ASSERT_NO_FATAL_FAILURE(mountAll());
    Global::create();
    World world(nullptr, "LHI_01.kxlb", "LHI_01", nullptr);
    TilemapHolder holder;
    world.ParseVeskoData(File::open("LHI_01.kxlb"), holder);
    ASSERT_NE(holder.get(), nullptr);
    const Tilemap& map = *holder.get();
    int32_t longestRope = 0;
    int32_t crawlGaps = 0;
    for (int32_t x = 0; x < map.getWidth(); ++x)
    {
        int32_t rope = 0;
        for (int32_t y = 0; y < map.getHeight(); ++y)
        {
            rope = map.getTile(x, y) == kTile_Rope ? rope + 1 : 0;
            longestRope = std::max(longestRope, rope);
            crawlGaps += map.getTile(x, y) == kTile_Empty && map.getTile(x, y - 1) == kTile_Block &&
                         map.getTile(x, y + 1) == kTile_Block;
        }
    }
    EXPECT_GE(longestRope, 5) << "a rope column (editor byte 39) to climb";
    EXPECT_GE(crawlGaps, 1) << "an open cell between two blocks to crawl through";

    std::vector<std::string> sounds = {"player_swim_surface",     "player_swim_underwater", "player_climb_rope",
                                       "player_descend_rope",     "chain_grab",             "player_iceslide",
                                       "player_crawl_squeaky",    "player_give_item_to_npc", "tavessa_main_attack_02",
                                       "tavessa_main_attack_03",  "player_splash_water"};
    const std::pair<const char*, int> voices[] = {{"vo_t_jump", 6}, {"vo_t_land", 5}, {"vo_t_throw_heavy", 3}};
    for (const auto& [base, variants] : voices)
        for (int variant = 1; variant <= variants; ++variant)
            sounds.push_back(std::string(base) + "_0" + std::to_string(variant));
    for (const std::string& sound : sounds)
        EXPECT_TRUE(File::exists((sound + ".wave").c_str())) << sound;
}

// Every door of the island, as the game reads the rooms' level object files: from
// the hub a way through doors (or a boss's defeat) to every other room, from every
// other room a way back,
// and every door that leads somewhere names a room of the island and a door rectangle
// that room has (the first rectangle of that index, which the game looks up).
TEST_F(SampleDataTest, TheHubLeadsToEveryRoomAndEveryDoorArrivesAtADoorOfAnIslandRoom)
{
    ASSERT_NO_FATAL_FAILURE(mountAll());
    Global::create();
    struct Exit
    {
        std::string from;
        uint8_t index;
        std::string to;
        uint8_t toDoor;
    };
    std::vector<Exit> exits;
    std::map<std::string, std::set<uint8_t>> doorsOf;
    for (const sample_data::IslandRoom& room : sample_data::islandRooms())
    {
        const std::string level = room.level;
        World world(nullptr, (level + ".kxlb").c_str(), level.c_str(), nullptr);
        TilemapHolder holder;
        world.ParseVeskoData(File::open((level + ".kxlb").c_str()), holder);
        std::set<uint8_t>& doors = doorsOf[level];
        for (const std::unique_ptr<SceneRect>& rect : world.sceneRects)
        {
            if (rect->data[0] != 0)
                continue;
            if (world.findSceneRect(rect->index) == rect.get())
                doors.insert(rect->index);
            if (rect->sceneName[0] != '\0')
                exits.push_back({level, rect->index, rect->sceneName, static_cast<uint8_t>(rect->data[1] & 0xFF)});
        }
    }
    // The rooms' records preload their enemies' volumes, and the bosses' their music.
    while (Volume::isAnyLoading())
        std::this_thread::yield();
    UnloadGameVolumes(false);
    Snd::unloadSpecialMusicVolumes(false);
    ASSERT_TRUE(doorsOf.count("LHI_01"));

    // Every room is reached from the hub through doors, and leads back to it.
    std::map<std::string, std::set<std::string>> forward;
    std::map<std::string, std::set<std::string>> backward;
    for (const Exit& exit : exits)
    {
        SCOPED_TRACE(exit.from + " door " + std::to_string(exit.index) + " to " + exit.to);
        ASSERT_TRUE(doorsOf.count(exit.to)) << "not a room of the island";
        EXPECT_TRUE(doorsOf[exit.to].count(exit.toDoor)) << "no door rectangle " << int(exit.toDoor) << " there";
        forward[exit.from].insert(exit.to);
        backward[exit.to].insert(exit.from);
    }
    // The outro, which ends the game, has no door in: only the final boss's defeat leads
    // there, from either of its arenas.
    for (const char* arena : {"LHI_GLOAM", "LHI_GLOAM_BIG"})
    {
        forward[arena].insert("OUTRO_BOSS2");
        backward["OUTRO_BOSS2"].insert(arena);
    }
    const auto reachedFromHub = [](std::map<std::string, std::set<std::string>>& links) {
        std::set<std::string> seen = {"LHI_01"};
        std::vector<std::string> open = {"LHI_01"};
        while (!open.empty())
        {
            const std::string level = open.back();
            open.pop_back();
            for (const std::string& next : links[level])
                if (seen.insert(next).second)
                    open.push_back(next);
        }
        return seen;
    };
    const std::set<std::string> fromHub = reachedFromHub(forward);
    const std::set<std::string> backToHub = reachedFromHub(backward);
    for (const auto& [level, doors] : doorsOf)
    {
        EXPECT_TRUE(fromHub.count(level)) << "the hub has no way to " << level;
        EXPECT_TRUE(backToHub.count(level)) << level << " has no way back to the hub";
    }
}

// A continued file starts in a room of "savelist" at its door 50: the room has no player
// start (which would place her instead), and there, as in every room with a save point
// character, door 50 stands on the floor beside him, in reach of his talk. His save
// stores the save point his room's name is found in, which a file continues from in
// his room.
TEST_F(SampleDataTest, EverySavePointCharacterSavesWhereAContinuedFileStartsOnHisDoor50BesideHim)
{
    ASSERT_NO_FATAL_FAILURE(mountAll());
    Global::create();
    const std::vector<std::string> savelist = SaveList::load();
    ASSERT_FALSE(savelist.empty());
    int savePoints = 0;
    for (const sample_data::IslandRoom& room : sample_data::islandRooms())
    {
        const std::string level = room.level;
        SCOPED_TRACE(level);
        World world(nullptr, (level + ".kxlb").c_str(), level.c_str(), nullptr);
        TilemapHolder holder;
        world.ParseVeskoData(File::open((level + ".kxlb").c_str()), holder);
        const bool continuedHere = std::find(savelist.begin(), savelist.end(), level) != savelist.end();
        if (continuedHere)
        {
            EXPECT_EQ(world.getPlayerStart(), (Zentrel::Render::Vec2{0.0f, 0.0f}));
        }
        const auto scribe =
            std::find_if(world.getRecords().begin(), world.getRecords().end(),
                         [](const auto& record) { return record->entityType == kEntityType_SaveManNPC; });
        if (scribe == world.getRecords().end())
        {
            EXPECT_FALSE(continuedHere) << "no save point character";
            continue;
        }
        ++savePoints;
        const int savePoint = SavePoint::indexFromName(level.c_str());
        EXPECT_LT(savePoint, SavePoint::kCount) << "no save point names the room";
        const SaveList::Start start = SaveList::findStart(savePoint, savelist);
        EXPECT_EQ(start.room, level) << "a file saved here continues in " << start.room;
        EXPECT_EQ(start.door, 50);
        const SceneRect* door = world.findSceneRect(50);
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->data[0], 0) << "a door rectangle";
        const float x = (door->left + door->right) / 2.0f;
        EXPECT_GE(std::abs(x - (*scribe)->x), 1.0f) << "beside him, not in him";
        EXPECT_LT(std::abs(x - (*scribe)->x), 3.0f) << "within his talk box";
        EXPECT_FLOAT_EQ(door->bottom, (*scribe)->y) << "on the floor he stands on";
        const Tilemap& tiles = *holder.get();
        const auto column = static_cast<int32_t>(x);
        const auto feet = static_cast<int32_t>(door->bottom) - 1;
        EXPECT_EQ(tiles.getTile(column, feet), kTile_Empty);
        EXPECT_NE(tiles.getTile(column, feet - 1), kTile_Empty);
    }
    while (Volume::isAnyLoading())
        std::this_thread::yield();
    UnloadGameVolumes(false);
    Snd::unloadSpecialMusicVolumes(false);
    EXPECT_GE(savePoints, 2) << "the save room's and the last save room's";
}

TEST_F(SampleDataTest, TheSampleTalksNameTheirSpeakersPortraitsAndBranches)
{
    ASSERT_NO_FATAL_FAILURE(mountAll());
    const auto talks = held(Zentrel::Text::TextSheet::load("Conversations.text"));
    std::set<std::string> speakers;
    for (int i = 0; talks->hasKey(("possibleName" + std::to_string(i)).c_str()); ++i)
        speakers.insert(talks->getString(("possibleName" + std::to_string(i)).c_str(), "leftCharacter"));
    std::vector<std::string> emotions;
    for (int i = 0; talks->hasKey(("possibleEmotion" + std::to_string(i)).c_str()); ++i)
        emotions.push_back(talks->getString(("possibleEmotion" + std::to_string(i)).c_str(), "leftCharacter"));
    EXPECT_EQ(speakers, (std::set<std::string>{"Mira", "Tavessa", "Innkeeper", "Vendor", "Shopkeeper", "Scribe",
                                                "Villager", "Keeper", "Spirit", "Gloamlord"}));
    // Each speaking character of the island names a speaker of its own, whose portrait
    // is no other's: the innkeeper, the potion vendor, the shopkeeper, the scribe, the
    // chat room's villager, the ceremony's keeper, the lamp's spirit and the sorcerer.
    std::map<std::string, std::string> portraitOf;
    for (const char* line : {"innGems0", "masterPotion0", "shopHello0", "saveManTest0", "chatGems0",
                             "scenesCeremonyNo0", "lampGiverGive0", "gloamlordTransform0"})
    {
        const std::string speaker = talks->getString(line, "leftCharacter");
        ASSERT_TRUE(speakers.count(speaker)) << line << " names no speaker: " << speaker;
        const std::string stem = speaker + "_LYR2.image";
        ASSERT_TRUE(File::exists(stem.c_str())) << stem;
        const File file = File::open(stem.c_str());
        const std::string bytes(reinterpret_cast<const char*>(file.getData()), file.getSize());
        for (const auto& [other, otherBytes] : portraitOf)
            EXPECT_NE(bytes, otherBytes) << line << " shows " << other << "'s portrait";
        portraitOf[speaker] = bytes;
    }
    EXPECT_EQ(portraitOf.size(), 8u);
    EXPECT_EQ(emotions.size(), 2u);
    // Every speaker and emotion has both portrait layers.
    for (const std::string& speaker : speakers)
        for (const std::string& stem : {speaker, speaker + "_" + emotions[0], speaker + "_" + emotions[1]})
            for (const char* layer : {"_LYR1.image", "_LYR2.image"})
                EXPECT_TRUE(File::exists((stem + layer).c_str())) << stem << layer;
    // The shop's answer costs 5 gems and refuses to a line of its own.
    EXPECT_STREQ(talks->getString("sampleShopOption0", "leftCharacter"), "sampleShopPaid");
    EXPECT_STREQ(talks->getString("sampleShopPaid0", "leftCharacter"), "5");
    EXPECT_TRUE(talks->hasKey((std::string(talks->getString("sampleShopPaid0", "rightCharacter")) + "0").c_str()));
    EXPECT_STREQ(talks->getString("sampleQuestion0", "rightCharacter"), "Option");
    for (const char* picture : {"textbox_main.image", "textbox_option.image", "textbox_arrow.image",
                                "advance_arrow.image", "Conversation.font", "BossDesc.font"})
        EXPECT_TRUE(File::exists(picture)) << picture;

    // Title cards: every area and the sample boss have a name, a description and
    // colours; the outlines are dark.
    const auto cards = held(Zentrel::Text::TextSheet::load("BossInfo.text"));
    for (const char* key : {"SpiderBoss", "WharrowTown", "IceIsland"})
    {
        const std::string base = key;
        EXPECT_FALSE(std::string(cards->getString((base + "_Desc").c_str(), "English")).empty()) << key;
        EXPECT_STRNE(cards->getString((base + "_Name").c_str(), "red"), "") << key;
        EXPECT_STREQ(cards->getString((base + "_NameStroke").c_str(), "green"), "11") << key;
        EXPECT_STREQ(cards->getString((base + "_DescStroke").c_str(), "blue"), "20") << key;
    }
    // The spider's description crosses its arena's pale blue sky and purple pillars: its
    // fill is a strong warm colour, which neither hides, not a near-white the sky fades.
    const auto channel = [&](const char* column) {
        return float(std::atoi(cards->getString("SpiderBoss_Desc", column))) / 255.0f;
    };
    const float red = channel("red"), green = channel("green"), blue = channel("blue");
    const float brightest = std::max({red, green, blue});
    const float dimmest = std::min({red, green, blue});
    EXPECT_GE((brightest - dimmest) / std::max(brightest, 0.01f), 0.6f) << "a pale, washed-out subtitle";
    EXPECT_GT(red, blue + 0.4f) << "a cold subtitle, like the sky and the pillars";
}

// The guarded start-up of a program whose data lacks a volume: mounts the boot
// volumes and waits for them, as the game's main function does.
void mountBootVolumes()
{
    VolumeRef boot = Volume::mount("Boot.vol");
    VolumeRef startup = Volume::mount("Startup.vol");
    while (Volume::isAnyLoading())
        std::this_thread::yield();
}

TEST_F(SampleDataTest, AMissingFileIsNamedWithWhereItWasLookedFor)
{
    // Nothing of the whole set stays mounted.
    unmountAll();
    TempDir partial;
    for (const auto& entry : std::filesystem::directory_iterator(s_data->path()))
        if (entry.path().filename() != "Startup.vol")
            std::filesystem::copy(entry.path(), partial / entry.path().filename().string());
    Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", partial.path().c_str());

    zentrel_test::MessageBoxRecorder boxes;
    EXPECT_EQ(Zentrel::runGuarded(&mountBootVolumes), 1); // a failure ends the program with status 1
    const std::vector<zentrel_test::MessageBoxCall> calls = boxes.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, "Exception");
    const std::string& text = calls[0].text;
    EXPECT_NE(text.find("\"" + (partial / "Startup.vol") + "\""), std::string::npos) << text;
    EXPECT_TRUE(endsWith(text, "\nLooked in \"" + partial.path() + "\" (named by ZENTREL_RESOURCE_PATH).")) << text;

    // A file that no volume holds names itself and the directory too.
    try
    {
        File::open("Global.cfg");
        ADD_FAILURE() << "no error";
    }
    catch (const Zentrel::Exception& error)
    {
        EXPECT_EQ(std::string(error.what()), "Cannot find file \"Global.cfg\" in any mounted volumes or as a loose-file."
                                             "\nLooked in \"" + partial.path() +
                                                 "\" (named by ZENTREL_RESOURCE_PATH).");
    }
}

TEST(SampleFont, AccentedCapitalsRiseAboveTheLineAndDescendersHangBelowIt)
{
    // Glyph images sit on the baseline by their depth: capitals with marks reach
    // higher than plain capitals, descenders reach below, and the font's line holds both.
    const datakit::FontSource font = sample_data::makeFontSource({3, 1, -1});
    auto glyph = [&](uint32_t cp) -> const datakit::FontGlyph&
    {
        for (const datakit::FontGlyph& g : font.glyphs)
            if (g.codePoint == cp)
                return g;
        throw std::runtime_error("no glyph");
    };
    const auto top = [](const datakit::FontGlyph& g) { return g.image.height - g.depth; };
    EXPECT_EQ(top(glyph('E')), 7 * 3);
    EXPECT_EQ(top(glyph(0xC9)), 10 * 3); // É: mark, gap, letter
    EXPECT_EQ(glyph('E').depth, 0);
    EXPECT_EQ(glyph('g').depth, 2 * 3);
    EXPECT_EQ(glyph(0xE7).depth, 2 * 3); // ç
    EXPECT_EQ(top(glyph('.')), 1 * 3);
    EXPECT_LE(top(glyph(0xC9)), font.ascent);
    EXPECT_GE(-glyph('g').depth, font.descent);
    // The outline variant surrounds the glyph by a pixel of the font.
    const datakit::FontImage& outline = glyph('E').variants.at(0);
    EXPECT_EQ(outline.width, glyph('E').image.width + 2);
    EXPECT_EQ(outline.x, -1);
    EXPECT_EQ(glyph(' ').image.width, 0);
    EXPECT_EQ(glyph(' ').rightBearing, 3 * 3);
}

} // namespace

TEST(SampleTreasureArtTest, TheChestsTreasuresLookLikeWhatTheyAreNotLikeTheGenericStar)
{
    // A chest releases its treasure for her to walk into: the picture that springs out
    // shows the item. The Scimitar, the Cannon and the Boots of the bosses' hall, the lab
    // key and the fossil each have a shape of their own, unlike one another and unlike the
    // star that any other treasure shows.
    const auto silhouette = [](const sample_data::Canvas& c) {
        std::vector<bool> mask;
        for (const sample_data::Rgba& pixel : c.pixels())
            mask.push_back(pixel.a > 0);
        return mask;
    };
    const std::vector<bool> star = silhouette(sample_data::treasurePicture("Summons", 0, 1));
    std::map<std::string, std::vector<bool>> shapes;
    for (const char* item : {"Scimitar", "Cannon", "Boots", "LabKey", "Fossil"})
    {
        const std::vector<bool> shape = silhouette(sample_data::treasurePicture(item, 0, 1));
        EXPECT_NE(shape, star) << item << " is drawn as the generic star";
        for (const auto& [other, otherShape] : shapes)
            EXPECT_NE(shape, otherShape) << item << " has the shape of " << other;
        shapes[item] = shape;
    }
}

// The tests of the game's parts read the files of the set as the build wrote it
// (tests/support/sample/BuiltSample.h): every volume there holds exactly the files its generators
// make, byte for byte, and the directory no volume that the list does not name. Making
// every file takes a while under the sanitizers: the volumes are checked in four
// suites, each a process of its own, of about the same making time (the run-wide volume,
// then the others by turns).
class BuiltSampleSetTest : public ::testing::TestWithParam<int>
{
protected:
    static int shardOf(size_t index, const sample_data::SampleVolume& volume)
    {
        return volume.name == sample_test::kGlobalVolume ? 0 : 1 + int(index % 3);
    }
};

TEST_P(BuiltSampleSetTest, EveryVolumeHoldsExactlyWhatItsGeneratorsMake)
{
    const std::vector<sample_data::SampleVolume>& volumes = sample_data::sampleVolumes();
    std::set<std::string> listed;
    for (size_t index = 0; index < volumes.size(); ++index)
    {
        const sample_data::SampleVolume& volume = volumes[index];
        listed.insert(volume.name);
        if (shardOf(index, volume) != GetParam())
            continue;
        SCOPED_TRACE(volume.name);
        size_t held = 0;
        for (const sample_data::SampleFile& file : volume.files)
        {
            const Zentrel::FileEntry* entry = sample_test::builtEntry(volume.name, file.name);
            if (!entry)
            {
                ADD_FAILURE() << file.name << " is not in the built volume";
                continue;
            }
            ++held;
            const sample_data::Bytes made = file.make();
            EXPECT_TRUE(made.size() == entry->length && std::equal(made.begin(), made.end(), entry->data))
                << file.name << " differs from what its generator makes";
        }
        const Zentrel::VolumeContents* contents = sample_test::builtVolume(volume.name);
        ASSERT_NE(contents, nullptr);
        EXPECT_EQ(contents->toc.entries.size(), held) << "the built volume holds other files";
    }
    for (const auto& entry : std::filesystem::directory_iterator(sample_test::builtSetPath()))
    {
        if (entry.path().extension() == ".vol")
        {
            EXPECT_TRUE(listed.count(entry.path().filename().string())) << entry.path() << " is not in the list";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RunWideVolume, BuiltSampleSetTest, ::testing::Values(0));
INSTANTIATE_TEST_SUITE_P(OtherVolumes1, BuiltSampleSetTest, ::testing::Values(1));
INSTANTIATE_TEST_SUITE_P(OtherVolumes2, BuiltSampleSetTest, ::testing::Values(2));
INSTANTIATE_TEST_SUITE_P(OtherVolumes3, BuiltSampleSetTest, ::testing::Values(3));

// A volume finds a file by its name's case-insensitive hash alone, the first of equal
// hashes winning: no volume of the built set holds two names it cannot tell apart
// (names that differ only in letter case, or whose hashes collide).
TEST(BuiltSampleNames, NoVolumeHoldsTwoNamesItsLookupCannotTellApart)
{
    size_t volumes = 0;
    for (const auto& file : std::filesystem::directory_iterator(sample_test::builtSetPath()))
    {
        if (file.path().extension() != ".vol")
            continue;
        const std::string volume = file.path().filename().string();
        const Zentrel::VolumeContents* contents = sample_test::builtVolume(volume);
        ASSERT_NE(contents, nullptr) << volume;
        ++volumes;
        std::map<uint32_t, std::string> names;
        for (const Zentrel::FileEntry& entry : contents->toc.entries)
        {
            const auto [first, added] = names.emplace(entry.hash, entry.name);
            EXPECT_TRUE(added) << volume << " holds \"" << first->second << "\" and \"" << entry.name
                               << "\", whose names have the same hash";
        }
    }
    EXPECT_EQ(volumes, sample_data::sampleVolumes().size());
}
