/*
 * Tests the scene text parser by building scene text with datakit::writeScene, passing it to
 * parseSceneText with a World and a SceneDescription, and checking three things: the description's
 * layer table, names and tints; the world's colours and light pulse; and the AutoStart records the
 * parse appends to the world. The fixture creates the global game state before its World member,
 * and each read() parses into the same world and scene, so values from earlier reads in a test
 * persist. Tests that need a clean slate make their own World or SceneDescription. The last test
 * checks the writer's output format, which the parser's end-of-file rule relies on.
 */
#include "engine/Core/Exception.h"
#include "game/app/Global.h"
#include "game/session/SceneFile.h"
#include "game/world/AutoStart.h"
#include "game/world/World.h"
#include "tools/datakit/SceneWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

class SceneFileTest : public ::testing::Test
{
protected:

    // Encodes the lines as scene text and parses them into the fixture's world and scene without a
    // file name, adding to whatever earlier calls set.
    void read(const std::vector<std::string>& lines)
    {
        const std::string text = datakit::writeScene(lines);
        parseSceneText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), world, scene);
    }

    // Filters the world's records by entity type and keeps their order of creation, so tests can
    // index them in the order the lines made them.
    std::vector<const AutoStart*> records(int32_t type) const
    {
        std::vector<const AutoStart*> found;
        for (const auto& record : world.getRecords())
            if (record->entityType == type)
                found.push_back(record.get());
        return found;
    }

    // The game state first: the world joins it when constructed.
    bool stateCreated = (Global::create(), true);
    World world{nullptr, "Harbour.kxlb", "Harbour", nullptr};
    SceneDescription scene;
};

} // namespace

TEST_F(SceneFileTest, DefaultsFollowTheLayerTable)
{
    EXPECT_STREQ(scene.layers[18].suffix, "_PF");
    EXPECT_EQ(scene.layers[18].lightningColor, 0x000000u);
    EXPECT_EQ(scene.layers[20].waterKind, 1u);
    EXPECT_FLOAT_EQ(scene.layers[25].scrollY, -0.34375f);
    EXPECT_EQ(scene.tints[0], 0xFFFFFFu);
    EXPECT_EQ(scene.genericNames[5], "_NONE");
    // Water templates start null and are filled in only by water lines, as the waterfall test
    // checks.
    EXPECT_EQ(scene.waterTemplates[3], nullptr);
}

TEST_F(SceneFileTest, KeysMatchAsPrefixes)
{
    size_t length = 0;
    // The reported length is the key's length: "_TINT:" is 6 characters.
    EXPECT_TRUE(sceneKeyMatches("_TINT:FF0000", "_TINT:", length));
    EXPECT_EQ(length, 6u);
    EXPECT_FALSE(sceneKeyMatches("_TIN", "_TINT:", length));
    // The prefix must be followed directly by the key: "_BG" plus "_ALPHA:" gives 3 + 7 = 10. In
    // "_BG3_ALPHA:", the "3" breaks the match.
    EXPECT_TRUE(sceneKeyMatchesWithPrefix("_BG_ALPHA:3", "_ALPHA:", "_BG", length));
    EXPECT_EQ(length, 10u);
    EXPECT_FALSE(sceneKeyMatchesWithPrefix("_BG3_ALPHA:3", "_ALPHA:", "_BG", length));
}

TEST_F(SceneFileTest, GenericLayerLinesAndWhatEndsTheFile)
{
    // The ';' line is skipped, the backslash in the name becomes a slash, and keys match in either
    // case ("m_3", "fg"). Slot 4 keeps its default "_NONE".
    read({"; a comment", "BG:Sky\\Clouds", "B_:Ignored", "M_:Near", "m_3:Far", "MG2:Mid", "Q_:skipped", "fg:Front",
          "_BG_ALPHA:7", "NoColonHere", "P:Late"});
    EXPECT_EQ(scene.genericNames[0], "Sky/Clouds");
    EXPECT_EQ(scene.genericNames[1], "Far");
    EXPECT_EQ(scene.genericNames[2], "Mid");
    EXPECT_EQ(scene.genericNames[3], "Near");
    EXPECT_EQ(scene.genericNames[4], "_NONE");
    EXPECT_EQ(scene.genericNames[5], "Front");
    EXPECT_EQ(scene.layers[3].alpha, 7u);

    SceneDescription other;
    // Each writeScene output ends with a blank line, so the parse stops before the second text.
    const std::string text = datakit::writeScene({"_BG_ALPHA:1"}) + datakit::writeScene({"_BG_ALPHA:2"});
    parseSceneText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), world, other);
    EXPECT_EQ(other.layers[3].alpha, 1u) << "an empty line ends the file";

    // The colon must be the third or fourth character.
    read({"B:Early", "_BG_ALPHA:3"});
    read({"BGXY:Late", "_BG_ALPHA:4"});
    EXPECT_EQ(scene.genericNames[0], "Sky/Clouds");
    EXPECT_EQ(scene.layers[3].alpha, 7u);
    // The line "BG:" plus 120 characters fits the line limit, yet the stored name is cut to 85
    // characters.
    std::string name(120, 'n');
    SceneDescription longName;
    const std::string longText = datakit::writeScene({"BG:" + name});
    parseSceneText(reinterpret_cast<const uint8_t*>(longText.data()), longText.size(), world, longName);
    EXPECT_EQ(longName.genericNames[0], std::string(85, 'n'));
}

TEST_F(SceneFileTest, NamesOfOtherFilesStayInsideTheDataDirectory)
{
    const struct
    {
        const char* line;
        const char* message;
    } faults[] = {
        {"BG:../../Elsewhere", "Scene line 2: file name outside the data directory: ../../Elsewhere"},
        {"MG2:Art\\..\\..\\x", "Scene line 2: file name outside the data directory: Art/../../x"},
        {"_MUSIC_VOL:/etc/x.vol", "Scene line 2: file name outside the data directory: /etc/x.vol"},
    };
    for (const auto& f : faults)
    {
        SCOPED_TRACE(f.line);
        SceneDescription fresh;
        const std::string text = datakit::writeScene({"; first", f.line});
        try
        {
            parseSceneText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), world, fresh, "Harbour.SCN");
            ADD_FAILURE() << "no exception";
        }
        catch (const Zentrel::Exception& e)
        {
            EXPECT_EQ(std::string(e.what()), std::string(f.message) + " (\"Harbour.SCN\")");
        }
    }
}

TEST_F(SceneFileTest, LongLinesAreCutAndTheLastByteIsNeverRead)
{
    // The first line is 10 + 117 + 1 = 128 characters, and its final "5" is cut, leaving alpha 0.
    // The second is 11 + 115 + 1 = 127 characters and is read whole.
    read({"_BG_ALPHA:" + std::string(117, '0') + "5", "_BG1_ALPHA:" + std::string(115, '0') + "5"});
    EXPECT_EQ(scene.layers[3].alpha, 0u);
    EXPECT_EQ(scene.layers[2].alpha, 5u);

    SceneDescription cut;
    // A buffer with no line ending loses its last byte, so "42" reads as 4.
    const std::string text = "_BG_ALPHA:42";
    parseSceneText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), world, cut);
    EXPECT_EQ(cut.layers[3].alpha, 4u);
    // An empty null buffer has no assertion; the parse only has to return.
    parseSceneText(nullptr, 0, world, cut);
}

TEST_F(SceneFileTest, GlobalAttributesSetTheWorldsColoursAndPulse)
{
    // Hex digits are read in either case. The LTX trigger gives mode 2 and stores 320 / 16 = 20.
    read({"_TINT:80a0Ff", "_TINT_PULSE1:102030", "_TINT_PULSE2:405060", "_TINT_PULSE_BACK:0.25",
          "_TINT_PULSE_FRONT:0.5", "_TINT_PULSE_TIME:30", "_TINT_PULSE_TRIG_LTX:320", "_TINT_PULSE_TRIG_TIME:12",
          "_F", "_UNKNOWN:1"});
    EXPECT_EQ(world.getAmbientColor(), 0x80A0FFu);
    EXPECT_EQ(world.lightPulse.color1, 0x102030u);
    EXPECT_EQ(world.lightPulse.color2, 0x405060u);
    EXPECT_FLOAT_EQ(world.lightPulse.back, 0.25f);
    EXPECT_FLOAT_EQ(world.lightPulse.front, 0.5f);
    EXPECT_EQ(world.lightPulse.period, 30);
    EXPECT_EQ(world.lightPulse.triggerMode, 2);
    EXPECT_FLOAT_EQ(world.lightPulse.triggerX, 20.0f);
    EXPECT_EQ(world.lightPulse.triggerTime, 12);

    read({"_TINT:GG0000", "_TINT_PULSE_TRIG_GTX:16"});
    // Two digits combine as high * 16 + low. With both counting 255, that is 255 * 16 + 255 =
    // 0x10EF, which keeps 0xEF in the channel's byte.
    EXPECT_EQ(world.getAmbientColor(), 0xEF0000u) << "a non-hex digit counts 255";
    EXPECT_EQ(world.lightPulse.triggerMode, 1);
    read({"_TINT:12"});
    // "12" fills red, and green and blue each read two missing digits, giving 0xEF as above.
    EXPECT_EQ(world.getAmbientColor(), 0x12EFEFu) << "missing digits read as non-hex";
}

TEST_F(SceneFileTest, LayerSettingsAndGenericScrollFollowTheirTwins)
{
    // Scroll values are divided by 16: 2 gives 0.125 and 4 gives 0.25. Twin layers (18 and 19, 14
    // and 16) receive the same scroll, while alpha sets only the named layer.
    read({"_PF_SCROLL:2", "_MG1_SCROLL_X:4", "_MG_ALPHA:9", "_PV2_PARALLAX:0", "_FG_TINT:112233",
          "_FG2_LIGHTNING:1", "_PFF_LIGHTNING_COLOR:FFFFFF"});
    EXPECT_FLOAT_EQ(scene.layers[18].scrollY, 0.125f);
    EXPECT_FLOAT_EQ(scene.layers[19].scrollY, 0.125f);
    EXPECT_FLOAT_EQ(scene.layers[14].scrollX, 0.25f);
    EXPECT_FLOAT_EQ(scene.layers[16].scrollX, 0.25f);
    EXPECT_EQ(scene.layers[15].alpha, 9u);
    EXPECT_EQ(scene.layers[14].alpha, 255u);
    EXPECT_EQ(scene.layers[5].parallax, 0);
    EXPECT_EQ(scene.tints[27], 0x112233u);
    EXPECT_EQ(scene.layers[27].lit, 0);
    EXPECT_EQ(scene.layers[30].lightning, 1);
    EXPECT_EQ(world.lightning, 1);
    EXPECT_EQ(scene.layers[24].lightningColor, 0xFFFFFFu);
    EXPECT_EQ(scene.layers[24].lit, 0);

    // The line alone would set 8 / 16 = 0.5, but layer 18's 0.125 from the first read is copied
    // over it afterwards.
    read({"_genericPF_SCROLL:8"});
    EXPECT_FLOAT_EQ(scene.layers[19].scrollY, 0.125f) << "the twin's scroll wins after the line";
}

TEST_F(SceneFileTest, FlagsPropsTowersAndObjectsWithoutPosition)
{
    read({"_FLAG_Y:10", "_FLAG_FLIPX", "_FLAG_RED", "_FLAG_X:32", "_FLAG_Y:48", "_FLAG_X:64", "_FLAG_Y:16",
          "_MG2_PROP_TYPE:3", "_MG2_PROP_TINT:00FF00", "_MG2_PROP_X:16", "_MG2_PROP_Y:32", "_TOWER_TYPE:3",
          "_BG_TOWER_X:0", "_BG_TOWER_Y:0", "_BG_TOWER_X:0", "_BG_TOWER_Y:0"});
    // "_FLAG..." lines without a layer suffix match nothing.
    EXPECT_TRUE(records(kEntityType_BackgroundFlag).empty());

    // A separate world keeps these records apart from the fixture world's, whose unprefixed lines
    // made none.
    World other(nullptr, "Other.kxlb", "Other", nullptr);
    SceneDescription scene2;
    const std::string text = datakit::writeScene(
        {"_FG_FLAG_Y:10", "_FG_FLAG_FLIPX", "_FG_FLAG_RED", "_FG_FLAG_X:32", "_FG_FLAG_Y:48", "_FG_FLAG_X:64",
         "_FG_FLAG_Y:16", "_MG2_PROP_TYPE:3", "_MG2_PROP_TINT:00FF00", "_MG2_PROP_X:16", "_MG2_PROP_Y:32",
         "_BG_TOWER_TYPE:3", "_BG_TOWER_X:0", "_BG_TOWER_Y:0", "_BG_TOWER_X:0", "_BG_TOWER_Y:0"});
    parseSceneText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), other, scene2);
    std::vector<const AutoStart*> flags;
    std::vector<int32_t> types;
    for (const auto& record : other.getRecords())
    {
        types.push_back(record->entityType);
        if (record->entityType == kEntityType_BackgroundFlag)
            flags.push_back(record.get());
        EXPECT_TRUE(record->isInitialised());
    }
    // Records appear in line order: two flags, the prop, then two tower records.
    EXPECT_EQ(types, (std::vector<int32_t>{176, 176, 170, 174, 173}));
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_FLOAT_EQ(flags[0]->x, 0.0f);
    EXPECT_FLOAT_EQ(flags[0]->y, 3.0f);
    EXPECT_EQ(flags[0]->p0, 3);
    EXPECT_EQ(flags[0]->flags, 1u);
    EXPECT_FLOAT_EQ(flags[1]->x, 2.0f);
    // The second flag keeps the flip bit, but its kind has gone back to 0 after the first flag was
    // placed.
    EXPECT_EQ(flags[1]->p0, 0);
    EXPECT_EQ(flags[1]->flags, 1u);
    // The MG2 prop is the third record, so it is reached by index.
    const AutoStart& prop = *other.getRecords()[2];
    EXPECT_EQ(prop.planeIndex, 10);
    EXPECT_EQ(prop.p0, 2);
    EXPECT_EQ(prop.tint, 0x00FF00u);
    EXPECT_EQ(other.getRecords()[4]->p0, 0) << "kind resets after an object";
}

TEST_F(SceneFileTest, WaterfallsWaterAndTheirSharedAlpha)
{
    // Three waterfall position pairs give three sound records, and the two MIST lines give two fog
    // records. The WATER2 alpha is shared with the waterfall that follows.
    read({"_PV2_WATERFALL_X:16", "_PV2_WATERFALL_Y:32", "_PVM1_WATERFALL_MIST", "_PVM1_WATERFALL_TINT:0000FF",
          "_PVM1_WATERFALL_X:16", "_PVM1_WATERFALL_Y:32", "_WATER1_WATER_Y:160", "_WATER2_WATER_TYPE:2",
          "_WATER2_WATER_ALPHA:51", "_WATER2_WATER_X:32", "_WATER2_WATER_Y:160", "_FG_WATERFALL_MIST",
          "_FG_WATERFALL_X:0", "_FG_WATERFALL_Y:0"});
    const auto sounds = records(kEntityType_AmbientSoundPlayer);
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0]->p3, 113);
    EXPECT_EQ(sounds[1]->p3, 255);
    EXPECT_EQ(sounds[2]->p3, 255);
    EXPECT_EQ(sounds[0]->p0, 10);
    EXPECT_EQ(sounds[0]->p2, 1);
    const auto fogs = records(kEntityType_FogEmitter);
    ASSERT_EQ(fogs.size(), 2u);
    EXPECT_EQ(fogs[0]->p2, 127);
    EXPECT_EQ(fogs[0]->tint, 0x0000FFu);
    EXPECT_EQ(fogs[0]->planeIndex, 13);
    EXPECT_EQ(fogs[1]->p2, 1) << "the water reset the alpha to 1";

    const auto water = records(kEntityType_AnimatedWater);
    ASSERT_EQ(water.size(), 2u);
    EXPECT_FLOAT_EQ(water[0]->x, 0.0f);
    EXPECT_EQ(water[0]->p1, 0x80);
    EXPECT_FLOAT_EQ(water[0]->areaSize[0], 1.0f);
    EXPECT_EQ(water[1]->p1, 0x20);
    EXPECT_EQ(water[1]->p0, 1);
    // The shared alpha 51 becomes 51 / 255 = 0.2 as the area size.
    EXPECT_FLOAT_EQ(water[1]->areaSize[0], 0.2f);
    // WATER1 fills template slot 20 and WATER2 fills slot 21, each pointing at its own record.
    EXPECT_EQ(scene.waterTemplates[20], water[0]);
    EXPECT_EQ(scene.waterTemplates[21], water[1]);
}

TEST_F(SceneFileTest, WeatherSmokeFansAndCrowds)
{
    // The frame counter is read before parsing because the parse advances it once per line, and
    // each crowd record's p0 takes its low byte.
    const uint32_t start = Global::getFrameCount();
    read({"_BG_SNOW_END:1", "_BG_SNOW_LOCK", "_BG_SNOW_START:0.5", "_BG_SNOW_END:2", "_BG_SAND:0.75", "_BG_SNOW",
          "_MG_EMBERS", "_MG_SMOKE_SCALE:3", "_MG_SMOKE_X:16", "_MG_SMOKE_Y:16", "_MG_FAN_X:16", "_MG_FAN_Y:16",
          "_FG_CROWD_X:16", "_FG_CROWD_Y:0"});
    const auto snow = records(kEntityType_SnowEffect);
    ASSERT_EQ(snow.size(), 2u);
    EXPECT_FLOAT_EQ(snow[0]->areaSize[0], 0.5f);
    EXPECT_FLOAT_EQ(snow[0]->areaSize[1], 2.0f);
    EXPECT_EQ(snow[0]->p0, 1);
    EXPECT_FLOAT_EQ(snow[1]->areaSize[0], 0.25f);
    ASSERT_EQ(records(kEntityType_SandEffect).size(), 1u);
    EXPECT_FLOAT_EQ(records(kEntityType_SandEffect)[0]->areaSize[1], 0.75f);
    ASSERT_EQ(records(kEntityType_EmberEffect).size(), 1u);
    EXPECT_FLOAT_EQ(records(kEntityType_SmokeEmitter)[0]->areaSize[0], 3.0f);
    EXPECT_FLOAT_EQ(records(kEntityType_BackgroundFan)[0]->areaSize[0], 10.0f);
    const auto crowd = records(kEntityType_BackgroundCrowd);
    ASSERT_EQ(crowd.size(), 5u);
    for (size_t i = 0; i < crowd.size(); ++i)
        EXPECT_EQ(crowd[i]->p0, uint8_t((start + i) & 0xFF));
    // The parse read 14 lines, so the counter moved by 14.
    EXPECT_EQ(Global::getFrameCount(), start + 14) << "one frame per line";
}

TEST_F(SceneFileTest, MissingFileChangesNothing)
{
    // A missing scene file returns false and adds no records to the world.
    EXPECT_FALSE(readSceneFile("NoSuchRoomAnywhere", world, scene));
    EXPECT_TRUE(world.getRecords().empty());
}

TEST(SceneWriter, EndsEveryLineAndRefusesBreaks)
{
    // Every line ends in CRLF, and a final empty line follows, which the parser treats as the end
    // of the file.
    EXPECT_EQ(datakit::writeScene({"B:Sky", "_TINT:FFFFFF"}), "B:Sky\r\n_TINT:FFFFFF\r\n\r\n");
    EXPECT_THROW(datakit::writeScene({""}), std::invalid_argument);
    EXPECT_THROW(datakit::writeScene({"a\nb"}), std::invalid_argument);
}
