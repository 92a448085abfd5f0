/*
 * Picks the language the program shows its texts in and keeps it in one shared Language object. A
 * Language starts from a requested code, by default the system one read from LC_ALL, LC_MESSAGES
 * or LANG. apply() keeps that code when the supported list is empty or contains it, else takes the
 * list's first entry, then rebuilds the code string and English name. The static functions reach
 * the shared object through g_language, whose own reference keeps it alive from first use to exit.
 */
#include "engine/Core/Language.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/DataStack.h"
#include "engine/Core/Environment.h"
#include "engine/Core/Lifetime.h"

#include <cstring>

namespace Zentrel
{

namespace
{

// The system languages the program knows, searched in this order.
constexpr uint32_t kSystemLanguages[] = {
    languageCode("en"), languageCode("ja"), languageCode("de"), languageCode("fr"), languageCode("es"),
    languageCode("it"), languageCode("ko"), languageCode("zh"), languageCode("pt"), languageCode("pl"),
    languageCode("ru"), languageCode("sv"), languageCode("tr"), languageCode("no"), languageCode("nl"),
    languageCode("fi"), languageCode("da"),
};

struct LanguageName
{
    const char* code;
    const char* name;
};

constexpr LanguageName kNames[] = {
    {"bg", "Bulgarian"}, {"zh", "Chinese"}, {"cs", "Czech"},     {"da", "Danish"},     {"nl", "Dutch"},
    {"en", "English"},   {"fi", "Finnish"}, {"fr", "French"},    {"de", "German"},     {"el", "Greek"},
    {"hu", "Hungarian"}, {"it", "Italian"}, {"ja", "Japanese"},  {"ko", "Korean"},     {"no", "Norwegian"},
    {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"}, {"ru", "Russian"},  {"es", "Spanish"},
    {"sv", "Swedish"},   {"th", "Thai"},    {"tr", "Turkish"},   {"uk", "Ukrainian"},
};

constexpr uint32_t kEnglish = languageCode("en");

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool isLetter(char c)
{
    c = lower(c);
    return c >= 'a' && c <= 'z';
}

} // namespace

// For "de_DE.UTF-8" the first two letters give languageCode("de"), 0x6465. "DE_de" gives the same
// code, since both letters are lowercased.
uint32_t languageFromLocale(const char* locale)
{
    if (!locale || !isLetter(locale[0]) || !isLetter(locale[1]))
        return kEnglish; // unset, empty, "C", "C.UTF-8" and the like
    // POSIX starts with two letters, so the letter test alone would turn it into "po".
    if (std::strncmp(locale, "POSIX", 5) == 0)
        return kEnglish;
    const char letters[3] = {lower(locale[0]), lower(locale[1]), 0};
    return languageCode(letters);
}

// A code missing from kSystemLanguages becomes "en" even if kNames lists it, e.g. "bg".
uint32_t systemLanguageFor(uint32_t code)
{
    for (uint32_t known : kSystemLanguages)
    {
        if (known == code)
            return code;
    }
    return kEnglish;
}

uint32_t systemUiLanguage()
{
    // The first of the locale variables that is set and not empty decides.
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        // A set variable such as LC_ALL=C still decides (as "en"); the later variables are then
        // not read.
        if (getEnvironmentVariable(name, locale) && !locale.empty())
            return systemLanguageFor(languageFromLocale(locale.c_str()));
    }
    return kEnglish;
}

Language::Language() : Language(systemUiLanguage())
{
}

Language::Language(uint32_t systemLanguage)
{
    // A zero code would have no letters, so English is taken instead.
    m_requested = systemLanguage ? systemLanguage : kEnglish;
    apply();
}

Language::~Language()
{
    taggedFree(m_supported);
}

void Language::apply()
{
    uint32_t chosen = m_requested;
    // With no supported list, any requested code is kept as it is.
    if (m_supportedCount)
    {
        bool found = false;
        for (uint32_t i = 0; i < m_supportedCount && !found; ++i)
            found = m_supported[i] == chosen;
        if (!found)
            chosen = m_supported[0];
    }
    if (chosen == m_current)
        return;
    m_current = chosen;

    // The code string: the non-zero bytes from the most significant down.
    size_t length = 0;
    // For 0x656E the shifts 24 and 16 read zero bytes and are skipped, then 8 and 0 give 'e' and
    // 'n', so m_code becomes "en".
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        char c = char((chosen >> shift) & 0xFF);
        if (c)
            m_code[length++] = c;
    }
    m_code[length] = 0;

    for (const LanguageName& entry : kNames)
    {
        if (languageCode(entry.code) == chosen)
        {
            std::strcpy(m_name, entry.name);
            return;
        }
    }
    // A code without a kNames entry, e.g. "hr", is named "ISO 639-1 hr".
    std::strcpy(m_name, "ISO 639-1 ");
    std::strcat(m_name, m_code);
}

void Language::request(uint32_t code)
{
    m_requested = code;
    apply();
}

void Language::supported(std::span<const uint32_t> codes)
{
    // Gathered on the scratch stack, then copied into an array of the exact size.
    size_t room = DataStack::getAvailable(alignof(uint32_t)) / sizeof(uint32_t);
    ScratchArray<uint32_t> gathered(room);
    size_t count = 0;
    // For {de, en, de, 0, fr} the loop keeps de and en: the repeat is skipped and the 0 stops it
    // before fr.
    for (size_t i = 0; i < codes.size() && codes[i] != 0 && count < room; ++i)
    {
        bool repeat = false;
        for (size_t j = 0; j < count && !repeat; ++j)
            repeat = gathered[j] == codes[i];
        if (!repeat)
            gathered[count++] = codes[i];
    }
    uint32_t* list = nullptr;
    if (count)
    {
        list = static_cast<uint32_t*>(taggedAlloc(count * sizeof(uint32_t), "Language"));
        std::memcpy(list, gathered.data(), count * sizeof(uint32_t));
    }
    {
        CriticalSectionLock lock(m_lock);
        taggedFree(m_supported);
        m_supported = list;
        m_supportedCount = uint32_t(count);
    }
    // Re-resolves the current language against the new list, falling back to its first entry.
    apply();
}

namespace
{

// Built on first use, kept until the program ends.
SingularResourceRef<Language, 1> g_language;

using LanguageRef = SingularResourceRef<Language, 1>::Ref;

} // namespace

void Language::setSupported(std::span<const uint32_t> codes)
{
    // The Ref builds the shared object from the system language on first use and drops its count
    // when the call ends.
    LanguageRef language(g_language);
    language->supported(codes);
}

void Language::setSupported(std::initializer_list<uint32_t> codes)
{
    setSupported(std::span<const uint32_t>(codes.begin(), codes.size()));
}

void Language::setLanguage(uint32_t code)
{
    LanguageRef language(g_language);
    language->request(code);
}

const char* Language::getCode()
{
    LanguageRef language(g_language);
    // The pointer is into the shared object's buffer; a later change of language rewrites it in
    // place.
    return language->code();
}

const char* Language::getName()
{
    LanguageRef language(g_language);
    return language->name();
}

void Language::acquire()
{
    g_language.acquire();
}

void Language::release()
{
    // Never the program's own reference: the returned strings must stay valid.
    if (g_language.refCount() > 1)
        g_language.release();
}

} // namespace Zentrel
