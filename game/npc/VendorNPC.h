// A character who sells one service through a conversation (entity type 7, variants
// 90 to 99 by its NPC id): the conversation sheet offers the answers and takes the
// price; the vendor watches the manager's key and gives what the answer bought, then,
// once the talk is over, runs its follow-up: the conversation cleared, a HUD message, a
// closing conversation, or for the bath a short scene with a thrown bottle, droplets
// and a fade to white.
#pragma once

#include "engine/Core/Process.h"
#include "game/npc/GenericNpc.h"

#include <array>
#include <cstdint>

class EnemySummon;

class VendorNPC : public GenericNpc
{
  public:
    static constexpr uint8_t kFirstVariant = 90;
    static constexpr uint8_t kLastVariant = 99;
    enum BathBit : uint32_t
    {
        kBathPaid = 1,
        kBathStarted = 2,
        kBathDone = 4,
        kBathOver = 8,
    };
    static constexpr uint16_t kBathFrames = 240;
    static constexpr uint16_t kWhiteFadeFrames = 60;
    static constexpr int32_t kBottleFrame = 15;
    static constexpr float kBottleSpeed = 6.0f / 16.0f;
    static constexpr uint16_t kWarpRectKind = 24;

    VendorNPC(Plane* plane, Position position, AutoStart* record);
    ~VendorNPC() override;

    void update();
    // Two bursts of droplets at the heroine.
    void spawnDroplets();
    // The velocity of a bottle thrown from the point at the heroine's position.
    static Zentrel::Render::Vec2 bottleVelocity(Position from, Position heroine);

    static void registerCreator();

    // ---- Fields ----
    bool answerHandled = false;
    std::array<const char*, 4> answerKeys{};
    uint8_t variant = 0;
    uint32_t bathFlags = 0;
    bool completionStarted = false;
    EnemySummon* bottle = nullptr;
    uint16_t bathTimer = 0;

  private:
    // The effect of the answer key (its index among the answer keys).
    void giveAnswer(int keyIndex);
    // False when the bath ended the frame.
    bool followUp();
    bool runBath();
    void warp();
    void throwBottle();

    Zentrel::Process::Node m_node;
};
