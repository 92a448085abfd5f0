/*
 * Drives a menu dialog's child controls. A process node calls update each tick to set the
 * children's highlights and to expire the dialog once its slide-out is done. The owner calls
 * updateInput or updateMenuInput to turn direction keys, pointer and accept or back presses into a
 * focused id and a result. Key navigation follows the neighbour maps keyed by child id. m_result
 * stays -1 until a choice is made, and clearResult sets it back. The shared tap sound plays at
 * most once per engine frame.
 */
#include "game/widgets/Dialog.h"

#include "engine/Core/DataStack.h"
#include "engine/gfx/Frame.h"
#include "game/app/GameControls.h"
#include "game/sound/Snd.h"

using Zentrel::Ui::Control;

namespace
{

// The engine frame of the last tap sound; -1 before the first.
int64_t g_lastTapFrame = -1;

int32_t idOf(const Control& control)
{
    return static_cast<int32_t>(control.getId());
}

bool pointerHits(Control& control, const Vec2& pointer)
{
    return control.hitTest(pointer.x, pointer.y);
}

// The dialog's children, at most kMaxChildren, on the scratch stack.
class ChildList
{
public:
    // m_array is declared before m_count, so it exists before getChildren fills it; begin..end
    // covers only the count it returns.
    explicit ChildList(const Control& parent)
        : m_array(Dialog::kMaxChildren), m_count(parent.getChildren(m_array.data(), Dialog::kMaxChildren))
    {
    }
    Control** begin() { return m_array.data(); }
    Control** end() { return m_array.data() + m_count; }

private:
    Zentrel::ScratchArray<Control*> m_array;
    uint32_t m_count;
};

// The first of the four directions, in the given order, whose repeated menu input
// fires; -1 when none does.
int firstMenuDirection(const int (&order)[4])
{
    // When several directions fire in one frame, the earliest in the order wins.
    for (int direction : order)
    {
        bool fired = false;
        switch (direction)
        {
        case Dialog::Up: fired = GameControls::isMenuUpRepeated(); break;
        case Dialog::Down: fired = GameControls::isMenuDownRepeated(); break;
        case Dialog::Left: fired = GameControls::isMenuLeftRepeated(); break;
        case Dialog::Right: fired = GameControls::isMenuRightRepeated(); break;
        }
        if (fired)
            return direction;
    }
    return -1;
}

} // namespace

void playMenuTapSound()
{
    const int64_t frame = Zentrel::Gfx::getFrameNumber();
    // A press that moves focus and chooses in the same frame would otherwise tap twice.
    if (frame == g_lastTapFrame)
        return;
    g_lastTapFrame = frame;
    Snd::playOnce("menu_tap_select_item", 15);
}

void resetMenuTapSound()
{
    g_lastTapFrame = -1;
}

Dialog::Dialog(Zentrel::Process* process, Zentrel::Ui::Visible* visibleParent)
    : Control(process, visibleParent), m_node(process, Zentrel::makeDelegate<&Dialog::update>(this))
{
    // Back gets its own sound; ids without an entry fall back to interface_pause_01 in
    // playActivateSound.
    m_activateSounds[kBackId] = "action_denied";
}

Dialog::~Dialog() = default;

void Dialog::setNeighbours(int32_t id, int32_t up, int32_t down, int32_t left, int32_t right)
{
    m_neighbours[Up][id] = up;
    m_neighbours[Down][id] = down;
    m_neighbours[Left][id] = left;
    m_neighbours[Right][id] = right;
}

void Dialog::setNeighbour(int direction, int32_t id, int32_t neighbourId)
{
    // direction & 3 keeps any int within the four maps, so an out-of-range direction wraps.
    m_neighbours[direction & 3][id] = neighbourId;
}

int32_t Dialog::getNeighbour(int direction, int32_t id) const
{
    const auto& map = m_neighbours[direction & 3];
    const auto it = map.find(id);
    return it == map.end() ? -1 : it->second;
}

bool Dialog::hasNeighbourEntry(int32_t id) const
{
    // An id counts when it has an entry in any direction, even if every neighbour is -1.
    for (const auto& map : m_neighbours)
        if (map.count(id))
            return true;
    return false;
}

void Dialog::setActivateSound(int32_t id, const char* name)
{
    // A null name stores an empty string, which plays nothing rather than the default sound.
    m_activateSounds[id] = name ? name : "";
}

void Dialog::playActivateSound(int32_t id) const
{
    const auto it = m_activateSounds.find(id);
    if (it == m_activateSounds.end())
        Snd::playOnce("interface_pause_01", 15);
    else if (!it->second.empty())
        Snd::playOnce(it->second.c_str(), 15);
}

void Dialog::addNonActivatingId(int32_t id)
{
    m_nonActivatingIds.insert(id);
}

void Dialog::clearResult()
{
    m_result = -1;
    m_pressedId = -1;
    m_chosenId = -1;
}

Control* Dialog::findEnabledChild(int32_t id) const
{
    Control* child = findChild(static_cast<uint32_t>(id));
    return child && child->isEnabled() ? child : nullptr;
}

bool Dialog::isSlideInNearlyDone() const
{
    if (!Control::isSlideInNearlyDone())
        return false;
    Control* children[kMaxChildren];
    const uint32_t count = getChildren(children, kMaxChildren);
    for (uint32_t i = 0; i < count; ++i)
        if (!children[i]->isSlideInNearlyDone())
            return false;
    return true;
}

bool Dialog::isSlideOutDone() const
{
    // The dialog's own slide-out alone suffices; otherwise each child must be done, and having no
    // children means not done.
    if (Control::isSlideOutDone())
        return true;
    Control* children[kMaxChildren];
    const uint32_t count = getChildren(children, kMaxChildren);
    if (count == 0)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!children[i]->isSlideOutDone())
            return false;
    return true;
}

void Dialog::update()
{
    if (m_result < 0)
    {
        Vec2 pointer;
        GameControls::getPointerPosition(pointer);
        ChildList children(*this);
        for (Control* child : children)
        {
            const int32_t id = idOf(*child);
            bool highlighted = false;
            // Focusable ids highlight by focus, ids from kPressOnlyIds up only while pressed and
            // under the pointer, and negative ids never.
            if (id >= 0 && id < kPressOnlyIds)
                highlighted = id == m_focusId && child->isEnabled();
            else if (id >= kPressOnlyIds)
                highlighted = id == m_pressedId && pointerHits(*child, pointer);
            child->setHighlighted(highlighted);
        }
    }
    // Runs even after a result, so the dialog expires once its slide-out finishes.
    if (isSlideOutDone())
        expire();
}

bool Dialog::acceptsInput() const
{
    return isSlideInNearlyDone() && m_result < 0 && !isExpired();
}

template <typename Children>
void Dialog::countFocusable(Children& children)
{
    // Only non-negative ids are focusable; key navigation needs at least two of them.
    m_focusableCount = 0;
    for (Control* child : children)
        if (idOf(*child) >= 0)
            ++m_focusableCount;
}

void Dialog::chooseNow(int32_t id)
{
    m_chosenId = id;
    m_result = id;
    if (m_playTapOnChoose)
        playMenuTapSound();
}

void Dialog::updateInput(bool allowKeys)
{
    if (!acceptsInput())
        return;
    ChildList children(*this);
    countFocusable(children);
    int32_t chosenNow = -1;

    if (allowKeys && m_focusableCount >= 2)
    {
        static constexpr int kOrder[4] = {Right, Left, Down, Up};
        if (const int direction = firstMenuDirection(kOrder); direction >= 0)
            m_focusId = m_focusId == -1 ? 0 : getNeighbour(direction, m_focusId);
    }

    Vec2 pointer;
    GameControls::getPointerPosition(pointer);
    if (GameControls::isPointerPressed())
    {
        // Saved so that a release away from the pressed child can restore them.
        m_savedChosenId = m_chosenId;
        m_savedFocusId = m_focusId;
        m_savedPressedId = m_pressedId;
        m_pointerDownId = -1;
        // When children overlap, the last one in the list under the pointer ends up pressed.
        for (Control* child : children)
        {
            const int32_t id = idOf(*child);
            if (id < 0 || !child->isEnabled() || !pointerHits(*child, pointer))
                continue;
            m_focusId = id;
            if (id != m_pressedId)
                playMenuTapSound();
            m_pressedId = id;
            m_pointerDownId = id;
        }
    }
    if (GameControls::isPointerHeld())
    {
        m_focusId = -1;
        // -999 marks that there is no previous sample, so the first held frame gives a zero delta
        // instead of a jump from the marker.
        if (m_pointerLastX == -999.0f && m_pointerLastY == -999.0f)
        {
            m_pointerDeltaX = 0.0f;
            m_pointerDeltaY = 0.0f;
        }
        else
        {
            m_pointerDeltaX = pointer.x - m_pointerLastX;
            m_pointerDeltaY = pointer.y - m_pointerLastY;
        }
        m_pointerLastX = pointer.x;
        m_pointerLastY = pointer.y;
        for (Control* child : children)
        {
            const int32_t id = idOf(*child);
            if (id >= 0 && id == m_pressedId && child->isEnabled() && pointerHits(*child, pointer))
                m_focusId = id;
        }
        // Focus holds only while the pointer stays on the child it went down on.
        if (m_focusId != m_pointerDownId)
            m_focusId = -1;
    }
    if (GameControls::isPointerReleased())
    {
        m_focusId = -1;
        m_pointerLastX = -999.0f;
        m_pointerLastY = -999.0f;
        m_pointerDeltaX = 0.0f;
        m_pointerDeltaY = 0.0f;
        if (m_pointerDownId >= 0)
        {
            // A release chooses only over the same enabled child that was pressed; anywhere else
            // the saved state returns.
            Control* child = findEnabledChild(m_pointerDownId);
            if (child && pointerHits(*child, pointer))
                chosenNow = m_pointerDownId;
            else
            {
                m_chosenId = m_savedChosenId;
                m_focusId = m_savedFocusId;
                m_pressedId = m_savedPressedId;
            }
        }
        m_pointerDownId = -1;
    }

    // chosenNow stays -1 unless a release chose, so a call without a choice clears m_chosenId.
    if (m_chosenId != chosenNow)
    {
        m_chosenId = chosenNow;
        if (chosenNow >= 0 && m_playTapOnChoose)
            playMenuTapSound();
    }
    if (findEnabledChild(kBackId) && GameControls::isMenuBackPressed())
        chooseNow(kBackId);
    if (m_acceptKeyActivates && m_focusId >= 0 && GameControls::isAcceptPressed())
    {
        for (Control* child : children)
            if (idOf(*child) == m_focusId && child->isEnabled())
                chooseNow(m_focusId);
    }
    // A pointer choice becomes the result here; the per-frame guard stops a second tap if one
    // already played this frame.
    if (m_result < 0 && m_chosenId >= 0)
    {
        m_result = m_chosenId;
        if (m_playTapOnChoose)
            playMenuTapSound();
    }
}

void Dialog::updateMenuInput(bool allowKeys)
{
    if (!acceptsInput())
        return;
    ChildList children(*this);
    countFocusable(children);
    int32_t candidate = m_focusId;

    if (allowKeys && m_focusableCount >= 2)
    {
        static constexpr int kOrder[4] = {Left, Right, Up, Down};
        if (const int direction = firstMenuDirection(kOrder); direction >= 0)
        {
            // Unlike updateInput, a missing neighbour leaves the focus where it is.
            if (m_focusId == -1)
                candidate = 0;
            else if (const int32_t neighbour = getNeighbour(direction, m_focusId); neighbour >= 0)
                candidate = neighbour;
        }
    }

    Vec2 pointer;
    GameControls::getPointerPosition(pointer);
    int32_t hovered = -1;
    for (Control* child : children)
    {
        const int32_t id = idOf(*child);
        if (id >= 0 && child->isEnabled() && pointerHits(*child, pointer))
            hovered = id;
    }
    if (GameControls::isPointerPressed() && hovered >= 0)
        candidate = hovered;
    // Only ids with a neighbour entry may take focus, so every item reachable by key or pointer,
    // id 0 included, needs setNeighbours.
    if (!hasNeighbourEntry(candidate))
        candidate = m_focusId;
    if (candidate != m_focusId)
    {
        m_focusId = candidate;
        playMenuTapSound();
        // The flag stops the release that ends this press from also playing the activate sound.
        m_focusMovedThisPress = 1;
    }

    const bool accept = m_acceptKeyActivates && GameControls::isAcceptPressed();
    const bool release = GameControls::isPointerReleased() && hovered == m_focusId;
    if ((accept || release) && !m_nonActivatingIds.count(m_focusId) && m_focusId >= 0 &&
        findEnabledChild(m_focusId))
    {
        m_chosenId = m_result = m_focusId;
        // A release that only finishes a press which moved focus stays silent, since the tap
        // already played; accept always plays the item's sound.
        if (!(release && !accept && m_focusMovedThisPress))
            playActivateSound(m_focusId);
    }
    // m_result < 0 keeps back from overriding an item chosen in the same frame.
    if (GameControls::isMenuBackPressed() && m_result < 0 && findEnabledChild(kBackId))
    {
        m_chosenId = m_result = kBackId;
        playActivateSound(kBackId);
    }
    // The flag is cleared only while the pointer is up, so it spans a whole press.
    if (!GameControls::isPointerHeld())
        m_focusMovedThisPress = 0;
}
