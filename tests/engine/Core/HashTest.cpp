/*
 * Tests that the hash functions' different forms agree with each other. The case-folding forms
 * must equal hashing text lowered through kLowerCaseTable, and the C-string and std::string forms
 * must match. hashWord must equal hashing the word's bytes lowest byte first. kLowerCaseTable is
 * also checked to fold only ASCII capitals.
 */
#include "engine/Core/Hash.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Zentrel;

TEST(Hash, ReferenceValues)
{
    EXPECT_EQ(hashBytes("", 0), 0xbd49d10du);
    EXPECT_EQ(hashStringNoCase("Data"), 0x6de46da9u);
    EXPECT_EQ(hashStringNoCase("DATA"), 0x6de46da9u);
    EXPECT_EQ(hashString("Data"), 0x820844dbu);
    EXPECT_EQ(hashString("DATA"), 0xf798b817u);
}

TEST(Hash, FormsAgree)
{
    // Lengths around the 12-byte block boundary exercise every tail case.
    const char* text = "The Quick Brown Fox Jumps Over";
    // Every prefix of the 30-character text, from length 0 to 30, is hashed.
    for (size_t length = 0; length <= std::strlen(text); ++length)
    {
        std::string s(text, length);
        std::string lower = s;
        for (char& c : lower)
            c = static_cast<char>(kLowerCaseTable[static_cast<uint8_t>(c)]);
        EXPECT_EQ(hashBytesNoCase(s.data(), s.size()), hashBytes(lower.data(), lower.size())) << length;
        EXPECT_EQ(hashStdString(s), hashString(s.c_str())) << length;
    }
    const uint8_t bytes[4] = {0x78, 0x56, 0x34, 0x12};
    // The bytes 78 56 34 12 are 0x12345678 stored lowest byte first, so hashWord must hash the
    // word's bytes in that order.
    EXPECT_EQ(hashWord(0x12345678u), hashBytes(bytes, 4));
}

TEST(Hash, LowerCaseTableFoldsOnlyAsciiCapitals)
{
    for (int i = 0; i < 256; ++i)
    {
        const int expected = (i >= 'A' && i <= 'Z') ? i + 32 : i;
        EXPECT_EQ(kLowerCaseTable[i], expected) << i;
    }
    // Bytes of multi-byte characters are hashed as they are.
    EXPECT_NE(hashStringNoCase("\xC3\x84"), hashStringNoCase("\xC3\xA4"));
}
