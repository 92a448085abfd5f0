// "savelist": the rooms where a game continued from a save point starts. The file is
// a u8 entry count, then per entry one byte that is not used and the room's name with
// a terminating zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SaveList
{

inline constexpr const char* kFileName = "savelist";

// The room names in the bytes, in order. Reading stops at the end of the bytes: an
// entry cut short there, and any the count promises beyond it, are left out.
std::vector<std::string> parse(const uint8_t* data, size_t size);
// The rooms of the resource "savelist"; none when it does not exist.
std::vector<std::string> load();

// Where a game session continued from a save point starts.
struct Start
{
    std::string room;
    int door = 0;
    int mode = 0;
};

// Save point 0, and any save point that no room matches, start at "LHI_01", door 0,
// mode 1. Otherwise the rooms are tried in order: the two outro save points start at
// their own outro rooms, any other save point at the first room whose name its name
// contains; door 50, mode 2.
Start findStart(int savePointId, const std::vector<std::string>& rooms);

} // namespace SaveList
