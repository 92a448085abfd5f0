/*
 * Lists and extracts the files of a volume or a data library, packs a folder into a volume, and
 * passes any other command to the text and picture handlers. list and extract read the first four
 * bytes to choose a reader. A data library gives each file only a hash and a stored length, and is
 * read through the library's streams. A volume's table gives each entry a hash, length, data and
 * an optional name. run turns any exception into status 1 and, when nothing claims the arguments,
 * prints the combined usage with status 2.
 */
#include "tools/resource-tool/ResourceTool.h"

#include "engine/Core/ByteReader.h"
#include "engine/Core/DataLibrary.h"
#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/Core/Format.h"
#include "engine/Core/Path.h"
#include "engine/Core/VolumeFormat.h"
#include "tools/datakit/Buckets.h"
#include "tools/datakit/VolumeWriter.h"
#include "tools/resource-tool/PictureCommands.h"
#include "tools/resource-tool/TextCommands.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace resource_tool
{
namespace
{

namespace fs = std::filesystem;

const char* const kUsage = "usage: resource-tool list FILE\n"
                           "       resource-tool extract FILE DIR\n"
                           "       resource-tool pack DIR FILE\n";

// A data library starts with its file table's id; anything else is read as a volume.
bool isDataLibrary(const std::string& path)
{
    Zentrel::File::Stream stream;
    stream.open(path);
    uint8_t id[4] = {};
    // A file shorter than four bytes is read as a volume.
    if (stream.read(id, 4) != 4)
        return false;
    // Read little-endian, so the comparison is the same on any host.
    return Zentrel::loadLE32(id) == Zentrel::kFileTableId;
}

// A stored name as a relative path inside the output folder: '\\' separates too, and
// names that would leave the folder are refused.
fs::path safeRelativePath(const std::string& name)
{
    std::string normal = name;
    // Backslashes become slashes before the check, so both kinds of separator are judged alike.
    std::replace(normal.begin(), normal.end(), '\\', '/');
    // Empty names are refused; isSafeDataName decides the rest.
    if (normal.empty() || !Zentrel::isSafeDataName(normal))
        return {};
    const fs::path path(normal);
    // A "." part anywhere, as in "a/./b", refuses the whole name.
    for (const auto& part : path)
    {
        if (part == ".")
            return {};
    }
    return path;
}

void writeOut(const fs::path& file, const uint8_t* data, size_t size)
{
    // Stored names may hold folders, so the parent folders are made first.
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // The stream's state covers both a failed open and a failed write.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

int list(const std::string& path, std::ostream& out)
{
    if (isDataLibrary(path))
    {
        const Zentrel::NonVolatileResource library = Zentrel::NonVolatileResource::fromDataLibrary(path);
        const Zentrel::FileTable& table = *library.table(1);
        // A library holds no names, so each row shows only the hash and the stored length.
        for (uint32_t i = 0; i < table.count(); ++i)
            out << Zentrel::format("%08x %llu\n", table.hashes[i], (unsigned long long)table.storedLengths[i]);
        return 0;
    }
    Zentrel::VolumeContents contents;
    Zentrel::readVolumeFile(path, contents);
    for (const Zentrel::FileEntry& entry : contents.toc.entries)
    {
        if (*entry.name)
            out << Zentrel::format("%08x %u %s\n", entry.hash, entry.length, entry.name);
        else
            out << Zentrel::format("%08x %u\n", entry.hash, entry.length);
    }
    return 0;
}

int extract(const std::string& path, const std::string& dir, std::ostream& err)
{
    const fs::path root(dir);
    if (isDataLibrary(path))
    {
        const Zentrel::NonVolatileResource library = Zentrel::NonVolatileResource::fromDataLibrary(path);
        const Zentrel::FileTable& table = *library.table(1);
        for (uint32_t i = 0; i < table.count(); ++i)
        {
            const uint32_t id = (2u << 30) | i;
            const uint64_t length = table.storedLengths[i];
            // The buffer is sized to the stored length, and a short read throws instead of writing
            // a cut-off file.
            std::vector<uint8_t> data(length);
            Zentrel::File::Stream stream;
            library.open(id, stream);
            if (stream.read(data.data(), data.size()) != data.size())
                throw std::runtime_error("short read in " + path);
            // Library files land flat in the output folder, named by their hash as eight hex
            // digits.
            writeOut(root / Zentrel::format("%08x", table.hashes[i]), data.data(), data.size());
        }
        return 0;
    }
    Zentrel::VolumeContents contents;
    Zentrel::readVolumeFile(path, contents);
    // A refused name sets status 1, but the other entries are still written.
    int status = 0;
    for (const Zentrel::FileEntry& entry : contents.toc.entries)
    {
        // The hex hash name is used when the entry has no name or its name is refused, so hash
        // 0x1a2b is written as "00001a2b".
        fs::path name = Zentrel::format("%08x", entry.hash);
        if (*entry.name)
        {
            const fs::path safe = safeRelativePath(entry.name);
            if (safe.empty())
            {
                err << "resource-tool: refusing the name \"" << entry.name << "\"; written as " << name.string()
                    << "\n";
                status = 1;
            }
            else
                name = safe;
        }
        // The file is opened with trunc, so a later entry with the same name overwrites an earlier
        // one.
        writeOut(root / name, entry.data, entry.length);
    }
    return status;
}

int pack(const std::string& dir, const std::string& path)
{
    if (!fs::is_directory(dir))
        throw std::runtime_error("not a folder: " + dir);
    std::vector<datakit::VolumeFile> files;
    for (const auto& item : fs::recursive_directory_iterator(dir))
    {
        // Only regular files are packed; folders and other entries are skipped.
        if (!item.is_regular_file())
            continue;
        datakit::VolumeFile file;
        // generic_string uses forward slashes, so the stored names are the same on every host.
        file.name = fs::relative(item.path(), dir).generic_string();
        if (!datakit::readFileBytes(item.path().string(), file.data))
            throw std::runtime_error("cannot read " + item.path().string());
        files.push_back(std::move(file));
    }
    // Sorting by name keeps the volume's order independent of the folder walk's order.
    std::sort(files.begin(), files.end(),
              [](const datakit::VolumeFile& a, const datakit::VolumeFile& b) { return a.name < b.name; });
    datakit::VolumeOptions options;
    // The volume takes the output file's name.
    options.name = fs::path(path).filename().string();
    options.bucketBits = uint8_t(datakit::bucketBitsFor(files.size(), 12));
    options.level = 9;
    if (!datakit::writeFileBytes(path, datakit::writeVolume(files, options).file))
        throw std::runtime_error("cannot write " + path);
    return 0;
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try
    {
        // The word counts must match exactly: "list" with an extra word falls through to the other
        // handlers and then to usage.
        if (args.size() == 2 && args[0] == "list")
            return list(args[1], out);
        if (args.size() == 3 && args[0] == "extract")
            return extract(args[1], args[2], err);
        if (args.size() == 3 && args[0] == "pack")
            return pack(args[1], args[2]);
        bool handled = false;
        // The text handler claims "info" only for .text and .font, and the picture handler only
        // for .texture, .image and .anim. Because of that, the order of the two handlers doesn't
        // change which one runs.
        int status = runTextCommand(args, out, handled);
        if (handled)
            return status;
        status = runPictureCommand(args, out, handled);
        if (handled)
            return status;
    }
    catch (const std::exception& error)
    {
        std::string text = error.what();
        // Trailing line breaks are trimmed, so the message ends with exactly one.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        err << "resource-tool: " << text << "\n";
        return 1;
    }
    // Reached only when no command claimed the arguments.
    err << kUsage << kTextUsage << kPictureUsage;
    return 2;
}

} // namespace resource_tool
