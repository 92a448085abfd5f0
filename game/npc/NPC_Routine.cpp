/*
 * Keeps a routine's steps in a doubly linked list that the routine owns, plus a current step that
 * addStep sets at first and rewind resets. The slot marks exist only once ensureSlotMarks runs,
 * and release frees all of it.
 */
#include "game/npc/NPC_Routine.h"

#include <cstring>

void NPC_Step::setText(const char* value, size_t length)
{
    // The extra byte holds the terminator, so a zero length still gives an empty string, not null.
    text = std::make_unique<char[]>(length + 1);
    std::memcpy(text.get(), value, length);
    text[length] = '\0';
}

void NPC_Routine::addStep(NPC_Step* step)
{
    step->next = nullptr;
    step->previous = lastStep;
    if (lastStep)
        lastStep->next = step;
    else
        firstStep = step;
    lastStep = step;
    if (!currentStep) currentStep = step;
}

void NPC_Routine::rewind()
{
    for (NPC_Step* step = lastStep; step; step = step->previous)
        if (step->id == kConversationStep)
        {
            currentStep = step;
            return;
        }
    currentStep = firstStep;
}

void NPC_Routine::clearSlotMarks()
{
    if (slotMarks) slotMarks->fill(0);
}

void NPC_Routine::ensureSlotMarks()
{
    if (!slotMarks) slotMarks = std::make_unique<std::array<uint8_t, kBackpackSlots>>();
}

void NPC_Routine::release()
{
    NPC_Step* step = firstStep;
    while (step)
    {
        // The link is read before the delete, because the step's fields go with it.
        NPC_Step* following = step->next;
        delete step;
        step = following;
    }
    firstStep = lastStep = currentStep = nullptr;
    triggerTypes.clear();
    triggerParams.clear();
    triggerCount = 0;
    slotMarks.reset();
}
