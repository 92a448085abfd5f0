// One of the file select's three large save-file buttons. It draws its own picture
// and, for a file in use, the last save point's name, a "+" for a New Game Plus file,
// the completion percentage and the play time; an empty slot shows the empty-file
// text. The picture fades in with a sound when the button arrives and out with
// another when it leaves. Its control id is its slot, so a dialog's result for a file
// button is the slot to use.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Ui/Control.h"
#include "engine/Ui/Nodes.h"
#include "engine/text/Layout.h"
#include "engine/text/TextSheet.h"

#include <cstdint>
#include <string>

using TextSheetRef = Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>;

struct FileButtonImages
{
    Zentrel::Ui::ImageSource* normal = nullptr;
    // Shown while the button is highlighted.
    Zentrel::Ui::ImageSource* pressed = nullptr;
    Zentrel::Ui::ImageSource* disabled = nullptr;
};

class FileButton : public Zentrel::Ui::Control
{
public:
    // The picture's alpha moves by this much per drawn frame.
    static constexpr int32_t kFadeStep = 15;
    // Offsets from the button's centre of the texts of a file in use.
    static constexpr float kPointNameX = -500.0f;
    static constexpr float kPlusMarkX = -512.0f;
    static constexpr float kPercentX = 356.0f;
    static constexpr float kTimeX = 540.0f;

    // Disabled, with the slot as its id, at (x, y) under the parent.
    FileButton(Zentrel::Ui::Control* parent, uint32_t slot, float x, float y, const FileButtonImages& images,
               Zentrel::Text::TextSheet* sheet, Zentrel::Text::Font* buttonFont, Zentrel::Text::Font* percentFont,
               Zentrel::Text::Font* timeFont);
    ~FileButton() override;

    // Lays the texts out again from the slot (after a copy into it or an erase of it).
    void refresh();
    // On the normal picture: origin-relative, left and bottom edges inside.
    bool hitTest(float x, float y) override;
    // Once per drawn frame: the fade, the arrival and leaving sounds, the picture and
    // the texts.
    void draw();

    // The fade is armed by the screen: arriving with a countdown of frames before the
    // fade in starts, or leaving with one before the fade out starts.
    void arrive(uint32_t countdown);
    void leave(uint32_t countdown);

    uint32_t getSlot() const { return m_slot; }
    int32_t getAlpha() const { return m_alpha; }
    int32_t getTargetAlpha() const { return m_targetAlpha; }
    bool isArriving() const { return m_arriving != 0; }
    // The picture the button draws now.
    Zentrel::Ui::ImageSource* getShownImage() const;
    const Zentrel::Text::Format& getEmptyText() const { return m_emptyText; }
    const Zentrel::Text::Format& getPointName() const { return m_pointName; }
    const Zentrel::Text::Format& getPlusMark() const { return m_plusMark; }
    const Zentrel::Text::Format& getPercentText() const { return m_percentText; }
    const Zentrel::Text::Format& getTimeText() const { return m_timeText; }
    // Whether the draw shows the "+" of a New Game Plus file in use.
    bool isPlusMarkShown() const;

private:
    Zentrel::Ui::Visible m_drawNode;
    Zentrel::Ui::ImageRef m_normal;
    Zentrel::Ui::ImageRef m_pressed;
    Zentrel::Ui::ImageRef m_disabled;
    uint32_t m_slot;
    int32_t m_alpha = 0;
    int32_t m_targetAlpha = 0;
    uint8_t m_arriving = 0;
    uint32_t m_arriveCountdown = 90;
    uint32_t m_leaveCountdown = 0;
    uint8_t m_arriveSoundPlayed = 0;
    uint8_t m_leaveSoundPlayed = 0;
    Zentrel::Text::Format m_emptyText;
    Zentrel::Text::Format m_pointName;
    Zentrel::Text::Format m_plusMark;
    Zentrel::Text::Format m_percentText;
    Zentrel::Text::Format m_timeText;
    TextSheetRef m_sheet;
    Zentrel::Text::FontRef m_buttonFont;
    Zentrel::Text::FontRef m_percentFont;
    Zentrel::Text::FontRef m_timeFont;
};

// The play time a file shows: "%d:%02d", hours and minutes of 60 frames a second.
std::string formatPlayTime(uint32_t playFrames);
