/*
 * Builds and runs the tally screen shown after the credits. RunTally first checks the heart squid
 * achievement against the current slot, then constructs a TallyDialog, whose constructor creates
 * four ConversationText lines in the UI tree and fills them through buildLines, fitLine,
 * formatTime and countMagic. Each line is laid out by setLine and starts typing at once; update,
 * driven each frame by the dialog's process node, holds the result at -1 through the lockout and
 * sets 1 on the first skip after it. The destructor unloads the volumes and restores a 0.5 second
 * transition.
 */
#include "game/frontend/TallyScreen.h"

#include "game/app/Achievements.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Text.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/frontend/EndingScreens.h"
#include "game/sound/Snd.h"
#include "game/widgets/UiResources.h"

#include <cstdio>

namespace
{

// Vertical offset of each line by index: the headline at 340, hearts at 0, magic at -160, time at
// 160.
constexpr float kLineY[TallyDialog::kLineCount] = {340.0f, 0.0f, -160.0f, 160.0f};
constexpr uint32_t kHighlight = 0xFFFF00;

} // namespace

TallyDialog::TallyDialog(AppContext& app)
    : Dialog(app.getProcesses(), app.getVisibleObjects()->getRoot()),
      m_node(app.getProcesses(), Zentrel::makeDelegate<&TallyDialog::update>(this))
{
    for (auto& line : m_lines)
        line = std::make_unique<ConversationText>(getProcess(), app.getUiVisibleObjects()->getRoot());
    buildLines();
}

TallyDialog::~TallyDialog()
{
    UnloadGameVolumes(true);
    Snd::unloadSpecialMusicVolumes(true);
    // Puts back the shorter transition after buildLines raised it to 3 seconds, so later screens
    // fade at the usual speed.
    Transition::setDuration(0.5f);
}

std::string TallyDialog::fitLine(const std::string& text)
{
    if (text.size() <= kLineBytes)
        return text;
    // Example: for 100 bytes where byte 95 continues a two-byte character that starts at byte 94,
    // end backs off to 94 and the result is 94 bytes long.
    size_t end = kLineBytes;
    // Back off to the start of the character that the cut would split.
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string TallyDialog::formatTime(uint32_t frames)
{
    // Sixty frames a second, and hours are not wrapped: 216000 frames give " 01 : 00 : 00".
    const uint32_t seconds = frames / 60;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, " %02u : %02u : %02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
}

int TallyDialog::countMagic(const SaveSlot& slot)
{
    int count = 0;
    for (int id = 2; id <= 60; id += 2)
        count += slot.isCursedBatDefeated(id) ? 1 : 0;
    return count;
}

void TallyDialog::buildLines()
{
    Transition::set(0.1f, 0.1f);
    Transition::setDuration(3.0f);
    Transition::fadeIn();

    const SaveSlot& slot = SaveData::getCurrentSlot();
    auto labelled = [](const char* key, const std::string& value) {
        return fitLine(std::string(Text::getString(key)) + value);
    };
    setLine(fitLine(Text::getString("tallyScreen_HeadLine")).c_str(), 0);
    const int hearts = slot.u8(SaveSlot::HeartSquidsCollected);
    setLine(labelled("tallyScreen_Hearts", " " + std::to_string(hearts) + " / 32").c_str(), 1);
    setLine(labelled("tallyScreen_Magic", " " + std::to_string(countMagic(slot)) + " / 20").c_str(), 2);
    setLine(labelled("tallyScreen_Time", formatTime(Global::getPlayFrames())).c_str(), 3);
}

void TallyDialog::setLine(const char* text, int index)
{
    // Each call reloads the font and rebuilds this index's layout from scratch, so calling it
    // again with the same index replaces the line's text.
    Zentrel::Text::Format& layout = m_layouts[size_t(index)];
    layout.clear();
    const Zentrel::Text::FontRef font = loadFont("FileSelectButton.font");
    Zentrel::Text::FontSet fonts;
    fonts.setStyle(0, font.get(), font.get(), font.get(), font.get(), 0, 0);
    fonts.setStyle(1, font.get(), font.get(), font.get(), font.get(), 0, 1);

    Zentrel::Text::GlyphQueue* queue = Zentrel::Text::GlyphQueue::create();
    Zentrel::Text::MarkupState state;
    queue->appendMarkup(state, fonts, text, -1, -1);
    // Groups of up to three lines; the last group stays.
    while (!queue->isEmpty())
    {
        Zentrel::Text::Format group;
        while (group.getLineCount() < 3 && !queue->isEmpty())
        {
            Zentrel::Text::GlyphLine line;
            queue->takeLine(-1, 2, line);
            group.appendLine(line, 0);
        }
        group.alignLayoutBounds(0);
        layout.assign(group);
    }
    queue->release();

    ConversationText& line = *m_lines[size_t(index)];
    line.setText(layout, 0xFFFFFF, kHighlight);
    line.progress = 0.0f;
    line.speed = kRevealSpeed;
    line.setPosition(0.0f, kLineY[index]);
}

void TallyDialog::update()
{
    if (m_lockFrames > 0)
    {
        --m_lockFrames;
        // The result is forced negative on every lockout frame, so a skip pressed during the
        // lockout is not taken; 180 frames at sixty a second is three seconds.
        setResult(-1);
    }
    else if (GameControls::isSkipPressed())
    {
        setResult(1);
    }
}

int32_t RunTally(AppContext& app)
{
    const SaveSlot& slot = SaveData::getCurrentSlot();
    int squids = 0;
    for (int id = 0; id < 32; ++id)
        squids += slot.isHeartSquidCollected(id) ? 1 : 0;
    if (squids == 32 && slot.u16(SaveSlot::HeartSquidCalls) == 32)
        Achievements::unlock("SquidSavior");

    const AnalyticsScreen analytics("Tally");
    Transition::setDuration(2.0f);
    Transition::fadeIn();
    {
        TallyDialog dialog(app);
        runEndingDialog(app, dialog);
    }
    return 0;
}
