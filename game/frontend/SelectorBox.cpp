/*
 * Implements the two value controls. A SelectorBox keeps a list of strings and an index, and lays
 * out the label text again only when the index changes. Left, right or a click moves the index
 * with wrap-around and lights that half of the box for kFlashSeconds. update fades the lit halves
 * each frame, and draw paints the box, any lit half and the label. A Slider turns its value into a
 * knob x spread across the track, which is centred on the node's origin. A knob drag holds the
 * caller inside its own loop, which runs a frame through stepFrame on each round until the pointer
 * is released.
 */
#include "game/frontend/SelectorBox.h"

#include "game/app/GameControls.h"
#include "game/sound/Snd.h"
#include "game/widgets/Dialog.h"
#include "game/widgets/UiResources.h"

#include <algorithm>
#include <cmath>

using Zentrel::Ui::Transform;

SelectorBox::SelectorBox(Zentrel::Ui::Control* parent)
    : Control(parent), m_node(getProcess(), Zentrel::makeDelegate<&SelectorBox::update>(this)),
      m_drawNode(getVisible(), Zentrel::makeDelegate<&SelectorBox::draw>(this)),
      m_box(loadUiImage("Options_switchbutton.image")), m_leftLit(loadUiImage("Options_switchbutton_Left_HL.image")),
      m_rightLit(loadUiImage("Options_switchbutton_Right_HL.image")), m_font(loadFont("UiNormalSmaller3.font"))
{
    // With no options yet, this moves m_index from -1 to 0 and leaves an empty label.
    select(0);
}

SelectorBox::~SelectorBox() = default;

int32_t SelectorBox::addOption(const std::string& text)
{
    m_options.push_back(text);
    const int32_t index = static_cast<int32_t>(m_options.size()) - 1;
    if (m_options.size() == 1)
    {
        // The first option replaces the empty selection even though the index stays 0.
        m_index = -1;
        select(0);
    }
    return index;
}

void SelectorBox::clearOptions()
{
    // Resetting to -1 lets select(0) pass its unchanged-index check and clear the old label.
    m_options.clear();
    m_index = -1;
    select(0);
}

void SelectorBox::select(int32_t index)
{
    // With three options, select(7) gives 2 and select(-2) gives 0, and with none every index
    // becomes 0.
    index = m_options.empty() ? 0 : std::clamp(index, 0, static_cast<int32_t>(m_options.size()) - 1);
    // The label is laid out again only when the index really changes.
    if (index == m_index)
        return;
    m_index = index;
    m_label.clear();
    if (!m_options.empty())
        Zentrel::Text::layoutText(m_options[size_t(index)].c_str(), -1, -1, m_font.get(), 0, -1, 2, 0, m_label);
}

void SelectorBox::previous()
{
    m_leftFlash = kFlashSeconds;
    // Wraps around: at index 0 with three options this goes to 2.
    select(m_index <= 0 ? static_cast<int32_t>(m_options.size()) - 1 : m_index - 1);
    playMenuTapSound();
}

void SelectorBox::next()
{
    m_rightFlash = kFlashSeconds;
    // Wraps around: at the last option this goes back to 0.
    select(m_index + 1 >= static_cast<int32_t>(m_options.size()) ? 0 : m_index + 1);
    playMenuTapSound();
}

bool SelectorBox::handleInput()
{
    if (m_options.empty())
        return false;
    // Keys are checked before the pointer, so a repeated key wins over a click in the same frame.
    if (GameControls::isMenuLeftRepeated())
    {
        previous();
        return true;
    }
    if (GameControls::isMenuRightRepeated())
    {
        next();
        return true;
    }
    Vec2 pointer;
    GameControls::getPointerPosition(pointer);
    if (GameControls::isPointerPressed() && hitTest(pointer.x, pointer.y))
    {
        Transform inverse;
        m_drawNode.getInverseWorldTransform(inverse);
        float x = 0.0f;
        float y = 0.0f;
        // The pointer is mapped into the box's own space, so x <= 0 (left of the origin, or on it)
        // steps back and anything to the right steps forward.
        inverse.apply(pointer.x, pointer.y, x, y);
        if (x <= 0.0f)
            previous();
        else
            next();
        return true;
    }
    return false;
}

bool SelectorBox::hitTest(float x, float y)
{
    return isPointOnImage(m_drawNode, m_box.get(), x, y);
}

void SelectorBox::update()
{
    // Each tick takes a 60th of a second off, so a flash of 0.1 lasts about six ticks.
    m_leftFlash = std::max(0.0f, m_leftFlash - 1.0f / 60.0f);
    m_rightFlash = std::max(0.0f, m_rightFlash - 1.0f / 60.0f);
}

void SelectorBox::draw()
{
    Transform world;
    m_drawNode.getWorldTransform(world);
    m_box->draw(world, 0xFFFFFF, 255, 0);
    if (m_leftFlash > 0.0f)
        m_leftLit->draw(world, 0xFFFFFF, 255, 0);
    if (m_rightFlash > 0.0f)
        m_rightLit->draw(world, 0xFFFFFF, 255, 0);
    Zentrel::Text::Format::drawPlain(world, m_label, -1, 0xFFFFFF, 255);
}

Slider::Slider(Zentrel::Ui::Control* parent, float maximum, float step, float value)
    : Control(parent), m_drawNode(getVisible(), Zentrel::makeDelegate<&Slider::draw>(this)),
      m_track(loadUiImage("Options_slider.image")), m_knob(loadUiImage("Options_slider_switch.image")),
      m_trackLength(m_track->getFloatWidth()), m_maximum(maximum), m_step(step),
      m_value(std::clamp(value, 0.0f, maximum))
{
}

Slider::~Slider() = default;

float Slider::knobX(float value) const
{
    // A maximum of zero or less keeps the knob at the track's left end.
    if (m_maximum <= 0.0f)
        return std::floor(m_trackLength * -0.5f);
    // With a track 200 wide and a maximum of 10, value 5 gives floor(100.5) + floor(-100) = 0 (the
    // centre), and value 10 gives 100 (the right end).
    return std::floor(m_trackLength * value / m_maximum + 0.5f) + std::floor(m_trackLength * -0.5f);
}

void Slider::toLocal(float x, float y, float& localX, float& localY) const
{
    Transform inverse;
    m_drawNode.getInverseWorldTransform(inverse);
    inverse.apply(x, y, localX, localY);
}

float Slider::halfHeight() const
{
    return std::max(m_track->getFloatHeight(), m_knob->getFloatHeight()) / 2.0f;
}

bool Slider::handleInput(const std::function<void()>& stepFrame)
{
    const float before = m_value;
    Vec2 pointer;
    GameControls::getPointerPosition(pointer);
    if (GameControls::isPointerPressed())
    {
        float x = 0.0f;
        float y = 0.0f;
        toLocal(pointer.x, pointer.y, x, y);
        // The press must land on the knob: within half the taller image vertically and within half
        // the knob's width of its current x.
        if (std::fabs(y) < halfHeight() && std::fabs(x - knobX(m_value)) < m_knob->getFloatWidth() / 2.0f)
        {
            playMenuTapSound();
            while (GameControls::isPointerHeld())
            {
                GameControls::getPointerPosition(pointer);
                toLocal(pointer.x, pointer.y, x, y);
                if (m_trackLength > 0.0f)
                {
                    // The inverse of knobX, rounded to a whole number rather than to m_step: with
                    // track 200 and maximum 10, x = 23 gives (23 + 100) * 10 / 200 = 6.15, which
                    // rounds to 6.
                    const float value = std::floor((x - std::floor(m_trackLength * -0.5f)) * m_maximum / m_trackLength +
                                                   0.5f);
                    m_value = std::clamp(value, 0.0f, m_maximum);
                }
                stepFrame();
            }
            // The sound plays once after release, not during the drag, and only when the value
            // ended up different.
            if (m_value != before)
                Snd::playOnce("slider_move", 15);
            return m_value != before;
        }
    }
    // Keys move by m_step and stop at the ends: with step 3 and maximum 10, 9 goes to 10.
    if (GameControls::isMenuLeftRepeatedFast())
        m_value = std::max(0.0f, m_value - m_step);
    else if (GameControls::isMenuRightRepeatedFast())
        m_value = std::min(m_maximum, m_value + m_step);
    if (m_value != before)
        Snd::playOnce("slider_move", 15);
    return m_value != before;
}

bool Slider::hitTest(float x, float y)
{
    float localX = 0.0f;
    float localY = 0.0f;
    toLocal(x, y, localX, localY);
    // The hit area is the track length plus one knob width, so a knob resting at either end still
    // counts.
    return std::fabs(localX) < (m_knob->getFloatWidth() + m_trackLength) / 2.0f && std::fabs(localY) < halfHeight();
}

void Slider::draw()
{
    Transform world;
    m_drawNode.getWorldTransform(world);
    m_track->draw(world, 0xFFFFFF, 255, 0);
    m_knob->draw(world.movedTo(knobX(m_value), 0.0f), 0xFFFFFF, 255, 0);
}
