// The texts the island can show, read from the sheets as the build wrote them: every talk
// an NPC script of the island starts and every message it shows, and the talks,
// messages, names and descriptions of the heroine's items, flares and pickups, each in
// all five language columns, with the options and branches a talk leads to. A talk's
// lines fit its box: three lines of the conversation font, an answer one.
#include "engine/render/formats/PictureFiles.h"
#include "engine/text/Font.h"
#include "engine/text/Layout.h"
#include "engine/text/TextSheet.h"
#include "game/conversation/ConversationManager.h"
#include "game/conversation/ConversationTextBubble.h"
#include "game/npc/NpcScript.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/SampleData.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using TalkSheetRef = Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>;

constexpr const char* kTalkSheet = "Conversations.text";
constexpr const char* kGameSheet = "TavessaMoorn.text";

// The built sheet of that name, from whichever volume of the set holds it.
TalkSheetRef builtSheet(const std::string& name)
{
    for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
        if (const Zentrel::FileEntry* entry = sample_test::builtEntry(volume.name, name))
            return TalkSheetRef::adopt(Zentrel::Text::TextSheet::fromBytes(
                name, std::vector<uint8_t>(entry->data, entry->data + entry->length)));
    ADD_FAILURE() << "the built set has no " << name;
    return {};
}

bool isShownText(const char* text)
{
    return text && *text && std::strcmp(text, Zentrel::Text::kStringNotFound) != 0 &&
           std::strcmp(text, Zentrel::Text::kLocalizationNotFound) != 0;
}

// The language columns in which the sheet shows nothing for the key.
std::vector<std::string> columnsWithoutText(const Zentrel::Text::TextSheet& sheet, const std::string& key)
{
    std::vector<std::string> missing;
    for (const sample_data::Language& language : sample_data::kLanguages)
        if (!isShownText(sheet.getString(key.c_str(), language.column)))
            missing.push_back(language.column);
    return missing;
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

// Every row a talk can show, found as the conversation manager goes through it: its
// lines from the first on, the answers of a question line, and the talks that an
// answer, a payment's or a trade's refusal leads to.
class TalkWalk
{
public:
    explicit TalkWalk(const Zentrel::Text::TextSheet& sheet) : m_sheet(sheet)
    {
        for (const char* list : {"possibleName", "possibleEmotion"})
        {
            std::vector<std::string>& names = std::strcmp(list, "possibleName") == 0 ? m_names : m_emotions;
            for (int i = 0; m_sheet.hasKey((list + std::to_string(i)).c_str()); ++i)
                names.push_back(m_sheet.getString((list + std::to_string(i)).c_str(), "leftCharacter"));
        }
    }

    // Walks the talk that starts with the key's first line; a talk or branch with no
    // line to show is kept in missingTalks.
    void walk(const std::string& start, const std::string& from)
    {
        std::deque<std::pair<std::string, int64_t>> queue{{start, 0}};
        while (!queue.empty())
        {
            auto [key, line] = queue.front();
            queue.pop_front();
            const std::string first = key + std::to_string(line);
            if (!m_seenTalks.insert(first).second)
                continue;
            if (!hasRow(first))
                missingTalks.push_back(first + " (from " + from + ")");
            for (; hasRow(key + std::to_string(line)); ++line)
            {
                const std::string row = key + std::to_string(line);
                lines.insert(row);
                for (const char* column : {"leftCharacter", "rightCharacter", "suppress name prefix"})
                    follow(cell(row, column), queue);
                const bool question = std::strstr(cell(row, "leftCharacter"), "Option") != nullptr ||
                                      std::strstr(cell(row, "rightCharacter"), "Option") != nullptr;
                for (int option = 0; question && hasRow(key + "Option" + std::to_string(option)); ++option)
                {
                    const std::string answer = key + "Option" + std::to_string(option);
                    answers.insert(answer);
                    for (const char* column : {"leftCharacter", "rightCharacter"})
                        follow(cell(answer, column), queue);
                }
            }
        }
    }

    // Whether the walk came to the first line of the talk.
    bool reached(const std::string& talk) const { return m_seenTalks.count(talk + "0") != 0; }

    std::set<std::string> lines;
    std::set<std::string> answers;
    std::vector<std::string> missingTalks;

private:
    bool hasRow(const std::string& key) const
    {
        return m_sheet.hasKey(key.c_str()) || m_sheet.hasKey((key + "_pc").c_str());
    }

    const char* cell(const std::string& row, const char* column) const
    {
        const std::string pc = row + "_pc";
        return m_sheet.getString(m_sheet.hasKey(pc.c_str()) ? pc.c_str() : row.c_str(), column);
    }

    bool isSpeaker(const std::string& text) const
    {
        for (const std::string& name : m_names)
        {
            if (text == name)
                return true;
            for (const std::string& emotion : m_emotions)
                if (text == name + "_" + emotion)
                    return true;
        }
        return false;
    }

    // A cell that is no speaker, no question marker and no payment code names a branch:
    // a talk from its first line, or from the line its trailing number gives.
    void follow(const char* text, std::deque<std::pair<std::string, int64_t>>& queue) const
    {
        if (!isShownText(text) || isSpeaker(text) || std::strcmp(text, "Option") == 0)
            return;
        const char* digits = text[0] == '-' ? text + 1 : text;
        if (*digits && std::strspn(digits, "0123456789") == std::strlen(digits))
            return;
        std::string key = text;
        const std::optional<int32_t> line = ConversationManager::parseTrailingNumber(key);
        if (line)
            key.erase(key.find_last_not_of("0123456789") + 1);
        queue.emplace_back(key, line.value_or(0));
    }

    const Zentrel::Text::TextSheet& m_sheet;
    std::vector<std::string> m_names;
    std::vector<std::string> m_emotions;
    std::set<std::string> m_seenTalks;
};

// Every row the walk reached has its text in each language column.
void expectEveryRowInEveryColumn(const Zentrel::Text::TextSheet& sheet, const TalkWalk& walk)
{
    for (const std::string& talk : walk.missingTalks)
        ADD_FAILURE() << "the talk " << talk << " has no line";
    for (const std::set<std::string>* rows : {&walk.lines, &walk.answers})
        for (const std::string& row : *rows)
        {
            const std::vector<std::string> missing = columnsWithoutText(sheet, row);
            EXPECT_TRUE(missing.empty()) << row << " has no text in " << joined(missing);
        }
}

// The talks the heroine's own items and pickups start, as the game names them: the four
// special pickups' lines and the pirate flare's question and its refusal.
std::vector<std::string> heroineTalks()
{
    std::vector<std::string> talks(Tavessa::kSpecialPickupTalks.begin(), Tavessa::kSpecialPickupTalks.end());
    talks.insert(talks.end(), {Player::kFlareTalk, Player::kNoFlareTalk});
    return talks;
}

// The talk (step 5) and message (step 6) keys of the island's NPC scripts, each with
// its script's name.
struct ScriptText
{
    std::string script;
    uint8_t step;
    std::string key;
};

std::vector<ScriptText> islandScriptTexts()
{
    std::vector<ScriptText> texts;
    for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
        for (const sample_data::SampleFile& file : volume.files)
        {
            if (file.name.size() < 5 || file.name.compare(file.name.size() - 5, 5, ".kxnb") != 0)
                continue;
            const Zentrel::FileEntry* entry = sample_test::builtEntry(volume.name, file.name);
            if (!entry)
            {
                ADD_FAILURE() << "the built " << volume.name << " has no " << file.name;
                continue;
            }
            for (const auto& routine : NpcScript::readRoutines(entry->data, entry->length, file.name))
                for (const NPC_Step* step = routine->getFirstStep(); step; step = step->next)
                    if (step->getText() && (step->id == NPC_Routine::kConversationStep || step->id == 6))
                        texts.push_back({file.name, step->id, step->getText()});
        }
    return texts;
}

} // namespace

TEST(SampleTalkTexts, EveryTalkAndMessageTheIslandsScriptsNameIsInEveryLanguageColumn)
{
    const TalkSheetRef talks = builtSheet(kTalkSheet);
    const TalkSheetRef game = builtSheet(kGameSheet);
    ASSERT_TRUE(talks && game);
    TalkWalk walk(*talks.get());
    std::set<std::string> scripts;
    size_t conversations = 0;
    for (const ScriptText& text : islandScriptTexts())
    {
        scripts.insert(text.script);
        if (text.step == NPC_Routine::kConversationStep)
        {
            ++conversations;
            walk.walk(text.key, text.script);
            continue;
        }
        const std::vector<std::string> missing = columnsWithoutText(*game.get(), text.key);
        EXPECT_TRUE(missing.empty()) << text.script << "'s message " << text.key << " has no text in "
                                     << joined(missing);
    }
    EXPECT_GE(scripts.size(), 12u);
    EXPECT_GE(conversations, 20u);
    // The answers lead on: the save room's innkeeper's question to its branches.
    EXPECT_GT(walk.answers.size(), 4u);
    expectEveryRowInEveryColumn(*talks.get(), walk);
}

TEST(SampleTalkTexts, TheHeroinesItemsFlaresAndPickupsNameTextsInEveryLanguageColumn)
{
    const TalkSheetRef talks = builtSheet(kTalkSheet);
    const TalkSheetRef game = builtSheet(kGameSheet);
    const TalkSheetRef items = builtSheet(InventoryManager::kSheetName);
    const TalkSheetRef shop = builtSheet("ShopText.text");
    ASSERT_TRUE(talks && game && items && shop);

    TalkWalk walk(*talks.get());
    for (const std::string& talk : heroineTalks())
        walk.walk(talk, "the heroine");
    // The flare's question offers the branch whose key sets her off.
    EXPECT_TRUE(walk.reached("pirateFlareYes"));
    // Each item's name and description on the items page, and the talk of its pickup.
    for (int32_t id = 0; id < kInventoryItemCount; ++id)
    {
        const std::string name = InventoryManager::getItemKey(id);
        const std::string description = items->getString(name.c_str(), "Decription");
        for (const std::string& key : {name, description})
        {
            const std::vector<std::string> missing = columnsWithoutText(*items.get(), key);
            EXPECT_TRUE(missing.empty()) << "item " << id << ": " << key << " has no text in " << joined(missing);
        }
        walk.walk(items->getString(name.c_str(), "PickupSequence"), name);
    }
    expectEveryRowInEveryColumn(*talks.get(), walk);

    // The HUD's item messages, the puzzle pieces' names, the sub-screen's page titles,
    // and the shop's flare rows.
    const std::pair<const Zentrel::Text::TextSheet*, std::vector<const char*>> keys[] = {
        {game.get(),
         {"used_key", "playerUsed", "playerFound", "backpackFull", "playerGave", "cant_use_flares", "EmptyPuzzle",
          "LionPuzzle", "BirdPuzzle", "FishPuzzle", "GatorPuzzle", "HippoPuzzle", "inventory", "key_items", "map"}},
        {shop.get(), {"Shop_Pirate_Flare", "Shop_Pirate_Flare_Desc", "Shop_Pirate_Flare_x3", "Shop_Bulk_Buy"}},
    };
    for (const auto& [sheet, sheetKeys] : keys)
        for (const char* key : sheetKeys)
        {
            const std::vector<std::string> missing = columnsWithoutText(*sheet, key);
            EXPECT_TRUE(missing.empty()) << key << " has no text in " << joined(missing);
        }
}

TEST(SampleTalkTexts, EachSpecialPickupsDisplayIsARunWideClip)
{
    // The picture over her head for each special pickup kind: from the run-wide volume,
    // since a heart squid, the lamp, a cursed bat's cloud or a heart container can be
    // taken in any room.
    const struct
    {
        const char* file;
        const char* clip;
    } displays[] = {
        {"Heart_Squid.anim", "Heart_Squid"},
        {"Lamp.anim", "Lamp"},
        {"Treasure.anim", "48"},
        {"Treasure.anim", "HeartContainer"},
    };
    for (const auto& display : displays)
    {
        const Zentrel::FileEntry* entry = sample_test::builtEntry(sample_test::kGlobalVolume, display.file);
        if (!entry)
        {
            ADD_FAILURE() << display.file << " is not in " << sample_test::kGlobalVolume;
            continue;
        }
        const Zentrel::Render::AnimFile anim = Zentrel::Render::AnimFile::parse(entry->data, entry->length, display.file);
        EXPECT_GE(anim.findClip(display.clip), 0) << display.file << " has no clip " << display.clip;
    }
}

TEST(SampleTalkTexts, TheHeroinesAndTheScriptsTalksFitTheirBoxesInEveryLanguage)
{
    const TalkSheetRef talks = builtSheet(kTalkSheet);
    const Zentrel::FileEntry* fontEntry =
        sample_test::builtEntry(sample_test::kGlobalVolume, ConversationTextBubble::kFontName);
    ASSERT_TRUE(talks && fontEntry);
    Zentrel::Text::Font* font = Zentrel::Text::Font::fromBytes(
        ConversationTextBubble::kFontName,
        std::vector<uint8_t>(fontEntry->data, fontEntry->data + fontEntry->length));
    TalkWalk walk(*talks.get());
    for (const std::string& talk : heroineTalks())
        walk.walk(talk, "the heroine");
    for (const ScriptText& text : islandScriptTexts())
        if (text.step == NPC_Routine::kConversationStep)
            walk.walk(text.key, text.script);
    // A line takes one page of the box; an answer one line of its own box.
    const std::pair<const std::set<std::string>*, uint32_t> boxes[] = {
        {&walk.lines, ConversationTextBubble::kLinesPerPage}, {&walk.answers, 1u}};
    for (const auto& [rows, most] : boxes)
        for (const std::string& row : *rows)
            for (const sample_data::Language& language : sample_data::kLanguages)
            {
                const char* text = talks->getString(row.c_str(), language.column);
                Zentrel::Text::Format format;
                Zentrel::Text::layoutText(text, -1, -1, font, 0, ConversationTextBubble::kLineWidth, 0, 0, format);
                EXPECT_LE(format.getLineCount(), most) << row << " in " << language.column << ": " << text;
            }
    font->release();
}
