#include "game/player/Player.h"

#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/player/Hud.h"
#include "game/player/InventoryManager.h"
#include "game/player/Tavessa.h"
#include "game/world/GameCamera.h"
#include "game/world/World.h"

#include <algorithm>
#include <string>

Player::Player(AppContext* app) : m_app(app)
{
    Global::setPlayer(this);
    Snd::setListener(this);
    if (app)
    {
        m_hud = std::make_unique<Hud>(this);
        m_hud->setHeartCount(getMaxHealth());
        m_hud->setHealth(Global::getHealth());
    }
}

Player::~Player()
{
    m_hud.reset();
    leaveWorld();
    if (Snd::getListener() == this)
        Snd::setListener(nullptr);
    Global::setPlayer(nullptr);
}

InventoryManager& Player::getInventory()
{
    if (!m_inventory)
        m_inventory = std::make_unique<InventoryManager>();
    return *m_inventory;
}

void Player::onHealthChanged(uint8_t health, bool showGain)
{
    (void)showGain;
    m_health = health;
    if (m_hud)
    {
        m_hud->setHeartCount(getMaxHealth());
        m_hud->setHealth(health);
    }
}

int Player::getMaxHealth()
{
    return (SaveData::getCurrentSlot().u8(SaveSlot::HeartContainers) + 2) * 4;
}

void Player::leaveWorld()
{
    if (!m_world)
        return;
    m_camera.reset();
    if (m_world->getPlayer() == m_tavessa)
        m_world->setPlayer(nullptr);
    // The world deletes her with its kill list or with itself.
    if (m_tavessa)
        m_tavessa->remove();
    m_tavessa = nullptr;
    m_world = nullptr;
}

void Player::setWorld(World* world, const char* level, int32_t door)
{
    (void)level;
    (void)door;
    leaveWorld();
    if (!world)
        return;
    // The heart bar never slides out in the level whose name holds "ST_04".
    if (m_hud && world->getLevelName().find("ST_04") != std::string::npos)
        m_hud->keepVisible = 1;
    m_world = world;
    const Zentrel::Render::Vec2 start = world->getPlayerStart();
    m_tavessa = new Tavessa(world->getMainPlane(), this, {start.x, start.y});
    world->setPlayer(m_tavessa);
    // The camera keeps to the main layer's bounds: left, bottom, right, top.
    const float* bounds = world->getMainPlane()->getBounds();
    m_camera = std::make_unique<GameCamera>(world, m_tavessa, bounds[0], bounds[1], bounds[2], bounds[3]);
}

void Player::update()
{
    saveRequest = 0;
    if (!m_world || !m_tavessa)
        return;
    Vec2 move;
    GameControls::getMoveVector(move);
    m_tavessa->setInput({move.x, move.y}, GameControls::isJumpPressed() || GameControls::isJumpHeld(),
                        GameControls::isAttackPressed() || GameControls::isAttackHeld(),
                        GameControls::isHatPressed() || GameControls::isHatHeld(),
                        GameControls::isScimitarPressed() || GameControls::isScimitarHeld(),
                        GameControls::isShootPressed() || GameControls::isShootHeld(),
                        GameControls::isLampPressed() || GameControls::isLampHeld());
    if (heroineOnly)
    {
        const bool done = m_tavessa->getState() == kTavessaState_Restore
                              ? regenerateHealth()
                              : m_tavessa->getAnimSequencer().isFinished();
        if (done)
            heroineOnly = 0;
    }
    if (m_camera)
        m_camera->update();
    if (m_hud)
        m_hud->update();
}

bool Player::regenerateHealth()
{
    if (Global::getFrameCount() % 10 != 0)
        return false;
    const int maximum = std::min(getMaxHealth(), 255);
    const int health = Global::getHealth();
    if (health >= maximum)
        return true;
    Snd::VoiceHandle voice = 0;
    Snd::playSound(&voice, "heart_small", 25, 1, 1.0f, 0.0f, -1.0f);
    Global::setHealth(static_cast<uint8_t>(std::min(health + 1, maximum)), true);
    return false;
}

void Player::drawHud()
{
    if (m_hud)
        m_hud->draw();
}

void Player::drawBottomScreen()
{
    if (m_hud)
        m_hud->drawBottomScreen();
}

void Player::beginPause()
{
    m_hudModeBeforePause = m_hudMode;
    m_hudMode = kHudPause;
    if (m_hud)
        m_hud->openPausePage();
}

void Player::endPause()
{
    m_hudMode = m_hudModeBeforePause;
    if (m_hud)
        m_hud->closePausePage();
}

bool Player::useItem(int32_t lootKind)
{
    const int health = Global::getHealth();
    if (health == 0)
        return false;
    if (lootKind == kLoot_PirateFlare && flareTargetLevel == -1)
        return false;
    const int heal = getInventory().getLootHpRestore(lootKind);
    lastUsedItem = lootKind;
    if (heal > 0)
        Global::setHealth(static_cast<uint8_t>(std::min({health + heal, getMaxHealth(), 255})), true);
    return true;
}

bool Player::getListenerPosition(float& x, float& y) const
{
    if (!m_tavessa)
        return false;
    x = m_tavessa->getPosition().x;
    y = m_tavessa->getPosition().y;
    return true;
}
