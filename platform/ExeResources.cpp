/*
 * Keeps the program's resource table, starting as the compiled-in entries, behind one mutex, and
 * finds entries in it by type and name with ASCII letters compared in either case. Lookups return
 * pointers into whatever table is installed at the time, and setExeResourceTable swaps in another
 * and hands back the old one so that it can be put back later.
 */
#include "platform/ExeResources.h"

#include "platform/AppIcon.h"

#include <cstdint>
#include <mutex>

namespace platform
{
namespace
{

// The data-library record of the game: id c5e39879, version 0, no appended payload,
// the 17-byte name "TavessaMoorn.data" at offset 16, no embedded file table.
const uint8_t kDataLibraryRecord[34] = {
    0x79, 0x98, 0xE3, 0xC5, 0x00, 0x00, 0x11, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 'T',
    'a',  'v',  'e',  's',  's',  'a',  'M',  'o',  'o',  'r',  'n',  '.',  'd',  'a',  't',  'a',  0x00,
};

// Order matters to firstExeResource, which returns the earliest entry of a type.
const ExeResource kBuiltIn[] = {
    {"c5e39879", "c5e39879", kDataLibraryRecord, sizeof kDataLibraryRecord},
    {kGroupIconType, "MAINICON", kAppIcon.data(), kAppIcon.size()},
};

std::mutex g_lock;
ExeResourceTable g_table{kBuiltIn, sizeof kBuiltIn / sizeof kBuiltIn[0]};

// Walks both zero-terminated strings together, lowering only 'A' to 'Z' before comparing, so
// "MainIcon" equals "MAINICON"; it is true only when both end at the same place, and every other
// byte must match exactly.
bool equalsFolded(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + 32);
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

} // namespace

const ExeResource* findExeResource(const char* type, const char* name)
{
    // The lock covers only the search: the pointer returned refers into the table installed now
    // and is usable only while that table's entries live.
    std::lock_guard<std::mutex> lock(g_lock);
    for (size_t i = 0; i < g_table.count; ++i)
    {
        const ExeResource& r = g_table.entries[i];
        if (equalsFolded(r.type, type) && equalsFolded(r.name, name))
            return &r;
    }
    return nullptr;
}

const ExeResource* firstExeResource(const char* type)
{
    std::lock_guard<std::mutex> lock(g_lock);
    for (size_t i = 0; i < g_table.count; ++i)
    {
        if (equalsFolded(g_table.entries[i].type, type))
            return &g_table.entries[i];
    }
    return nullptr;
}

ExeResourceTable setExeResourceTable(ExeResourceTable table)
{
    std::lock_guard<std::mutex> lock(g_lock);
    const ExeResourceTable previous = g_table;
    g_table = table;
    return previous;
}

ExeResourceTable builtInExeResources()
{
    return {kBuiltIn, sizeof kBuiltIn / sizeof kBuiltIn[0]};
}

} // namespace platform
