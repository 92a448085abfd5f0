// "savelist": the rooms where games continued from save points start.
#include "tests/fuzz/FuzzTarget.h"

#include "game/app/SaveList.h"
#include "tools/datakit/SaveWriter.h"

ZENTREL_FUZZ_TARGET()
{
    const std::vector<std::string> rooms = SaveList::parse(data, size);
    for (int savePoint = 0; savePoint < 45; ++savePoint)
        SaveList::findStart(savePoint, rooms);
}

ZENTREL_FUZZ_SEEDS()
{
    return {datakit::writeSaveList({{"LHI_01", 0}, {"ENEMY_GYM_02", 7}, {"INTRO_SECTIONH", 1}})};
}
