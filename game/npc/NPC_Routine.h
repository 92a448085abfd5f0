// A routine of an NPC script and its steps: trigger conditions on the game state, a
// looping flag, the animation state it starts with and its ordered steps, of which
// one is current. A routine owns its steps; the NPC owns its routines in file order.
#pragma once

#include "engine/Core/NoCopy.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One step: an id and the parameters its encoding carries; the fields an encoding
// does not fill stay zero.
struct NPC_Step : Zentrel::NoCopy
{
    uint8_t id = 0;
    uint8_t param = 0;
    uint8_t param2 = 0;
    uint16_t word4 = 0;
    uint16_t word6 = 0;
    int16_t a = 0;
    int16_t b = 0;
    // The step's text; null when its encoding has none.
    std::unique_ptr<char[]> text;
    // Position in its routine, from 0.
    uint8_t index = 0;
    NPC_Step* next = nullptr;
    NPC_Step* previous = nullptr;

    const char* getText() const { return text.get(); }
    void setText(const char* value, size_t length);
};

class NPC_Routine : Zentrel::NoCopy
{
  public:
    static constexpr int kBackpackSlots = 12;
    // The step id that starts a conversation.
    static constexpr uint8_t kConversationStep = 5;

    NPC_Routine() = default;
    ~NPC_Routine() { release(); }

    // Appends the step (the routine owns it from now on); a routine without a current
    // step makes it current.
    void addStep(NPC_Step* step);
    // The last conversation step becomes current, else the first step.
    void rewind();
    // Zeroes the slot marks when they exist.
    void clearSlotMarks();
    // Creates the zeroed marks when they do not exist.
    void ensureSlotMarks();
    // Frees every step, the triggers and the slot marks.
    void release();

    NPC_Step* getFirstStep() const { return firstStep; }
    NPC_Step* getLastStep() const { return lastStep; }
    // The marks of the backpack slots the type-3 triggers chose; null when the routine
    // has no such trigger.
    uint8_t* getSlotMarks() const { return slotMarks ? slotMarks->data() : nullptr; }

    std::vector<uint8_t> triggerTypes;
    std::vector<uint8_t> triggerParams;
    uint8_t triggerCount = 0;
    bool loops = false;
    // Position in the file, from 0; as wide as the file's routine count.
    uint16_t index = 0;
    NPC_Step* currentStep = nullptr;
    int8_t startAnimState = 0;
    NPC_Routine* next = nullptr;
    NPC_Routine* previous = nullptr;

  private:
    std::unique_ptr<std::array<uint8_t, kBackpackSlots>> slotMarks;
    NPC_Step* firstStep = nullptr;
    NPC_Step* lastStep = nullptr;
};
