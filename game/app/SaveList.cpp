/*
 * Reads the savelist resource into room names, and from a save point's name picks the room, door
 * and mode where a continued game begins.
 */
#include "game/app/SaveList.h"

#include "game/app/SaveSlot.h"
#include "engine/Core/File.h"

#include <cstring>

namespace SaveList
{

std::vector<std::string> parse(const uint8_t* data, size_t size)
{
    std::vector<std::string> rooms;
    if (size == 0)
        return rooms;
    // The first byte caps how many names are read. For example, bytes {2, 0, 'A', 0, 0, 'B', 'C',
    // 0} give "A" then "BC", and the leading byte of each entry is skipped.
    const size_t count = data[0];
    size_t at = 1;
    while (rooms.size() < count && at < size)
    {
        const size_t nameAt = at + 1; // past the unused byte
        if (nameAt >= size)
            break;
        const void* end = std::memchr(data + nameAt, 0, size - nameAt);
        if (!end)
            break;
        const size_t length = static_cast<const uint8_t*>(end) - (data + nameAt);
        rooms.emplace_back(reinterpret_cast<const char*>(data + nameAt), length);
        // The next entry starts just past this name's terminating zero.
        at = nameAt + length + 1;
    }
    return rooms;
}

std::vector<std::string> load()
{
    // Without the list every save point starts in the island's first room.
    if (!Zentrel::File::exists(kFileName))
        return {};
    const Zentrel::File file = Zentrel::File::open(kFileName);
    return parse(file.getData(), file.getSize());
}

Start findStart(int savePointId, const std::vector<std::string>& rooms)
{
    // The outro checks run inside the loop, so they apply only when at least one room was loaded.
    // Other names match by substring: kSavePoint_IS_SAVE_01 matches a room "IS_SAVE_01", and the
    // first matching room wins.
    if (savePointId != 0)
    {
        const std::string name = SavePoint::getName(savePointId);
        for (const std::string& room : rooms)
        {
            if (name == "kSavePoint_ST_SAVEROOM_OUTRO")
                return {"ST_SAVEROOM_OUTRO", 50, 2};
            if (name == "kSavePoint_SF_SAVE_01_OUTRO")
                return {"SF_SAVE_01_OUTRO", 50, 2};
            if (name.find(room) != std::string::npos)
                return {room, 50, 2};
        }
    }
    return {"LHI_01", 0, 1};
}

} // namespace SaveList
