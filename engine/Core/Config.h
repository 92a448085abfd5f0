// Key = value texts with hashed, case-insensitive keys (the game's tunables).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zentrel
{

class Config
{
public:
    static constexpr size_t kNulTerminated = ~size_t(0);

    Config() = default;

    // Parses the text; with kNulTerminated the text is read up to its NUL. Raises
    // "Malformed config file" when a key is not followed by '='; nothing parsed
    // before the error is kept.
    void load(const char* text, size_t length = kNulTerminated);
    void parse(const char* text);

    // The first entry with the key's hash, read as strtol (base 10, clamped to 32
    // bits) or atof; the default when no entry matches.
    int32_t getInt(const char* key, int32_t defaultValue) const;
    float getFloat(const char* key, float defaultValue) const;

    uint32_t count() const { return static_cast<uint32_t>(m_entries.size()); }
    // Bytes the entries take: 8 + value length + 1 for each.
    uint32_t size() const { return m_size; }

private:
    struct Entry
    {
        uint32_t keyHash;
        std::string value;
    };

    const Entry* find(const char* key) const;

    std::vector<Entry> m_entries;
    uint32_t m_size = 0;
};

} // namespace Zentrel
