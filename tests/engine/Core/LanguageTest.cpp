/*
 * Tests language selection. A language code packs up to four ASCII letters into an integer. A
 * locale string maps to a system language, falling back to English for C, POSIX and unknown
 * locales. A Language object keeps a current code, which supported() and request() restrict to the
 * game's list. LocaleEnvironment sets LC_ALL, LC_MESSAGES and LANG for one case and restores them
 * in its destructor, so cases do not leak into each other. The last test works on the program-wide
 * state through static functions.
 */
#include "engine/Core/Language.h"

#include "engine/Core/Environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zentrel;

namespace
{

constexpr uint32_t en = languageCode("en");
constexpr uint32_t fr = languageCode("fr");
constexpr uint32_t es = languageCode("es");
constexpr uint32_t de = languageCode("de");
constexpr uint32_t it = languageCode("it");

// The order of this list matters: when the current language is not listed, its first entry is
// chosen.
const std::vector<uint32_t> kGameLanguages = {en, fr, es, de, it};

// The state the game builds: system language from the locale, then its list.
std::pair<std::string, std::string> gameLanguageFor(const char* locale)
{
    // Follows the game's order of steps: locale, then system language, then the supported list.
    Language language(systemLanguageFor(languageFromLocale(locale)));
    language.supported(kGameLanguages);
    return {language.code(), language.name()};
}

} // namespace

TEST(Language, CodesPackMostSignificantFirst)
{
    // 'e' is 0x65 and 'n' is 0x6E, so the first letter lands in the higher byte.
    EXPECT_EQ(languageCode("en"), 0x656Eu);
    EXPECT_EQ(languageCode("abcd"), 0x61626364u);
    EXPECT_EQ(languageCode(""), 0u);
}

TEST(Language, LocaleToSystemLanguage)
{
    struct Case
    {
        const char* locale;
        const char* code;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "de"}, {"ja_JP", "ja"}, {"FR_fr", "fr"}, {"C", "en"},       {"C.UTF-8", "en"},
        {"POSIX", "en"},       {"", "en"},      {nullptr, "en"}, {"vi_VN", "en"},   {"pt_BR.UTF-8", "pt"},
        {"nb_NO", "en"}, // only "no" is a known system language
    };
    // Only the part before '_' counts, and its letter case is ignored. C, POSIX, empty and unset
    // locales, and locales whose language is not a known system language, all map to English.
    for (const Case& c : cases)
        EXPECT_EQ(systemLanguageFor(languageFromLocale(c.locale)), languageCode(c.code))
            << (c.locale ? c.locale : "(unset)");
}

TEST(Language, SystemLanguageRestrictedToTheGameList)
{
    EXPECT_EQ(gameLanguageFor("de_DE.UTF-8"), std::make_pair(std::string("de"), std::string("German")));
    // ja is a system language but not in the game list, so the first listed language, English, is
    // chosen.
    EXPECT_EQ(gameLanguageFor("ja_JP"), std::make_pair(std::string("en"), std::string("English")));
    EXPECT_EQ(gameLanguageFor("it_IT"), std::make_pair(std::string("it"), std::string("Italian")));
    EXPECT_EQ(gameLanguageFor(nullptr), std::make_pair(std::string("en"), std::string("English")));
}

TEST(Language, StoreLanguageRequests)
{
    Language language(en);
    language.supported(kGameLanguages);
    // A request outside the supported list is ignored, and the current code stays.
    language.request(languageCode("pt"));
    EXPECT_STREQ(language.code(), "en");
    language.request(it);
    EXPECT_STREQ(language.code(), "it");
    EXPECT_STREQ(language.name(), "Italian");
}

TEST(Language, WithoutASupportedListAnyCodeIsTaken)
{
    Language language(de);
    EXPECT_STREQ(language.code(), "de");
    // With no list set, any code is accepted, and a code without a known name gets a generic name
    // built from the code.
    language.request(languageCode("ko"));
    EXPECT_STREQ(language.code(), "ko");
    EXPECT_STREQ(language.name(), "Korean");
    language.request(languageCode("vi"));
    EXPECT_STREQ(language.code(), "vi");
    EXPECT_STREQ(language.name(), "ISO 639-1 vi");
    language.request(languageCode("abcd"));
    EXPECT_STREQ(language.name(), "ISO 639-1 abcd");
}

TEST(Language, SupportedListDropsRepeatsAndKeepsOrder)
{
    Language language(de);
    // Repeats are dropped and the 0 ends the list, so it, which comes after the 0, is left out.
    const uint32_t codes[] = {fr, fr, en, 0, it};
    language.supported(codes);
    ASSERT_EQ(language.supportedList().size(), 2u);
    EXPECT_EQ(language.supportedList()[0], fr);
    EXPECT_EQ(language.supportedList()[1], en);
    EXPECT_STREQ(language.code(), "fr"); // de is not in the list: the first one
    // fr is not in the new list, so the list's first entry, de, is taken.
    language.supported(std::vector<uint32_t>{de});
    EXPECT_STREQ(language.code(), "de");
    EXPECT_STREQ(language.name(), "German");
}

namespace
{

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment
{
public:
    LocaleEnvironment(const char* lcAll, const char* lcMessages, const char* lang)
    {
        // Records whether each variable was set, and its value, before the case changes them.
        for (int i = 0; i < 3; ++i)
            m_had[i] = getEnvironmentVariable(kNames[i], m_saved[i]);
        setEnvironmentVariable("LC_ALL", lcAll);
        setEnvironmentVariable("LC_MESSAGES", lcMessages);
        setEnvironmentVariable("LANG", lang);
    }
    ~LocaleEnvironment()
    {
        // Variables that were unset before are removed again rather than set to empty.
        for (int i = 0; i < 3; ++i)
            setEnvironmentVariable(kNames[i], m_had[i] ? m_saved[i].c_str() : nullptr);
    }

private:
    // The index order here matches m_had and m_saved.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    bool m_had[3] = {};
    std::string m_saved[3];
};

} // namespace

TEST(Language, SystemLanguageFromTheEnvironment)
{
    struct Case
    {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* code;
        const char* name;
    };
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de", "German"},
        {nullptr, nullptr, "ja_JP", "en", "English"}, // Japanese is not a game language
        {nullptr, nullptr, nullptr, "en", "English"},
        {nullptr, nullptr, "C", "en", "English"},
        {"fr_FR.UTF-8", "es_ES", "de_DE", "fr", "French"},
        {"", "es_ES.UTF-8", "de_DE", "es", "Spanish"},  // an empty variable counts as unset
        {nullptr, "it_IT", "de_DE", "it", "Italian"},
        {"C", "it_IT", "de_DE", "en", "English"},        // the first set variable decides
    };
    // The variables take precedence in the order LC_ALL, then LC_MESSAGES, then LANG.
    for (const Case& c : cases)
    {
        // The guard restores the variables at the end of each iteration.
        LocaleEnvironment environment(c.lcAll, c.lcMessages, c.lang);
        Language language; // reads the system language as the program's state does
        language.supported(kGameLanguages);
        EXPECT_STREQ(language.code(), c.code) << (c.lang ? c.lang : "(unset)");
        EXPECT_STREQ(language.name(), c.name);
    }
}

TEST(Language, ProgramStateKeepsItsStrings)
{
    // The program's state: whatever it was built from, the game's list and a
    // store language decide.
    Language::setSupported({en, fr, es, de, it});
    // The pointer is kept to check that later changes write into the same storage.
    const char* code = Language::getCode();
    Language::setLanguage(it);
    EXPECT_STREQ(Language::getCode(), "it");
    EXPECT_STREQ(Language::getName(), "Italian");
    EXPECT_EQ(Language::getCode(), code); // the same storage for the life of the program
    Language::setLanguage(languageCode("pt"));
    // Unlike request(), setting a language that is not listed gives the list's first entry,
    // English, rather than keeping Italian.
    EXPECT_STREQ(Language::getCode(), "en");
    Language::acquire();
    Language::release();
    Language::release(); // an extra release never drops the program's reference
    // The state still answers after the releases.
    EXPECT_STREQ(Language::getName(), "English");
}
