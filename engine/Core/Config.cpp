/*
 * Parses key = value text into a list of entries keyed by a case-insensitive hash of the key, then
 * answers integer and float lookups by scanning that list in order. load hands parse a
 * NUL-terminated text. parse builds the new list aside and replaces the old one only after the
 * whole text is read, so an exception leaves the previous entries in place.
 */
#include "engine/Core/Config.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Zentrel
{
namespace
{

bool isBlank(char c)
{
    return c == '\r' || c == '\n' || c == '\t' || c == ' ';
}

} // namespace

void Config::load(const char* text, size_t length)
{
    if (length == kNulTerminated)
    {
        parse(text);
        return;
    }
    // The copy supplies the NUL that parse stops at; a NUL inside the given length still ends the
    // text early.
    const std::string copy(text, length);
    parse(copy.c_str());
}

void Config::parse(const char* text)
{
    std::vector<Entry> entries;
    const char* p = text;
    for (;;)
    {
        while (isBlank(*p))
            ++p;
        if (!*p)
            break;
        if (*p == ';')
        {
            while (*p && *p != '\r' && *p != '\n')
                ++p;
            continue;
        }
        const char* key = p;
        while (*p && !isBlank(*p) && *p != '=')
            ++p;
        const size_t keyLength = static_cast<size_t>(p - key);
        while (isBlank(*p))
            ++p;
        // A key at the very end of the text with no '=' is dropped without an error, as is a key
        // with '=' but no value at 313.
        if (!*p)
            break;
        if (*p != '=')
            throwException("Malformed config file");
        ++p;
        while (isBlank(*p))
            ++p;
        if (!*p)
            break;
        const char* value = p;
        while (*p && !isBlank(*p))
            ++p;
        // Duplicate keys are all kept; find returns the first, so the earliest line wins.
        entries.push_back({hashBytesNoCase(key, keyLength), std::string(value, static_cast<size_t>(p - value))});
    }

    uint32_t size = 0;
    for (const Entry& entry : entries)
        size += static_cast<uint32_t>(8 + entry.value.size() + 1);
    m_entries = std::move(entries);
    m_size = size;
}

const Config::Entry* Config::find(const char* key) const
{
    const uint32_t hash = hashStringNoCase(key);
    for (const Entry& entry : m_entries)
        if (entry.keyHash == hash)
            return &entry;
    return nullptr;
}

int32_t Config::getInt(const char* key, int32_t defaultValue) const
{
    const Entry* entry = find(key);
    if (!entry)
        return defaultValue;
    const long long value = std::strtoll(entry->value.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

float Config::getFloat(const char* key, float defaultValue) const
{
    const Entry* entry = find(key);
    if (!entry)
        return defaultValue;
    return static_cast<float>(std::atof(entry->value.c_str()));
}

} // namespace Zentrel
