// Small helpers the heroine's source files share: the current save slot, the
// treasures and equipment toggles that gate her abilities, and a membership test
// for the state lists her rules are written in.
#pragma once

#include "game/app/SaveSlot.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace heroine
{

// The equipment toggle bits of the save slot.
constexpr uint32_t kEquipBoots = 0x1;
constexpr uint32_t kEquipPistol = 0x8;
constexpr uint32_t kEquipScimitar = 0x10;
constexpr uint32_t kEquipCannon = 0x40;
constexpr uint32_t kEquipHat = 0x200;

// Treasure ids of her gear.
constexpr int32_t kTreasurePistol = 1;
constexpr int32_t kTreasureScimitar = 2;
constexpr int32_t kTreasureHat = 3;
constexpr int32_t kTreasureBoots = 4;
constexpr int32_t kTreasureCannon = 5;
constexpr int32_t kLootMajorPotion = 14;

inline SaveSlot& slot()
{
    return SaveData::getCurrentSlot();
}

inline bool isEquipped(uint32_t bits)
{
    return (slot().getToggleFlags() & bits) == bits;
}

inline void clearEquipment(uint32_t bits)
{
    slot().setToggleFlags(bits, false);
}

inline bool isAnyOf(int32_t value, std::initializer_list<int32_t> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The spin of a launched or thrown pose, per frame (pi / 5).
constexpr float kLaunchSpin = 0.6283185f;

} // namespace heroine
