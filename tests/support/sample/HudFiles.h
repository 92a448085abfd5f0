// The heads-up display's files as the built sample set holds them: a player part with a
// HUD loads every one of them, and a missing one ends it with the loader's error; its
// page titles and messages read the game's texts.
#pragma once

#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/HudArt.h"

#include <algorithm>
#include <string>
#include <vector>

namespace sample_test
{

// Writes into the directory, as loose files, the start-up volume's files of those names.
inline void writeStartupFiles(const std::string& directory, const std::vector<std::string>& names)
{
    for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
        if (volume.name == "Startup.vol")
            for (const sample_data::SampleFile& file : volume.files)
                if (std::find(names.begin(), names.end(), file.name) != names.end())
                    writeFile(directory, volume.name, file);
}

// Writes into the directory, as loose files, every file the HUD loads: its pictures,
// fonts, item icons, minimap table and map picture from the run-wide volume, and the
// fonts and bracket it shares with the menus from the start-up volume.
inline void writeHudFiles(const std::string& directory)
{
    std::vector<sample_data::SampleFile> hud;
    sample_data::appendHudFiles(hud);
    for (const sample_data::SampleFile& file : hud)
        writeFile(directory, kGlobalVolume, file);
    writeStartupFiles(directory, {"UiNormal.font", "UISmall.font", "Bracket.image"});
}

// Writes into the directory, as loose files, the game's text sheets as the start-up
// volume holds them: the HUD's page titles and messages read them once they are
// loaded, as the program loads them at start-up.
inline void writeGameTexts(const std::string& directory)
{
    writeStartupFiles(directory, {"TavessaMoorn.text", "pc.text", "Desktop.text"});
}

} // namespace sample_test
