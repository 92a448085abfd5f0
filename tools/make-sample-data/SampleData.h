// The sample data set: everything the program opens from start-up through the boot
// logo, the maker's splash, the title screen, the file select (with its new-game
// question), the intro of a new file, the message boxes, the pause menu and the
// game-over and thank-you screens, made from code. It is written as loose resource volumes in one directory
// for ZENTREL_RESOURCE_PATH to name.
//
// SampleData.cpp is the one list of what the set holds: the volumes with their files
// and the text sheets with their keys. Extend it there when a screen needs more.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sample_data
{

using Bytes = std::vector<uint8_t>;

// A tile's side in pixels: in the pictures, and in the units of a level.
inline constexpr int kPixelsPerTile = 16;

struct SampleFile
{
    std::string name;
    std::function<Bytes()> make;
};

struct SampleVolume
{
    std::string name;
    std::vector<SampleFile> files;
};

// The languages of the text sheets: code and column name.
struct Language
{
    const char* code;
    const char* column;
};
inline constexpr Language kLanguages[] = {
    {"en", "English"}, {"fr", "French"}, {"es", "Spanish"}, {"de", "German"}, {"it", "Italian"},
};
inline constexpr size_t kLanguageCount = sizeof kLanguages / sizeof kLanguages[0];

// One row of a language sheet: the key and its text in every language, in the order
// of kLanguages.
struct TextEntry
{
    std::string key;
    std::string text[kLanguageCount];
};

struct TextSheet
{
    std::string name;
    std::vector<TextEntry> rows;
};

// The game's language sheets ("TavessaMoorn.text", "pc.text", "Desktop.text",
// "SaveInfo.text", "Conversations.text"), with every key the screens look up.
const std::vector<TextSheet>& languageSheets();

// The sounds and music tracks with their rows in the mix table "SoundMix.text".
struct MixRow
{
    std::string name; // without ".wave"
    float volume = 1.0f;
    float pitchVariance = 0.0f;
};
const std::vector<MixRow>& soundMix();

// Every volume and its files; generators run only when a file is made.
const std::vector<SampleVolume>& sampleVolumes();

// The listing written beside the volumes ("sample-data.txt"): each volume and its files.
inline constexpr const char* kListingName = "sample-data.txt";

// Writes every volume, then the listing, into the directory (created when missing).
// Raises a Zentrel::Exception when a file cannot be written.
void writeSampleData(const std::string& directory);

} // namespace sample_data
