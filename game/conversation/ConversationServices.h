// What the conversation code needs of the heroine's backpack and of the HUD, behind
// narrow interfaces: the inventory and the HUD implement them, and the forms here
// serve when the room has none of its own.
#pragma once

#include <cstdint>

// Twelve backpack slots, each a loot kind (0 empty) and a count.
class Backpack
{
public:
    static constexpr int kSlotCount = 12;

    virtual ~Backpack() = default;
    // Slots outside 0..11 read as empty.
    virtual int32_t getBackpackItem(int slot) const = 0;
    virtual int32_t getBackpackCount(int slot) const = 0;
    // Kind 0 empties the slot; the slot's own kind adds one (up to 9); another kind
    // replaces what the slot held with one of it.
    virtual void putInBackpack(int slot, int32_t kind) = 0;
    virtual void setBackpackCount(int slot, int32_t count) = 0;
};

// The backpack as the current save slot stores it.
class SaveSlotBackpack final : public Backpack
{
public:
    int32_t getBackpackItem(int slot) const override;
    int32_t getBackpackCount(int slot) const override;
    void putInBackpack(int slot, int32_t kind) override;
    void setBackpackCount(int slot, int32_t count) override;
};

// The HUD's message line.
class HudMessages
{
public:
    virtual ~HudMessages() = default;
    // Frames left of the message on show; 0 when none shows.
    virtual uint32_t getMessageTimer() const = 0;
};
