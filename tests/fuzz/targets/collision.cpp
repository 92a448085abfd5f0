// Animation collision files (".kxab"): the clip list and the per-frame boxes, read
// against an anim's clips as an object's drawable reads them, then every box queried.
// The reader opens the file by name: input and anim lie in a data directory of the
// process's own.
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/GameState.h"

#include "engine/Core/Environment.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "engine/render/Anim.h"
#include "game/world/AnimCollision.h"
#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/datakit/AnimWriter.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace
{

constexpr const char* kAnimName = "FuzzCrab.anim";
constexpr const char* kInputName = "FuzzCrab.kxab";

// Ten frames: "Run" 0-1, "Idle" 4-7 and "Hit" 6-7, which overlaps it.
datakit::Bytes crabAnim()
{
    datakit::AnimDesc desc;
    desc.pages = {datakit::solidPage(4, datakit::kFormatRgba8, datakit::Rgba{200, 100, 50, 255})};
    desc.meshes = {datakit::wholePageMesh(16, 16)};
    desc.frames.assign(10, datakit::AnimFrame{0, 8, 8});
    desc.clips = {{"Run", 0, 2}, {"Idle", 4, 8}, {"Hit", 6, 8}};
    return datakit::writeAnim(desc);
}

void writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

struct DataDirectory
{
    DataDirectory()
        : path(std::filesystem::temp_directory_path() /
               ("zentrel-fuzz-collision-" + std::to_string(std::random_device()())))
    {
        std::filesystem::create_directories(path);
        const datakit::Bytes bytes = crabAnim();
        writeFile(path / kAnimName, bytes.data(), bytes.size());
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", path.string().c_str());
        try
        {
            anim = Zentrel::Render::Anim::load(kAnimName);
        }
        catch (const Zentrel::Exception& error)
        {
            // Not the input's fault: every input would end here unread.
            throw std::logic_error(std::string("the fuzz anim does not load: ") + error.what());
        }
    }

    ~DataDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    std::filesystem::path path;
    Zentrel::IntrusivePtr<Zentrel::Render::Anim> anim;
};

} // namespace

ZENTREL_FUZZ_TARGET()
{
    zentrel_fuzz::ensureGameState();
    static DataDirectory directory;
    writeFile(directory.path / kInputName, data, size);
    const AnimCollision table(nullptr, kInputName, Zentrel::hashStringNoCase(kInputName), directory.anim.get(), 11);
    // A file that is read gives a table for the anim's frames; none means it was not found.
    if (!table.hasTable())
        throw std::logic_error("the input file was not found in the data directory");
    for (uint32_t frame = 0; frame < table.getFrameCount(); ++frame)
        for (uint32_t box = 0; box < AnimCollision::kBoxCount; ++box)
        {
            table.getBox(frame, box);
            table.hasCollision(frame, box);
        }
}

ZENTREL_FUZZ_SEEDS()
{
    const auto clip = [](const char* name, int16_t first, int16_t end) {
        datakit::CollisionClip out{name, {}, 0xBEEF};
        for (int16_t f = first; f < end; ++f)
        {
            datakit::CollisionFrame frame{};
            frame[0] = {-24, 8, int16_t(16 + f), 0};
            if (f % 2 == 1)
                frame[1] = {0, int16_t(16 * f), 8, -8};
            out.frames.push_back(frame);
        }
        return out;
    };
    return {datakit::writeAnimCollision({clip("Idle", 4, 8), clip("Run", 0, 2)}),
            datakit::writeAnimCollision({clip("Hit", 6, 8)})};
}
