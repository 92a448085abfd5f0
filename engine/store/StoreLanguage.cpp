/*
 * Maps the store's language names to packed two-letter codes, and reduces a store user id to its
 * account, type and universe fields.
 */
#include "engine/store/StoreLanguage.h"

#include "engine/Core/Strings.h"

namespace Zentrel::Steam
{
namespace
{

struct LanguageRow
{
    const char* storeName;
    char code[3];
};

// Rows are searched in order and the first match wins; several store names share one code, such as
// both Chinese names giving "zh".
constexpr LanguageRow kLanguages[] = {
    {"brazilian", "pt"}, {"bulgarian", "bg"}, {"czech", "cs"},    {"danish", "da"},     {"dutch", "nl"},
    {"english", "en"},   {"finnish", "fi"},   {"french", "fr"},   {"german", "de"},     {"greek", "el"},
    {"hungarian", "hu"}, {"italian", "it"},   {"japanese", "ja"}, {"koreana", "ko"},    {"korean", "ko"},
    {"norwegian", "no"}, {"polish", "pl"},    {"portuguese", "pt"}, {"romanian", "ro"}, {"russian", "ru"},
    {"schinese", "zh"},  {"spanish", "es"},   {"swedish", "sv"},  {"tchinese", "zh"},   {"thai", "th"},
    {"turkish", "tr"},   {"ukrainian", "uk"},
};

} // namespace

uint16_t findStoreLanguageCode(const char* storeLanguage)
{
    // A null name finds nothing.
    if (!storeLanguage)
        return 0;
    for (const LanguageRow& row : kLanguages)
        if (equalsNoCase(row.storeName, storeLanguage))
            return static_cast<uint16_t>((static_cast<uint8_t>(row.code[0]) << 8) | static_cast<uint8_t>(row.code[1]));
    return 0;
}

uint64_t userIdFromStoreId(uint64_t storeId)
{
    const uint64_t accountId = storeId & 0xFFFFFFFFu;
    const uint64_t accountType = (storeId >> 52) & 0xFu;
    const uint64_t universe = (storeId >> 56) & 0xFFu;
    // Bits 32..51 are dropped, and every other bit is kept as it was.
    return accountId | (accountType << 52) | (universe << 56);
}

} // namespace Zentrel::Steam
