// What the two walking scarecrows share: their tunable prefix, ten hit points whatever
// the tunable says, following slopes, a record that spawns them again, the death cry,
// and the vomit delay.
#pragma once

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/enemies/PatrolEnemy.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"

namespace scarecrow
{

inline constexpr const char* kPrefix = "scarecrow_";
inline constexpr int16_t kHp = 10;
inline constexpr const char* kDeathCry = "enemy_vo_small_die_2";

inline void finishSetUp(PatrolEnemy& self, AutoStart* record)
{
    self.setHp(kHp);
    self.slopesEnabled = 1;
    if (record)
        record->respawns = 1;
}

// A delay in [scarecrow_vomitMin, scarecrow_vomitMax) ticks (400 and 500 by default),
// kept within 0 to 65535 whatever the tunables say:
// the scarecrow's vomit, and the cactus's burst and the slime's spit, which share it.
inline int32_t drawVomitDelay()
{
    return Enemy::drawTicks(Global::getConfigInt("scarecrow_vomitMin", 400),
                            Global::getConfigInt("scarecrow_vomitMax", 500));
}

inline void cryOnDeath(PatrolEnemy& self)
{
    if (self.getState() != Collidable::kStateKilled)
        return;
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAt(&voice, self.getPosition().x, self.getPosition().y, kDeathCry, 10, 1, 1.0f, -1.0f);
}

} // namespace scarecrow
