/*
 * Keeps a room's conversation state along with the trees and process list it runs in. Each
 * non-null tree gets a reference on construction and gives it back in reverse order on
 * destruction; a null sheet name becomes empty.
 */
#include "game/npc/ConversationManager.h"

#include "engine/Core/Process.h"
#include "engine/Ui/Visible.h"

ConversationManager::ConversationManager(const char* sheetName, Zentrel::Process* processes,
                                         Zentrel::Ui::VisibleTree* visibleObjects,
                                         Zentrel::Ui::VisibleTree* uiVisibleObjects, World* world)
    : m_sheetName(sheetName ? sheetName : ""), m_processes(processes), m_visibleObjects(visibleObjects),
      m_uiVisibleObjects(uiVisibleObjects), m_world(world)
{
    if (m_visibleObjects)
        m_visibleObjects->addRef();
    if (m_uiVisibleObjects)
        m_uiVisibleObjects->addRef();
}

ConversationManager::~ConversationManager()
{
    if (m_uiVisibleObjects)
        m_uiVisibleObjects->release();
    if (m_visibleObjects)
        m_visibleObjects->release();
}
