// A session played with the sample game's heroine: her anims, boxes and tunables as
// the sample data set has them (no sounds), and levels parsed for real.
#pragma once

#include "engine/Core/Random.h"
#include "game/app/Text.h"
#include "tests/game/session/SessionFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/HeroineData.h"
#include "tools/make-sample-data/SampleData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace session_test
{

class SampleHeroineTest : public SessionTest
{
  protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Her tunables as the sample game has them.
        for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
            for (const sample_data::SampleFile& file : volume.files)
                if (file.name == "Global.cfg")
                {
                    const sample_data::Bytes bytes = sample_test::bytesOf(volume.name, file);
                    config.assign(bytes.begin(), bytes.end());
                }
        ASSERT_NE(config.find("Tavessa_RunSpeed"), std::string::npos);
        Global::loadConfigText(config.c_str(), config.size());
        World::setLevelDataParser(
            [this](World& world, const Zentrel::File& file, TilemapHolder& tilemap)
            {
                onLevel(world, tilemap);
                world.parseLevelData(file.getData(), file.getSize(), file.getName(), tilemap,
                                     &Zentrel::randomInt);
            });
    }
    std::string config;
};

} // namespace session_test
