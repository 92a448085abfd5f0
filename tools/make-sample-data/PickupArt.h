// The pickups, chests and power-up companions drawn from shapes: the treasure and
// loot anims (one clip per item, as the item table names them, and in "Treasure.anim"
// the magic cloud and the heart container the heroine holds up), the lamp, the gems in five
// colours, hearts, ammunition, the chest, the bubble and the pike balls, their
// collision boxes, the ice burst's texture, their sounds, the loot tables with the
// sample enemies' loot keys, and a room with two chests and a bat that drops a gem.
#pragma once

#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/SampleData.h"

#include <string>
#include <vector>

namespace sample_data
{

// The loot table every sample bat placed in the chest room rolls: a large gem.
inline constexpr int32_t kLargeGemLootTable = 1;
// The chest room's chests: their contents and their bits in the save slot.
inline constexpr uint8_t kChestRoomTreasure = 2 + 26; // the fossil
inline constexpr uint8_t kChestRoomConsumable = 60 + 14; // a major potion
inline constexpr uint8_t kChestRoomTreasureChest = 1;
inline constexpr uint8_t kChestRoomConsumableChest = 2;

// The picture of a treasure in "Treasure.anim" (item: the item table's name without
// "kTreasure_" and "_Name"): the gear, the keys and the fossil the island's chests hold
// each look like what they are; any other treasure is a star tinted by its index among
// the count.
Canvas treasurePicture(const std::string& item, int index, int count);
// The files, for a volume mounted for the whole run.
void appendPickupFiles(std::vector<SampleFile>& files);
// The loot tables' keys of "Global.cfg".
std::string pickupConfig();
// "LHI_CHESTS": a treasure chest, a consumable chest and a bat.
IslandRoom chestRoom();

} // namespace sample_data
