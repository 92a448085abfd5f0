/*
 * Tests the case-insensitive key=value Config parser: duplicate keys, ';' comments, entries split
 * across lines or sharing one, dropped dangling keys, the malformed-file error, and numeric
 * conversion in the style of the C library.
 */
#include "engine/Core/Config.h"
#include "engine/Core/Exception.h"

#include <gtest/gtest.h>

#include <climits>

using Zentrel::Config;

TEST(Config, KeysAreCaseInsensitiveAndFirstOccurrenceWins)
{
    Config config;
    config.load("Speed=7\nspeed = 2\n");
    EXPECT_EQ(config.getInt("SPEED", -1), 7);
    EXPECT_EQ(config.getInt("speed", -1), 7);
    // Both lines are stored and counted; lookups return the first one.
    EXPECT_EQ(config.count(), 2u);
    EXPECT_EQ(config.size(), 2 * (8u + 1u + 1u));
}

TEST(Config, Comments)
{
    Config config;
    // A ';' starts a comment only at the start of a token: "a=1;x" keeps it in the value, while "
    // ;c=3" comments out c.
    config.load("; a comment = 5\na=1;x\nb=2 ;c=3\n;last");
    EXPECT_EQ(config.getInt("a", -1), 1); // the ';' belongs to the value
    EXPECT_EQ(config.getInt("b", -1), 2);
    EXPECT_EQ(config.getInt("c", -1), -1);
    EXPECT_EQ(config.count(), 2u);
}

TEST(Config, ValuesMayFollowOnTheNextLineAndEntriesMayShareALine)
{
    Config config;
    // Keys, '=' and values are separate whitespace-delimited tokens, so newlines and tabs may fall
    // between them.
    config.load("a =\n  4 b= 5\tc\n=\n6");
    EXPECT_EQ(config.getInt("a", 0), 4);
    EXPECT_EQ(config.getInt("b", 0), 5);
    EXPECT_EQ(config.getInt("c", 0), 6);
}

TEST(Config, DanglingKeysAreDroppedAndTwoTokensAreMalformed)
{
    Config dangling;
    dangling.load("a=1 b");
    EXPECT_EQ(dangling.count(), 1u);
    // Reloading replaces the earlier entries: the count stays 1, whereas appending would give 2,
    // since duplicates are counted.
    dangling.load("a=1 b =  ");
    EXPECT_EQ(dangling.count(), 1u);

    Config bad;
    bad.load("x=1");
    try
    {
        // Two words before '=' make the whole load raise.
        bad.load("k=1 two words=3");
        FAIL() << "no exception";
    }
    catch (const Zentrel::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Malformed config file");
    }
}

TEST(Config, NumbersReadLikeTheCLibrary)
{
    Config config;
    const char text[] = "f=1.5x n=abc big=99999999999 small=-99999999999 neg=-12z";
    // The length overload reads exactly the given bytes, leaving out the array's terminator.
    config.load(text, sizeof text - 1);
    EXPECT_FLOAT_EQ(config.getFloat("f", 0.0f), 1.5f);
    EXPECT_FLOAT_EQ(config.getFloat("missing", 2.25f), 2.25f);
    EXPECT_EQ(config.getInt("f", 9), 1);
    EXPECT_EQ(config.getInt("n", 9), 0);
    // Values out of range clamp to the int32 limits; trailing junk is ignored, and text with no
    // digits gives 0.
    EXPECT_EQ(config.getInt("big", 0), INT32_MAX);
    EXPECT_EQ(config.getInt("small", 0), INT32_MIN);
    EXPECT_EQ(config.getInt("neg", 0), -12);
}
