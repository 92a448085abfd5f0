/*
 * A stink cloud: the constructor sets the 8-cell texture, queues the first 40 sparks and plays the
 * chest-unlock sound. Each tick, unless the lamp test takes over, it updates its sparks; once
 * absorbing and empty, it collects its treasure and kills itself.
 */
#include "game/effects/HamSmell.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/EntityTypes.h"
#include "game/world/World.h"

// The build fails if either treasure id changes.
static_assert(kTreasure_HamSmell == 17 && kTreasure_ManlyMusk == 35);

HamSmell::HamSmell(Plane* plane, float x, float y, AutoStart* record, int32_t ignored, const char* texture,
                   uint32_t flags)
    : SparkCloud(plane, x, y, record, kEntityType_MagicCloud), useMuskTreasure((flags & kFlagMusk) != 0)
{
    (void)ignored;
    setParticleTexture(texture, 8);
    renderer->setParticleSize(2.0f);
    setParticleDepth(kDepth);
    addFirstSparks(kFirstSparks);
    Snd::VoiceHandle voice = 0;
    // The voice handle is local, so the sound is never tracked or stopped later.
    Snd::playSoundAtObject(&voice, *this, "treasure_chest_unlock", 25, 1, 1.0f, -1.0f);
}

void HamSmell::initSpark(CloudSpark& s, bool burst)
{
    s.x = Zentrel::randomFloatRange(-1.0f, 1.0f);
    s.y = Zentrel::randomFloatRange(-1.0f, 1.0f);
    s.z = Zentrel::randomFloatRange(-1.0f, 1.0f);
    s.vx = Zentrel::randomFloatRange(-1.0f, 1.0f);
    s.vy = Zentrel::randomFloatRange(-1.0f, 1.0f);
    s.vz = Zentrel::randomFloatRange(-1.0f, 1.0f);
    // Burst sparks live from 31 to about 230 ticks; the others live 231.
    s.life = uint16_t(burst ? 31 + Zentrel::randomInt(200) : 231);
    s.alpha = 31;
    s.frame = uint8_t(Zentrel::randomInt(8));
}

void HamSmell::tickParticles()
{
    if (lampTest()) return;
    // absorbRequest latches absorbing; clearing the request later does not undo it.
    if (absorbRequest) absorbing = true;
    updateSparks(Rules{});
    if (liveCount == 0 && absorbing)
    {
        collect();
        kill();
    }
}

void HamSmell::collect()
{
    const int32_t treasure = useMuskTreasure ? kTreasure_ManlyMusk : kTreasure_HamSmell;
    if (useMuskTreasure)
        Global::setFrameCountdown(0);
    else
    {
        SaveSlot& slot = SaveData::getCurrentSlot();
        // The story flag makes the ham smell a one-time gift: a later cloud returns here and then
        // is only killed.
        if (slot.getStoryFlag(kStoryFlagHamSmell)) return;
        slot.setStoryFlag(kStoryFlagHamSmell, true);
    }
    if (Player* player = Global::getPlayer()) player->getInventory().setTreasureOwned(treasure, true, true);
    if (Tavessa* heroine = getWorld()->getPlayer())
    {
        heroine->setTreasureToDisplay(treasure);
        heroine->showTreasureGet();
    }
}
