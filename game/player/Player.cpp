#include "game/player/Player.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"

Player::Player()
{
    Global::setPlayer(this);
}

Player::~Player()
{
    Global::setPlayer(nullptr);
}

void Player::onHealthChanged(uint8_t health, bool showGain)
{
    (void)showGain;
    m_health = health;
}

int Player::getMaxHealth()
{
    return (SaveData::getCurrentSlot().u8(SaveSlot::HeartContainers) + 2) * 4;
}
