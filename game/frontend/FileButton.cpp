/*
 * Implements a save-file button for the file menu. refresh lays out its texts from the slot's save
 * data; each draw steps its alpha toward a target that arrive or leave sets once their countdown
 * runs out, playing a slide sound at most once for each direction. The image shown follows the
 * enabled and highlighted state, and the texts are drawn at fixed x offsets from the button's
 * world position, ignoring its rotation and scale.
 */
#include "game/frontend/FileButton.h"

#include "engine/Core/Format.h"
#include "engine/Core/Language.h"
#include "game/app/SaveSlot.h"
#include "game/sound/Snd.h"
#include "game/widgets/UiResources.h"

using Zentrel::Text::Format;
using Zentrel::Ui::Transform;

namespace
{

// Line alignment: centred. Block alignment: left or right edge at the origin,
// vertically centred; or centred both ways.
constexpr int32_t kLinesCentred = 2;
constexpr uint32_t kBlockLeft = 1;
constexpr uint32_t kBlockRight = 2;
constexpr uint32_t kBlockCentred = 0;

void layOut(Format& format, const char* text, Zentrel::Text::Font* font, int32_t width, uint32_t blockAlign)
{
    format.clear();
    Zentrel::Text::layoutText(text, -1, -1, font, 0, width, kLinesCentred, blockAlign, format);
}

// White glyphs over their outline variant in black.
void drawOutlined(const Transform& transform, const Format& format)
{
    Format::draw(transform, format, -1, 0, -1, 0xFFFFFF, 0x000000, 0x000000, 255);
}

} // namespace

// Frames at 60 a second: 216000 is an hour and 3600 a minute. For example 270000 frames gives 1
// hour and 75 minutes mod 60, that is "1:15".
std::string formatPlayTime(uint32_t playFrames)
{
    return Zentrel::format("%d:%02d", int(playFrames / 216000), int(playFrames / 3600 % 60));
}

FileButton::FileButton(Zentrel::Ui::Control* parent, uint32_t slot, float x, float y, const FileButtonImages& images,
                       Zentrel::Text::TextSheet* sheet, Zentrel::Text::Font* buttonFont,
                       Zentrel::Text::Font* percentFont, Zentrel::Text::Font* timeFont)
    : Control(parent), m_drawNode(getVisible(), Zentrel::makeDelegate<&FileButton::draw>(this)),
      m_normal(images.normal), m_pressed(images.pressed), m_disabled(images.disabled), m_slot(slot), m_sheet(sheet),
      m_buttonFont(buttonFont), m_percentFont(percentFont), m_timeFont(timeFont)
{
    // The button starts disabled, and its id is the slot number.
    setPosition(x, y);
    refresh();
    setEnabled(false);
    setId(slot);
}

FileButton::~FileButton() = default;

void FileButton::refresh()
{
    const SaveSlot& file = SaveData::getSlot(int(m_slot));
    // Text wraps at the normal image's width less 20, or never when there is no normal image.
    const int32_t width = m_normal ? int32_t(m_normal->getFloatWidth()) - 20 : -1;
    const char* language = Zentrel::Language::getName();
    // An in-use slot gets its time, percent, save point name and plus mark laid out; an empty slot
    // gets only the empty-file note.
    if (file.isInUse())
    {
        layOut(m_timeText, formatPlayTime(file.getPlayFrames()).c_str(), m_timeFont.get(), width, kBlockRight);
        // For example 42 gives "42%".
        const std::string percent = Zentrel::format("%d%%", file.getCompletionPercent(false));
        layOut(m_percentText, percent.c_str(), m_percentFont.get(), width, kBlockRight);
        layOut(m_pointName, m_sheet->getString(file.getSavePointName(), language), m_buttonFont.get(), width,
               kBlockLeft);
        layOut(m_plusMark, "+", m_buttonFont.get(), width, kBlockRight);
    }
    else
        layOut(m_emptyText, m_sheet->getString("kEmptySaveFile", language), m_buttonFont.get(), width,
               kBlockCentred);
}

void FileButton::arrive(uint32_t countdown)
{
    m_arriving = 1;
    // draw consumes the countdown: arrive(2) decrements on two draws and raises the target on the
    // third.
    m_arriveCountdown = countdown;
}

void FileButton::leave(uint32_t countdown)
{
    m_arriving = 0;
    // leave decrements first and then checks, so leave(2) lowers the target on the second draw and
    // leave(0) on the first.
    m_leaveCountdown = countdown;
}

Zentrel::Ui::ImageSource* FileButton::getShownImage() const
{
    // Disabled takes precedence over highlight.
    if (!isEnabled())
        return m_disabled.get();
    return isHighlighted() ? m_pressed.get() : m_normal.get();
}

bool FileButton::isPlusMarkShown() const
{
    const SaveSlot& file = SaveData::getSlot(int(m_slot));
    return file.isInUse() && file.isPirateMode();
}

void FileButton::draw()
{
    Transform world;
    m_drawNode.getWorldTransform(world);

    // The alpha moves toward its target by kFadeStep on each draw.
    if (m_alpha > m_targetAlpha)
        m_alpha -= kFadeStep;
    else if (m_alpha < m_targetAlpha)
        m_alpha += kFadeStep;

    if (m_arriving)
    {
        if (m_arriveCountdown > 0)
            --m_arriveCountdown;
        else
        {
            if (!m_arriveSoundPlayed)
            {
                Snd::playOnce("menu_portrait_slides_in", 15);
                m_arriveSoundPlayed = 1;
            }
            m_targetAlpha = 255;
        }
    }
    else
    {
        if (m_leaveCountdown > 0)
            --m_leaveCountdown;
        if (m_leaveCountdown == 0)
        {
            if (!m_leaveSoundPlayed)
            {
                Snd::playOnce("menu_portrait_slides_out", 15);
                m_leaveSoundPlayed = 1;
            }
            m_targetAlpha = 0;
        }
    }

    if (Zentrel::Ui::ImageSource* image = getShownImage())
        image->draw(world, 0xFFFFFF, uint32_t(m_alpha), 0);

    const SaveSlot& file = SaveData::getSlot(int(m_slot));
    // An empty slot shows only its note, centred on the button.
    if (!file.isInUse())
    {
        drawOutlined(world, m_emptyText);
        return;
    }
    // The texts keep their size and stay upright: only the button's place moves them.
    const auto at = [&world](float offset) { return Transform::translation(world.tx + offset, world.ty); };
    drawOutlined(at(kPointNameX), m_pointName);
    if (file.isPirateMode())
        drawOutlined(at(kPlusMarkX), m_plusMark);
    // Percent and time are drawn without the black outline.
    Format::drawPlain(at(kPercentX), m_percentText, -1, 0xFFFFFF, 255);
    Format::drawPlain(at(kTimeX), m_timeText, -1, 0xFFFFFF, 255);
}

bool FileButton::hitTest(float x, float y)
{
    // The hit area is the normal image's shape, whatever image is currently shown.
    return isPointOnImage(m_drawNode, m_normal.get(), x, y);
}
