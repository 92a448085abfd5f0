// The item table "InventoryDescriptions.text": the 85 items' names in the five
// languages, their descriptions (with a keyboard variant "_pc" for the abilities),
// HUD frames, clips, pickup conversations, health restored and stack limits.
#pragma once

#include "tools/make-sample-data/SampleData.h"

namespace sample_data
{

// The rows of the items' names, in item order (treasures, then loot kinds).
const std::vector<TextEntry>& inventoryNames();
Bytes inventoryDescriptionsSheet();
// The one-line conversation of each item's pickup ("ItemGet_Treasure_<id>0", ...),
// for the sheet "Conversations.text".
std::vector<TextEntry> itemGetConversationRows();
// The HUD frame name of every item, in item order ("Hud_Treasure_..." and "Hud_Loot_...").
std::vector<std::string> inventoryHudFrames();

} // namespace sample_data
