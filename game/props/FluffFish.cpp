/*
 * Runs a small fish that is held in the world's water list and moves by setting positions rather
 * than velocities. tick is the hub. It counts down the hidden spell after the fish is eaten, runs
 * the fade out or in, follows water rescales and finds the nearest thing in the water. It then
 * flees and drifts back, flops in shallow water, or hovers on target with a bob. The steering
 * steps move it through moveTo, which records lastValidPosition, while target is the goal it
 * returns to. The bubble and fog emitters are held by pointer and looked up through isObjectAlive
 * before each use.
 */
#include "game/props/FluffFish.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/BubbleEmitter.h"
#include "game/effects/FogEmitter.h"
#include "game/entity/EntityServices.h"
#include "game/player/InventoryManager.h"
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "game/world/BaitTaker.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kFluffFishTwoPi = 6.2831855f;
constexpr float kBoxHalf = 0.5f;
constexpr float kStep = 0.0625f;
constexpr float kFluffFishThird = 1.0f / 3.0f;
constexpr int kPlacementSteps = 8;
} // namespace

// When the spawn box fails isBoxInWater, it searches outward in steps of 1/16 up to 8/16. Each
// step tries right, left, +y and -y in that order, and the first watery spot becomes its position
// and goal. If none is found it kills itself and skips the rest of setup.
FluffFish::FluffFish(Plane* plane, Position position, AutoStart* record)
    : SceneryProp(plane, position, record, kEntityType, 1.0f), target(position), lastFleePosition(position)
{
    World& w = world();
    if (w.isBoxInWater(position.x, position.y, kBoxHalf))
        lastValidPosition = position;
    else
    {
        bool placed = false;
        for (int k = 1; k <= kPlacementSteps && !placed; ++k)
        {
            const float s = static_cast<float>(k) / 16.0f;
            const Position tries[4] = {{position.x + s, position.y},
                                       {position.x - s, position.y},
                                       {position.x, position.y + s},
                                       {position.x, position.y - s}};
            for (const Position& p : tries)
                if (w.isBoxInWater(p.x, p.y, kBoxHalf))
                {
                    lastValidPosition = target = lastFleePosition = p;
                    setPosition(p);
                    placed = true;
                    break;
                }
        }
        if (!placed)
        {
            kill();
            return;
        }
    }
    setDepth(kDepth);
    lootTable = Global::getConfigInt("jugSmall_lootTable", -1);
    // Colour and facing each mix a random roll with the id.
    const bool red = (Zentrel::randomInt(20) + getId()) % 2 == 0;
    anim = Zentrel::Render::Anim::load(red ? "RedFish.anim" : "BlueFish.anim");
    setFacing((Zentrel::randomInt(20) + getId() / 2) % 2 == 0 ? 1.0f : -1.0f);
    getAnimSequencer().setDelegates(AnimSequencer::Remap::bind<&FluffFish::remapAnimState>(this),
                                    AnimSequencer::StateFactory::bind<&FluffFish::animStateFactory>(this), {});
    getAnimSequencer().requestState(kHover, 0);
    newBubbles();
    // Joins the water list. The fade-out takes it off the list, and a finished fade-in puts it
    // back.
    w.addToWaterList(this);
}

FluffFish::~FluffFish()
{
    getWorld()->removeFromWaterList(this);
}

void FluffFish::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new FluffFish(spawn.plane, spawn.position, &spawn.record);
    });
}

int32_t FluffFish::remapAnimState(int32_t current, int32_t requested)
{
    const AnimSequencer& sequencer = getAnimSequencer();
    if ((current == kSwimBack || current == kSwimFront) && !sequencer.isFinished())
        return current;
    return requested;
}

void FluffFish::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kHover: sequencer->addSegment(AnimSegment::frameRange(a, "Idle", 0, 1, animSpeed, -1), 0); break;
    case kBlink: sequencer->addSegment(AnimSegment(a, "Idle", animSpeed, 1), 0); break;
    case kSwimBack: sequencer->addSegment(AnimSegment(a, "swim_back", animSpeed, 1), 0); break;
    case kSwimFront: sequencer->addSegment(AnimSegment(a, "swim_front", animSpeed, 1), 0); break;
    default: animStateFactoryFatal("FluffFish", static_cast<uint32_t>(state));
    }
}

Drawable* FluffFish::getBubbles() const
{
    return world().isObjectAlive(m_bubbles);
}

Drawable* FluffFish::getFog() const
{
    return world().isObjectAlive(m_fog);
}

void FluffFish::newBubbles()
{
    // Only one bubble emitter at a time: while the current one lives, no new one is made.
    if (getBubbles())
        return;
    m_bubbles = new BubbleEmitter(plane(), this, 0.0f, 0.0f, 600, 240, {0.1875f, 0.0625f}, 0, 0, 0.1f, 0.25f);
}

void FluffFish::stopEmitters()
{
    // Stops whichever emitters still live and drops both pointers, so a later newBubbles makes a
    // fresh one.
    if (auto* bubbles = world().isObjectAliveAs<BubbleEmitter>(m_bubbles))
        bubbles->stop();
    if (auto* fog = world().isObjectAliveAs<FogEmitter>(m_fog))
        fog->stop();
    m_bubbles = nullptr;
    m_fog = nullptr;
}

bool FluffFish::hasWater() const
{
    // Water counts as present only when its level stands above the base level.
    return world().waterLevel > world().waterBaseLevel;
}

float FluffFish::bob() const
{
    if (!hasWater())
        return 0.0f;
    // A 120-frame cycle offset by twice the id, so fish bob out of step with each other, within
    // ±0.125.
    const uint32_t step = (Global::getFrameCount() + static_cast<uint32_t>(getId()) * 2u) % 120u;
    return std::sin(static_cast<float>(step) / 120.0f * kFluffFishTwoPi) * 0.125f;
}

void FluffFish::moveTo(float x, float y)
{
    // While the cooldown is above 0, a good move leaves target alone. tick resets the cooldown to
    // 300 every tick in deep water, so there the goal stays put; in shallower water it runs down,
    // and each good move becomes the new goal.
    if (retargetCooldown > 0)
        --retargetCooldown;
    const World& w = world();
    Position candidate{x, y};
    // The search halves the way back to lastValidPosition after each miss. A point 1.6 off is
    // tried, then 0.8, 0.4, 0.2 and 0.1, and after the fifth miss the fish is left 0.05 off at an
    // untested spot. The fish is placed at each failed candidate. Without water the candidate
    // never changes.
    for (int i = 0; i < 5; ++i)
    {
        if (w.isBoxInWater(candidate.x, candidate.y, kBoxHalf))
        {
            setPosition(candidate);
            lastValidPosition = candidate;
            if (retargetCooldown == 0)
                target = candidate;
            return;
        }
        if (hasWater())
        {
            candidate = {(lastValidPosition.x + candidate.x) * 0.5f, (lastValidPosition.y + candidate.y) * 0.5f};
            const float under = w.waterLevel - 0.25f;
            if (candidate.y > under && candidate.y > w.waterBaseLevel)
                candidate.y = under;
        }
        setPosition(candidate);
    }
}

void FluffFish::rescaleToWater()
{
    const World& w = world();
    // Without a spawn record, or with the surface at the base level, there is no ratio to keep and
    // no division to make.
    if (!spawnRecord || w.waterSurfaceY == w.waterBaseLevel)
        return;
    // The spawn height keeps its fraction of the water's depth. A spawn y of 6 with base 2 and
    // surface 10 gives r = 0.5, so water now at 4 puts the goal at y 3.
    const float r = (spawnRecord->y - w.waterBaseLevel) / (w.waterSurfaceY - w.waterBaseLevel);
    const float y = (w.waterLevel - w.waterBaseLevel) * r + w.waterBaseLevel;
    const float dy = target.y - y;
    target.y = y;
    // The fish shifts by the same amount as its goal, capped at the water level, and only if that
    // spot is water.
    const Position candidate{getPosition().x, std::min(getPosition().y - dy, w.waterLevel)};
    if (w.isWaterAt(candidate.x, candidate.y))
    {
        setPosition(candidate);
        lastValidPosition = candidate;
    }
}

void FluffFish::swimAtRandom()
{
    getAnimSequencer().setState(Zentrel::randomInt(2) == 0 ? kSwimFront : kSwimBack, 0);
    setFacing(Zentrel::randomInt(2) == 1 ? -1.0f : 1.0f);
}

bool FluffFish::flee(Drawable& threat)
{
    const Position p = getPosition();
    const float dx = p.x - threat.getPosition().x;
    const float dy = p.y - threat.getPosition().y;
    // Only threats within 4 on both axes count, and only while there is water.
    if (!hasWater() || std::fabs(dx) >= 4.0f || std::fabs(dy) >= 4.0f)
        return false;
    const float d2 = dx * dx + dy * dy;
    const uint32_t step = (Global::getFrameCount() + static_cast<uint32_t>(getId()) * 10u) % 120u;
    // The squared-distance threshold climbs from 4 to just under 5 over 120 frames, offset by ten
    // times the id. A threat between 2 and about 2.24 away therefore sets it off on some frames
    // and not on others.
    const float threshold = static_cast<float>(step) / 120.0f + 4.0f;
    if (!(d2 < threshold))
        return false;
    if (d2 != 0.0f)
    {
        const float d = std::sqrt(d2);
        // The step is (5 - d²)/16 straight away from the threat, so at d² = 1 it moves 0.25. At d²
        // = 0 it does not move, yet still counts as fleeing.
        const float s = (5.0f - d2) * kStep / d;
        moveTo(p.x + dx * s, p.y + dy * s);
    }
    lastFleePosition = getPosition();
    if (d2 < 4.0f)
        getAnimSequencer().requestState(Zentrel::randomInt(2) == 0 ? kSwimBack : kSwimFront, 0);
    // Only a biter closer than d² = 0.5 that takes the bait eats it. The red fog starts unless one
    // still lives, and the fade-out runs for kFadeLength ticks.
    if (d2 < 0.5f && threat.getEntityType() == kBiterType)
        if (auto* biter = dynamic_cast<BaitTaker*>(&threat); biter && biter->takeBait())
        {
            if (!getFog())
                m_fog = new FogEmitter(plane(), this, 0.0f, 0.0f, 0xFF0000, 0.0f, 1, -1);
            fadeOutTicks = kFadeLength;
        }
    // alerted hands the following ticks to returnToGoal until the fish sits exactly on its goal.
    alerted = 1;
    return true;
}

void FluffFish::returnToGoal(float startX, bool fled)
{
    if (!fled)
    {
        const Position p = getPosition();
        const float vx = p.x - target.x;
        // The goal includes this tick's bob.
        const float vy = p.y - (target.y + bob());
        const float v2 = vx * vx + vy * vy;
        if (v2 > 0.0f)
        {
            const float mx = p.x - lastFleePosition.x;
            const float my = p.y - lastFleePosition.y;
            // The step size is the squared gap to the goal, capped by the squared distance covered
            // since the last flee (at least 0.2). Above 1 it is capped at 1 and a swim clip is
            // requested, then multiplied by 1/16. Right after fleeing it creeps at 0.0125 per tick
            // and speeds up as it gets away, never beyond 0.0625 and never past the goal.
            float f = std::min(v2, std::max(mx * mx + my * my, 0.2f));
            if (f > 1.0f)
            {
                getAnimSequencer().requestState(Zentrel::randomInt(2) == 0 ? kSwimBack : kSwimFront, 0);
                f = 1.0f;
            }
            const float s = f * kStep / std::sqrt(v2);
            moveTo(p.x - vx * s, p.y - vy * s);
        }
        else
            alerted = 0;
    }
    // It faces the way it moved this tick, turning at most once every kFacingCooldown ticks.
    if (facingCooldown == 0)
    {
        const float x = getPosition().x;
        if (x != startX)
        {
            setFacing(x > startX ? 1.0f : -1.0f);
            facingCooldown = kFacingCooldown;
        }
    }
}

bool FluffFish::flop()
{
    alerted = 0;
    const AnimSequencer& sequencer = getAnimSequencer();
    const int32_t state = sequencer.getState();
    if (!((state == kSwimBack || state == kSwimFront) && !sequencer.isFinished()))
    {
        // A new swim begins only when no swim clip is playing. Speed rerolls to 0.5 to 1 when it
        // sits on 0.5, 1/3 or 0.25, or on a 1-in-100 roll. Otherwise it eases lower as (r + 5 ×
        // speed)/6 with r between speed/2 and speed, so 0.6 becomes 0.55 to 0.6.
        if (animSpeed == 0.5f || animSpeed == kFluffFishThird || animSpeed == 0.25f || Zentrel::randomInt(100) == 0)
            animSpeed = Zentrel::randomFloatRange(0.5f, 1.0f);
        else
            animSpeed = (Zentrel::randomFloatRange(animSpeed * 0.5f, animSpeed) + animSpeed * 5.0f) / 6.0f;
        swimAtRandom();
    }
    // A lively fish pushes its goal along its facing by speed/32 per tick. Only once it has tired
    // to 1/3 or below can the heroine's strike pick it up.
    if (animSpeed > kFluffFishThird)
    {
        target.x += getFacing() * animSpeed * 0.03125f;
        return false;
    }
    Tavessa* heroine = world().getPlayer();
    if (!heroine)
        return false;
    Rect strike;
    heroine->getCollisionBox(strike, 1);
    const Position p = getPosition();
    // The fish must lie inside her collision box 1 on both axes.
    if (strike.isZero() || p.x < strike.left || p.x > strike.right || p.y < strike.bottom || p.y > strike.top)
        return false;
    const int32_t kind = InventoryManager::rollLoot(lootTable);
    // A loot id outside 1 to 255 spawns nothing, but the fish still goes.
    if (kind > 0 && kind <= 255)
        EntityServices::get().spawnPickupByLootId(plane(), p.x, p.y, static_cast<uint8_t>(kind), nullptr);
    if (spawnRecord)
        spawnRecord->respawns = 0;
    remove();
    return true;
}

void FluffFish::tick()
{
    if (isKilled())
        return;
    World& w = world();
    if (hiddenTicks > 0)
    {
        // While hidden after being eaten it does nothing. When the count reaches 0 it returns only
        // if its spot is still water, and otherwise dies.
        if (--hiddenTicks > 0)
            return;
        if (!w.isWaterAt(getPosition().x, getPosition().y))
        {
            kill();
            return;
        }
        newBubbles();
    }
    if (fadeOutTicks > 0)
    {
        --fadeOutTicks;
        // Alpha falls as the remaining ticks over 60.
        setAlpha(static_cast<float>(fadeOutTicks) / kFadeLength);
        if (fadeOutTicks == 0)
        {
            // Hidden for 600 ticks plus a random roll, off the water list and with its emitters
            // stopped.
            hiddenTicks = static_cast<uint16_t>(600 + Zentrel::randomInt(600));
            w.removeFromWaterList(this);
            setAlpha(0.0f);
            stopEmitters();
        }
        return;
    }
    if (getAlpha() < 1.0f)
    {
        // Fades in by 0.01 per tick, 100 ticks from 0, and rejoins the water list only once fully
        // visible. Nothing else in tick runs meanwhile.
        const float alpha = getAlpha() + kFadeInStep;
        if (alpha >= 1.0f)
        {
            setAlpha(1.0f);
            w.addToWaterList(this);
        }
        else
            setAlpha(alpha);
        return;
    }
    if (w.hasEventFlags(kRescaleEventFlag))
        rescaleToWater();
    Drawable* threat = w.findNearestInWater(getPosition().x, getPosition().y, kThreatRange, this);
    if (facingCooldown > 0)
        --facingCooldown;

    AnimSequencer& sequencer = getAnimSequencer();
    const int32_t state = sequencer.getState();
    if (state == kHover)
    {
        // Roughly a 1-in-100 chance per tick of a blink.
        if ((static_cast<uint32_t>(Zentrel::randomInt(100)) + Global::getFrameCount()) % 100u == 0)
            sequencer.requestState(kBlink, 0);
    }
    else if (sequencer.isFinished())
        sequencer.requestState(kHover, 0);

    const float startX = getPosition().x;
    // flee runs before the alert check, so a new threat turns the fish back toward its goal on the
    // same tick.
    const bool fled = threat && flee(*threat);
    if (alerted && hasWater())
    {
        returnToGoal(startX, fled);
        return;
    }
    const float w0 = bob();
    const float depth = w.waterLevel - w.waterBaseLevel;
    const float shift = static_cast<float>(getId() % 4) * kStep;
    // Under 0.5 of water it flops. Above that the bands are lowered per fish by 0, 1/16, 2/16 or
    // 3/16 from the id. Under 1 it swims at speed 0.5 or more, and under 1.5 at 1/3 or more.
    // Deeper, it keeps its goal fixed by resetting retargetCooldown.
    if (w.waterBaseLevel + 0.5f > w.waterLevel)
    {
        if (flop())
            return;
    }
    else if (1.0f > depth + shift)
    {
        if (animSpeed < 0.5f)
        {
            animSpeed = 0.5f;
            swimAtRandom();
        }
    }
    else if (1.5f > depth + shift)
    {
        if (animSpeed < kFluffFishThird)
        {
            animSpeed = kFluffFishThird;
            swimAtRandom();
        }
    }
    else
        retargetCooldown = kRetargetPeriod;
    // Heads for the goal plus this tick's bob.
    moveTo(target.x, target.y + w0);
}
