// Loading a volume of about 32 MB of mixed files, against a plain raw inflate of the
// same compressed stream from memory in the same run. The goal: the raw inflate's time
// over the volume load's time is at least 0.9.
//
// As in the game, the volume system stays up between loads (a small volume stays
// mounted), so its loader thread is not made again for every load. The loads report
// the loader thread's own processor time as "loaderCpuMs": on a busy machine the wall
// time of a load on another thread also holds the time that thread waited for a
// processor, which the counter leaves out.
#include "engine/Core/Deflate.h"
#include "engine/Core/File.h"
#include "engine/Core/Volume.h"
#include "engine/Core/VolumeFormat.h"
#include "engine/Core/VolumeMemory.h"
#include "engine/Core/Environment.h"
#include "platform/Clock.h"
#include "tools/datakit/VolumeWriter.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

struct Fixture
{
    std::filesystem::path dir;
    datakit::VolumeImage image;
    std::vector<uint8_t> stream; // the raw deflate stream alone

    Fixture()
    {
        std::mt19937 rng(1234);
        std::vector<datakit::VolumeFile> files;
        size_t total = 0;
        for (int i = 0; total < 32u * 1024 * 1024; ++i)
        {
            datakit::VolumeFile file;
            file.name = "Data/File" + std::to_string(i) + ".bin";
            const size_t size = 1000 + rng() % 600000;
            file.data.resize(size);
            switch (i % 4)
            {
            case 0: // text-like
                for (size_t k = 0; k < size; ++k)
                    file.data[k] = static_cast<uint8_t>("the quick brown fox jumps over the lazy dog\n"[(k * 7 + rng() % 3) % 44]);
                break;
            case 1: // incompressible
                for (auto& b : file.data)
                    b = static_cast<uint8_t>(rng());
                break;
            case 2: // sparse
                for (size_t k = 0; k < size; k += 1 + rng() % 64)
                    file.data[k] = static_cast<uint8_t>(rng());
                break;
            default: // small alphabet
                for (auto& b : file.data)
                    b = static_cast<uint8_t>(rng() % 16);
            }
            total += size;
            files.push_back(std::move(file));
        }
        datakit::VolumeOptions options;
        options.bucketBits = 6;
        options.paddingGap = 16;
        image = datakit::writeVolume(files, options);
        stream.assign(image.file.begin() + 16, image.file.end());
        dir = std::filesystem::temp_directory_path() / ("zentrel-volume-bench-" + std::to_string(rng()));
        std::filesystem::create_directories(dir);
        datakit::writeFileBytes((dir / "Bench.vol").string(), image.file);
        datakit::writeFileBytes((dir / "Keep.vol").string(),
                                datakit::writeVolume({{"Keep.txt", datakit::bytesOf("kept"), {}}}).file);
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.string().c_str());
    }
    ~Fixture()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Processor time of every thread of the process but the calling one, in milliseconds.
double otherThreadsCpuMs()
{
    return double(platform::processCpuTime() - platform::threadCpuTime()) / 1e6;
}

// Mount, let the loader thread read it, poll until loaded (yielding, as the frame
// pacing does), open one file, release. Cold: no memory is left over from an earlier
// load, so every page of the files is faulted in fresh, as at the first load of a room.
void volumeLoad(benchmark::State& state, bool cold)
{
    Fixture& f = fixture();
    Zentrel::VolumeRef keep = Zentrel::Volume::mount("Keep.vol");
    while (Zentrel::Volume::isAnyLoading())
        std::this_thread::yield();
    double loaderMs = 0;
    for (auto _ : state)
    {
        if (cold)
        {
            state.PauseTiming();
            Zentrel::VolumeBlock::trimCache();
            state.ResumeTiming();
        }
        const double before = otherThreadsCpuMs();
        Zentrel::VolumeRef volume = Zentrel::Volume::mount("Bench.vol");
        while (Zentrel::Volume::isAnyLoading())
            std::this_thread::yield();
        benchmark::DoNotOptimize(Zentrel::File::open("Data/File0.bin").getData());
        loaderMs += otherThreadsCpuMs() - before;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.image.decompressedLength);
    state.counters["loaderCpuMs"] = loaderMs / double(state.iterations());
}

void BM_VolumeLoad(benchmark::State& state)
{
    volumeLoad(state, false);
}
BENCHMARK(BM_VolumeLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VolumeLoadCold(benchmark::State& state)
{
    volumeLoad(state, true);
}
BENCHMARK(BM_VolumeLoadCold)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same volume read synchronously on the calling thread.
void BM_VolumeReadSync(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::string path = (f.dir / "Bench.vol").string();
    for (auto _ : state)
    {
        Zentrel::VolumeContents contents;
        Zentrel::readVolumeFile(path, contents);
        benchmark::DoNotOptimize(contents.bytesRead);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.image.decompressedLength);
}
BENCHMARK(BM_VolumeReadSync)->Unit(benchmark::kMillisecond)->UseRealTime();

// zlib alone: the same stream from memory into one buffer.
void BM_RawInflate(benchmark::State& state)
{
    Fixture& f = fixture();
    std::vector<uint8_t> out(f.image.decompressedLength);
    for (auto _ : state)
    {
        z_stream z{};
        inflateInit2(&z, -15);
        z.next_in = f.stream.data();
        z.avail_in = static_cast<uInt>(f.stream.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        const int result = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        if (result != Z_STREAM_END)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.image.decompressedLength);
}
BENCHMARK(BM_RawInflate)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace
{

// zlib alone in output steps of the loader's size, into one warm buffer.
void BM_RawInflateSteps(benchmark::State& state)
{
    Fixture& f = fixture();
    std::vector<uint8_t> out(f.image.decompressedLength);
    const uint32_t step = static_cast<uint32_t>(state.range(0));
    for (auto _ : state)
    {
        z_stream z{};
        inflateInit2(&z, -15);
        z.next_in = f.stream.data();
        z.avail_in = static_cast<uInt>(f.stream.size());
        size_t done = 0;
        int result = Z_OK;
        while (result == Z_OK)
        {
            z.next_out = out.data() + done;
            const size_t piece = std::min<size_t>(step, out.size() - done);
            z.avail_out = static_cast<uInt>(piece);
            result = inflate(&z, Z_NO_FLUSH);
            done += piece - z.avail_out;
        }
        inflateEnd(&z);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.image.decompressedLength);
}
BENCHMARK(BM_RawInflateSteps)->Arg(65536)->Arg(262144)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace
{

// The engine's inflater into freshly allocated memory, as a load must write its files:
// on some systems first-touch page faults cost more than the inflation itself.
void BM_RawInflateFreshOutput(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
    {
        std::unique_ptr<uint8_t[]> out(new uint8_t[f.image.decompressedLength]);
        auto inflater = Zentrel::Inflater::createRaw();
        inflater->setOutput(out.get(), f.image.decompressedLength);
        inflater->inflate(f.stream.data(), static_cast<uint32_t>(f.stream.size()));
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.image.decompressedLength);
}
BENCHMARK(BM_RawInflateFreshOutput)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace
{

// The engine's inflater (its zlib state in the inflater's own arena) into one warm
// buffer, in the loader's output steps: the load's inflation without its file reads.
void BM_EngineInflateWarmOutput(benchmark::State& state)
{
    Fixture& f = fixture();
    std::vector<uint8_t> out(f.image.decompressedLength);
    const uint32_t step = static_cast<uint32_t>(state.range(0));
    auto inflater = Zentrel::Inflater::createRaw();
    for (auto _ : state)
    {
        inflater->reset(Zentrel::ZlibMode::Raw);
        size_t done = 0;
        const uint8_t* in = f.stream.data();
        size_t left = f.stream.size();
        while (!inflater->isFinished() && done < out.size())
        {
            const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(step, out.size() - done));
            inflater->setOutput(out.data() + done, piece);
            while (inflater->getProduced() < piece && !inflater->isFinished())
            {
                const uint32_t used = inflater->inflate(in, static_cast<uint32_t>(left));
                in += used;
                left -= used;
            }
            done += inflater->getProduced();
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.image.decompressedLength);
}
BENCHMARK(BM_EngineInflateWarmOutput)->Arg(65536)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
