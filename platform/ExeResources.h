// The program's own resources (the data-library record, embedded files, the icon):
// a table compiled into the program. Tests install tables of their own.
#pragma once

#include <cstddef>

namespace platform
{

struct ExeResource
{
    const char* type;
    const char* name;
    const void* data;
    size_t size;
};

struct ExeResourceTable
{
    const ExeResource* entries = nullptr;
    size_t count = 0;
};

// The resource with this type and name (ASCII letters match in either case), or null.
const ExeResource* findExeResource(const char* type, const char* name);
// The first resource of this type in table order, or null.
const ExeResource* firstExeResource(const char* type);

// Icon groups. Each holds one picture: the four bytes "ICON", u16 width and u16 height
// (1 to 256), then width x height pixels 0xAARRGGBB (u32, little-endian), rows from
// the top. The program's own icon is the group "MAINICON".
inline constexpr const char* kGroupIconType = "GROUP_ICON";
inline constexpr size_t kIconHeaderSize = 8;

// Replaces the table and returns the one before it; the entries must outlive their use.
ExeResourceTable setExeResourceTable(ExeResourceTable table);
// The table compiled into the program.
ExeResourceTable builtInExeResources();

} // namespace platform
