// Compiled string tables (".text"): rows of UTF-8 strings keyed by name hash, with
// named columns (languages for the game's texts, other names for data tables).
// Sheets are cached by file name in the text resource global.
#pragma once

#include "engine/text/TextResources.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zentrel::Text
{

inline constexpr const char* kStringNotFound = "<String not found>";
inline constexpr const char* kLocalizationNotFound = "<Localization not found>";

class TextSheet : public CacheLink<TextSheet>
{
  public:
    // The cached sheet of that file name, or a new one read through File::open;
    // the caller owns one reference. A damaged file raises a Zentrel::Exception.
    static TextSheet* load(const char* name);
    // A sheet over bytes already in memory, outside the cache (tools and tests);
    // the caller owns one reference.
    static TextSheet* fromBytes(const std::string& name, std::vector<uint8_t> bytes);

    static void addRef(TextSheet* sheet) { sheet->addRef(); }
    static void release(TextSheet* sheet) { sheet->release(); }
    void addRef();
    void release();
    int32_t getRefCount() const;

    // The string of the key in the column, "<Localization not found>" when the sheet
    // has no such column, "<String not found>" when it has no such key. Names are
    // compared by their case-insensitive hashes. The text lives as long as the sheet.
    const char* getString(const char* key, const char* language) const;
    const char* getStringByHash(uint32_t keyHash, uint32_t languageHash) const;
    bool hasKey(const char* key) const;
    bool hasKeyHash(uint32_t keyHash) const;

    // The tables as read, for tools.
    uint32_t getColumnCount() const { return uint32_t(m_columnHashes.size()); }
    uint32_t getColumnHash(uint32_t column) const { return m_columnHashes[column]; }
    uint32_t getRowCount() const { return uint32_t(m_rowKeys.size()); }
    uint32_t getRowKeyHash(uint32_t row) const { return m_rowKeys[row]; }
    const char* getStringAt(uint32_t row, uint32_t column) const;
    const std::string& getName() const { return m_name; }

  private:
    TextSheet(std::string name, const uint8_t* data, size_t size, std::shared_ptr<const void> owner);
    ~TextSheet() = default;
    static void destroy(TextSheet* sheet);

    int findColumn(uint32_t languageHash) const;
    int findRow(uint32_t keyHash) const;

    int32_t m_refCount = 0;
    TextResourcesRef m_resources;
    std::shared_ptr<const void> m_owner; // keeps the bytes alive: the file handle or a buffer
    const uint8_t* m_data = nullptr;
    bool m_cached = false;
    std::string m_name;

    std::vector<uint32_t> m_columnHashes;
    std::vector<uint16_t> m_columnBuckets;
    std::vector<uint32_t> m_rowKeys;
    std::vector<uint32_t> m_keyBuckets;
    std::vector<uint32_t> m_stringOffsets; // row-major, one per row and column
};

} // namespace Zentrel::Text
