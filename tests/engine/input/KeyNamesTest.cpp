/*
 * Checks Keyboard's key names. getKeyName gives a name for each id below kKeyCount and falls back
 * to hex for ids without one. parseKeyName turns a name or hex string back into an id, or into
 * kNoKey.
 */
#include "engine/input/Keyboard.h"

#include <gtest/gtest.h>

namespace
{

using Zentrel::Keyboard;

TEST(KeyNames, EveryKeyIdRoundTrips)
{
    // Every name must be free of '_' and must parse back to the same id, so no two ids share a
    // name.
    for (uint32_t key = 0; key < Keyboard::kKeyCount; ++key)
    {
        const std::string name = Keyboard::getKeyName(key);
        EXPECT_EQ(name.find('_'), std::string::npos) << name;
        EXPECT_EQ(Keyboard::parseKeyName(name), key) << name;
    }
}

TEST(KeyNames, NamesAndFallbacks)
{
    EXPECT_EQ(Keyboard::getKeyName(0x11D), "RightCtrl");
    EXPECT_EQ(Keyboard::getKeyName(0x1D), "LeftCtrl");
    // Unnamed ids print as lowercase hex with at least two digits.
    EXPECT_EQ(Keyboard::getKeyName(0x100), "0x100");
    EXPECT_EQ(Keyboard::getKeyName(0x7F), "0x7f");
    EXPECT_EQ(Keyboard::getKeyName(0x00), "0x00");
}

TEST(KeyNames, ParsingHexAndNames)
{
    struct Case
    {
        const char* text;
        uint32_t key;
    };
    // Hex parses with either case of prefix and any number of leading zeros, but it must be whole
    // and below 0x200. A value over 32 bits does not wrap to its low bits. Names match regardless
    // of case.
    for (const Case& c : {Case{"0x1ff", 511}, Case{"0X1FF", 511}, Case{"0x200", Keyboard::kNoKey},
                          Case{"0x1g", Keyboard::kNoKey}, Case{"0x", Keyboard::kNoKey}, Case{"0x 1", Keyboard::kNoKey},
                          Case{"0x0000000000000001d", 0x1D}, Case{"0xffffffff1d", Keyboard::kNoKey},
                          Case{"rightctrl", 0x11D}, Case{"UP", 0x148}, Case{"", Keyboard::kNoKey},
                          Case{"NoSuchKey", Keyboard::kNoKey}})
        EXPECT_EQ(Keyboard::parseKeyName(c.text), c.key) << c.text;
}

} // namespace
