// The game's three text sheets and the lookup of their strings in the current
// language: "TavessaMoorn.text" (the game's strings), "pc.text" (the platform's save
// messages) and "Desktop.text" (the window title and the desktop options).
#pragma once

#include <cstddef>
#include <string>

namespace Zentrel::Text
{
class TextSheet;
}

namespace Text
{

// A counted reference to one loaded sheet.
class SheetRef
{
public:
    SheetRef() = default;
    ~SheetRef() { release(); }
    SheetRef(const SheetRef&) = delete;
    SheetRef& operator=(const SheetRef&) = delete;

    // Loads the sheet in place of the one held; raises when the file is missing or
    // damaged (the one held stays).
    void load(const char* name);
    void release();
    Zentrel::Text::TextSheet* get() const { return m_sheet; }

private:
    Zentrel::Text::TextSheet* m_sheet = nullptr;
};

struct Sheets
{
    SheetRef game;
    SheetRef pc;
    SheetRef desktop;
};

// Loads the three sheets, replacing (and releasing) those loaded before. On failure
// the previous sheets stay.
void load();
// Releases the three sheets.
void unload();
bool isLoaded();

// The key's string in the current language from the game's, the platform's and the
// desktop sheet. A sheet without the key gives "<String not found>";
// getDesktopString gives "" while no sheets are loaded.
const char* getString(const char* key);
const char* getPcString(const char* key);
const char* getDesktopString(const char* key);

// The current language code, "_" and the name ("en_Title.image").
std::string& getLocalizedName(std::string& out, const char* name);
// The same into a buffer of the given size (cut to fit, always terminated).
void buildLocalizedName(const char* name, char* out, size_t size);

} // namespace Text
