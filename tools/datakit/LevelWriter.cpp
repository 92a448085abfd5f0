/*
 * Serializes a LevelDesc. Every object's class index is resolved first, which can add names to the
 * class list of this copy only, since desc is taken by value, and a save point character in a room
 * no save point names is rejected. Then come the counts, grid size, collision type and class
 * names, followed by object, rectangle and scene rectangle records and the raw grid.
 * levelGridFromRows builds that grid from text rows through editorByteOfTile.
 */
#include "tools/datakit/LevelWriter.h"

#include "engine/Core/Exception.h"
#include "tools/datakit/SaveWriter.h"

#include <algorithm>

namespace datakit
{
namespace
{

void appendName(Bytes& out, const std::string& name)
{
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
}

void padTo4(Bytes& out)
{
    while (out.size() % 4 != 0)
        out.push_back(0);
}

void appendEdges(Bytes& out, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    for (int32_t edge : {left, top, right, bottom})
        appendU32(out, static_cast<uint32_t>(edge));
}

// A non-negative classIndex is used as it stands. Otherwise the name's 1-based place in the list
// is returned, and an unknown name is appended. Example: with list "a", name "b" becomes entry 2.
uint16_t classIndexOf(LevelDesc& desc, const LevelObject& object)
{
    if (object.classIndex >= 0)
        return static_cast<uint16_t>(object.classIndex);
    auto found = std::find(desc.classNames.begin(), desc.classNames.end(), object.className);
    if (found == desc.classNames.end())
    {
        desc.classNames.push_back(object.className);
        return static_cast<uint16_t>(desc.classNames.size());
    }
    return static_cast<uint16_t>(found - desc.classNames.begin() + 1);
}

// A save point character saves the save point its room's name is found in; in a room
// none names, the save would keep no place to continue from.
void checkSaveManRoom(const LevelDesc& desc, const std::vector<uint16_t>& classes)
{
    // Indexes of 0 or past the list are skipped. Only the first save point character is checked,
    // because the room name is the same for all of them.
    for (const uint16_t index : classes)
    {
        if (index == 0 || index > desc.classNames.size() || desc.classNames[index - 1] != kSaveManClassName)
            continue;
        if (desc.levelName.empty())
            Zentrel::throwException(std::string("Level: a save point character (") + kSaveManClassName +
                                    ") is placed in a room without a name, which no save point can name");
        // savePointOfRoom returning kSavePointCount means no save point names this room.
        if (savePointOfRoom(desc.levelName) == kSavePointCount)
            Zentrel::throwException("Level \"" + desc.levelName + "\": a save point character (" + kSaveManClassName +
                                    ") is placed in a room that no save point names, so its save would keep no "
                                    "place to continue from");
        return;
    }
}

} // namespace

Bytes writeLevel(LevelDesc desc)
{
    // Indexes are resolved before the head is written, because resolving can grow classNames,
    // whose count goes in the head.
    std::vector<uint16_t> classes;
    for (const LevelObject& object : desc.objects)
        classes.push_back(classIndexOf(desc, object));
    checkSaveManRoom(desc, classes);

    Bytes out;
    appendU16(out, static_cast<uint16_t>(desc.objects.size()));
    appendU16(out, static_cast<uint16_t>(desc.rects.size()));
    appendU16(out, static_cast<uint16_t>(desc.sceneRects.size()));
    appendU16(out, static_cast<uint16_t>(desc.classNames.size()));
    appendU32(out, desc.gridWidth);
    appendU32(out, desc.gridHeight);
    appendName(out, desc.collisionType);
    for (const std::string& name : desc.classNames)
        appendName(out, name);
    padTo4(out);

    for (size_t i = 0; i < desc.objects.size(); ++i)
    {
        const LevelObject& o = desc.objects[i];
        // Each object record takes 20 bytes: class, x, y, six single bytes, p3, p4, extra and a
        // zero word.
        appendU16(out, classes[i]);
        appendU16(out, static_cast<uint16_t>(o.x));
        appendU16(out, static_cast<uint16_t>(o.y));
        out.insert(out.end(), {o.mirrorX, o.mirrorY, o.group, o.p0, o.p1, o.p2});
        appendU16(out, o.p3);
        appendU16(out, o.p4);
        appendU16(out, o.extra);
        appendU16(out, 0);
    }
    for (const LevelRectangle& r : desc.rects)
    {
        // Each rectangle record takes 20 bytes: four 32-bit edges, then the id and three zero
        // bytes.
        appendEdges(out, r.left, r.top, r.right, r.bottom);
        out.insert(out.end(), {r.id, 0, 0, 0});
    }
    for (const LevelSceneRect& r : desc.sceneRects)
    {
        // Scene records vary in length: edges, index, a zero byte, inRoom, the data words and the
        // name, padded to 4.
        appendEdges(out, r.left, r.top, r.right, r.bottom);
        out.insert(out.end(), {r.index, 0});
        appendU16(out, static_cast<uint16_t>(r.inRoom));
        for (uint16_t word : r.data)
            appendU16(out, word);
        appendName(out, r.sceneName);
        padTo4(out);
    }
    append(out, desc.grid);
    return out;
}

// Remaps tile codes to editor bytes. A few are mapped one by one, 5 to 21 are shifted by 4 (5
// becomes 9), and 22 to 27 are shifted by 5 (22 becomes 27).
uint8_t editorByteOfTile(uint8_t tileCode)
{
    switch (tileCode)
    {
    case 1: return 7;
    case 2: return 8;
    case 3: return 5;
    case 4: return 6;
    case 32: return 1;
    case 33: return 2;
    case 34: return 3;
    case 35: return 4;
    case 36: return 26;
    case 43: return 39;
    default: break;
    }
    if (tileCode >= 5 && tileCode <= 21)
        return static_cast<uint8_t>(tileCode + 4);
    if (tileCode >= 22 && tileCode <= 27)
        return static_cast<uint8_t>(tileCode + 5);
    // 0, 37, 38 and 40 and above are read as they stand, but 44 to 48 are the marks
    // the grid passes leave on processed cells: the parse ends them as 4, 3, 5, 2 and 6.
    return tileCode;
}

// Rows are concatenated in order with no width check, and a character missing from the legend
// becomes 0.
Bytes levelGridFromRows(const std::vector<std::string>& rows, const std::map<char, uint8_t>& legend)
{
    Bytes grid;
    for (const std::string& row : rows)
        for (char cell : row)
        {
            auto found = legend.find(cell);
            grid.push_back(found == legend.end() ? 0 : editorByteOfTile(found->second));
        }
    return grid;
}

} // namespace datakit
