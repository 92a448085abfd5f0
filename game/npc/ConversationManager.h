// The conversation manager of a room: the one place where the room's spoken
// conversations run, line by line. The room loader creates it with the world and the
// world deletes it with itself; the room loop asks it whether a conversation is
// running, since a pause is refused meanwhile.
//
// Lines, portraits, bubbles and answers come with the conversation flow; this form
// holds what the room needs of the manager: its state and the trees and process list
// it will draw and run in.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/NoCopy.h"

#include <cstdint>
#include <string>

namespace Zentrel
{
class Process;
}
namespace Zentrel::Ui
{
class VisibleTree;
}

class World;

class ConversationManager : Zentrel::NoCopy, Zentrel::NoMove
{
public:
    // 0 idle; 1 opening, 2 showing a line, 3 between lines (running); 4 finished.
    enum State : int32_t
    {
        kIdle = 0,
        kOpening = 1,
        kShowingLine = 2,
        kBetweenLines = 3,
        kFinished = 4,
    };

    // Takes a reference to the process list and to both trees.
    ConversationManager(const char* sheetName, Zentrel::Process* processes, Zentrel::Ui::VisibleTree* visibleObjects,
                        Zentrel::Ui::VisibleTree* uiVisibleObjects, World* world);
    virtual ~ConversationManager();

    bool isIdle() const { return m_state == kIdle; }
    // Opening, showing a line or between lines.
    bool isRunning() const { return m_state >= kOpening && m_state <= kBetweenLines; }
    bool isFinished() const { return m_state == kFinished; }

    int32_t getState() const { return m_state; }
    // The conversation flow moves the manager from state to state.
    void setState(int32_t state) { m_state = state; }

    const std::string& getSheetName() const { return m_sheetName; }
    World* getWorld() const { return m_world; }
    Zentrel::Process* getProcesses() const { return m_processes.get(); }
    Zentrel::Ui::VisibleTree* getVisibleObjects() const { return m_visibleObjects; }
    Zentrel::Ui::VisibleTree* getUiVisibleObjects() const { return m_uiVisibleObjects; }

private:
    std::string m_sheetName;
    Zentrel::IntrusivePtr<Zentrel::Process> m_processes;
    Zentrel::Ui::VisibleTree* m_visibleObjects;
    Zentrel::Ui::VisibleTree* m_uiVisibleObjects;
    World* m_world;
    int32_t m_state = kIdle;
};
