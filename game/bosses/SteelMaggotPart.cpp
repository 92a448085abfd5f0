/*
 * Drives one body segment of a larger machine: it shows a single frame of one animation clip,
 * takes its collision boxes from that same frame, and passes the hits it takes to the machine. The
 * constructor loads the animation and records the clip's frame range. setup() links the segment to
 * its machine and picks a starting state from its index. InitState() turns each state into a frame
 * number, and showFrame() hands that number to the sequencer as the state, so the factory builds a
 * one-frame segment. tick(), the box methods and takeDamage() all do nothing until setup() has
 * given the segment an owner.
 */
#include "game/bosses/SteelMaggotPart.h"

#include "game/bosses/SteelMaggot.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/sound/Snd.h"
#include "game/world/World.h"

#include <algorithm>

namespace
{

constexpr uint32_t kHurtByHeroine = 0x2;
constexpr uint16_t kSteelMaggotPartCategory = 4;
constexpr uint16_t kSteelMaggotPartTouchMask = 0x0102;
constexpr int32_t kFrontFrame = 0;
constexpr int32_t kBeforeTailFrame = 7;
constexpr int32_t kTailFrame = 8;
constexpr int32_t kDepthBase = 1180;
constexpr HitInfo kContactHit{120, 2, 1, 1, 0, kEntityType_SteelMaggot, {0.0f, 0.0f}, {0.5f, 0.4f}, 0, 0, -1};

} // namespace

SteelMaggotPart::SteelMaggotPart(Plane* plane, float x, float y, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SteelMaggotPart::tick>(this))
{
    // The bound factory receives the frame number as the anim state and builds a still, one-frame
    // segment from it.
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&SteelMaggotPart::animStateFactory>(this), {});
    setEntityType(kEntityType);
    // With no anim loaded, clipFirst and clipEnd stay 0, so clipFrame() always returns 0.
    if (const Zentrel::Render::Anim* shown = getAnim())
        shown->getClipFrames(uint32_t(shown->getClipIndex(kClip)), clipFirst, clipEnd);
    setAttack(kContactHit, true);
    setGravity(0.0f);
    hurtCategory |= kHurtByHeroine;
    // takeDamage() sends hits to the machine and onHurt() is empty, so this single hit point is
    // never spent.
    hp = 1;
    setCollisionCategory(kSteelMaggotPartCategory);
    setCollisionMask(kSteelMaggotPartTouchMask);
    noImpactEffect = 1;
    // The machine's parts go with the machine, never by distance.
    despawns = 0;
}

SteelMaggotPart::~SteelMaggotPart()
{
    // The owner is set in setup() and nulled by clearOwner(), so the machine is only told while
    // the link stands.
    if (owner)
        owner->forgetSegment(this);
}

void SteelMaggotPart::setup(int32_t partIndex, Position position, SteelMaggot* machine)
{
    owner = machine;
    index = partIndex;
    setPosition(position);
    // Index 0 is the front, 4 the segment before the tail and kTail the tail; every other index
    // starts as an unlit switch.
    switch (index)
    {
    case 0: setState(kStateFront, false); break;
    case 4: setState(kStateBeforeTail, false); break;
    case SteelMaggot::kTail: setState(kStateTail, false); break;
    default: setState(kStateUnlit, false); break;
    }
    hurtBoxOn = true;
}

void SteelMaggotPart::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    // Example: a 10-frame clip asked for frame 12 shows frame 9.
    const int32_t shown = clipFrame(animState);
    sequencer->addSegment(AnimSegment::frameRange(getAnim(), kClip, shown, shown + 1, 1.0f, -1), 0);
}

int32_t SteelMaggotPart::clipFrame(int32_t wanted) const
{
    const int32_t frames = int32_t(clipEnd - clipFirst);
    // An empty range, where clipEnd equals clipFirst, gives frame 0 rather than a negative clamp
    // bound.
    return frames > 0 ? std::clamp(wanted, 0, frames - 1) : 0;
}

int32_t SteelMaggotPart::switchFrame(bool lit) const
{
    // Switch 2 shows frame 4 when lit, 3 when unlit, and 10 while its wrong-hit timer runs.
    if (lit)
        return 2 * index;
    return wrongHitTimer != 0 ? 8 + index : 2 * index - 1;
}

void SteelMaggotPart::showFrame(int32_t shown)
{
    frame = shown;
    getAnimSequencer().setState(frame, 0);
}

void SteelMaggotPart::flashWrong()
{
    // The timer is set before switchFrame() is called so that the struck frame 8 + index is
    // picked; the unlit InitState() that follows keeps that frame.
    wrongHitTimer = kWrongHitTicks;
    showFrame(switchFrame(false));
    setState(kStateUnlit, false);
}

void SteelMaggotPart::InitState()
{
    switch (state)
    {
    case kStateUnlit: frame = switchFrame(false); break;
    case kStateLit:
    {
        frame = switchFrame(true);
        // Pitch is 0.7 plus 0.3 for each lit segment the machine reports, so 2 gives 1.3.
        const float pitch = 0.7f + 0.3f * float(owner ? owner->countLitSegments() : 0);
        // Both sounds are written into this one handle, and the second overwrites the first.
        Snd::VoiceHandle voice = 0;
        Snd::playSound(&voice, "ui_techy_confirm", 31, 1, 1.0f, 0.0f, pitch);
        Snd::playSound(&voice, "impact_machine_slam", 5, 1, 4.0f, -1.0f, -1.0f);
        break;
    }
    case kStateFront: frame = kFrontFrame; break;
    case kStateBeforeTail: frame = kBeforeTailFrame; break;
    case kStateTail:
        frame = kTailFrame;
        noImpactEffect = 0;
        break;
    default: break;
    }
    showFrame(frame);
}

void SteelMaggotPart::tick()
{
    if (!owner)
        return;
    // The timer only counts down while unlit; when it reaches 0, the plain unlit frame 2 * index -
    // 1 returns.
    if (state == kStateUnlit && wrongHitTimer != 0 && --wrongHitTimer == 0)
        showFrame(switchFrame(false));
    // Every state but lit keeps a hurt box.
    hurtBoxOn = state == kStateUnlit || state == kStateFront || state == kStateBeforeTail || state == kStateTail;
    // A higher index gets a smaller depth: index 0 gets 5900 and index 5 gets 5875.
    setDepth(float((kDepthBase - index) * 5));
}

void SteelMaggotPart::getLocalCollisionBox(Rect& out, uint32_t box)
{
    out = Rect();
    // Any box other than attack or hurt, or a segment with no owner, gets an empty rect.
    if (!owner || (box != kBoxAttack && box != kBoxHurt))
        return;
    // While the machine is in its wrong-order state, only the front keeps a hurt box.
    if (box == kBoxHurt &&
        (!hurtBoxOn || (index != 0 && owner->getState() == SteelMaggot::kStateWrongOrder)))
        return;
    getAnimSequencer().getBoxAtFrame(clipFirst + uint32_t(clipFrame(frame)), box, out);
}

void SteelMaggotPart::getCollisionBox(Rect& out, uint32_t box)
{
    getLocalCollisionBox(out, box);
    // An empty box is left unshifted, so callers still see it as zero.
    if (out.isZero())
        return;
    const Position& at = getPosition();
    out.left += at.x;
    out.right += at.x;
    out.top += at.y;
    out.bottom += at.y;
}

void SteelMaggotPart::takeDamage(HitInfo& hit)
{
    if (!owner)
        return;
    const Tavessa* heroine = getWorld()->getPlayer();
    // Hits taken while the heroine is dead are dropped.
    if (heroine && heroine->getState() == kTavessaState_Dead)
        return;
    const bool cannonBall = hit.attackerType == kEntityType_CannonBall;
    // Cannonballs on switches 1 to 3 and every hit on the tail go to onPartHit; other cannonball
    // hits set hatchClank; all other attacks set bounceClank.
    if ((cannonBall && index >= 1 && index <= 3) || index == SteelMaggot::kTail)
        owner->onPartHit(index, hit);
    else if (cannonBall)
        owner->hatchClank = true;
    else
        owner->bounceClank = true;
}
