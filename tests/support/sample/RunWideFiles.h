// Files that objects load wherever they are, as the built sample set holds them: the
// heroine's (her construction loads them, and a missing one ends it with the loader's
// error) and the particle effects' textures.
#pragma once

#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/HeroineData.h"

#include <string>
#include <vector>

namespace sample_test
{

// Writes into the directory, as loose files, the run-wide volume's files of the list
// besides their sounds (writeSounds writes the volume's sounds).
inline void writeRunWideFiles(const std::string& directory, const std::vector<sample_data::SampleFile>& files)
{
    for (const sample_data::SampleFile& file : files)
        if (!file.name.ends_with(".wave"))
            writeFile(directory, kGlobalVolume, file);
}

// Writes into the directory, as loose files, the heroine's files besides her sounds: her
// animation and boxes, her charge overlay, the fireworks, the footstep table and the
// effects she makes wherever she is.
inline void writeHeroineFiles(const std::string& directory)
{
    std::vector<sample_data::SampleFile> files;
    sample_data::appendHeroineFiles(files);
    writeRunWideFiles(directory, files);
}

// Writes into the directory, as loose files, every particle texture of the set (the
// run-wide and the start-up volumes hold them).
inline void writeParticleTextures(const std::string& directory)
{
    for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
        for (const sample_data::SampleFile& file : volume.files)
            if (file.name.ends_with(".texture"))
                writeFile(directory, volume.name, file);
}

} // namespace sample_test
