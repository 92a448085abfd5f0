/*
 * Keeps the three loaded sheets behind one global pointer and looks up keys in them. The key and
 * the language name are both hashed case-insensitively before the sheet lookup. getString and
 * getPcString raise while nothing is loaded, and getDesktopString returns "" instead.
 */
#include "game/app/Text.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "engine/Core/Language.h"
#include "engine/text/TextSheet.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace
{

std::unique_ptr<Text::Sheets> g_sheets;

const char* lookUp(const Text::SheetRef& sheet, const char* key)
{
    return sheet.get()->getStringByHash(Zentrel::hashStringNoCase(key),
                                        Zentrel::hashStringNoCase(Zentrel::Language::getName()));
}

Text::Sheets& sheets()
{
    if (!g_sheets)
        Zentrel::throwException("Text::load has not run: the game's text sheets are not loaded");
    return *g_sheets;
}

} // namespace

namespace Text
{

void SheetRef::load(const char* name)
{
    // Loading before releasing keeps the held sheet when the load raises.
    Zentrel::Text::TextSheet* sheet = Zentrel::Text::TextSheet::load(name);
    release();
    m_sheet = sheet;
}

void SheetRef::release()
{
    if (m_sheet)
        std::exchange(m_sheet, nullptr)->release();
}

void load()
{
    // The sheets are built apart and moved in only after all three loads succeed, so a raise
    // leaves the previous sheets in place.
    auto loaded = std::make_unique<Sheets>();
    loaded->game.load("TavessaMoorn.text");
    loaded->pc.load("pc.text");
    loaded->desktop.load("Desktop.text");
    g_sheets = std::move(loaded);
}

void unload()
{
    g_sheets.reset();
}

bool isLoaded()
{
    return g_sheets != nullptr;
}

const char* getString(const char* key)
{
    return lookUp(sheets().game, key);
}

const char* getPcString(const char* key)
{
    return lookUp(sheets().pc, key);
}

const char* getDesktopString(const char* key)
{
    if (!g_sheets || !g_sheets->desktop.get())
        return "";
    return lookUp(g_sheets->desktop, key);
}

std::string& getLocalizedName(std::string& out, const char* name)
{
    out = Zentrel::Language::getCode();
    out += '_';
    out += name;
    return out;
}

void buildLocalizedName(const char* name, char* out, size_t size)
{
    if (size == 0)
        return;
    // snprintf cuts the text to size - 1 characters and terminates it, so code "en", name
    // "Title.image" and size 8 give "en_Titl".
    std::snprintf(out, size, "%s_%s", Zentrel::Language::getCode(), name);
}

} // namespace Text
