/*
 * Keeps each control's state in a heap Control_impl: an intrusive list of children, a visible
 * node, a base transform, and slide-in and slide-out animations. Control_impl::update runs on
 * every process tick and turns these into the visible's transform. Slide-in eases progress from 0
 * to 1 with a velocity that is capped near the target; slide-out moves linearly once its delay has
 * run out. Destroying a control detaches it from its parent and detaches its children without
 * deleting them.
 */
#include "engine/Ui/Control.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/IntrusiveLinks.h"

#include <cfloat>
#include <cmath>

namespace Zentrel::Ui
{

struct Control_impl
{
    explicit Control_impl(Control* owner, Process* process)
        : owner(owner), node(process, makeDelegate<&Control_impl::update>(this))
    {
    }

    void update();
    void unlinkFromParent();

    Control* owner;
    Process::Node node;
    // There is no id until setId is called; findChild compares ids exactly.
    uint32_t id = 0xFFFFFFFF;
    Control_impl* parent = nullptr;
    Control_impl* next = nullptr;
    Control_impl* prev = nullptr;
    Control_impl* firstChild = nullptr;
    Control_impl* lastChild = nullptr;
    uint32_t childCount = 0;
    Visible visible;
    Transform base;

    uint32_t slideInDelay = 0;
    float slideInX = 0.0f;
    float slideInY = 0.0f;
    // Progress 1 means at rest on the base position; both slide offsets are scaled by what is left
    // below 1 or added by their own progress.
    float slideInProgress = 1.0f;
    float slideInTarget = 1.0f;
    float slideInVelocity = 0.0f;

    uint8_t slideOutActive = 0;
    uint32_t slideOutDelay = 0;
    float slideOutX = 0.0f;
    float slideOutY = 0.0f;
    float slideOutProgress = 0.0f;

    uint8_t highlighted = 0;
    uint8_t enabled = 1;
};

void Control_impl::update()
{
    // Delays count update calls, which means process ticks.
    if (slideInDelay > 0)
        --slideInDelay;
    else
    {
        const float d = slideInTarget - slideInProgress;
        const float dir = d > 0.0f ? 1.0f : d < 0.0f ? -1.0f : 0.0f;
        // The factor dir*dir is 1 while moving and 0 at the target, so velocity carries over and
        // grows by 1.6666667 per tick. From rest toward 1: the first tick gives velocity 1.667 and
        // progress about 0.028, the second gives 3.333 and about 0.083.
        slideInVelocity = slideInVelocity * dir * dir + 1.6666667f * dir;
        // The cap is ten times the remaining distance, so the steps shrink near the target. With
        // 0.2 left, velocity is at most 2 and the step is at most 0.033.
        const float limit = std::min(10.0f * std::fabs(d), FLT_MAX);
        if (std::fabs(slideInVelocity) > limit) slideInVelocity = std::copysign(limit, slideInVelocity);
        const float before = slideInProgress;
        slideInProgress += slideInVelocity * 0.016666668f;
        // Arrived, passed the target, or the step has become too small to move the
        // progress at all (it would otherwise stop one float short of the target).
        if ((slideInTarget - slideInProgress) * dir < 0.0f || (dir != 0.0f && slideInProgress == before))
        {
            slideInProgress = slideInTarget;
            slideInVelocity = 0.0f;
        }
    }
    // At progress 0 the control sits at base plus the offset; at 1 it sits at base.
    float x = base.tx + slideInX * (1.0f - slideInProgress);
    float y = base.ty + slideInY * (1.0f - slideInProgress);
    if (slideOutActive)
    {
        if (slideOutDelay > 0)
            --slideOutDelay;
        else
        {
            // A step of 0.04 reaches 1 after 25 ticks past the delay. No offset is added during
            // the delay.
            slideOutProgress = std::min(slideOutProgress + 0.04f, 1.0f);
            x += slideOutX * slideOutProgress;
            y += slideOutY * slideOutProgress;
        }
    }
    // Only the translation is animated; the base's linear part passes through unchanged.
    visible.setTransform({base.a, base.b, base.c, base.d, x, y});
}

void Control_impl::unlinkFromParent()
{
    if (!parent) return;
    listRemove(parent->firstChild, parent->lastChild, this, &Control_impl::next, &Control_impl::prev);
    --parent->childCount;
    // Clearing the links makes a second unlink a no-op.
    parent = next = prev = nullptr;
}

Control::Control(Process* process, Visible* visibleParent)
{
    sourceFileTag(__FILE__);
    m_impl = new Control_impl(this, process);
    m_impl->visible.setParent(visibleParent);
}

Control::Control(Control* parent)
{
    sourceFileTag(__FILE__);
    // A child shares its parent's process and is placed under the parent's visible as well as in
    // its child list.
    m_impl = new Control_impl(this, parent->getProcess());
    m_impl->visible.setParent(parent->getVisible());
    parent->addChild(this);
}

Control::~Control()
{
    m_impl->unlinkFromParent();
    // Each unlink replaces firstChild, so the loop ends. Children are orphaned, not deleted.
    while (Control_impl* child = m_impl->firstChild)
        child->unlinkFromParent();
    delete m_impl; // the node hands its child nodes to its parent; the update node unlinks
}

bool Control::hitTest(float, float)
{
    return false;
}

void Control::addChild(Control* child)
{
    Control_impl* c = child->m_impl;
    // Leaving any previous parent first keeps a control in at most one list; adding it to the same
    // parent again moves it to the end.
    c->unlinkFromParent();
    c->parent = m_impl;
    listAppend(m_impl->firstChild, m_impl->lastChild, c, &Control_impl::next, &Control_impl::prev);
    ++m_impl->childCount;
}

void Control::removeChild(Control* child)
{
    // A control whose parent is some other control is left where it is.
    if (child->m_impl->parent == m_impl) child->m_impl->unlinkFromParent();
}

uint32_t Control::getChildren(Control** array, uint32_t max) const
{
    uint32_t count = 0;
    // Fills at most max slots in the order the children were added and returns how many were
    // written.
    for (Control_impl* c = m_impl->firstChild; c && count < max; c = c->next)
        array[count++] = c->owner;
    return count;
}

uint32_t Control::getChildCount() const
{
    return m_impl->childCount;
}

Control* Control::getParent() const
{
    return m_impl->parent ? m_impl->parent->owner : nullptr;
}

Control* Control::findChild(uint32_t id) const
{
    for (Control_impl* c = m_impl->firstChild; c; c = c->next)
        if (c->id == id) return c->owner;
    return nullptr;
}

void Control::setId(uint32_t id)
{
    m_impl->id = id;
}

uint32_t Control::getId() const
{
    return m_impl->id;
}

Process* Control::getProcess() const
{
    return m_impl->node.getProcess();
}

Visible* Control::getVisible() const
{
    return &m_impl->visible;
}

void Control::setVisibleParent(Visible* visibleParent)
{
    m_impl->visible.reset(visibleParent, Delegate<>());
}

void Control::setTransform(const Transform& baseTransform)
{
    m_impl->base = baseTransform;
}

void Control::setPosition(float x, float y)
{
    m_impl->base.tx = x;
    m_impl->base.ty = y;
}

const float* Control::getPositionPtr() const
{
    // The pointer aims into the heap impl, so it stays valid for the control's lifetime.
    return &m_impl->base.tx;
}

void Control::setHighlighted(bool highlighted)
{
    m_impl->highlighted = highlighted ? 1 : 0;
}

bool Control::isHighlighted() const
{
    return m_impl->highlighted != 0;
}

void Control::setEnabled(bool enabled)
{
    m_impl->enabled = enabled ? 1 : 0;
}

bool Control::isEnabled() const
{
    return m_impl->enabled != 0;
}

void Control::slideIn(float offsetX, float offsetY, uint32_t delay)
{
    m_impl->slideInDelay = delay;
    m_impl->slideInX = offsetX;
    m_impl->slideInY = offsetY;
    // Progress restarts at 0, so the control jumps to the full offset at once and waits there
    // through the delay.
    m_impl->slideInProgress = 0.0f;
    m_impl->slideInTarget = 1.0f;
    m_impl->slideInVelocity = 0.0f;
}

bool Control::isSlideInNearlyDone() const
{
    return m_impl->slideInTarget == 1.0f && m_impl->slideInProgress > 0.8f;
}

void Control::slideOut(float offsetX, float offsetY, uint32_t delay)
{
    m_impl->slideOutActive = 1;
    m_impl->slideOutDelay = delay;
    m_impl->slideOutX = offsetX;
    m_impl->slideOutY = offsetY;
}

bool Control::isSlideOutDone() const
{
    // This becomes true 25 ticks after the slide-out delay ends.
    return m_impl->slideOutProgress >= 1.0f;
}

} // namespace Zentrel::Ui
