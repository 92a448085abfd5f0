// The two value controls of the options menu: a selector box that cycles through a
// list of text options with left and right or a click on either half, and a slider
// whose knob picks a number from 0 to a maximum with left and right or a drag. Both
// are child controls of a dialog and read their input only when it calls them.
#pragma once

#include "engine/Core/Process.h"
#include "engine/Ui/Control.h"
#include "engine/Ui/Nodes.h"
#include "engine/text/Layout.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SelectorBox : public Zentrel::Ui::Control
{
public:
    static constexpr float kFlashSeconds = 0.1f;

    explicit SelectorBox(Zentrel::Ui::Control* parent);
    ~SelectorBox() override;

    // The index of the new option; the only option is selected at once.
    int32_t addOption(const std::string& text);
    void clearOptions();
    int32_t getIndex() const { return m_index; }
    size_t getOptionCount() const { return m_options.size(); }
    // Clamped to the last option (0 without options); the label follows a change.
    void select(int32_t index);

    // Left, right or a click on either half of the box; true when the selection moved.
    bool handleInput();
    // On the box image, the point in the space of the tree's root.
    bool hitTest(float x, float y) override;

    const Zentrel::Text::Format& getLabel() const { return m_label; }
    float getLeftFlash() const { return m_leftFlash; }
    float getRightFlash() const { return m_rightFlash; }

    void update();
    void draw();

private:
    void previous();
    void next();

    Zentrel::Process::Node m_node;
    Zentrel::Ui::Visible m_drawNode;
    Zentrel::Ui::ImageRef m_box;
    Zentrel::Ui::ImageRef m_leftLit;
    Zentrel::Ui::ImageRef m_rightLit;
    Zentrel::Text::FontRef m_font;
    std::vector<std::string> m_options;
    int32_t m_index = -1;
    Zentrel::Text::Format m_label;
    float m_leftFlash = 0.0f;
    float m_rightFlash = 0.0f;
};

class Slider : public Zentrel::Ui::Control
{
public:
    Slider(Zentrel::Ui::Control* parent, float maximum, float step, float value);
    ~Slider() override;

    float getValue() const { return m_value; }
    // The knob's x in the slider's space for a value.
    float knobX(float value) const;

    // A knob drag (running one application frame per round through stepFrame while
    // the pointer is held) or left and right; true when the value changed.
    bool handleInput(const std::function<void()>& stepFrame);
    // On the track or the knob at either end, the point in the space of the tree's root.
    bool hitTest(float x, float y) override;

    void draw();

private:
    // The point in the slider's own space.
    void toLocal(float x, float y, float& localX, float& localY) const;
    float halfHeight() const;

    Zentrel::Ui::Visible m_drawNode;
    Zentrel::Ui::ImageRef m_track;
    Zentrel::Ui::ImageRef m_knob;
    float m_trackLength;
    float m_maximum;
    float m_step;
    float m_value;
};
