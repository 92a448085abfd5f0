// The store's language names and the language codes they select.
#pragma once

#include <cstdint>

namespace Zentrel::Steam
{

// The code of the first row whose store name equals the name, ignoring ASCII case:
// two lower-case letters packed with the first in the high byte ("ko" = 0x6B6F). 0 when
// the name is not in the table.
uint16_t findStoreLanguageCode(const char* storeLanguage);

// The user's id from the store's 64-bit id: the account id in bits 0..31, the account
// type in 52..55 and the universe in 56..63; the 20 instance bits are cleared.
uint64_t userIdFromStoreId(uint64_t storeId);

} // namespace Zentrel::Steam
