// UI controls: the base of every interactive element of the screens. A control owns
// a node in a UI scene tree, a base transform that places it, a logical parent and
// children, an id, highlighted and enabled flags, and slide-in and slide-out
// motions, updated once per run of the update list it was made in.
#pragma once

#include "engine/Core/Process.h"
#include "engine/Ui/Nodes.h"
#include "engine/Ui/Visible.h"

#include <cstdint>

namespace Zentrel::Ui
{

struct Control_impl;

class Control
{
  public:
    // The control updates in `process` and its node hangs under visibleParent.
    Control(Process* process, Visible* visibleParent);
    // The control updates in the parent's list, its node hangs under the parent's
    // node, and it joins the parent's children.
    explicit Control(Control* parent);
    // Leaves its parent, orphans its children (they stay alive, parentless) and
    // destroys its node, whose child nodes move to the node's parent.
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Whether the point (in the space of the tree's root) touches the control.
    virtual bool hitTest(float x, float y);

    // Moves the child from its old parent to the end of this control's children; the
    // child's node stays where it is.
    void addChild(Control* child);
    void removeChild(Control* child);
    // Writes up to max children in order; returns how many.
    uint32_t getChildren(Control** array, uint32_t max) const;
    uint32_t getChildCount() const;
    Control* getParent() const;
    // The first child with the id, or null.
    Control* findChild(uint32_t id) const;

    void setId(uint32_t id);
    uint32_t getId() const;
    Process* getProcess() const;
    Visible* getVisible() const;

    // Re-parents the node and resets it; the next update restores its transform.
    void setVisibleParent(Visible* visibleParent);
    void setTransform(const Transform& baseTransform);
    void setPosition(float x, float y);
    const float* getPositionPtr() const;

    void setHighlighted(bool highlighted);
    bool isHighlighted() const;
    void setEnabled(bool enabled);
    bool isEnabled() const;

    // After `delay` ticks, moves the control from base + offset to base.
    void slideIn(float offsetX, float offsetY, uint32_t delay);
    bool isSlideInNearlyDone() const;
    // After `delay` ticks, moves the control from base towards base + offset.
    void slideOut(float offsetX, float offsetY, uint32_t delay);
    bool isSlideOutDone() const;

  private:
    Control_impl* m_impl;
};

} // namespace Zentrel::Ui
