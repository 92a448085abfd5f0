// ".wave" files: the header and its table of streams.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/Audio/WaveFormat.h"
#include "tools/datakit/WaveWriter.h"

// Parses the fuzz input as a wave file named "fuzz.wave". The seeds are a two-channel raw stream
// and an IMA ADPCM stream with a loop end of 8.
ZENTREL_FUZZ_TARGET()
{
    Zentrel::Audio::parseWave(data, size, "fuzz.wave");
}

ZENTREL_FUZZ_SEEDS()
{
    datakit::WaveSpec pcm;
    pcm.channels = 2;
    pcm.streams = {datakit::rawStream(0, 4, std::vector<uint8_t>(16, 3))};
    datakit::WaveSpec adpcm;
    adpcm.loopEnd = 8;
    adpcm.streams = {datakit::imaAdpcmEncode({std::vector<int16_t>(64, 1000)})};
    return {datakit::writeWave(pcm), datakit::writeWave(adpcm)};
}
