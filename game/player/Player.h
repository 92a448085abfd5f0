// The player part of the in-game context: it owns the heroine's HUD and inventory
// and reacts to changes of the game state made on the heroine's behalf.
#pragma once

#include <cstdint>

class Player
{
public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Called by the game state after it stored a new health value.
    void onHealthChanged(uint8_t health, bool showGain);

    uint8_t getHealth() const { return m_health; }
    // (heart containers of the current save slot + 2) x 4.
    static int getMaxHealth();

private:
    uint8_t m_health = 0;
};
