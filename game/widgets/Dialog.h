// The base of every menu and screen dialog: child controls with integer ids (0 and
// up take focus, 999999 is the Back control, negative ids are decoration), a focus
// moved along explicit neighbour maps and by the pointer, activation sounds per id,
// and a result that is -1 while the dialog runs. A dialog is an expirable object:
// once it has answered and slid out it expires, and the expiry tracker its owner
// handed it to drops the last reference.
#pragma once

#include "engine/Core/Expirable.h"
#include "engine/Core/NoCopy.h"
#include "engine/Core/Process.h"
#include "engine/Ui/Control.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class AppContext;

// Plays "menu_tap_select_item" at most once per engine frame.
void playMenuTapSound();
// Forgets the frame of the last tap sound (tests, and a new graphics context).
void resetMenuTapSound();
// Blinks the control for 30 frames: highlighted while (frame mod 6) < 3.
void blinkControl(AppContext& app, Zentrel::Ui::Control& control);

class Dialog : public Zentrel::Ui::Control, public Zentrel::Expirable
{
public:
    static constexpr int32_t kBackId = 999999;
    // Ids from here on are highlighted only while pressed under the pointer.
    static constexpr int32_t kPressOnlyIds = 1000;
    // The input handlers see this many children.
    static constexpr uint32_t kMaxChildren = 64;

    enum Direction : int
    {
        Up = 0,
        Down = 1,
        Left = 2,
        Right = 3,
    };

    Dialog(Zentrel::Process* process, Zentrel::Ui::Visible* visibleParent);
    ~Dialog() override;

    void setNeighbours(int32_t id, int32_t up, int32_t down, int32_t left, int32_t right);
    void setNeighbour(int direction, int32_t id, int32_t neighbourId);
    // -1 when the map has no entry.
    int32_t getNeighbour(int direction, int32_t id) const;
    // Whether any of the four maps has an entry for the id.
    bool hasNeighbourEntry(int32_t id) const;

    // An empty name makes the id's activation silent.
    void setActivateSound(int32_t id, const char* name);
    void playActivateSound(int32_t id) const;
    void addNonActivatingId(int32_t id);

    int32_t getResult() const { return m_result; }
    void clearResult();

    // The plain input flavour (modal boxes and screens).
    void updateInput(bool allowKeys);
    // The menu flavour (pause, options, key binding and new-game menus).
    void updateMenuInput(bool allowKeys);

    // The dialog and every child have nearly slid in.
    bool isSlideInNearlyDone() const;
    // The dialog itself has slid out, or it has children and all of them have.
    bool isSlideOutDone() const;

    // Runs application frames with the plain input until the dialog answers.
    static int32_t runModal(AppContext& app, Zentrel::ExpiryTracker& tracker, Dialog& dialog);
    // Asks whether to leave the game; returns 0 when declined and ends the program
    // (fading out, then Zentrel::ThreadCancellation) when confirmed.
    static int32_t confirmExitGame(AppContext& app, Zentrel::ExpiryTracker& tracker, bool loseProgress);

    // Per-frame highlight and expiry, from the process list.
    void update();

    int32_t getFocusId() const { return m_focusId; }
    void setFocusId(int32_t id) { m_focusId = id; }
    int32_t getChosenId() const { return m_chosenId; }
    int32_t getPressedId() const { return m_pressedId; }
    uint32_t getFocusableCount() const { return m_focusableCount; }
    bool getPointerMode() const { return m_pointerMode != 0; }
    void setPointerMode(bool on) { m_pointerMode = on ? 1 : 0; }
    void setPlayTapOnChoose(bool on) { m_playTapOnChoose = on ? 1 : 0; }
    void setAcceptKeyActivates(bool on) { m_acceptKeyActivates = on ? 1 : 0; }
    float getPointerDeltaX() const { return m_pointerDeltaX; }
    float getPointerDeltaY() const { return m_pointerDeltaY; }

protected:
    void setResult(int32_t result) { m_result = result; }

private:
    // The child with that id when it exists and is enabled, else null.
    Zentrel::Ui::Control* findEnabledChild(int32_t id) const;
    void chooseNow(int32_t id);
    bool acceptsInput() const;
    template <typename Children>
    void countFocusable(Children& children);

    uint32_t m_focusableCount = 0;
    Zentrel::Process::Node m_node;
    uint8_t m_pointerMode = 0;
    int32_t m_chosenId = -1;
    int32_t m_focusId = 0;
    int32_t m_pressedId = 0;
    int32_t m_pointerDownId = -1;
    int32_t m_savedChosenId = -1;
    int32_t m_savedFocusId = 0;
    int32_t m_savedPressedId = 0;
    int32_t m_result = -1;
    uint8_t m_playTapOnChoose = 1;
    uint8_t m_acceptKeyActivates = 1;
    float m_pointerLastX = -999.0f;
    float m_pointerLastY = -999.0f;
    float m_pointerDeltaX = 0.0f;
    float m_pointerDeltaY = 0.0f;
    std::unordered_map<int32_t, int32_t> m_neighbours[4];
    std::unordered_map<int32_t, std::string> m_activateSounds;
    std::unordered_set<int32_t> m_nonActivatingIds;
    uint8_t m_focusMovedThisPress = 0;
};
