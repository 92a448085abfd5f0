/*
 * Keeps the backpack in the current save slot as two byte arrays, one of loot kinds and one of
 * counts, both indexed by slot. Slots out of range read as 0 and writes to them are dropped;
 * stored values are clamped to a byte.
 */
#include "game/conversation/ConversationServices.h"

#include "game/app/SaveSlot.h"

#include <algorithm>

namespace
{

// The most items one slot stacks.
constexpr int32_t kMaxStack = 9;

bool isSlot(int slot) { return slot >= 0 && slot < Backpack::kSlotCount; }

// For example, 300 is stored as 255 and -4 as 0.
uint8_t toByte(int32_t value) { return uint8_t(std::clamp<int32_t>(value, 0, 255)); }

} // namespace

int32_t SaveSlotBackpack::getBackpackItem(int slot) const
{
    return isSlot(slot) ? SaveData::getCurrentSlot().u8(SaveSlot::BackpackKinds + size_t(slot)) : 0;
}

int32_t SaveSlotBackpack::getBackpackCount(int slot) const
{
    return isSlot(slot) ? SaveData::getCurrentSlot().u8(SaveSlot::BackpackCounts + size_t(slot)) : 0;
}

void SaveSlotBackpack::putInBackpack(int slot, int32_t kind)
{
    if (!isSlot(slot))
        return;
    SaveSlot& save = SaveData::getCurrentSlot();
    const size_t kindAt = SaveSlot::BackpackKinds + size_t(slot);
    const size_t countAt = SaveSlot::BackpackCounts + size_t(slot);
    if (kind == 0)
    {
        save.setU8(kindAt, 0);
        save.setU8(countAt, 0);
    }
    else if (kind == save.u8(kindAt))
        save.setU8(countAt, toByte(std::min<int32_t>(save.u8(countAt) + 1, kMaxStack)));
    else
    {
        // A kind above 255 is stored as 255.
        save.setU8(kindAt, toByte(kind));
        save.setU8(countAt, 1);
    }
}

void SaveSlotBackpack::setBackpackCount(int slot, int32_t count)
{
    if (isSlot(slot))
        SaveData::getCurrentSlot().setU8(SaveSlot::BackpackCounts + size_t(slot), toByte(count));
}
