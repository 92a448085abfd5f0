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

// Replaces the table and returns the one before it; the entries must outlive their use.
ExeResourceTable setExeResourceTable(ExeResourceTable table);
// The table compiled into the program.
ExeResourceTable builtInExeResources();

} // namespace platform
