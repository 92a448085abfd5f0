// Damage, death, respawn and the terrain she meets.
#include "game/player/Tavessa.h"

#include "engine/Core/Random.h"
#include "game/app/Achievements.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/entity/EntityServices.h"
#include "game/player/Hud.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/TavessaShared.h"
#include "game/world/CellIndex.h"
#include "game/world/EntityTypes.h"
#include "game/world/GameCamera.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace heroine;

namespace
{

// The backpack item code that findEmergencyPotionSlot looks for; it checks slots 0 to
// kBackpackSlots - 1, so only the first 12 slots are searched.
constexpr int32_t kLootEmergencyPotion = 15;
constexpr int32_t kBackpackSlots = 12;
// Cells a respawn after a vertical exit may stand her on.
constexpr uint32_t kStandingMask = 0x40C209C;
// Scene rectangle kind of healing water.
constexpr uint16_t kHealingWaterKind = 100;
// While she is in healing water, she gains one hit point on each frame whose frame counter is a
// multiple of this value. At 30, that is one point every 30 frames.
constexpr uint32_t kHealingInterval = 30;
// The inset that moveAndCollide's openRow applies to each side of her box, so a probe on an edge
// does not land in the neighbouring column.
constexpr float kPixel = Tavessa::kPixel;

// Uses her owner's inventory, or currentInventory() when she has no owner; every caller treats a
// null result as having no inventory.
InventoryManager* inventoryOf(const Tavessa& t)
{
    return t.getOwner() ? &t.getOwner()->getInventory() : currentInventory();
}

// Falls back on the global player when she has no owner, and returns null when neither player
// exists or it has no HUD.
Hud* hudOf(const Tavessa& t)
{
    Player* player = t.getOwner() ? t.getOwner() : Global::getPlayer();
    return player ? player->getHud() : nullptr;
}

// A one-shot effect at the point, scaled by half her body's width and drawn one
// depth unit in front of her.
void playSplash(Tavessa& t, const char* animFile, float x, float y)
{
    // When the effect cannot be made, the function returns without scaling or placing anything.
    Drawable* effect =
        EntityServices::get().makeEffectPlayer(t.getPlane(), x, y, animFile, 1, t.getFacing(), true, 0.25f, false);
    if (!effect)
        return;
    Tavessa::Position half;
    t.getBoxHalfSize(half, Collidable::kBoxBody);
    effect->setScale(half.x);
    effect->setDepth(t.getDepth() + 1.0f);
}

// A deadly hazard: death at 1 hit point or less without a potion, else the
// hazard respawn.
void meetHazard(Tavessa& t, bool force)
{
    // Setting deathStarted before entering Dead makes onKilled return early afterwards, so a later
    // kill neither drinks a potion nor runs the creature death a second time.
    if (t.hp <= 1 && t.findEmergencyPotionSlot() < 0)
    {
        t.deathStarted = 1;
        t.setState(kTavessaState_Dead, force);
        return;
    }
    // A potion, if she has one, is not used here; runRespawnSequence and applyPendingPitDamage
    // deal with it once the screen has faded.
    t.setState(kTavessaState_HazardRespawn, force);
}

// The states in which touching a hazard, starting a fall or dropping out of the room must not
// start the sequence again.
bool isRespawning(int32_t state)
{
    return isAnyOf(state,
                   {kTavessaState_HazardRespawn, kTavessaState_Dead, kTavessaState_PitFall, kTavessaState_HazardDeath});
}

// Where a respawn after a vertical exit puts her: over the columns from the
// rectangle's centre cell rightwards, the lowest standing cell of each column with
// two empty cells above it, the last such column deciding; else the centre.
Tavessa::Position findVerticalRespawn(const World& world, const SceneRect& door)
{
    // The centre of the door rectangle; it is also the result when no cell qualifies.
    const float cx = (door.left + door.right) * 0.5f;
    const float cy = (door.bottom + door.top) * 0.5f;
    // Without a camera these limits are unbounded, so the edge test below never skips a cell.
    float top = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::max();
    if (const GameCamera* camera = world.getCamera())
    {
        top = camera->getMaxY();
        right = camera->getMaxX();
    }
    // On this level the chosen cell is lifted one unit, so she is placed at y + 1 instead of y.
    const bool raised = world.getLevelName() == "ID_06";
    Tavessa::Position at{cx, cy};
    // Bounded by the search box: a rectangle at an absurd position scans nothing.
    const int32_t firstX = cellTrunc(cx);
    const int32_t firstY = cellTrunc(cy);
    // Both loops stop at 5 units past the centre or 6 cells past the first cell, whichever comes
    // first. For example, with cx 10.5 and firstX 10, x runs from 10 to 15, because 16 exceeds
    // 15.5.
    for (int32_t x = firstX; float(x) <= cx + 5.0f && x - firstX <= 6; ++x)
        for (int32_t y = firstY; float(y) <= cy + 5.0f && y - firstY <= 6; ++y)
        {
            // Cells within one unit of the camera's maximum x or y are skipped, so she is never
            // placed at the very edge of the view.
            if (!(float(y) < top - 1.0f && float(x) < right - 1.0f))
                continue;
            // The cell must match kStandingMask, and the cells at y + 1 and y + 2 must both be
            // kTile_Empty, leaving room for her body.
            if (!isTileInMask(world.getTile(x, y), kStandingMask) || world.getTile(x, y + 1) != kTile_Empty ||
                world.getTile(x, y + 2) != kTile_Empty)
                continue;
            // The +0.5 centres her in the column. The break ends only this column's scan, so the
            // lowest qualifying y in a column wins and a later column replaces it.
            at = {float(x) + 0.5f, raised ? float(y) + 1.0f : float(y)};
            break;
        }
    return at;
}

// The config value defaults to 60. It is clamped to 0..65535 before the narrowing cast, so a
// negative or huge setting cannot wrap around.
uint16_t hitInvulnerabilityTicks()
{
    return static_cast<uint16_t>(std::clamp(Global::getConfigInt("Tavessa_GetHitInvulnerabilityTicks", 60), 0,
                                            int32_t(std::numeric_limits<uint16_t>::max())));
}

} // namespace

// ---- Tunables ----

uint8_t Tavessa::getDeathPitDamage()
{
    // The config value defaults to 1 and is clamped to 0..255 to fit the uint8_t result. Both
    // applyPendingPitDamage and runRespawnSequence compare health against it.
    return static_cast<uint8_t>(std::clamp(Global::getConfigInt("Tavessa_DeathPitDamage", 1), 0, 255));
}

// ---- Hits ----

void Tavessa::takeDamage(HitInfo& hit)
{
    // No damage is taken while any cutscene runs.
    if (getWorld()->cutsceneCount != 0)
        return;
    // With useNClips, any hit sends her straight to HazardDeath instead of costing health.
    if (useNClips)
    {
        setState(kTavessaState_HazardDeath, true);
        Achievements::disarm();
        return;
    }
    // An attackKind of 2 is ignored while the bubble shield flag is set; onHurt makes the same
    // test.
    if (Global::getBubbleShieldFlag() && hit.attackKind == 2)
        return;
    // A charged run makes her ignore hits entirely.
    if (isInChargedRun())
        return;
    Creature::takeDamage(hit);
    Achievements::disarm();
}

// Follows the same cutscene, useNClips and shield rules as takeDamage, so a hit blocked there
// causes no reaction here either.
void Tavessa::onHurt(HitInfo hit)
{
    if (getWorld()->cutsceneCount != 0 || useNClips)
        return;
    if (Global::getBubbleShieldFlag() && hit.attackKind == 2)
    {
        if (hit.attackerType == kEntityType_Skeleton && slot().countBrokenBones())
            Achievements::unlock("BrokenBones");
        return;
    }
    // A charged run skips the creature reaction and the knockdown, but global health and
    // invulnerability are still updated.
    const bool charged = isInChargedRun();
    if (!charged)
        Creature::onHurt(hit);
    // hp is clamped to 0..255 before the global health is updated, so a negative hp is stored as 0
    // rather than wrapping.
    Global::setHealth(static_cast<uint8_t>(std::clamp<int32_t>(hp, 0, 255)), true);
    // She is knocked down when the hit pushes her sideways by more than 0.1, or when she was in
    // Jump or Fall. knockdownSource records where the attacker stood.
    if (!charged && (std::fabs(hit.knockback.x) > 0.1f || isAnyOf(previousState, {kTavessaState_Jump, kTavessaState_Fall})))
    {
        setState(kTavessaState_Knockdown, false);
        knockdownSource = hit.attackerPos;
    }
    setInvulnerable(hitInvulnerabilityTicks());
}

void Tavessa::onKilled(HitInfo hit)
{
    // Does nothing while useNClips is set, while she is already being restored, or once a death
    // has begun; this keeps a potion from being drunk twice.
    if (useNClips || state == kTavessaState_Restore || deathStarted)
        return;
    const int32_t potion = findEmergencyPotionSlot();
    // Under useGClips the potion is kept and the normal creature death runs.
    if (potion >= 0 && !useGClips)
    {
        useEmergencyPotion(potion);
        return;
    }
    Creature::onKilled(hit);
}

// Returns the index of the first slot that holds a potion, or -1 when she has none or has no
// inventory.
int32_t Tavessa::findEmergencyPotionSlot()
{
    const InventoryManager* items = inventoryOf(*this);
    if (!items)
        return -1;
    for (int32_t i = 0; i < kBackpackSlots; ++i)
        if (items->getBackpackItem(i) == kLootEmergencyPotion)
            return i;
    return -1;
}

void Tavessa::useEmergencyPotion(int32_t slot)
{
    // The HUD message names the item in the selected slot. The potion's slot is selected only long
    // enough to show the message, and the player's selection is then put back.
    if (Hud* hud = hudOf(*this))
    {
        // The HUD names the item of its selected slot.
        const int32_t selected = hud->selectedSlot;
        hud->selectedSlot = slot;
        hud->showItemMessage(Hud::kMessageUsed);
        hud->selectedSlot = selected;
    }
    if (InventoryManager* items = inventoryOf(*this))
        items->consumeFromSlot(slot);
    // Clearing pitTimers resets runRespawnSequence's fade flag and hold counter, so a sequence
    // that is already running starts fresh.
    pitTimers[0] = 0;
    pitTimers[1] = 0;
    // All input, the stick values and the input history are cleared, so no press from before she
    // was saved carries into Restore.
    actionMask = 0;
    stickX = 0.0f;
    stickY = 0.0f;
    for (auto& record : inputHistory)
        std::fill(std::begin(record), std::end(record), int16_t(-1));
    inputIndex = 0;
    queuedState = -1;
    keepMusicOnDeath = 1;
    // The state change is forced.
    setState(kTavessaState_Restore, true);
}

// ---- Hazards, pits and the respawn ----

void Tavessa::touchDeadlyHazard()
{
    // Ignored while a respawn or death state runs, so touching more hazards cannot restart the
    // sequence.
    if (isRespawning(state))
        return;
    meetHazard(*this, true);
}

void Tavessa::startFalling()
{
    if (isRespawning(state))
        return;
    setState(kTavessaState_Fall, true);
}

void Tavessa::updateHazardTiles()
{
    // Hazard tiles do nothing while she is dead or during a charged run.
    if (state == kTavessaState_Dead || isInChargedRun())
        return;
    Rect box;
    getLocalCollisionBox(box, kBoxBody);
    // A box without area produces no probes.
    if (!box.hasArea())
        return;
    const auto half = box.getHalfExtents();
    const float hx = half.x;
    const float hy = half.y;
    const Position& p = getPosition();
    // There are eight probes: her feet, the top centre and both top corners, the middle of each
    // side, and both bottom corners. For example, with p (3, 4), hx 0.5 and hy 1, the probes lie
    // at y 4, 5 and 6.
    const Position probes[] = {{p.x, p.y},           {p.x, p.y + 2 * hy},      {p.x + hx, p.y + 2 * hy},
                               {p.x - hx, p.y + 2 * hy}, {p.x + hx, p.y + hy}, {p.x - hx, p.y + hy},
                               {p.x + hx, p.y},      {p.x - hx, p.y}};
    const World& world = *getWorld();
    for (const Position& probe : probes)
        if (world.getTileAt(probe.x, probe.y) == kTile_Hazard)
        {
            // The state change is not forced here, unlike touchDeadlyHazard.
            meetHazard(*this, false);
            return;
        }
}

void Tavessa::onDeathTile()
{
    // Freeing her from the camera bounds lets her drop out of view. Taking her off the hit list
    // means nothing can hit her during PitFall.
    confinedToCamera = 0;
    setState(kTavessaState_PitFall, false);
    removeFromHitList();

    const World& world = *getWorld();
    const Position p = getPosition();
    float lavaY = 0.0f;
    // Lava is looked for at her feet and half a unit lower. If neither cell is lava, the pit fall
    // goes ahead without the lava effect.
    if (world.getTileAt(p.x, p.y) == kTile_Lava)
        lavaY = p.y;
    else if (world.getTileAt(p.x, p.y - 0.5f) == kTile_Lava)
        lavaY = p.y - 0.5f;
    else
        return;
    // The splash is drawn at the lava's surface. For example, lavaY 7.3 gives floor 7, plus 1.5
    // makes 8.5, which is then passed to cellTrunc.
    const int32_t surface = cellTrunc(std::floor(lavaY) + 1.5f);
    // At a surface row of 0 or below, lavaDeath is not set and no splash is shown.
    if (surface <= 0)
        return;
    lavaDeath = 1;
    Snd::playOnce("player_splash_water", 20, 1.0f + Zentrel::randomFloat(0.25f));
    playSplash(*this, "LavaSplash.anim", p.x, static_cast<float>(surface));
}

void Tavessa::applyPendingPitDamage()
{
    // restartAfterFall sets the pending damage, and the idle state applies it once she stands
    // again.
    const uint8_t pending = Global::getPendingPitDamage();
    if (pending == 0)
        return;
    const uint8_t health = Global::getHealth();
    // When the pit cost would take all her health, an emergency potion is used instead of losing
    // health.
    if (health <= getDeathPitDamage())
    {
        const int32_t potion = findEmergencyPotionSlot();
        if (potion >= 0)
            useEmergencyPotion(potion);
    }
    else
    {
        // Under useNClips she loses no health and no number is shown, but she still becomes
        // invulnerable.
        if (!useNClips)
        {
            // Stops at 0: more pending damage than health never wraps to a high health.
            setHealth(static_cast<uint8_t>(health > pending ? health - pending : 0));
            Rect box;
            getCollisionBox(box, kBoxBody);
            // A negative damage number is shown at the top centre of her body box.
            getWorld()->addDamageNumber((box.left + box.right) * 0.5f, box.top, -int32_t(pending), false);
        }
        setInvulnerable(hitInvulnerabilityTicks());
    }
    // The pending damage is cleared on every path, so it is applied only once.
    Global::setPendingPitDamage(0);
}

void Tavessa::restartAfterFall(bool survive)
{
    World& world = *getWorld();
    // Every fade started after this point lasts half a second.
    Transition::setDuration(0.5f);
    if (!survive)
    {
        // The request and the fade step go together: with the voice still playing
        // the screen stays faded out, so the next frame tries again.
        const bool voicePlaying = voice != 0 && Snd::exists() && Snd::audio().isVoicePlaying(&voice);
        if (voicePlaying)
            return;
        world.scriptedFade = 0;
        world.gameOverRequest = 1;
        // Not faded out any more: the room loop sees the request, not a room end.
        if (Transition::isFadedOut())
            Transition::set(0.01f, 0.01f);
        return;
    }

    Position at = world.getPlayerStart();
    // Only a door id between 0 and 255 is looked up, so that it fits the uint8_t rectangle id.
    const SceneRect* door =
        world.entryDoor >= 0 && world.entryDoor <= 255 ? world.findSceneRect(static_cast<uint8_t>(world.entryDoor))
                                                       : nullptr;
    // When the bit with value 4 in data[3] is clear, this is a side exit. The bit with value 1
    // chooses the side: she is placed a quarter unit beyond the right or left edge, at the
    // rectangle's bottom, facing away from it.
    if (door && (door->data[3] & 4) == 0)
    {
        const bool right = (door->data[3] & 1) != 0;
        at = {right ? door->right + 0.25f : door->left - 0.25f, door->bottom};
        setFacing(right ? 1.0f : -1.0f);
    }
    else if (door)
    {
        // A door with the bit with value 4 set is a vertical exit; with no door she stays at the
        // player start.
        at = findVerticalRespawn(world, *door);
    }
    setPosition(at);
    // The next tile move starts here rather than sweeping from where she fell.
    havePreviousBox = 0;
    // The camera jumps with her, so the view does not sweep across the room.
    if (GameCamera* camera = world.getCamera())
        camera->setPosition(at);
    // The pit cost is kept pending here and charged later by applyPendingPitDamage.
    Global::setPendingPitDamage(getDeathPitDamage());
    restoreCollision();
    // This starts runRespawnSequence's hold counter at 50 frames; the room runs again once it
    // drops below 30.
    pitTimers[1] = 50;
}

void Tavessa::spawnDeathBurst(uint32_t loops)
{
    // The HUD health bar is emptied for every state except HazardRespawn.
    if (state != kTavessaState_HazardRespawn)
        if (Hud* hud = hudOf(*this))
            hud->setHealth(0);
    // Both hazard states use 10 loops whatever the caller passes in.
    if (isAnyOf(state, {kTavessaState_HazardRespawn, kTavessaState_HazardDeath}))
        loops = 10;
    if (Snd::exists())
    {
        Snd::stopAllSounds();
        stopVoice();
        Snd::playRandomSound(&voice, "vo_t_death", 3, 20, 1, 1.0f, 0.0f, -1.0f);
        Snd::playOnce("player_death_explode", 20, -1.0f);
    }
    const Position p = getPosition();
    constexpr float kPi = 3.14159265f;
    // The 12 particles are spaced 30 degrees apart around a full circle at speed 0.125. For
    // example, i = 3 gives 90 degrees and a velocity of (0, 0.125).
    for (int i = 0; i < 12; ++i)
    {
        Drawable* particle = EntityServices::get().makeEffectPlayer(
            getPlane(), p.x, p.y, "deathParticle.anim", static_cast<int32_t>(std::min<uint32_t>(loops, INT32_MAX)),
            getFacing(), true, 0.5f, false);
        if (!particle)
            continue;
        const float a = float(i) * 30.0f * kPi / 180.0f;
        particle->setVelocityXY(0.125f * std::cos(a), 0.125f * std::sin(a));
        particle->setDepthVelocity(0.0f);
        particle->noWorldTint = 1;
    }
    // She is made invisible, and timed power-ups end with the death.
    setAlpha(0.0f);
    Global::clearTimedPowerUps();
}

// ---- Terrain ----

bool Tavessa::moveAndCollide()
{
    // The velocity is read before the move, because collision can zero it; the corner cases below
    // put the vertical part back.
    const Position v = getVelocity();
    const bool result = Creature::moveAndCollide();
    // Below the map's bottom row nothing can hold her up, and an exit at the room's
    // bottom would have taken her while she was inside it: she has fallen out of the
    // room, which ends as a pit does. An exit she has taken may carry her below it
    // before the next room comes.
    const Plane* main = getWorld()->getMainPlane();
    // The check needs a main plane that has a tilemap; without one she is never treated as having
    // left the room.
    if (main && main->getTilemap() && getPosition().y < main->getBounds()[1] && !isRespawning(state) &&
        !isPassingThroughExit())
        onDeathTile();
    // The corner checks below apply only while she moves sideways.
    if (v.x == 0.0f)
        return result;
    Rect box;
    getCollisionBox(box, kBoxBody);
    const World& world = *getWorld();
    const float x = getPosition().x;
    // A tile met only at a corner of the box: the row just past that edge is open
    // across the whole box.
    const auto openRow = [&](float y) {
        return world.isOpenAt(box.left + kPixel, y) && world.isOpenAt(x, y) && world.isOpenAt(box.right - kPixel, y);
    };
    // Only positive codes in the solid mask count as solid; zero and negative codes never do.
    const auto solid = [](int32_t code) { return code > 0 && isTileInMask(static_cast<uint32_t>(code), kTileMask_Solid); };
    // If the ground contact came only from a corner and the row just below her is open across her
    // whole width, the contact is dropped and her vertical speed is restored, so she does not hang
    // on that corner.
    if (solid(groundTile) && openRow(box.bottom - kPixel))
    {
        groundTile = 0;
        velocity.y = v.y;
    }
    if (solid(ceilingTile) && openRow(box.top + kPixel))
    {
        ceilingTile = 0;
        velocity.y = v.y;
    }
    return result;
}

void Tavessa::updateWater()
{
    World& world = *getWorld();
    const Position p = getPosition();
    // Water is probed at four heights above her position: 0.25 for the feet, 1.4 for the chest,
    // 1.5 for the neck and 2.0 for the head.
    const bool feet = world.isWaterAt(p.x, p.y + 0.25f);
    const bool chest = world.isWaterAt(p.x, p.y + 1.4f);
    const bool neck = world.isWaterAt(p.x, p.y + 1.5f);
    const bool head = world.isWaterAt(p.x, p.y + 2.0f);

    // She leaves the world's water list once her feet are dry. She is added, with a splash and a
    // sound, on the first frame her feet get wet.
    if (!feet && waterEntered)
    {
        waterEntered = 0;
        world.removeFromWaterList(this);
    }
    else if (feet && !waterEntered)
    {
        waterEntered = 1;
        World::Point surface;
        world.findWaterSurface(surface, p);
        playSplash(*this, "WaterSplash.anim", surface.x, surface.y + waterSurfaceOffset);
        Snd::playOnce("player_splash_water", 20, 1.0f + Zentrel::randomFloat(0.25f));
        world.addToWaterList(this);
    }

    // She swims only when both her feet and her chest are in water. A submerged neck adds -1.25
    // times the Gravity tunable each frame. Both velocity components are damped by 10%, so for
    // example 0.2 becomes 0.18.
    if (feet && chest)
    {
        waterCode = world.getTileAt(p.x, p.y + 0.25f);
        headUnderWater = head ? 1 : 0;
        if (neck)
            velocity.y += -1.25f * tunables.Gravity;
        velocity.x *= 0.9f;
        velocity.y *= 0.9f;
        inWater = 1;
    }
    else
    {
        inWater = 0;
        waterCode = 0;
    }

    // Healing applies only while she is registered as having entered the water.
    if (!waterEntered)
        return;
    SceneRect* rects[4] = {};
    // At most 4 scene rectangles at her position are checked, and the first healing one ends the
    // scan.
    const size_t n = world.getSceneRectsAt(p.x, p.y, rects, 4);
    for (size_t i = 0; i < n; ++i)
    {
        if (rects[i]->data[0] != kHealingWaterKind)
            continue;
        if (world.getFrameCounter() % kHealingInterval == 0)
        {
            // The maximum is capped at 255 so the raised value still fits the uint8_t. For
            // example, health 5 with maximum 8 rises to 6 on a healing frame.
            const int32_t maximum = std::min(Player::getMaxHealth(), 255);
            const int32_t health = Global::getHealth();
            if (health < maximum)
            {
                Snd::playOnce("heart_small", 25, -1.0f);
                setHealth(static_cast<uint8_t>(health + 1));
            }
            // hp is re-read from global health on every healing frame, even when she is already at
            // full health.
            hp = Global::getHealth();
        }
        break;
    }
}

void Tavessa::updateQuicksand()
{
    // The landing sound plays only on the frame the quicksand level goes from 0 to a non-zero
    // value.
    const uint8_t before = quicksandLevel;
    Creature::updateQuicksand();
    if (before == 0 && quicksandLevel != 0)
        Snd::playOnce("player_quicksand_land", 20, -1.0f);
}

void Tavessa::snapToLadder()
{
    const World& world = *getWorld();
    const Position p = getPosition();
    // Offsets grow from 0 to 4 in x (outer loop) and y (inner loop). This means a ladder up to 4
    // cells directly above or below her is found before one a single column to the side. The first
    // ladder found wins.
    for (int32_t dx = 0; dx <= 4; ++dx)
        for (int32_t dy = 0; dy <= 4; ++dy)
        {
            const float fx = float(dx);
            const float fy = float(dy);
            const Position probes[] = {{p.x + fx, p.y + fy}, {p.x + fx, p.y - fy}, {p.x - fx, p.y + fy},
                                       {p.x - fx, p.y - fy}};
            for (const Position& probe : probes)
                if (world.getTileAt(probe.x, probe.y) == kTile_Ladder)
                {
                    climbProbe = 1;
                    // Flooring moves her onto the ladder cell's lower-left corner. climbProbe
                    // records that the snap took place.
                    setPosition({std::floor(probe.x), std::floor(probe.y)});
                    return;
                }
        }
}
