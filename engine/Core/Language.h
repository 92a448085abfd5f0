// The language the program shows its texts in: a two-letter code ("en") and its
// English name ("English"), which is also the column name of the game's text
// sheets.
//
// Chosen once at start-up from the language requested by the store client or,
// without one, the system's user-interface language, restricted to the languages
// the game supports and falling back to the first of them.
#pragma once

#include "engine/Core/NoCopy.h"
#include "engine/Core/Sync.h"

#include <cstdint>
#include <initializer_list>
#include <span>

namespace Zentrel
{

// A language code packed into a word, its letters from the most significant
// non-zero byte down: "en" is 0x656E.
constexpr uint32_t languageCode(const char* code)
{
    uint32_t packed = 0;
    for (int i = 0; i < 4 && code[i]; ++i)
        packed = packed << 8 | static_cast<unsigned char>(code[i]);
    return packed;
}

// The code from a locale string such as "de_DE.UTF-8": its first two letters,
// lowercased; "C", "POSIX", an empty string or null give "en".
uint32_t languageFromLocale(const char* locale);
// The code the system table gives for a two-letter code: the code itself when it
// is one of the system languages the program knows, else "en".
uint32_t systemLanguageFor(uint32_t code);
// The system's user-interface language: the first set of LC_ALL, LC_MESSAGES and
// LANG, looked up through systemLanguageFor.
uint32_t systemUiLanguage();

class Language : NoCopy, NoMove
{
public:
    // The operations on the program's language state (built on first use from the
    // system language and kept until the program ends).

    // The languages the game supports, in order; the first is the fallback.
    // Repeats are dropped and a 0 ends the list early.
    static void setSupported(std::initializer_list<uint32_t> codes);
    static void setSupported(std::span<const uint32_t> codes);
    // The language wanted (the store's language for the game).
    static void setLanguage(uint32_t code);
    // "en", and its English name "English"; valid for the life of the program.
    static const char* getCode();
    static const char* getName();
    // A reference of the caller's own on the state, dropped again by release();
    // the program's reference keeps the state until exit in any case.
    static void acquire();
    static void release();

    // A language state on its own, starting from the system's language.
    Language();
    // A language state on its own, starting from the given system language.
    explicit Language(uint32_t systemLanguage);
    ~Language();

    void supported(std::span<const uint32_t> codes);
    void request(uint32_t code);
    const char* code() const { return m_code; }
    const char* name() const { return m_name; }
    uint32_t current() const { return m_current; }
    std::span<const uint32_t> supportedList() const { return {m_supported, m_supportedCount}; }

private:
    void apply();

    CriticalSection m_lock; // guards changes of the supported list
    uint32_t m_requested = 0;
    uint32_t m_current = 0;
    char m_code[5] = {};
    char m_name[16] = {};
    uint32_t m_supportedCount = 0;
    uint32_t* m_supported = nullptr;
};

} // namespace Zentrel
