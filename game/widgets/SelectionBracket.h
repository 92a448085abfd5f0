// The focus bracket that menus draw around their focused control, and the
// two-dimensional spring step it moves with (also used by the HUD and the file
// select): acceleration toward a target, the speed capped by the remaining
// distance, a 1/60 s step and a snap on overshoot.
#pragma once

#include "engine/Core/Process.h"
#include "engine/Ui/Nodes.h"

#include <cstdint>

class Spring2
{
public:
    // One 1/60 s step: the velocity keeps only its part along the way to the target
    // and gains acceleration / 60 along it; its length is capped at the smaller of
    // the distance x speedPerUnit and maxSpeed. Passing the target snaps onto it.
    void step(float acceleration, float speedPerUnit, float maxSpeed);
    // Position and target the same, no velocity.
    void snapToTarget();

    float x = 0.0f;
    float y = 0.0f;
    float targetX = 0.0f;
    float targetY = 0.0f;
    float velocityX = 0.0f;
    float velocityY = 0.0f;
};

class SelectionBracket
{
public:
    static constexpr float kAcceleration = 100000.0f;
    static constexpr float kSpeedPerUnit = 30.0f;
    static constexpr const char* kImageName = "Bracket.image";

    // Four corners showing "Bracket.image" under the node; hidden until setVisible.
    SelectionBracket(Zentrel::Process* process, Zentrel::Ui::Visible* visibleParent);
    SelectionBracket(const SelectionBracket&) = delete;
    SelectionBracket& operator=(const SelectionBracket&) = delete;

    // Centre and full size of the rectangle to frame.
    void setTarget(float x, float y, float width, float height);
    void setVisible(bool visible) { m_visible = visible ? 1 : 0; }
    void snapToTarget();
    // Within 200 units of the target position.
    bool isNearTarget() const;

    void update();

    const Spring2& getPosition() const { return m_position; }
    const Spring2& getSize() const { return m_size; }
    Zentrel::Ui::VisibleImage& getCorner(int index) { return m_corners[index]; }

private:
    Zentrel::Process::Node m_node;
    Zentrel::Ui::VisibleImage m_corners[4];
    Spring2 m_position;
    Spring2 m_size;
    uint8_t m_visible = 0;
    uint8_t m_appliedVisible = 0;
};
