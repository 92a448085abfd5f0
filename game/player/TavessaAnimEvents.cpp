// The frame events of her animation states: footsteps by surface, the sounds of her
// moves, the pistol shot and the cannon ball, the item shown over her head.
#include "game/player/Tavessa.h"

#include "engine/Core/Random.h"
#include "game/app/SaveSlot.h"
#include "game/entity/EntityServices.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/world/EntityTypes.h"
#include "game/world/ProjectileParams.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace
{

// The first of the three names of a footstep set.
uint32_t footstepSet(int32_t code)
{
    // Sets are laid out three names apart in footstepNames: Normal 0 to 2, Alt 3 to 5, Soft 6 to
    // 8, Slippery 9 to 11; any other code, 0 included, falls to Soft.
    switch (code)
    {
    case kTile_Block:
    case kTile_SlopeDownUpper:
    case kTile_SlopeDownLower:
    case kTile_SlopeUpUpper:
    case kTile_SlopeUpLower:
        return 0; // Normal
    case kTile_Solid19:
        return 3; // Alt
    case kTile_Ice:
    case kTile_IceSlopeDownUpper:
    case kTile_IceSlopeDownLower:
    case kTile_IceSlopeUpUpper:
    case kTile_IceSlopeUpLower:
        return 9; // Slippery
    default:
        return 6; // Soft
    }
}

// The attacks her events hand out: 60 ticks against the enemies' hurt categories,
// no attacker position, no special-weapon mark.
HitInfo eventAttack(int32_t damage, int32_t attackKind, uint32_t flags, int32_t attackerType, float knockbackX)
{
    return HitInfo{60, damage, attackKind, 0x2E, flags, attackerType, {0.0f, 0.0f}, {knockbackX, 0.0f}, 0, 1, -1};
}

// The attack a pistol shot or cannon ball carries.
HitInfo projectileAttack(int32_t damage, uint32_t flags, int32_t attackerType)
{
    return eventAttack(damage, 2, flags, attackerType, 0.0f);
}

} // namespace

// Built once on first call and shared by every item display, with damage 15 and knockback 1 along
// x.
const HitInfo& Tavessa::itemDisplayAttack()
{
    static const HitInfo attack = eventAttack(15, 0, 0, 0, 1.0f);
    return attack;
}

// Draws a variant 0 to 2; when it matches the last step, a coin flip picks one of the other two,
// so the same variant never plays twice running. Example: last 1, draw 1, an even flip gives 0, an
// odd one 2.
int32_t Tavessa::nextFootstepVariant()
{
    const int32_t r = Zentrel::randomIntRange(1, 10) % 3;
    if (r != footstepStep)
        return r;
    const bool even = Zentrel::randomIntRange(0, 10) % 2 == 0;
    switch (footstepStep)
    {
    case 0:
        return even ? 1 : 2;
    case 1:
        return even ? 0 : 2;
    default:
        return even ? 0 : 1;
    }
}

// Samples the row a sixteenth below her feet at her x, then at the collision box's left and right
// edges, and returns the first nonzero code; 0 when all are empty or there is no tilemap.
// Truncation is toward zero: at (12.7, 5.0) it reads tile (12, 4).
int32_t Tavessa::footstepSurface()
{
    const Tilemap* map = getPlane()->getTilemap();
    if (!map)
        return 0;
    const Position& p = getPosition();
    const auto codeAt = [map](float x, float y) {
        return static_cast<int32_t>(map->getTile(static_cast<int32_t>(std::trunc(x)), static_cast<int32_t>(std::trunc(y))));
    };
    const float y = p.y - 0.0625f;
    int32_t code = codeAt(p.x, y);
    if (code != 0)
        return code;
    Rect body;
    getCollisionBox(body, 0);
    code = codeAt(body.left, y);
    if (code != 0)
        return code;
    return codeAt(body.right, y);
}

void Tavessa::playFootstep()
{
    // On the final island steps stay silent until story flag 113 is set, and runEntryTicks is then
    // not counted down either.
    if (onFinalIsland && !SaveData::getCurrentSlot().getStoryFlag(113))
        return;
    if (runEntryTicks > 0)
        --runEntryTicks;
    const int32_t code = footstepSurface();
    // Lava and quicksand play their own sound and return before footstepStep changes, so the
    // alternation carries over them.
    if (code == kTile_Lava || code == kTile_Quicksand)
    {
        Snd::playOnce(code == kTile_Lava ? "player_splash_water" : "player_quicksand_walk", 9);
        return;
    }
    const int32_t variant = nextFootstepVariant();
    // Stored before the audio check, so the alternation goes on even with no sound system.
    footstepStep = variant;
    if (!Snd::exists())
        return;
    Snd::VoiceHandle handle = 0;
    // A Block step with variant 2 plays footstepNames[2]; an Ice step with variant 1 plays
    // footstepNames[10].
    Snd::playSound(&handle, footstepNames[footstepSet(code) + static_cast<uint32_t>(variant)].c_str(), 9, 1, 0.25f,
                   0.0f, -1.0f);
}

// The four shot levels are built once on first call, with damage 1, 2, 3 and 5; levels 1 to 3 pick
// their own, and 0 or anything above 3 gets level 0.
const ProjectileParams& Tavessa::shotParams(uint8_t level)
{
    static const std::array<ProjectileParams, 4> shots = [] {
        static const char* const kFiles[4] = {"Pistol_Bullet.anim", "Pistol_Bullet2.anim", "Pistol_Bullet3.anim",
                                              "Pistol_Bullet4.anim"};
        static const int32_t kDamage[4] = {1, 2, 3, 5};
        std::array<ProjectileParams, 4> params{};
        for (size_t i = 0; i < params.size(); ++i)
        {
            ProjectileParams& p = params[i];
            p.animFile = kFiles[i];
            p.clipSpeed = 0.5f;
            p.speed = 0.3125f;
            p.flags = 0x4C;
            p.lifetime = 180;
            p.category = 0x100;
            p.mask = 0x45;
            p.attack = projectileAttack(kDamage[i], 0x21, kEntityType_Bullet);
        }
        return params;
    }();
    return shots[level >= 1 && level <= 3 ? level : 0];
}

// Built once like the shots, with damage 5 but other projectile flags and no attack flags.
const ProjectileParams& Tavessa::cannonBallParams()
{
    static const ProjectileParams cannon = [] {
        ProjectileParams p;
        p.animFile = "Cannonball.anim";
        p.clipSpeed = 0.5f;
        p.speed = 0.3125f;
        p.flags = 0x4;
        p.lifetime = 180;
        p.category = 0x100;
        p.mask = 0x45;
        p.attack = projectileAttack(5, 0, kEntityType_CannonBall);
        return p;
    }();
    return cannon;
}

// The sound plays before creation, so it is heard even when no projectile is made; the result is
// kept in pistolShot, null on failure, and overwritten by the next shot.
void Tavessa::fireShot()
{
    Snd::playOnce("explode_small_flange", 20);
    Position centre;
    getBodyCenter(centre);
    const float facing = getFacing();
    EntityServices& services = EntityServices::get();
    pistolShot = services.makeProjectile(getPlane(), centre.x, centre.y, facing, 0.0f, shotParams(shotLevel), 0, "",
                                         "player_pistol_fire");
    if (!pistolShot)
        return;
    services.markHeroineShot(*pistolShot);
    pistolShot->setFacing(facing);
    pistolShot->setDepth(6000.0f);
    pistolShot->getVisible().setDepth(6002);
}

void Tavessa::fireCannonBall()
{
    Snd::playOnce("cannon_blast", 20);
    // Moves her first so the ball starts from her updated centre; its depth is one below the
    // pistol shot's.
    moveAndCollide();
    Position centre;
    getBodyCenter(centre);
    if (Drawable* ball = EntityServices::get().makeProjectile(getPlane(), centre.x, centre.y, 0.0f, -1.0f,
                                                              cannonBallParams(), 0, "", nullptr))
        ball->setDepth(5999.0f);
}

void Tavessa::showItemDisplay()
{
    const char* animFile = nullptr;
    const char* clip = nullptr;
    uint8_t lastFlag = 0;
    // A treasure index in range takes its clip from the owner's inventory, copied into the member
    // buffer displayClipName so the pointer outlives this call; with no owner the clip is empty.
    if (m_TreasureToDisplay >= 0 && m_TreasureToDisplay < kNoTreasure)
    {
        const InventoryManager* items = owner ? &owner->getInventory() : nullptr;
        // Bounded: a long clip name is cut to the buffer.
        std::snprintf(displayClipName, sizeof displayClipName, "%s",
                      items ? items->getItemAnimationClip(m_TreasureToDisplay) : "");
        animFile = "Treasure.anim";
        clip = displayClipName;
    }
    else
    {
        static const char* const kFiles[] = {"Heart_Squid.anim", "Lamp.anim", "Treasure.anim", "Treasure.anim"};
        static const char* const kClips[] = {"Heart_Squid", "Lamp", "48", "HeartContainer"};
        // Otherwise specialPickup 0 to 3 picks the files and clips below, with the last flag set
        // only for 0 and 1; above 3 nothing is shown.
        if (specialPickup > 3)
            return;
        animFile = kFiles[specialPickup];
        clip = kClips[specialPickup];
        lastFlag = specialPickup <= 1 ? 1 : 0;
    }
    Position centre;
    getBodyCenter(centre);
    // The new object replaces whatever itemGetObjects[0] held.
    itemGetObjects[0] = EntityServices::get().makeEnemySummon(nullptr, getPlane(), animFile, centre.x, centre.y,
                                                              itemDisplayAttack(), clip, 1, nullptr, 0, 0, nullptr,
                                                              nullptr, nullptr, lastFlag, 0.0f);
}

// Makes two splashes at the water surface found from her position, skipping any that fail, each
// sized by her box half-width, one depth above hers and drifting 0.125 along her facing; the first
// gets factor 0.99, the second 0.9, both 1.02.
void Tavessa::splashOnSurface()
{
    Snd::playOnce("player_swim_surface", 20);
    World& world = *getWorld();
    World::Point surface;
    world.findWaterSurface(surface, World::Point{getPosition().x, getPosition().y});
    Position half;
    getBoxHalfSize(half, 0);
    const float facing = getFacing();
    for (int splashes = 0; splashes < 2; ++splashes)
    {
        Drawable* splash = EntityServices::get().makeEffectPlayer(getPlane(), surface.x, surface.y, "WaterSplash.anim",
                                                                  1, facing, true, 0.25f, true);
        if (!splash)
            continue;
        splash->setScale(half.x);
        splash->setDepth(getDepth() + 1.0f);
        splash->setVelocityX(facing * 0.125f);
        EntityServices::get().setEffectFactors(*splash, splashes == 0 ? 0.99f : 0.9f, 1.02f);
    }
}

void Tavessa::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    // The argument is not used; each id maps to one action.
    switch (id)
    {
    case kEventPistolShot:
        fireShot();
        break;
    case kEventCannonBall:
        fireCannonBall();
        break;
    case kEventItemDisplay:
        showItemDisplay();
        break;
    case kEventHatLift:
        // The lift bumps her up only when findClimbable(true, 0.5) finds nothing, but the cooldown
        // of 56 is set either way; updateFallState holds off the glide request while it is
        // nonzero.
        if (findClimbable(true, 0.5f) == 0)
            setVelocityY(tunables.SlowFall_InitialBump);
        hatCooldown = 56;
        break;
    case kEventSurface:
        splashOnSurface();
        break;
    case kEventSwimStroke:
        Snd::playOnce("player_swim_underwater", 20);
        break;
    case kEventHatSound:
        Snd::playOnce("player_hat", 20);
        break;
    case kEventFootstep:
        playFootstep();
        break;
    case kEventCrawl:
        Snd::playOnce("player_crawl_squeaky", 20);
        break;
    case kEventBathDrip:
        Snd::playOnce("gesture_drippy", 15);
        break;
    case kEventBathSplash:
        Snd::playOnce("foley_splash_med", 15);
        break;
    case kEventTubTrap:
        Snd::playOnce("tub_trap", 15);
        break;
    case kEventFlare:
        Snd::playOnce("explode_jet", 20);
        break;
    case kEventRopeSlide:
        Snd::playOnce("player_descend_rope", 20);
        break;
    case kEventGetupVoice:
        playVoice("vo_t_throw_heavy", 3);
        break;
    default:
        // 7 (the charging run), 8 and ids above 16 do nothing.
        break;
    }
}
