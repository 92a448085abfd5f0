// Encodes 16-bit PCM as an Ogg Vorbis stream, for test fixtures and sample data.
//
// This tool links the reference Vorbis encoder, which exports the same symbol names
// as the engine's decoder: it must stay a program of its own and never be linked
// into anything that also links the engine's audio.
//
//   zentrel_vorbis_fixture encode <in.raw> <out.ogg> <channels> <rate> [quality]
//       in.raw: interleaved signed 16-bit little-endian samples
//   zentrel_vorbis_fixture tone <out.raw> <out.ogg> <channels> <rate> <frames> [quality]
//       writes a deterministic test signal (a different chord per channel) and its encoding
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Returns false when the file cannot be opened, when fewer than size bytes are written, or when
// closing fails; the close result counts because buffered bytes are only flushed then.
bool writeFile(const std::string& path, const void* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

// Appends the whole file to out in 64 KiB reads without clearing it first; a read error ends the
// loop just as end of file does, and the result is still true.
bool readFile(const std::string& path, std::vector<uint8_t>& out)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    std::fclose(file);
    return true;
}

// Builds one logical Ogg stream in memory: the three header packets come first, then the audio
// goes in 1024-frame chunks, each converted to floats and analysed into packets whose pages are
// appended to the result as they fill. The process exits if the encoder rejects the channel, rate
// and quality combination.
std::vector<uint8_t> encode(const std::vector<int16_t>& samples, int channels, long rate, float quality)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0)
    {
        std::fprintf(stderr, "vorbis_encode_init_vbr failed for %d channels at %ld Hz\n", channels, rate);
        std::exit(1);
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5a454e54); // a fixed serial keeps the output reproducible

    auto writePages = [&](bool flush) {
        ogg_page page;
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
        {
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing here puts the headers on pages of their own, so the first audio packet starts a
    // fresh page.
    writePages(true);

    // A trailing partial frame is dropped: 7 samples at 2 channels give 3 frames.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    const size_t chunk = 1024;
    bool done = false;
    // After the last chunk the loop makes one more pass with n == 0, which tells the encoder the
    // input has ended so it emits its final packets.
    for (size_t first = 0; !done;)
    {
        // first only grows by n, so frames - first never wraps; 2500 frames go in as 1024, 1024,
        // 452 and then 0.
        const size_t n = std::min(chunk, frames - first);
        if (n == 0)
        {
            vorbis_analysis_wrote(&dsp, 0);
            done = true;
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t f = 0; f < n; ++f)
                for (int c = 0; c < channels; ++c)
                    buffer[c][f] = samples[(first + f) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            first += n;
        }
        // Each ready block goes through analysis and the bitrate manager, which may release zero
        // or more packets.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                // pageout only returns full pages, so a partial page waits for the flush after the
                // loop.
                writePages(false);
            }
        }
    }
    // Writes the last partial page, which carries the end of the stream.
    writePages(true);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// A chord of two sines per channel, different for every channel, at half scale.
std::vector<int16_t> tone(int channels, long rate, size_t frames)
{
    // Channel c plays 220 + 110c Hz at 0.3 and 660 + 50c Hz at 0.2, so the peak is half scale: 0.5
    // * 32767 rounds to 16384, well inside int16. Channel 1, for example, gets 330 and 710 Hz.
    std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
    const double pi = 3.14159265358979323846;
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
        {
            const double t = double(f) / double(rate);
            // The sixth channel of a six-channel stream is the low-frequency one,
            // which the encoder cuts off above about 120 Hz.
            const bool lowFrequency = channels == 6 && c == 5;
            const double f1 = lowFrequency ? 45.0 : 220.0 + 110.0 * c;
            const double f2 = lowFrequency ? 85.0 : 660.0 + 50.0 * c;
            const double v = 0.3 * std::sin(2 * pi * f1 * t) + 0.2 * std::sin(2 * pi * f2 * t);
            samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<int16_t>(std::lround(v * 32767.0));
        }
    return samples;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: zentrel_vorbis_fixture encode <in.raw> <out.ogg> <channels> <rate> [quality]\n"
                 "       zentrel_vorbis_fixture tone <out.raw> <out.ogg> <channels> <rate> <frames> [quality]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Every mode needs at least mode, two paths, channels and rate. atoi and atol give 0 for text
    // that is not a number, which the range check below rejects.
    if (argc < 6)
        return usage();
    const std::string mode = argv[1];
    const int channels = std::atoi(argv[4]);
    const long rate = std::atol(argv[5]);
    if (channels < 1 || channels > 8 || rate <= 0)
        return usage();

    std::vector<int16_t> samples;
    // Used when the optional quality argument is absent; unparsable text gives 0 through atof.
    float quality = 0.6f;
    if (mode == "encode")
    {
        std::vector<uint8_t> raw;
        if (!readFile(argv[2], raw))
        {
            std::fprintf(stderr, "cannot read %s\n", argv[2]);
            return 1;
        }
        samples.resize(raw.size() / 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
        if (argc > 6)
            quality = static_cast<float>(std::atof(argv[6]));
    }
    else if (mode == "tone")
    {
        if (argc < 7)
            return usage();
        samples = tone(channels, rate, static_cast<size_t>(std::atol(argv[6])));
        // The raw file is written in exactly the layout encode mode reads, so it can be fed back
        // in.
        std::vector<uint8_t> raw(samples.size() * 2);
        for (size_t i = 0; i < samples.size(); ++i)
        {
            raw[2 * i] = static_cast<uint8_t>(samples[i] & 0xff);
            raw[2 * i + 1] = static_cast<uint8_t>((samples[i] >> 8) & 0xff);
        }
        if (!writeFile(argv[2], raw.data(), raw.size()))
        {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        if (argc > 7)
            quality = static_cast<float>(std::atof(argv[7]));
    }
    else
        return usage();

    // Both modes reach here with interleaved samples and the chosen quality.
    const std::vector<uint8_t> ogg = encode(samples, channels, rate, quality);
    if (!writeFile(argv[3], ogg.data(), ogg.size()))
    {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
