/*
 * Tests the options text. It covers parsing resolutions, listing the windowed sizes that fit a
 * screen and choosing the nearest size. It also reads key = value lines into OptionsValues and
 * writes OptionsToWrite back to text that reads back the same.
 */
#include "game/app/Options.h"

#include <gtest/gtest.h>

// Only "W x H" or "WxH", with a lowercase x and two positive numbers, gives a size. A zero, a
// sign, a letter, a third part, a missing width or empty text all give {0, 0}.
TEST(Options, ParseResolution)
{
    const struct
    {
        const char* text;
        SizePair size;
    } cases[] = {
        {"1280 x 720", {1280, 720}}, {"1280x720", {1280, 720}}, {"1280 X 720", {0, 0}},
        {"0 x 720", {0, 0}},         {"x720", {0, 0}},          {"12a x 3", {0, 0}},
        {"-5 x 5", {0, 0}},          {"800 x 450 x 2", {0, 0}}, {"", {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseResolution(c.text), c.size) << c.text;
}

TEST(Options, WindowedSizesFitTheScreenWithRoomToSpare)
{
    EXPECT_EQ(buildWindowedSizeList(1366, 768), (std::vector<SizePair>{{800, 450}, {960, 540}}));
    // A screen smaller than every size still gets 800x450.
    EXPECT_EQ(buildWindowedSizeList(640, 480), (std::vector<SizePair>{{800, 450}}));
    EXPECT_EQ(buildWindowedSizeList(2560, 1440).size(), 7u);
}

TEST(Options, NearestSizeKeepsTheEarlierEntryOnTies)
{
    const SizePair sizes[] = {{800, 450}, {960, 540}, {1280, 720}};
    // 880x495 lies exactly between 800x450 and 960x540, and the earlier entry wins.
    EXPECT_EQ(findNearestSizeIndex(sizes, 3, 880, 495), 0u); // exactly between the first two
    EXPECT_EQ(findNearestSizeIndex(sizes, 3, 1200, 700), 2u);
    // An empty list gives index 0.
    EXPECT_EQ(findNearestSizeIndex(sizes, 0, 1200, 700), 0u);
}

TEST(Options, ReadingValuesAndBindings)
{
    // Keys match whatever their case, CRLF and LF both end lines, and unknown lines are skipped.
    // Volumes are percentages clamped to 0..1, so 150 gives 1 and -5 gives 0. "X" fails in a
    // resolution here too, and underscores in a key name become spaces while the control keeps its
    // case.
    const OptionsValues v = readOptionsText("Windowed = TRUE\r\nmusicVol = 150\r\nsfxVol=-5\n"
                                            "windowedRes = 1280 X 720\nnonsense line\n"
                                            "control_key_Jump = Right_Ctrl\r\nCONTROL_KEY_attack = X\n");
    ASSERT_TRUE(v.windowed.has_value());
    EXPECT_TRUE(*v.windowed);
    EXPECT_EQ(v.musicVolume, 1.0f);
    EXPECT_EQ(v.sfxVolume, 0.0f);
    EXPECT_EQ(v.windowedRes, (SizePair{0, 0}));
    ASSERT_EQ(v.bindings.size(), 2u);
    EXPECT_EQ(v.bindings[0].control, "Jump");
    EXPECT_EQ(v.bindings[0].keyName, "Right Ctrl");
    EXPECT_EQ(v.bindings[1].control, "attack");

    // "yes" reads as false rather than leaving windowed unset. A word as a volume leaves it unset,
    // and 35.5 becomes 0.355.
    const OptionsValues w = readOptionsText("windowed = yes\nmusicVol = loud\nsfxVol = 35.5\n");
    EXPECT_FALSE(*w.windowed);
    EXPECT_FALSE(w.musicVolume.has_value());
    EXPECT_FLOAT_EQ(*w.sfxVolume, 0.355f);
}

TEST(Options, WrittenTextReadsBack)
{
    OptionsToWrite out;
    out.fullScreenMode = {1920, 1080};
    out.windowedSize = {1280, 720};
    out.windowed = false;
    out.musicVolume = 0.7f;
    out.sfxVolume = 0.5f;
    out.bindings = {{"Jump", "Right Ctrl"}, {"Attack", ""}};
    const std::string text = writeOptionsText(out);
    // Lines end in CRLF, volumes are written as percentages with one decimal, and spaces in key
    // names are written as underscores. An empty key name still gets its line.
    EXPECT_EQ(text, "fullScreenRes = 1920 x 1080\r\nwindowedRes = 1280 x 720\r\nwindowed = false\r\n"
                    "musicVol = 70.0\r\nsfxVol = 50.0\r\ncontrol_key_Jump = Right_Ctrl\r\ncontrol_key_Attack = \r\n");

    const OptionsValues back = readOptionsText(text);
    EXPECT_EQ(back.fullScreenRes, (SizePair{1920, 1080}));
    EXPECT_EQ(back.windowedRes, (SizePair{1280, 720}));
    EXPECT_FALSE(*back.windowed);
    EXPECT_FLOAT_EQ(*back.musicVolume, 0.7f);
    ASSERT_EQ(back.bindings.size(), 2u);
    EXPECT_EQ(back.bindings[0].keyName, "Right Ctrl");
    EXPECT_EQ(back.bindings[1].keyName, "");

    out.fullScreenMode = {};
    // A zero full-screen mode drops the fullScreenRes line, so windowedRes comes first.
    EXPECT_EQ(writeOptionsText(out).rfind("windowedRes", 0), 0u);
}
