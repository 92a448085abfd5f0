/*
 * Runs the steel maggot's fight. The constructor places an invisible anchor left of the arena and
 * builds the six segments, and the encounter walks the body in and starts the music. From then on,
 * tick drives a state machine of crawling passes, switch reactions and hurt, then lights the
 * struck switches, works the tail and lays out every segment from the anchor. Segments report hits
 * through onPartHit, which advances or resets progress through the shuffled order; the third
 * correct switch opens the tail, which updateTail adds to the hit list and closes again when its
 * timer runs out. Hit points live only on the machine, whose own boxes are always empty.
 */
#include "game/bosses/SteelMaggot.h"

#include "engine/Core/Random.h"
#include "game/app/Achievements.h"
#include "game/app/Geometry.h"
#include "game/bosses/SteelMaggotPart.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/EnemySummon.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/sound/Snd.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t kSteelMaggotMusic = 25;
constexpr float kSteelMaggotMusicFade = 1.0f / 30.0f;
constexpr float kSteelMaggotRadiansPerDegree = 0.017453293f;
// How far left of marker 0 the anchor starts, so the body begins off the arena.
constexpr float kStartBehindEdge = 8.0f;
constexpr float kCrawlPhaseStep = 4.0f;
constexpr int32_t kWrongOrderTimer = 160;
constexpr int32_t kStruckTimer = 60;
constexpr int32_t kHurtHoldTicks = 60;
constexpr float kHumpStep = 20.0f;
constexpr float kHumpEnd = 270.0f;
constexpr float kBumpStart = 720.0f;
constexpr float kBumpDrop = 20.0f;
constexpr float kTailSlideStep = 0.0625f;
constexpr int16_t kSteelMaggotBlinkTicks = 10;
constexpr int32_t kPuffCycle = 100;
constexpr float kSteelMaggotPuffSpeed = 0.15625f;
constexpr HitInfo kBulletHit{120, 4, 2, 1, 0, kEntityType_SteelMaggot, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

// Sine of an angle in degrees; the body layout works in degrees throughout.
float sinDegrees(float degrees)
{
    return std::sin(degrees * kSteelMaggotRadiansPerDegree);
}

} // namespace

SteelMaggot::SteelMaggot(Plane* plane, float x, float y, AutoStart* record)
    : Boss(plane, x, y, record, kDefeatFlag, kWarpDoor),
      fightNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SteelMaggot::tick>(this))
{
    setEntityType(kEntityType);
    setGravity(0.0f);
    hp = kHitPoints;

    // previousPosition still records the spawn point, not this starting place.
    const Position left = marker(0);
    setPosition({left.x - kStartBehindEdge, left.y});
    triggerDistance = kTriggerDistance;
    setCollisionCategory(0);
    setCollisionMask(0);
    previousPosition = {x, y};

    const Position anchor = getPosition();
    // Segments are built tail first, each kSegmentSpacing further left, which matches the
    // right-facing layout: segment 0 sits on the anchor and the tail 12.5 behind it.
    for (int32_t i = kSegmentCount - 1; i >= 0; --i)
    {
        const Position at{anchor.x - kSegmentSpacing * float(i), anchor.y};
        auto* part = new SteelMaggotPart(plane, at.x, at.y, nullptr);
        part->setup(i, at, this);
        segments[size_t(i)] = part;
    }
    shuffleOrder();
    if (Tavessa* heroine = getWorld()->getPlayer())
        heroine->setFacing(-1.0f);

    defeatAchievement = "HunkOfJunk";
    armedAchievement = "ScrapMetal";
    Achievements::arm(armedAchievement);
}

SteelMaggot::~SteelMaggot()
{
    // The owner link is cleared before each kill, and every slot is nulled whether or not its
    // segment was alive.
    for (SteelMaggotPart*& part : segments)
    {
        if (part)
        {
            part->clearOwner();
            if (!part->isKilled())
                part->kill();
        }
        part = nullptr;
    }
}

void SteelMaggot::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new SteelMaggot(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

// ---- Helpers ----

Drawable::Position SteelMaggot::marker(int32_t index) const
{
    return getWorld()->getLevelMarker(index);
}

SteelMaggotPart* SteelMaggot::segment(int32_t index) const
{
    // Out-of-range indices and killed segments both give null, so callers need only one check.
    if (index < 0 || index >= kSegmentCount)
        return nullptr;
    SteelMaggotPart* part = segments[size_t(index)];
    return part && !part->isKilled() ? part : nullptr;
}

void SteelMaggot::forgetSegment(const SteelMaggotPart* part)
{
    // Every slot holding the part is cleared; an unknown part changes nothing.
    for (SteelMaggotPart*& slot : segments)
        if (slot == part)
            slot = nullptr;
}

float SteelMaggot::tailX() const
{
    const SteelMaggotPart* tail = segment(kTail);
    // With the tail gone, the anchor's x stands in for it in the turn and timer checks.
    return tail ? tail->getPosition().x : getPosition().x;
}

bool SteelMaggot::heroineDead() const
{
    const Tavessa* heroine = getWorld()->getPlayer();
    return heroine && heroine->getState() == kTavessaState_Dead;
}

void SteelMaggot::playSound(const char* name, int32_t priority, float volume, float pan)
{
    Snd::VoiceHandle voice = 0;
    Snd::playSound(&voice, name, priority, 1, volume, pan, -1.0f);
}

void SteelMaggot::shuffleOrder()
{
    // Resetting progress along with the shuffle puts every switch back to unlit. The shuffle is
    // six swaps of two random slots, and drawing the same slot twice leaves the order unchanged.
    progress = 0;
    order = {1, 2, 3};
    for (int i = 0; i < 6; ++i)
    {
        const int32_t a = Zentrel::randomIntRange(0, 3);
        const int32_t b = Zentrel::randomIntRange(0, 3);
        std::swap(order[size_t(a)], order[size_t(b)]);
    }
}

int32_t SteelMaggot::countLitSegments() const
{
    int32_t lit = 0;
    for (int32_t i = 0; i < kSegmentCount; ++i)
        if (const SteelMaggotPart* part = segment(i); part && part->getState() == SteelMaggotPart::kStateLit)
            ++lit;
    return lit;
}

Drawable::Position SteelMaggot::getSegmentMuzzle(int32_t index)
{
    SteelMaggotPart* part = segment(index);
    // A missing segment fires from the anchor.
    if (!part)
        return getPosition();
    Rect box;
    part->getCollisionBox(box, kBoxAttack);
    const Position at = part->getPosition();
    // An empty box has no centre: the segment's own x stands in for it.
    const float x = box.isZero() ? at.x : box.getCenter().x;
    return {x, at.y + 1.5f};
}

float SteelMaggot::crawlStep() const
{
    // Example: innerLeft 10, outerLeft 0, anchor x 5, tail closed gives 0.1875 + 5/10 × 0.28125 =
    // 0.328125. At or beyond the outer marker, the full boost gives 0.46875.
    float step = tailMode == kTailOpen ? kOpenStep : kClosedStep;
    const float x = getPosition().x;
    const float outerLeft = marker(0).x;
    const float outerRight = marker(1).x;
    const float innerLeft = marker(2).x;
    const float innerRight = marker(3).x;
    // Over an empty or crossed edge stretch there is nothing to speed up over.
    if (x < innerLeft)
    {
        const float range = innerLeft - outerLeft;
        if (range > 0.0f)
            step += std::clamp(innerLeft - x, 0.0f, range) / range * kEdgeBoost;
    }
    if (x > innerRight)
    {
        const float range = outerRight - innerRight;
        if (range > 0.0f)
            step += std::clamp(x - innerRight, 0.0f, range) / range * kEdgeBoost;
    }
    return step;
}

// ---- Damage ----

void SteelMaggot::getCollisionBox(Rect& out, uint32_t box)
{
    (void)box;
    // Always empty, so only the segments can be struck.
    out = Rect();
}

void SteelMaggot::getLocalCollisionBox(Rect& out, uint32_t box)
{
    (void)box;
    out = Rect();
}

void SteelMaggot::takeDamage(HitInfo& hit)
{
    // Once the heroine is dead, the machine takes no more damage.
    if (heroineDead())
        return;
    // Subtracting in 64 bits and clamping keeps large damage from wrapping the 16-bit hit points:
    // 100 hp less 40000 gives -32768.
    const int64_t left = int64_t(hp) - hit.damage;
    hp = int16_t(std::clamp<int64_t>(left, INT16_MIN, INT16_MAX));
    Position at = getPosition();
    // The number appears at the middle segment's attack-box centre, at its position when that box
    // is empty, or at the anchor when the segment is gone.
    if (SteelMaggotPart* middle = segment(2))
    {
        Rect box;
        middle->getCollisionBox(box, kBoxAttack);
        at = box.isZero() ? middle->getPosition() : Position{box.getCenter().x, box.getCenter().y};
    }
    // Negating INT32_MIN would overflow, so it is shown as INT32_MAX.
    const int32_t shown = hit.damage == INT32_MIN ? INT32_MAX : -hit.damage;
    getWorld()->addDamageNumber(at.x, at.y, shown, (hit.flags & HitInfo::kFlagBoosted) != 0);
}

void SteelMaggot::onHurt(HitInfo hit)
{
    if (!heroineDead())
        Enemy::onHurt(hit);
}

void SteelMaggot::onPartHit(int32_t index, HitInfo& hit)
{
    // Clank sounds pending before this hit are dropped.
    hatchClank = bounceClank = false;
    // The fight is over once the hit points are gone: the tail the defeat opens takes
    // no more hits.
    if (state == kStateWrongOrder || hp <= 0)
        return;
    // Segments 1 to 3 are the switches. With order {3, 1, 2}, striking 3, 1, 2 in turn lights them
    // and the third opens the tail, while striking 2 first flashes it and resets progress through
    // the wrong-order state. Once all three are struck, switch hits do nothing until the next
    // shuffle.
    if (index >= 1 && index <= 3)
    {
        if (progress >= 3)
            return;
        if (index == order[size_t(progress)])
        {
            ++progress;
            if (progress == 3)
            {
                playSound("env_latch_open");
                tailMode = kTailOpen;
            }
            // Starting at 720 degrees gives the switch's bounce in layoutBody two decaying cycles.
            bumpAngle[size_t(index - 1)] = kBumpStart;
            setState(kStateStruckInOrder, false);
        }
        else if (state != kStateBulletFan)
        {
            if (SteelMaggotPart* part = segment(index))
                part->flashWrong();
            setState(kStateWrongOrder, false);
        }
        return;
    }
    // Only the open tail passes the hit on and puts the machine in its hurt state.
    if (index == kTail && tailMode == kTailOpen)
    {
        setState(kStateHurt, true);
        receiveHit(hit);
    }
}

// ---- States ----

void SteelMaggot::InitState()
{
    Boss::InitState();
    // Each initialised state starts with these at zero, which gives each crawl pass one dash sound
    // and each timed state a fresh count.
    phase = phaseTimer = dashSounded = 0;
    switch (state)
    {
    case kStateHurt:
        for (int32_t i = 0; i < kSegmentCount; ++i)
            if (SteelMaggotPart* part = segment(i))
                part->damageBlinkTicks = kSteelMaggotBlinkTicks;
        humpAngle = 0.0f;
        playSound("impact_punchy");
        break;
    case kStateCrawlRight:
        facingRight = true;
        // The charge-up sounds only when the pass starts beyond the outer marker, panned toward
        // that side.
        if (getPosition().x < marker(0).x)
            playSound("boss_tank_predash_charge", 10, 0.3f, -0.5f);
        break;
    case kStateCrawlLeft:
        facingRight = false;
        if (getPosition().x > marker(1).x)
            playSound("boss_tank_predash_charge", 10, 0.3f, 0.5f);
        break;
    case kStateWrongOrder:
        // Losing progress puts every lit switch out, and stopAllSounds cuts whatever is playing
        // before the denial sound.
        progress = 0;
        Snd::stopAllSounds();
        playSound("action_denied", 31);
        break;
    case kStateBulletFan: playSound("shot_huge_plasma", 15); break;
    default: break;
    }
}

void SteelMaggot::resumeCrawl()
{
    setState(facingRight ? kStateCrawlRight : kStateCrawlLeft, false);
}

void SteelMaggot::crawl(float step)
{
    // The phase advances 4 degrees a frame and drives the body wave in layoutBody.
    crawlPhase = std::fmod(crawlPhase + kCrawlPhaseStep, 360.0f);
    // Any state other than kStateCrawlRight moves left.
    const float direction = state == kStateCrawlRight ? 1.0f : -1.0f;
    const Position at = getPosition();
    setPosition({at.x + direction * step, at.y});
    // Dust flies while the edges speed the machine up, every other frame.
    const float baseStep = tailMode == kTailOpen ? kOpenStep : kClosedStep;
    if (step > baseStep)
    {
        puffFrame = !puffFrame;
        if (puffFrame)
            emitRunPuffs();
    }
    else
        puffFrame = false;
}

void SteelMaggot::tick()
{
    // The step is worked out once, from the anchor's place at the start of the frame.
    const float step = crawlStep();
    switch (state)
    {
    case kStateFightStart:
        // Every live segment becomes hittable except the tail, which joins only when it opens.
        for (int32_t i = 0; i < kSegmentCount; ++i)
            if (SteelMaggotPart* part = segment(i))
                part->addToHitList();
        if (SteelMaggotPart* tail = segment(kTail))
            tail->removeFromHitList();
        setState(kStateCrawlRight, false);
        break;
    case kStateCrawlRight:
        crawl(step);
        // The dash sounds once per pass, as the anchor enters the right edge stretch. The turn
        // waits until the tail is kTurnMargin past the right outer marker, so the whole body
        // leaves the arena first.
        if (getPosition().x > marker(3).x && !dashSounded)
        {
            playSound("boss_tank_dash", 10, 0.2f);
            dashSounded = 1;
        }
        if (tailX() > marker(1).x + kTurnMargin)
            setState(kStateCrawlLeft, false);
        break;
    case kStateCrawlLeft:
        crawl(step);
        if (getPosition().x < marker(2).x && !dashSounded)
        {
            playSound("boss_tank_dash", 10, 0.2f);
            dashSounded = 1;
        }
        if (tailX() < marker(0).x - kTurnMargin)
            setState(kStateCrawlRight, false);
        break;
    case kStateWrongOrder:
        // The timer rises by 2 a frame and is checked before the step, so with 0, 2, 4 and so on,
        // the fan comes on the 81st frame (160 + 1 > 160).
        if (phaseTimer + 1 > kWrongOrderTimer)
            setState(kStateBulletFan, false);
        phaseTimer += 2;
        break;
    case kStateBulletFan:
        fireBulletFan();
        // The fan is fired in one frame, and crawling resumes at once.
        resumeCrawl();
        break;
    case kStateStruckInOrder:
        // Counted the same way, crawling resumes on the 31st frame.
        if (phaseTimer + 1 > kStruckTimer)
            resumeCrawl();
        phaseTimer += 2;
        break;
    case kStateHurt:
        // The hump angle climbs 20 a frame and passes 270 after 14 frames (280). The body then
        // holds for 61 frames before crawling on.
        if (phase == 0)
        {
            humpAngle += kHumpStep;
            if (humpAngle > kHumpEnd)
            {
                humpAngle = 0.0f;
                phase = 1;
                phaseTimer = 0;
            }
        }
        else if (++phaseTimer > kHurtHoldTicks)
            resumeCrawl();
        break;
    default: break;
    }

    // Lights follow progress through the order: with order {3, 1, 2} and progress 2, segments 3
    // and 1 are lit and segment 2 is not.
    for (size_t j = 0; j < order.size(); ++j)
        if (SteelMaggotPart* part = segment(order[j]))
            part->setState(int32_t(j) < progress ? SteelMaggotPart::kStateLit : SteelMaggotPart::kStateUnlit, false);

    // The tail is updated before layout, so its slide toward a new mode starts this frame.
    updateTail();
    layoutBody();
    previousPosition = getPosition();

    // At most one clank plays per frame, the hatch taking precedence over the bounce, and both
    // flags are then cleared.
    if (hatchClank)
        playSound("boss_tank_hatch");
    else if (bounceClank)
        playSound("impact_bounce_metal");
    hatchClank = bounceClank = false;
}

void SteelMaggot::fireBulletFan()
{
    // 13 bullets at 15-degree steps fan from 0 to 180 degrees (12 × 15), fired from the middle
    // switch.
    const Position muzzle = getSegmentMuzzle(2);
    for (int32_t k = 0; k < kBulletCount; ++k)
    {
        const float angle = float(k) * 15.0f * kSteelMaggotRadiansPerDegree;
        auto* bullet = new EnemySummon(nullptr, getPlane(), "Soldier_Bullet.anim", muzzle.x, muzzle.y, kBulletHit,
                                       "Idle", true, nullptr, false, false, nullptr, nullptr, nullptr, false, 0.0f);
        bullet->setVelocityXY(std::cos(angle) * kBulletSpeed, std::sin(angle) * kBulletSpeed);
        bullet->offscreenGrace = kBulletOffscreenTicks;
    }
}

void SteelMaggot::updateTail()
{
    SteelMaggotPart* tail = segment(kTail);
    // previousTailMode starts at 2, which matches neither mode, so the first call always acts and
    // takes the tail off the hit list. A mode change made further down is acted on at the next
    // frame's call.
    if (tailMode != previousTailMode)
    {
        previousTailMode = tailMode;
        if (tailMode == kTailClosed)
        {
            if (tail)
                tail->removeFromHitList();
        }
        else
        {
            // The tail the defeat opens stays out of reach.
            if (tail && hp > 0)
                tail->addToHitList();
            tailOpenTimer = kTailOpenTicks;
        }
    }
    if (tailMode == kTailClosed)
    {
        // Defeat forces the tail open.
        if (hp <= 0)
            tailMode = kTailOpen;
        return;
    }
    if (tailOpenTimer != 0)
    {
        const float x = tailX();
        if (x > marker(0).x && x < marker(1).x)
            --tailOpenTimer;
    }
    else if (hp > 0)
    {
        // Closing reshuffles and resets progress, so the next opening needs the new order; after
        // defeat the tail stays open.
        shuffleOrder();
        tailMode = kTailClosed;
        playSound("env_latch_open");
        playSound("foley_splat_small");
    }
}

void SteelMaggot::layoutBody()
{
    const Position anchor = getPosition();
    // sigma points opposite the facing, so segments trail behind the anchor, kSegmentSpacing
    // apart.
    const float sigma = facingRight ? -1.0f : 1.0f;
    // The body shakes during the wrong-order state and once hit points are gone, by random
    // multiples of 1/16 on each axis; the tail is never shaken.
    const bool shaking = state == kStateWrongOrder || hp < 1;
    const auto shake = [] { return float(Zentrel::randomIntRange(0, 4)) * 0.0625f; };
    for (int32_t i = 0; i < kSegmentCount; ++i)
    {
        SteelMaggotPart* part = segment(i);
        if (!part)
            continue;
        Position at;
        if (i == kTail)
        {
            // The tail slides 1/16 a frame, up onto segment 4 while open (0) and back one unit
            // behind it while closed (1), so a full change takes 16 frames.
            tailSlide += tailMode == kTailOpen ? -kTailSlideStep : kTailSlideStep;
            tailSlide = std::clamp(tailSlide, 0.0f, 1.0f);
            const SteelMaggotPart* before = segment(kTail - 1);
            const Position base = before ? before->getPosition() : anchor;
            at = {base.x + tailSlide * -sigma, base.y};
        }
        else
        {
            // Each segment's wave runs 30 degrees after the one before. In x it draws the segment
            // 0 to 1.5 toward the head, and in y it shifts it by 0 to 0.1875, half a cycle out of
            // step.
            const float offset = crawlPhase + 30.0f * float(i);
            const float wave = (sinDegrees(offset) + 1.0f) * 0.5f * 1.5f;
            at.x = anchor.x + sigma * kSegmentSpacing * float(i) - sigma * wave;
            at.y = anchor.y - (sinDegrees(offset + 180.0f) + 1.0f) * 0.5f * 0.1875f;
            // The hurt hump reaches segment 4 once the angle passes 30 and segment 0 at 150, so it
            // travels toward the head; each segment's rise follows sin over 0 to 180.
            const float hump = std::clamp(humpAngle - float(5 - i) * 30.0f, 0.0f, 180.0f);
            at.y += sinDegrees(hump);
            if (i >= 1 && i <= 3)
            {
                // A struck switch's bump falls 20 a frame, from 720 to 0 in 36 frames: two sine
                // cycles whose height shrinks with bump / 720.
                float& bump = bumpAngle[size_t(i - 1)];
                if (bump > 0.0f)
                    bump = std::max(bump - kBumpDrop, 0.0f);
                at.y += sinDegrees(bump) * (bump / kBumpStart) * 0.5f;
            }
            if (shaking)
            {
                at.x += shake();
                at.y += shake();
            }
        }
        part->setPosition(at);
        part->setFacing(sigma);
    }
}

void SteelMaggot::emitRunPuffs()
{
    // The counter runs from 1 to 100 and wraps, so 101 becomes 1.
    if (++puffCounter > kPuffCycle)
        puffCounter -= kPuffCycle;
    const float sigma = facingRight ? -1.0f : 1.0f;
    // Puffs drift opposite the facing at a fixed speed, with a random up or down sign on their
    // vertical speed.
    const auto spawn = [&](const SteelMaggotPart& part, float speed) {
        const float sign = Zentrel::randomIntRange(0, 10) % 2 == 0 ? 1.0f : -1.0f;
        const Position at = part.getPosition();
        auto* puff = new EffectPlayer(getPlane(), at.x, at.y, "RunPuff.anim", 1, sigma, true, 0.25f, false);
        puff->setScale(2.0f);
        puff->setVelocityXY(sigma * kSteelMaggotPuffSpeed, sign * speed);
    };
    for (int32_t k = 0; k < 5; ++k)
    {
        const SteelMaggotPart* part = segment(k);
        if (!part)
            continue;
        // Segment k puffs when the counter is a multiple of 10 + k, 9 + k or 7 + k, each with its
        // own vertical speed; segment 0 puffs at multiples of 10, 9 and 7. The tail never puffs.
        const int32_t p = 9 + k;
        if (puffCounter % (p + 1) == 0)
            spawn(*part, 0.0125f);
        if (puffCounter % p == 0)
            spawn(*part, 0.00625f);
        if (puffCounter % (p - 2) == 0)
            spawn(*part, 0.01875f);
    }
}

// ---- The encounter ----

void SteelMaggot::onBattleStart()
{
    // The first call sets the facing and the sound. The machine then crawls in at the closed step
    // each call until its tail is kTurnMargin past the left outer marker, after which the stage
    // advances and the music starts.
    switch (phase)
    {
    case 0:
        if (Tavessa* heroine = getWorld()->getPlayer())
            heroine->setFacing(-1.0f);
        Snd::stopMusic();
        playSound("boss_tank_predash_charge", 10, 0.3f, -0.5f);
        phase = 1;
        break;
    case 1:
    {
        crawlPhase = std::fmod(crawlPhase + kCrawlPhaseStep, 360.0f);
        const Position at = getPosition();
        setPosition({at.x + kClosedStep, at.y});
        if (tailX() > marker(0).x + kTurnMargin)
            phase = 2;
        emitRunPuffs();
        break;
    }
    default:
        advanceStage();
        Snd::PlayMusic(kSteelMaggotMusic, kSteelMaggotMusicFade);
        break;
    }
}

void SteelMaggot::onDefeated()
{
    runDeathSequence();
    // runDeathSequence runs on every call, but the segments leave the hit list only once.
    if (segmentsLeftHitList)
        return;
    segmentsLeftHitList = true;
    for (int32_t i = 0; i < kSegmentCount; ++i)
        if (SteelMaggotPart* part = segment(i))
            part->removeFromHitList();
}

void SteelMaggot::spawnDeathExplosion()
{
    const Position at = getPosition();
    // The three explosions land in a box 19 wide, 13 behind the anchor and 6 ahead, with y between
    // anchor − 1 and anchor + 8.
    const float left = facingRight ? at.x - 13.0f : at.x - 6.0f;
    const float right = facingRight ? at.x + 6.0f : at.x + 13.0f;
    const float sigma = facingRight ? -1.0f : 1.0f;
    for (int i = 0; i < 3; ++i)
    {
        Vec2 point;
        randomPointInRect(point, left, right, at.y + 8.0f, at.y - 1.0f, true);
        auto* effect =
            new EffectPlayer(getPlane(), point.x, point.y, "bossExplosion.anim", 1, sigma, true, 0.25f, false);
        effect->setNoWorldTint(true);
    }
}

void SteelMaggot::hideBody()
{
    // Only live segments are hidden.
    for (int32_t i = 0; i < kSegmentCount; ++i)
        if (SteelMaggotPart* part = segment(i))
            part->setAlpha(0.0f);
}
