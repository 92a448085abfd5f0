// A stone dragon head set in the wall: its body is a solid 2 x 2 block of the tile
// map, and it breathes jets of fire that pass through water. Of several heads
// breathing at once only the one nearest the heroine is heard.
#pragma once

#include "game/enemies/WallShooter.h"
#include "game/sound/Snd.h"

class DragonHead : public WallShooter
{
public:
    static constexpr int16_t kEntityType = 62;
    static constexpr float kShotSpeed = 0.128f;
    static constexpr float kReleaseDistance = 2.5f;
    static const HitInfo kFlameAttack;

    DragonHead(Plane* plane, Position position, AutoStart* spawnRecord);
    ~DragonHead() override;

    // "stone_dragon_fire" through the voice all heads share, unless it still plays
    // for a head nearer the heroine.
    void playFireSound();

    static void registerCreator();

    static Snd::VoiceHandle sharedFireVoice;
    static Position sharedFirePosition;

protected:
    EnemySummon* fire(Position muzzle) override;

private:
    // Writes the block code into the 2 x 2 cells of the head's body.
    void stampBody();
};
