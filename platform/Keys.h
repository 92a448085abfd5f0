// Keyboard key ids: set-1 make codes, with 0x100 added for keys sent with the
// extended prefix (right Ctrl 0x11D, Up 0x148, keypad Enter 0x11C, ...). Num Lock
// is 0x145 and Pause 0x45. The key names are stored in options files, so both
// tables are a file format: keep them stable.
#pragma once

#include <cstdint>

namespace platform
{

inline constexpr uint32_t kKeyIdCount = 512;
inline constexpr uint32_t kNoKey = 0xFFFFFFFF;

// The key id of an SDL scan code, kNoKey for keys without one.
uint32_t keyIdFromScancode(int sdlScancode);

// An SDL scan code that gives the key id, -1 when none does.
int scancodeFromKeyId(uint32_t keyId);

// The name of a key id (a unique word without spaces or '_'), null when the key has none.
const char* keyName(uint32_t keyId);

} // namespace platform
