// One object's part in the game's impact sources: while it qualifies it restarts the
// impact timer every tick and counts once in the impact-source count, which it gives
// back when it goes.
#pragma once

#include "game/app/Global.h"

#include <cstdint>

class ImpactSourceShare
{
public:
    // Touch-mask bit that makes a shot or a summon an impact source.
    static constexpr uint16_t kTouchBit = 0x40;

    ImpactSourceShare() = default;
    ImpactSourceShare(const ImpactSourceShare&) = delete;
    ImpactSourceShare& operator=(const ImpactSourceShare&) = delete;
    ~ImpactSourceShare()
    {
        if (m_counted)
            Global::changeImpactSourceCount(false);
    }

    // A tick in which the object is a source: the timer restarts; with counts the
    // object joins the count the first time.
    void tick(bool counts)
    {
        Global::updateImpactTimer(true);
        if (counts && !m_counted)
        {
            Global::changeImpactSourceCount(true);
            m_counted = true;
        }
    }
    bool isCounted() const { return m_counted; }

private:
    bool m_counted = false;
};
