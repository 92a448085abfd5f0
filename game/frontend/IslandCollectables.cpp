// What the island in the middle of the island select holds: a row of magic icons (one
// per magic group, won from a cursed bat) and a row of heart-squid icons, full for
// the ones the current save slot has. The groups come from the data sheet
// "Collectables.text": rows "<prefix>GROUP_01", "<prefix>GROUP_02", ... up to the
// first missing number, with the columns "MAGIC_ID" and "HEART_ID".
#include "game/frontend/IslandSelect.h"

#include "engine/render/Anim.h"
#include "engine/text/TextSheet.h"
#include "game/app/SaveSlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{

// The cell's leading decimal number as an unsigned 16-bit value; 0 without a number.
uint16_t cellNumber(const char* cell)
{
    return uint16_t(std::strtoll(cell, nullptr, 10));
}

} // namespace

void IslandDialog::countCollectables(const char* prefix)
{
    if (!m_collectables)
        return;
    const SaveSlot& slot = SaveData::getCurrentSlot();
    char key[32];
    std::snprintf(key, sizeof key, "%sGROUP_01", prefix);
    for (int n = 1; m_collectables->hasKey(key);)
    {
        const uint16_t magic = cellNumber(m_collectables->getString(key, "MAGIC_ID"));
        const uint16_t heart = cellNumber(m_collectables->getString(key, "HEART_ID"));
        if (magic != 0)
        {
            ++m_magicTotal;
            if (slot.isCursedBatDefeated(magic))
                ++m_magicCollected;
        }
        else if (heart != 0)
        {
            ++m_heartTotal;
            if (slot.isHeartSquidCollected(heart - 1))
                ++m_heartCollected;
        }
        ++n;
        std::snprintf(key, sizeof key, "%sGROUP_%02d", prefix, n);
    }
}

void IslandDialog::drawCollectables()
{
    if (m_magicTotal == 0 && m_heartTotal == 0)
        return;
    const int n = std::max(m_magicTotal, m_heartTotal);
    const float x0 = std::floor(float((n % 2 == 0 ? 26 : 0) - (n / 2) * int(kIconSpacing)));
    const struct
    {
        uint8_t total;
        uint8_t collected;
        float y;
        size_t full;
    } rows[2] = {{m_magicTotal, m_magicCollected, kMagicRowY, 0}, {m_heartTotal, m_heartCollected, kHeartRowY, 2}};
    for (const auto& row : rows)
    {
        int left = row.collected;
        for (int i = 0; i < row.total; ++i)
        {
            const Zentrel::Render::Image* icon = m_icons[left > 0 ? row.full : row.full + 1].get();
            if (left > 0)
                --left;
            const float transform[6] = {1.0f, 0.0f, 0.0f, 1.0f, x0 + kIconSpacing * float(i), row.y};
            if (icon)
                icon->draw(transform, 0xFFFFFF, 255, 0);
        }
    }
}
