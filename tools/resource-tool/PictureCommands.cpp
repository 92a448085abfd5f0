/*
 * Describes texture, image and anim files for the "info" command. The dispatcher checks the
 * extension, reads the whole file and passes the bytes to the engine's parser for that kind, then
 * prints what the parsed object holds. printMesh and printAtlas are shared by the image and anim
 * output. An argument list that doesn't fit leaves `handled` false, so the caller can fall back to
 * its usage text.
 */
#include "tools/resource-tool/PictureCommands.h"

#include "engine/Core/Format.h"
#include "engine/Core/Hash.h"
#include "engine/render/formats/PictureFiles.h"
#include "engine/render/formats/TextureFile.h"
#include "tools/datakit/Bytes.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace resource_tool
{

// Printed by the caller after its other usage lines.
const char* const kPictureUsage = "       resource-tool info FILE.texture|FILE.image|FILE.anim [CLIP...]\n";

namespace
{

using namespace Zentrel::Render;

// Either slash kind ends a folder, so "a\\b/c.anim" gives "c.anim". A path with no slash comes
// back whole.
std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Taken from the base name only, so a dot in a folder name is ignored: "dir.v/file" gives "". The
// result keeps its dot and is lowercased, so "X.ANIM" gives ".anim".
std::string extension(const std::string& path)
{
    const std::string base = baseName(path);
    const size_t dot = base.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : base.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

void printAtlas(const AtlasData& atlas, std::ostream& out)
{
    out << Zentrel::format("pages %u\n", unsigned(atlas.pages.size()));
    // Pages are square, so side() is printed as both width and height.
    for (size_t i = 0; i < atlas.pages.size(); ++i)
        out << Zentrel::format("  page %u: %u x %u %s, %u bytes\n", unsigned(i), atlas.pages[i].side(),
                               atlas.pages[i].side(), pixelFormatName(atlas.pages[i].format), atlas.pages[i].dataSize);
}

void printMesh(const char* label, const MeshData& mesh, std::ostream& out)
{
    out << Zentrel::format("%s %d x %d, %u quads, %u ranges (%s), %s vertices\n", label, mesh.width, mesh.height,
                           mesh.totalQuads, unsigned(mesh.ranges.size()), mesh.isOpaque() ? "opaque" : "blended",
                           mesh.vertexKind == 0 ? "u16" : "f32");
    // The end printed is firstQuad + quadCount, one past the last quad. firstQuad 4 with 3 quads
    // prints "4 to 7" and covers quads 4, 5 and 6.
    for (size_t r = 0; r < mesh.ranges.size(); ++r)
        out << Zentrel::format("    range %u: page %u, quads %u to %u\n", unsigned(r), mesh.ranges[r].pageIndex,
                               mesh.ranges[r].firstQuad, mesh.ranges[r].firstQuad + mesh.ranges[r].quadCount);
}

int textureInfo(const std::string& name, const datakit::Bytes& bytes, std::ostream& out)
{
    // An exception from parsing goes up through runPictureCommand to its caller.
    const TextureFile file = TextureFile::parse(bytes.data(), bytes.size(), name);
    out << Zentrel::format("texture %s: %u x %u %s, %u levels stored, %u created, alpha flags %u (%s)\n", name.c_str(),
                           file.width(), file.height(), pixelFormatName(file.format), file.storedLevels,
                           unsigned(file.levels.size()), file.alphaFlags, file.isOpaque() ? "opaque" : "not opaque");
    for (size_t i = 0; i < file.levels.size(); ++i)
    {
        const LevelLayout& l = file.levels[i].layout;
        out << Zentrel::format("  level %u: %u x %u, row pitch %u, %u bytes at %u\n", unsigned(i), l.width, l.height,
                               l.rowPitch, l.size, file.levels[i].offset);
    }
    return 0;
}

int imageInfo(const std::string& name, const datakit::Bytes& bytes, std::ostream& out)
{
    const ImageFile image = ImageFile::parse(bytes.data(), bytes.size(), name);
    out << Zentrel::format("image %s: %d x %d, origin (%d, %d)\n", name.c_str(), image.mesh.width, image.mesh.height,
                           image.originX, image.originY);
    printMesh("mesh", image.mesh, out);
    printAtlas(image.atlas, out);
    return 0;
}

int animInfo(const std::string& name, const datakit::Bytes& bytes, const std::vector<std::string>& clipNames,
             std::ostream& out)
{
    const AnimFile anim = AnimFile::parse(bytes.data(), bytes.size(), name);
    // The bucket count is 1 shifted by bucketBits, so 4 bits print as 16 buckets.
    out << Zentrel::format("anim %s: %u clips in %u buckets, %u frames, %u meshes\n", name.c_str(),
                           unsigned(anim.clips.size()), 1u << anim.bucketBits, unsigned(anim.frames.size()),
                           unsigned(anim.meshes.size()));
    for (size_t i = 0; i < anim.clips.size(); ++i)
    {
        const ClipData& clip = anim.clips[i];
        // endFrame is one past the clip's last frame, so the count is endFrame minus firstFrame.
        out << Zentrel::format("  clip %u: hash %08x, frames %u to %u (%u frames)\n", unsigned(i), clip.nameHash,
                               clip.firstFrame, clip.endFrame, clip.endFrame - clip.firstFrame);
    }
    for (const std::string& clipName : clipNames)
    {
        // The name goes through the anim's own lookup, and a negative index means no clip matched.
        const int32_t index = anim.findClip(clipName.c_str());
        if (index < 0)
            out << Zentrel::format("  clip \"%s\": not found\n", clipName.c_str());
        else
            out << Zentrel::format("  clip \"%s\": clip %d, %u frames\n", clipName.c_str(), index,
                                   anim.clips[size_t(index)].endFrame - anim.clips[size_t(index)].firstFrame);
    }
    for (size_t i = 0; i < anim.frames.size(); ++i)
    {
        int32_t left, top, right, bottom;
        // The four bounds come back through the reference parameters.
        anim.getFrameBounds(uint32_t(i), left, top, right, bottom);
        out << Zentrel::format("  frame %u: mesh %u, origin (%d, %d), bounds (%d, %d)-(%d, %d)\n", unsigned(i),
                               anim.frames[i].meshIndex, anim.frames[i].originX, anim.frames[i].originY, left, top,
                               right, bottom);
    }
    for (size_t i = 0; i < anim.meshes.size(); ++i)
        printMesh(Zentrel::format("  mesh %u:", unsigned(i)).c_str(), anim.meshes[i], out);
    printAtlas(anim.atlas, out);
    return 0;
}

} // namespace

int runPictureCommand(const std::vector<std::string>& args, std::ostream& out, bool& handled)
{
    // Cleared first, so every early return below reports the command as not this one's.
    handled = false;
    if (args.size() < 2 || args[0] != "info")
        return 0;
    const std::string ext = extension(args[1]);
    if (ext != ".texture" && ext != ".image" && ext != ".anim")
        return 0;
    // Only anims take clip names after the file. A texture or image followed by extra words is not
    // claimed.
    if (ext != ".anim" && args.size() != 2)
        return 0;
    // From here the command is claimed, so a file that can't be read throws instead of ending in
    // the usage text.
    handled = true;
    datakit::Bytes bytes;
    if (!datakit::readFileBytes(args[1], bytes))
        throw std::runtime_error("cannot read " + args[1]);
    const std::string name = baseName(args[1]);
    if (ext == ".texture")
        return textureInfo(name, bytes, out);
    if (ext == ".image")
        return imageInfo(name, bytes, out);
    // Every word after the file becomes a clip name to look up. The list may be empty.
    return animInfo(name, bytes, std::vector<std::string>(args.begin() + 2, args.end()), out);
}

} // namespace resource_tool
