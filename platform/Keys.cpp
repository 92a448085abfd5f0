/*
 * Maps SDL scan codes to the engine's key ids and key names through one fixed table, from which
 * three lookup arrays are built once, on first use. keyIdFromScancode, scancodeFromKeyId and
 * keyName read only these arrays and answer kNoKey, -1 or null for values out of range or absent
 * from the table.
 */
#include "platform/Keys.h"

#include <SDL_scancode.h>
#include <array>

namespace platform
{
namespace
{

struct KeyEntry
{
    // An SDL_Scancode value kept as int; it must be below SDL_NUM_SCANCODES, as it indexes
    // byScancode directly.
    int scancode;
    // Must be below kKeyIdCount, since the constructor indexes the per-key arrays with it
    // unchecked; several scan codes may share one id.
    uint32_t keyId;
    // Null for an entry that only adds another scan code to an id already named by an earlier
    // entry.
    const char* name;
};

// SDL scan code, key id, name.
constexpr KeyEntry kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, "Escape"},
    {SDL_SCANCODE_1, 0x02, "1"},
    {SDL_SCANCODE_2, 0x03, "2"},
    {SDL_SCANCODE_3, 0x04, "3"},
    {SDL_SCANCODE_4, 0x05, "4"},
    {SDL_SCANCODE_5, 0x06, "5"},
    {SDL_SCANCODE_6, 0x07, "6"},
    {SDL_SCANCODE_7, 0x08, "7"},
    {SDL_SCANCODE_8, 0x09, "8"},
    {SDL_SCANCODE_9, 0x0A, "9"},
    {SDL_SCANCODE_0, 0x0B, "0"},
    {SDL_SCANCODE_MINUS, 0x0C, "Minus"},
    {SDL_SCANCODE_EQUALS, 0x0D, "Equals"},
    {SDL_SCANCODE_BACKSPACE, 0x0E, "Backspace"},
    {SDL_SCANCODE_TAB, 0x0F, "Tab"},
    {SDL_SCANCODE_Q, 0x10, "Q"},
    {SDL_SCANCODE_W, 0x11, "W"},
    {SDL_SCANCODE_E, 0x12, "E"},
    {SDL_SCANCODE_R, 0x13, "R"},
    {SDL_SCANCODE_T, 0x14, "T"},
    {SDL_SCANCODE_Y, 0x15, "Y"},
    {SDL_SCANCODE_U, 0x16, "U"},
    {SDL_SCANCODE_I, 0x17, "I"},
    {SDL_SCANCODE_O, 0x18, "O"},
    {SDL_SCANCODE_P, 0x19, "P"},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, "LeftBracket"},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, "RightBracket"},
    {SDL_SCANCODE_RETURN, 0x1C, "Enter"},
    {SDL_SCANCODE_LCTRL, 0x1D, "LeftCtrl"},
    {SDL_SCANCODE_A, 0x1E, "A"},
    {SDL_SCANCODE_S, 0x1F, "S"},
    {SDL_SCANCODE_D, 0x20, "D"},
    {SDL_SCANCODE_F, 0x21, "F"},
    {SDL_SCANCODE_G, 0x22, "G"},
    {SDL_SCANCODE_H, 0x23, "H"},
    {SDL_SCANCODE_J, 0x24, "J"},
    {SDL_SCANCODE_K, 0x25, "K"},
    {SDL_SCANCODE_L, 0x26, "L"},
    {SDL_SCANCODE_SEMICOLON, 0x27, "Semicolon"},
    {SDL_SCANCODE_APOSTROPHE, 0x28, "Apostrophe"},
    {SDL_SCANCODE_GRAVE, 0x29, "Grave"},
    {SDL_SCANCODE_LSHIFT, 0x2A, "LeftShift"},
    {SDL_SCANCODE_BACKSLASH, 0x2B, "Backslash"},
    {SDL_SCANCODE_NONUSHASH, 0x2B, nullptr}, // the same key on ISO boards
    {SDL_SCANCODE_Z, 0x2C, "Z"},
    {SDL_SCANCODE_X, 0x2D, "X"},
    {SDL_SCANCODE_C, 0x2E, "C"},
    {SDL_SCANCODE_V, 0x2F, "V"},
    {SDL_SCANCODE_B, 0x30, "B"},
    {SDL_SCANCODE_N, 0x31, "N"},
    {SDL_SCANCODE_M, 0x32, "M"},
    {SDL_SCANCODE_COMMA, 0x33, "Comma"},
    {SDL_SCANCODE_PERIOD, 0x34, "Period"},
    {SDL_SCANCODE_SLASH, 0x35, "Slash"},
    {SDL_SCANCODE_RSHIFT, 0x36, "RightShift"},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, "NumMultiply"},
    {SDL_SCANCODE_LALT, 0x38, "LeftAlt"},
    {SDL_SCANCODE_SPACE, 0x39, "Space"},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, "CapsLock"},
    {SDL_SCANCODE_F1, 0x3B, "F1"},
    {SDL_SCANCODE_F2, 0x3C, "F2"},
    {SDL_SCANCODE_F3, 0x3D, "F3"},
    {SDL_SCANCODE_F4, 0x3E, "F4"},
    {SDL_SCANCODE_F5, 0x3F, "F5"},
    {SDL_SCANCODE_F6, 0x40, "F6"},
    {SDL_SCANCODE_F7, 0x41, "F7"},
    {SDL_SCANCODE_F8, 0x42, "F8"},
    {SDL_SCANCODE_F9, 0x43, "F9"},
    {SDL_SCANCODE_F10, 0x44, "F10"},
    {SDL_SCANCODE_PAUSE, 0x45, "Pause"},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, "ScrollLock"},
    {SDL_SCANCODE_KP_7, 0x47, "Num7"},
    {SDL_SCANCODE_KP_8, 0x48, "Num8"},
    {SDL_SCANCODE_KP_9, 0x49, "Num9"},
    {SDL_SCANCODE_KP_MINUS, 0x4A, "NumMinus"},
    {SDL_SCANCODE_KP_4, 0x4B, "Num4"},
    {SDL_SCANCODE_KP_5, 0x4C, "Num5"},
    {SDL_SCANCODE_KP_6, 0x4D, "Num6"},
    {SDL_SCANCODE_KP_PLUS, 0x4E, "NumPlus"},
    {SDL_SCANCODE_KP_1, 0x4F, "Num1"},
    {SDL_SCANCODE_KP_2, 0x50, "Num2"},
    {SDL_SCANCODE_KP_3, 0x51, "Num3"},
    {SDL_SCANCODE_KP_0, 0x52, "Num0"},
    {SDL_SCANCODE_KP_PERIOD, 0x53, "NumPeriod"},
    {SDL_SCANCODE_SYSREQ, 0x54, "SysReq"},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, "Oem102"},
    {SDL_SCANCODE_F11, 0x57, "F11"},
    {SDL_SCANCODE_F12, 0x58, "F12"},
    {SDL_SCANCODE_KP_EQUALS, 0x59, "NumEquals"},
    {SDL_SCANCODE_F13, 0x64, "F13"},
    {SDL_SCANCODE_F14, 0x65, "F14"},
    {SDL_SCANCODE_F15, 0x66, "F15"},
    {SDL_SCANCODE_F16, 0x67, "F16"},
    {SDL_SCANCODE_F17, 0x68, "F17"},
    {SDL_SCANCODE_F18, 0x69, "F18"},
    {SDL_SCANCODE_F19, 0x6A, "F19"},
    {SDL_SCANCODE_F20, 0x6B, "F20"},
    {SDL_SCANCODE_F21, 0x6C, "F21"},
    {SDL_SCANCODE_F22, 0x6D, "F22"},
    {SDL_SCANCODE_F23, 0x6E, "F23"},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70, "Kana"},
    {SDL_SCANCODE_INTERNATIONAL1, 0x73, "Ro"},
    {SDL_SCANCODE_F24, 0x76, "F24"},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79, "Convert"},
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B, "NoConvert"},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D, "Yen"},
    {SDL_SCANCODE_KP_COMMA, 0x7E, "NumComma"},
    // Keys sent with the extended prefix.
    {SDL_SCANCODE_AUDIOPREV, 0x110, "PrevTrack"},
    {SDL_SCANCODE_AUDIONEXT, 0x119, "NextTrack"},
    {SDL_SCANCODE_KP_ENTER, 0x11C, "NumEnter"},
    {SDL_SCANCODE_RCTRL, 0x11D, "RightCtrl"},
    {SDL_SCANCODE_MUTE, 0x120, "Mute"},
    {SDL_SCANCODE_AUDIOMUTE, 0x120, nullptr},
    {SDL_SCANCODE_AUDIOPLAY, 0x122, "PlayPause"},
    {SDL_SCANCODE_AUDIOSTOP, 0x124, "MediaStop"},
    {SDL_SCANCODE_VOLUMEDOWN, 0x12E, "VolumeDown"},
    {SDL_SCANCODE_VOLUMEUP, 0x130, "VolumeUp"},
    {SDL_SCANCODE_KP_DIVIDE, 0x135, "NumDivide"},
    {SDL_SCANCODE_PRINTSCREEN, 0x137, "PrintScreen"},
    {SDL_SCANCODE_RALT, 0x138, "RightAlt"},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x145, "NumLock"},
    {SDL_SCANCODE_HOME, 0x147, "Home"},
    {SDL_SCANCODE_UP, 0x148, "Up"},
    {SDL_SCANCODE_PAGEUP, 0x149, "PageUp"},
    {SDL_SCANCODE_LEFT, 0x14B, "Left"},
    {SDL_SCANCODE_RIGHT, 0x14D, "Right"},
    {SDL_SCANCODE_END, 0x14F, "End"},
    {SDL_SCANCODE_DOWN, 0x150, "Down"},
    {SDL_SCANCODE_PAGEDOWN, 0x151, "PageDown"},
    {SDL_SCANCODE_INSERT, 0x152, "Insert"},
    {SDL_SCANCODE_DELETE, 0x153, "Delete"},
    {SDL_SCANCODE_LGUI, 0x15B, "LeftWin"},
    {SDL_SCANCODE_RGUI, 0x15C, "RightWin"},
    {SDL_SCANCODE_APPLICATION, 0x15D, "Menu"},
    {SDL_SCANCODE_POWER, 0x15E, "Power"},
    {SDL_SCANCODE_SLEEP, 0x15F, "Sleep"},
};

struct Tables
{
    // For each SDL scan code its key id, kNoKey for codes that are not in the table.
    std::array<uint32_t, SDL_NUM_SCANCODES> byScancode{};
    // For each key id its name; value-initialised to null, so ids that no entry names give null.
    std::array<const char*, kKeyIdCount> names{};
    // For each key id one SDL scan code, -1 when no entry has that id.
    std::array<int, kKeyIdCount> scancodes{};
    Tables()
    {
        byScancode.fill(kNoKey);
        scancodes.fill(-1);
        for (const KeyEntry& entry : kKeys)
        {
            // A later entry for the same scan code would overwrite an earlier one here.
            byScancode[entry.scancode] = entry.keyId;
            // Only the first entry for an id sets its scan code: 0x2B maps back to
            // SDL_SCANCODE_BACKSLASH, not SDL_SCANCODE_NONUSHASH, and 0x120 to SDL_SCANCODE_MUTE,
            // so the reverse lookup gives one definite code.
            if (scancodes[entry.keyId] < 0)
                scancodes[entry.keyId] = entry.scancode;
            // A null name leaves the earlier entry's name in place, so both scan codes of 0x2B
            // report "Backslash".
            if (entry.name)
                names[entry.keyId] = entry.name;
        }
    }
};

const Tables& tables()
{
    // C++ initialises a local static exactly once, even when several threads make the first call
    // together, and each caller sees the finished arrays.
    static const Tables instance;
    return instance;
}

} // namespace

uint32_t keyIdFromScancode(int sdlScancode)
{
    // Negative or too large codes are caught here because they would index outside byScancode.
    if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES)
        return kNoKey;
    return tables().byScancode[sdlScancode];
}

int scancodeFromKeyId(uint32_t keyId)
{
    // Ids in range but absent from kKeys give -1 from the filled array, the same as ids past the
    // end.
    return keyId < kKeyIdCount ? tables().scancodes[keyId] : -1;
}

const char* keyName(uint32_t keyId)
{
    // Null both for ids past the end and for ids without a named entry.
    return keyId < kKeyIdCount ? tables().names[keyId] : nullptr;
}

} // namespace platform
