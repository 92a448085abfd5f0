// A small conversation sheet with two speakers and the conversations the tests run,
// and the pictures and font a conversation loads, written by the data kit.
#pragma once

#include "game/conversation/ConversationTextBubble.h"
#include "tests/game/frontend/FrontEndFixtures.h"
#include "tools/datakit/TextSheetWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace npc_test
{

// One row of the conversation sheet.
struct Row
{
    Row(std::string key, std::string text, std::string left = {}, std::string right = {},
        std::string autoProgress = {}, std::string refusal = {})
        : key(std::move(key)), text(std::move(text)), left(std::move(left)), right(std::move(right)),
          autoProgress(std::move(autoProgress)), refusal(std::move(refusal))
    {
    }
    std::string key;
    std::string text;
    std::string left;
    std::string right;
    std::string autoProgress;
    std::string refusal;
};

// Two speakers, Orla (one picture per emotion) and Bram (three layers, right side),
// and the conversations the tests run.
inline std::vector<Row> sampleRows()
{
    return {
        {"possibleName0", "", "Orla"},
        {"possibleName1", "", "Bram"},
        {"possibleEmotion0", "", "happy"},
        {"possibleEmotion1", "", "sad"},
        // Same speaker twice, an emotion change, another speaker, no speaker.
        {"talk0", "Hello there", "Orla"},
        {"talk1", "Still me", "Orla"},
        {"talk2", "Now I am sad", "Orla_sad"},
        {"talk3", "My turn", "", "Bram"},
        {"talk4", "Nobody speaks"},
        // Three answers on line 1.
        {"ask0", "Listen", "Orla"},
        {"ask1", "Which one?", "Orla", "Option"},
        {"askOption0", "First", "askFirst"},
        {"askOption1", "Second", "askSecond"},
        {"askOption2", "Third", "askThird"},
        {"askFirst0", "You took the first", "Orla"},
        {"askSecond0", "The second", "Orla"},
        {"askThird0", "The third", "Orla"},
        // A question still typing when its answers have opened.
        {"slow0", "A question long enough to be typing still when its answers are open?", "Orla", "Option"},
        {"slowOption0", "Yes", "askFirst"},
        {"slowOption1", "No", "buyNo"},
        // Two answers; one costs 5 gems and refuses to "buyPoor".
        {"buy0", "Five gems?", "Orla", "Option"},
        {"buyOption0", "Pay", "buyPaid"},
        {"buyOption1", "Leave", "buyNo"},
        {"buyPaid0", "Thanks", "5", "buyPoor"},
        {"buyPoor0", "Come back richer", "Orla"},
        {"buyNo0", "Bye then", "Orla"},
        // Five small food for 75 gems.
        {"trade0", "Food for gems?", "Orla", "Option"},
        {"tradeOption0", "Deal", "tradeDone"},
        {"tradeOption1", "No", "buyNo"},
        {"tradeDone0", "A fine meal", "-3", "", "", "tradeRefused"},
        {"tradeRefused0", "Not enough food", "Orla"},
        // Two plain lines, then a question on line 2.
        {"skip0", "One", "Orla"},
        {"skip1", "Two", "Orla"},
        {"skip2", "Three?", "Orla", "Option"},
        {"skipOption0", "Yes", "buyNo"},
        {"skipOption1", "No", "buyNo"},
        // A line that moves on by itself after half a second.
        {"auto0", "Wait", "Orla", "", "0.5"},
        {"auto1", "Done", "Orla"},
        // Branches the manager treats specially.
        {"gate0", "Open the gate?", "Orla", "Option"},
        {"gateOption0", "Yes", "royalGateKeyYes"},
        {"gateOption1", "No", "buyNo"},
        {"royalGateKeyYes0", "The key turns", "Orla"},
        {"saver0", "Save?", "Orla", "Option"},
        {"saverOption0", "Yes", "saveManTest"},
        {"saverOption1", "No", "buyNo"},
        {"saveManTest0", "Saving", "Orla"},
        // Marked for options without any option rows.
        {"stuck0", "Nothing to choose", "Orla", "Option"},
        // The "_pc" row overrides the plain one.
        {"pc0", "Plain text", "Orla"},
        {"pc0_pc", "Desktop text", "Orla"},
    };
}

inline std::vector<uint8_t> conversationSheet(const std::vector<Row>& rows)
{
    datakit::TextSheetSource source;
    source.columns = {"English", "leftCharacter", "rightCharacter", "auto progress time", "suppress name prefix"};
    for (const Row& row : rows)
        source.rows.push_back({row.key, {row.text, row.left, row.right, row.autoProgress, row.refusal}});
    return datakit::writeTextSheet(source);
}

// The pictures and font a conversation loads: bubbles 800 x 200, options 600 x 120,
// Orla 300 x 500 per emotion, Bram three layers of 400 x 600.
inline void writeConversationFiles(const frontend_test::ResourceFiles& files)
{
    files.image("textbox_main.image", 800, 200, 400, 100);
    files.image("textbox_option.image", 600, 120, 300, 60);
    files.image("textbox_arrow.image", 40, 40, 20, 20);
    files.image("advance_arrow.image", 40, 40, 20, 20);
    files.image("Orla.image", 300, 500, 150, 250);
    files.image("Orla_sad.image", 300, 500, 150, 250);
    for (int layer = 1; layer <= 3; ++layer)
        files.image("Bram_LYR" + std::to_string(layer) + ".image", 400, 600, 200, 300);
    files.font(ConversationTextBubble::kFontName, 20);
}

} // namespace npc_test
