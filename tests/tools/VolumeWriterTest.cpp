#include "engine/Core/Format.h"
#include "engine/Core/Hash.h"
#include "tests/support/ErrorText.h"
#include "tools/datakit/VolumeWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A volume's files are found by their names' case-insensitive hash alone: the writer
// refuses two entries with one hash, names that differ only in letter case or names
// given the same hash, and names both entries and the volume; names the lookup tells
// apart are written.
TEST(VolumeWriterNames, EntriesTheLookupCannotTellApartAreRefused)
{
    const datakit::Bytes data = datakit::bytesOf("picture");
    struct Case
    {
        std::vector<datakit::VolumeFile> files;
        std::string volume;
        std::string error; // empty: written
    };
    const uint32_t sparks = Zentrel::hashStringNoCase("fx_sparks.texture");
    const Case cases[] = {
        {{{"FX_Sparks.texture", data, {}}, {"FX_embers.texture", data, {}}, {"FX_sparks.texture", data, {}}},
         "Global.vol",
         Zentrel::format("volume \"Global.vol\": \"FX_Sparks.texture\" and \"FX_sparks.texture\" have the same "
                         "case-insensitive name hash %08x; a lookup would only ever find the first",
                         sparks)},
        {{{"first", data, 0x1234u}, {"second", data, 0x1234u}},
         "",
         "volume \"(unnamed)\": \"first\" and \"second\" have the same case-insensitive name hash 00001234; a lookup "
         "would only ever find the first"},
        {{{"Soldier_Blue.anim", data, {}}, {"Soldier_Blue.kxab", data, {}}, {"Soldier_Black.anim", data, {}}},
         "ANIM_Soldier_Blue.vol",
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.files.front().name);
        datakit::VolumeOptions options;
        options.name = c.volume;
        const std::string error = zentrel_test::errorOf([&] { datakit::writeVolume(c.files, options); });
        EXPECT_EQ(error, c.error.empty() ? "no error" : c.error);
    }
}
