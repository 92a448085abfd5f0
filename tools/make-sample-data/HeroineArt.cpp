/*
 * Draws the heroine's animation sheets, her per-frame collision boxes, a charge ring and a
 * fireworks sheet, and packs each into bytes through the datakit writers. Each clip is a ClipSpec
 * naming a coat and a list of pose ids. poseOf turns an id into angles and lengths, drawPose
 * paints that stick figure onto a canvas, and boxesOf gives the same pose its boxes.
 * heroineClipNames, heroineAnim and heroineCollision each rebuild the list from allClips, so
 * names, pictures and box tables come out in the same clip order.
 */
#include "tools/make-sample-data/HeroineArt.h"

#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/make-sample-data/Canvas.h"

#include <cmath>
#include <map>
#include <string>

namespace sample_data
{

namespace
{

constexpr int kHeroineWidth = 24;
constexpr int kHeroineHeight = 48;
// Canvas row of her feet: 16 pixels (one tile) below the frame's centre.
constexpr float kHeroineFeet = 40.0f;

const Rgba kHeroineSkin = rgb(0xE0A878);
const Rgba kHeroineHair = rgb(0x8C2F1B);
const Rgba kHeroineBoots = rgb(0x3B2A20);

// The coat tells the clip sets apart: plain, "N_" and "G_".
enum Palette
{
    kPlain,
    kNight,
    kGuarded,
};

// kPlain falls to the default branch. Only the coat colour changes between sets, so each pose is
// drawn again for each coat it is used with.
Rgba coatOf(Palette palette)
{
    switch (palette)
    {
    case kNight:
        return rgb(0x6C7A89);
    case kGuarded:
        return rgb(0x9B2D30);
    default:
        return rgb(0x2F5D8A);
    }
}

// A pose of the stick-built figure facing right. Angles are degrees from straight
// down (limbs) or straight up (torso), positive toward her facing.
struct HeroinePose
{
    // Canvas rows grow downward. Raising a figure means lowering hipY.
    float hipY = 27.0f; // canvas row of the hip
    float lean = 0.0f;
    float frontLeg = 0.0f;
    float backLeg = 0.0f;
    float legLength = 13.0f;
    float frontArm = 10.0f;
    float backArm = -10.0f;
    // drawPose only draws the whip when this is above zero, so kWhipWind's -4 shows no whip.
    float hairReach = 0.0f; // the hair whip's length to the front
    bool hat = false;
    bool pistol = false;
    bool tub = false;
    bool blade = false; // the scimitar held point down below her feet
};

// Walks length pixels from a point at the given angle. x always gains sin·length, so positive
// angles lean toward her facing whether up or down. For example, from the hip (12, 27) with angle
// 0, length 12 and up gives the shoulder at (12, 15).
Point along(Point from, float degrees, float length, bool up)
{
    const float a = degrees * kPi / 180.0f;
    return {from.x + std::sin(a) * length, up ? from.y - std::cos(a) * length : from.y + std::cos(a) * length};
}

// Paints back to front, so later strokes cover earlier ones: back arm and leg, hair, torso and
// gold belt, front leg, head, eye, front arm, then props. The head sits 17.5 px up the torso line,
// row 9.5 when standing straight.
Canvas drawPose(const HeroinePose& p, Palette palette)
{
    Canvas c(kHeroineWidth, kHeroineHeight);
    const Rgba coat = coatOf(palette);
    const Point hip{12.0f, p.hipY};
    const Point shoulder = along(hip, p.lean, 12.0f, true);
    const Point head = along(hip, p.lean, 17.5f, true);
    // Back limbs, body, front limbs.
    c.line(shoulder, along(shoulder, p.backArm, 9.0f, false), 2.5f, coat);
    const Point backFoot = along(hip, p.backLeg, p.legLength, false);
    c.line(hip, backFoot, 3.0f, kNavy);
    c.fillCircle(backFoot.x, backFoot.y - 1.0f, 2.0f, kHeroineBoots);
    // Hair behind the head, and the hair whip.
    c.fillEllipse(head.x - 2.0f, head.y + 1.0f, 5.0f, 5.5f, kHeroineHair);
    if (p.hairReach > 0.0f)
        c.line(head, {head.x + p.hairReach, head.y + 2.0f}, 2.0f, kHeroineHair);
    c.line(hip, shoulder, 7.0f, coat);
    // The belt is a short thick stroke 4 to 5.5 px up the torso from the hip, so it follows the
    // lean.
    c.line(along(hip, p.lean, 4.0f, true), along(hip, p.lean, 5.5f, true), 7.0f, kGold);
    const Point frontFoot = along(hip, p.frontLeg, p.legLength, false);
    c.line(hip, frontFoot, 3.0f, kNavy);
    c.fillCircle(frontFoot.x, frontFoot.y - 1.0f, 2.0f, kHeroineBoots);
    c.fillCircle(head.x, head.y, 4.5f, kHeroineSkin);
    c.fillEllipse(head.x, head.y - 3.0f, 5.0f, 2.0f, kHeroineHair);
    // The single eye pixel sits two columns right of the head's centre, which is her facing side.
    c.fillRect(int(head.x) + 2, int(head.y) - 1, 1, 1, kInk);
    const Point hand = along(shoulder, p.frontArm, 9.0f, false);
    c.line(shoulder, hand, 2.5f, coat);
    c.fillCircle(hand.x, hand.y, 1.5f, kHeroineSkin);
    if (p.pistol)
        c.fillRect(int(hand.x), int(hand.y) - 2, 4, 2, kGrey);
    if (p.hat)
        c.fillEllipse(head.x, head.y - 5.0f, 7.0f, 2.0f, kNavy);
    // The tub covers canvas rows 30 to 40 across nearly the whole width and hides her legs and
    // lower body.
    if (p.tub)
        c.fillRoundRect(1.0f, kHeroineFeet - 10.0f, 22.0f, 10.0f, 3.0f, kCream);
    if (p.blade)
    {
        // The blade runs from the hand to 6 px below the feet row. boxesOf's kThrust hit box
        // reaches the same depth.
        c.line(hand, {hand.x + 1.0f, kHeroineFeet + 6.0f}, 2.0f, kCream);
        c.line({hand.x - 2.5f, hand.y + 1.0f}, {hand.x + 2.5f, hand.y + 1.0f}, 1.5f, kGold);
    }
    // The finished figure is drawn over a one-pixel dilated copy of itself in translucent ink,
    // which leaves a dark rim around her.
    Canvas outlined = c.dilated(1, withAlpha(kInk, 220));
    outlined.draw(c, 0, 0);
    return outlined;
}

// The pose library the clips are drawn from.
enum PoseId
{
    kStand0,
    kStand1,
    kStand2,
    kStand3,
    kStride0,
    kStride1,
    kStride2,
    kStride3,
    kTuck,
    kFall,
    kLand,
    kCrouch,
    kCrawl0,
    kCrawl1,
    kWhipWind,
    kWhipOut,
    kDuckWhip,
    kHurt,
    kLying,
    kKneel,
    kClimb0,
    kClimb1,
    kSwim0,
    kSwim1,
    kCheer,
    kHatGlide,
    kShoot,
    kSit,
    kKick,
    kTwirl,
    kDashBack,
    kThrust,
    // The cheering pose while she shows what she has found, held over her head.
    kShowItem,
    kPoseCount,
};

// Starts from the default upright pose and changes only what each case needs. kDuckWhip,
// kHatGlide, kSit and kThrust first copy another case's pose. None of those base cases recurse, so
// the calls end. Ids with no case, such as kStand0 and kCheer's shared arms aside, keep the
// defaults.
HeroinePose poseOf(int id)
{
    HeroinePose p;
    switch (id)
    {
    case kStand0:
    case kStand1:
    case kStand2:
    case kStand3:
    {
        // Breathing: the hip rises by up to a pixel.
        const float rise = std::sin(float(id - kStand0) / 4.0f * 2.0f * kPi);
        p.hipY -= rise * 0.5f;
        p.legLength += rise * 0.5f;
        break;
    }
    case kStride0:
    case kStride1:
    case kStride2:
    case kStride3:
    {
        // The 0.5 phase keeps any frame from having straight legs. Swing is about 14.4, 26.3,
        // -14.4 and -26.3 degrees for kStride0 to kStride3. Arms swing against the legs on the
        // same side.
        const float swing = std::sin(float(id - kStride0) / 4.0f * 2.0f * kPi + 0.5f) * 30.0f;
        p.lean = 8.0f;
        p.frontLeg = swing;
        p.backLeg = -swing;
        p.frontArm = -swing;
        p.backArm = swing;
        break;
    }
    case kTuck:
        p.hipY = 22.0f;
        p.frontLeg = 70.0f;
        p.backLeg = 40.0f;
        p.legLength = 9.0f;
        p.frontArm = 120.0f;
        break;
    case kFall:
        p.hipY = 24.0f;
        p.frontLeg = 15.0f;
        p.backLeg = -10.0f;
        p.frontArm = 150.0f;
        p.backArm = -150.0f;
        break;
    case kLand:
    case kKneel:
        p.hipY = 32.0f;
        p.frontLeg = 60.0f;
        p.backLeg = -40.0f;
        p.legLength = 10.0f;
        p.lean = 15.0f;
        break;
    case kCrouch:
        p.hipY = 34.0f;
        p.frontLeg = 80.0f;
        p.backLeg = -70.0f;
        p.legLength = 8.0f;
        p.lean = 20.0f;
        p.frontArm = 40.0f;
        break;
    case kCrawl0:
    case kCrawl1:
        p.hipY = 36.0f;
        p.lean = 70.0f;
        // The two crawl frames swap the leg angles, so the legs alternate.
        p.frontLeg = id == kCrawl0 ? -70.0f : -100.0f;
        p.backLeg = id == kCrawl0 ? -100.0f : -70.0f;
        p.legLength = 6.0f;
        p.frontArm = id == kCrawl0 ? 20.0f : -10.0f;
        break;
    case kWhipWind:
        p.lean = -10.0f;
        p.frontArm = -60.0f;
        p.hairReach = -4.0f;
        break;
    case kWhipOut:
        p.lean = 15.0f;
        p.frontArm = 80.0f;
        p.hairReach = 11.0f;
        break;
    case kDuckWhip:
        p = poseOf(kCrouch);
        p.frontArm = 90.0f;
        p.hairReach = 11.0f;
        break;
    case kHurt:
        p.lean = -25.0f;
        p.frontArm = 60.0f;
        p.backArm = -70.0f;
        p.frontLeg = 15.0f;
        break;
    case kLying:
        p.hipY = 38.0f;
        p.lean = -90.0f;
        p.frontLeg = 90.0f;
        p.backLeg = 85.0f;
        p.frontArm = 160.0f;
        break;
    case kClimb0:
    case kClimb1:
        p.frontArm = id == kClimb0 ? 170.0f : 150.0f;
        p.backArm = id == kClimb0 ? -150.0f : -170.0f;
        p.frontLeg = id == kClimb0 ? 30.0f : 0.0f;
        p.backLeg = id == kClimb0 ? 0.0f : 30.0f;
        break;
    case kSwim0:
    case kSwim1:
        p.hipY = 30.0f;
        p.lean = 60.0f;
        p.frontArm = id == kSwim0 ? 120.0f : 60.0f;
        p.backArm = id == kSwim0 ? -40.0f : 20.0f;
        p.frontLeg = -70.0f;
        p.backLeg = -100.0f;
        break;
    case kCheer:
    // Both poses draw the same figure. They differ only in boxesOf, where kShowItem moves box 3
    // above her head.
    case kShowItem:
        p.frontArm = 160.0f;
        p.backArm = -160.0f;
        break;
    case kHatGlide:
        p = poseOf(kFall);
        p.hat = true;
        p.frontArm = 175.0f;
        break;
    case kShoot:
        p.frontArm = 90.0f;
        p.pistol = true;
        break;
    case kSit:
        p = poseOf(kCrouch);
        p.tub = true;
        break;
    case kKick:
        p.lean = -20.0f;
        p.frontLeg = 95.0f;
        p.backArm = 30.0f;
        break;
    case kTwirl:
        p.frontArm = 90.0f;
        p.backArm = -90.0f;
        p.frontLeg = 10.0f;
        break;
    case kThrust:
        p = poseOf(kTuck);
        p.frontArm = 10.0f;
        p.blade = true;
        break;
    case kDashBack:
        p.lean = -20.0f;
        p.frontLeg = 20.0f;
        p.backLeg = -35.0f;
        p.frontArm = 40.0f;
        break;
    default:
        break;
    }
    return p;
}

// A clip: its name, its coat, its length and the poses its frames cycle through.
struct ClipSpec
{
    // Must match the names the game asks for, since heroineClipNames and both tables use it as is.
    std::string name;
    Palette palette;
    // May differ from the length of poses: poseAt cycles through poses.
    uint32_t frames;
    std::vector<int> poses;
};

const std::vector<int> kStand = {kStand0, kStand1, kStand2, kStand3};
const std::vector<int> kStride = {kStride0, kStride1, kStride2, kStride3};

// The plain clips; the "N_" and "G_" ones repeat some of them in another coat.
std::vector<ClipSpec> plainClips()
{
    return {
        {"Standing_Idle", kPlain, kHeroineIdleFrames, kStand},
        {"Standing_IdleFull", kPlain, 4, kStand},
        {"Standing_IdleLong", kPlain, 8, {kStand0, kStand1, kCheer, kCheer, kStand2, kStand3, kStand0, kStand1}},
        {"Hurt", kPlain, 4, {kHurt, kStand0}},
        {"depressed_idle", kPlain, 4, {kKneel}},
        {"Die", kPlain, 6, {kHurt, kKneel, kLying}},
        {"Wakeup", kPlain, 4, {kLying, kKneel}},
        {"Getup", kPlain, 4, {kKneel, kStand0}},
        {"Walk", kPlain, 16, kStride},
        {"Walk_Stop", kPlain, 4, {kStride0, kStand0}},
        {"Run", kPlain, 16, kStride},
        {"Run_Stop", kPlain, 4, {kStride1, kLand, kStand0}},
        {"Run_Boost", kPlain, 4, {kStride0, kStride2}},
        {"Boots_Run", kPlain, 8, kStride},
        {"Boots_Wall", kPlain, 8, {kHurt, kHurt, kKneel, kKneel, kKneel, kLand, kStand0, kStand0}},
        {"Jump", kPlain, 4, {kTuck, kFall}},
        {"Jump_Tuck", kPlain, 4, {kTuck, kTuck, kFall, kFall}},
        {"Fall", kPlain, 4, {kFall}},
        {"Land", kPlain, 4, {kLand, kStand0}},
        {"Cannon_Normal", kPlain, 13, {kTuck, kFall}},
        {"Hat_Init", kPlain, 4, {kFall, kHatGlide}},
        {"Hat_Glide", kPlain, 4, {kHatGlide}},
        {"Hat_Remove", kPlain, 4, {kHatGlide, kFall}},
        {"Duck", kPlain, 4, {kLand, kCrouch}},
        {"Duck_Idle", kPlain, 4, {kCrouch}},
        {"Crawl", kPlain, 10, {kCrawl0, kCrawl0, kCrawl1, kCrawl1}},
        {"Standup", kPlain, 4, {kCrouch, kLand, kStand0}},
        {"Rope_Idle", kPlain, 4, {kClimb0}},
        {"Rope_Down", kPlain, 4, {kClimb0, kClimb1}},
        {"Rope_ClimbNormal", kPlain, 12, {kClimb0, kClimb0, kClimb1, kClimb1}},
        {"DownThrust", kPlain, 4, {kThrust}},
        {"Swim_TreadWater", kPlain, 4, {kSwim0, kSwim1}},
        {"Swim_Paddle", kPlain, 4, {kSwim0, kSwim1}},
        {"Swim_Surface", kPlain, 4, {kSwim1}},
        {"Standing_Whip", kPlain, 8, {kWhipWind, kWhipWind, kWhipOut, kWhipOut, kWhipOut, kWhipOut, kStand0, kStand0}},
        {"Jump_Whip", kPlain, 8, {kTuck, kTuck, kWhipOut, kWhipOut, kWhipOut, kWhipOut, kFall, kFall}},
        {"Duck_Whip", kPlain, 8, {kCrouch, kCrouch, kDuckWhip, kDuckWhip, kDuckWhip, kDuckWhip, kCrouch, kCrouch}},
        {"Pistol_Blast", kPlain, 4, {kShoot}},
        {"Pistol_Blast_Jump", kPlain, 4, {kShoot, kFall}},
        {"Standing_GetHit", kPlain, 12, {kHurt, kHurt, kHurt, kStand0}},
        {"Duck_GetHit2", kPlain, 4, {kHurt, kCrouch}},
        {"Backdash", kPlain, 11, {kDashBack}},
        {"Twirl_Loop", kPlain, 4, {kTwirl, kStand0}},
        {"Exit", kPlain, 20, kStride},
        {"Enter", kPlain, 32, kStride},
        {"Knockdown", kPlain, 24, {kHurt, kHurt, kLying, kLying, kLying, kLying, kKneel, kKneel}},
        {"Recover", kPlain, 4, {kTuck, kLand}},
        {"Exp_Angry", kPlain, 4, {kStand0, kHurt}},
        // Her arms go up and stay up: what she has found is shown between her hands.
        {"Exp_Cheer", kPlain, 10,
         {kStand0, kShowItem, kShowItem, kShowItem, kShowItem, kShowItem, kShowItem, kShowItem, kShowItem, kShowItem}},
        {"Heavy_Kick", kPlain, 6, {kStand0, kKick, kKick}},
        {"LampDance", kPlain, 4, {kCheer, kTwirl}},
        {"LampSuck", kPlain, 12, {kShoot, kCheer}},
        {"Dance", kPlain, 4, {kTwirl, kCheer}},
        {"Launched", kPlain, 4, {kTuck}},
        {"Slide", kPlain, 4, {kLand}},
        {"TimeOut_Vest", kPlain, 8, {kStand0, kWhipWind, kStand1, kWhipWind}},
        {"TimeOut_Pants", kPlain, 8, {kStand0, kCrouch, kStand1, kCrouch}},
        {"TimeOut_Top", kPlain, 8, {kStand0, kCheer, kStand1, kCheer}},
        {"bathtub_idle", kPlain, 4, {kSit}},
        {"bathtub_startleStart", kPlain, 4, {kSit, kCheer}},
        {"bathtub_startleLoop", kPlain, 4, {kSit}},
        {"bathtub_trapping", kPlain, 36, {kSit, kSit, kCheer, kSit}},
        {"bathtub_trapped", kPlain, 4, {kSit}},
        {"Pajama_Sleep", kPlain, 4, {kLying}},
        {"Pajama_StartleLoop", kPlain, 4, {kLying, kKneel}},
        {"Pajama_StartleStart", kPlain, 4, {kLying, kKneel}},
        {"Pajama_WakeLoop", kPlain, 4, {kKneel}},
        {"Pajama_WakeStart", kPlain, 4, {kKneel, kStand0}},
        {"PirateFlare", kPlain, 24, {kStand0, kCheer, kCheer, kCheer}},
        {"Drink", kPlain, 8, {kStand0, kCheer}},
        {"Eat", kPlain, 8, {kStand0, kShoot}},
        // Hanging on the story room's rope, as one of its figures.
        {"Hang", kPlain, 4, {kClimb0}},
    };
}

// The variant clips: a name of the plain set with its own coat.
std::vector<ClipSpec> variantClips(const std::vector<ClipSpec>& plain)
{
    // Copies frames and poses from the plain clip with the base name, keeping only the new name
    // and coat. An unknown base gives a 4-frame standing clip.
    const auto like = [&](const char* name, const char* base, Palette palette) {
        for (const ClipSpec& clip : plain)
            if (clip.name == base)
                return ClipSpec{name, palette, clip.frames, clip.poses};
        return ClipSpec{name, palette, 4, kStand};
    };
    return {
        like("N_Standing_Idle", "Standing_Idle", kNight),
        like("N_Die", "Die", kNight),
        like("N_Run_Stop", "Run_Stop", kNight),
        like("N_Jump", "Jump", kNight),
        like("N_Jump_Tuck", "Jump_Tuck", kNight),
        like("N_Fall", "Fall", kNight),
        like("N_Land", "Land", kNight),
        like("N_Enter", "Enter", kNight),
        ClipSpec{"N_Run", kNight, 8, kStride},
        like("G_Standing_Idle", "Standing_Idle", kGuarded),
        like("G_Run_Stop", "Run_Stop", kGuarded),
        like("G_Jump", "Jump", kGuarded),
        like("G_Jump_Tuck", "Jump_Tuck", kGuarded),
        like("G_Fall", "Fall", kGuarded),
        like("G_Land", "Land", kGuarded),
        like("G_Duck", "Duck", kGuarded),
        like("G_Duck_Idle", "Duck_Idle", kGuarded),
        like("G_Crawl", "Crawl", kGuarded),
        like("G_Getup", "Standup", kGuarded),
        like("G_Rope_Idle", "Rope_Idle", kGuarded),
        like("G_Rope_Down", "Rope_Down", kGuarded),
        like("G_Rope_ClimbNormal", "Rope_ClimbNormal", kGuarded),
        like("G_Standing_Whip", "Standing_Whip", kGuarded),
        like("G_Jump_Whip", "Jump_Whip", kGuarded),
        like("G_Duck_Whip", "Duck_Whip", kGuarded),
        like("G_Standing_GetHit", "Standing_GetHit", kGuarded),
        like("G_Duck_GetHit", "Duck_GetHit2", kGuarded),
        like("G_Backdash", "Backdash", kGuarded),
        like("G_Hurt", "Hurt", kGuarded),
        like("G_Exit", "Exit", kGuarded),
        like("G_Enter", "Enter", kGuarded),
        like("G_Knockdown", "Knockdown", kGuarded),
        like("G_Exp_Angry", "Exp_Angry", kGuarded),
        like("G_Exp_Cheer", "Exp_Cheer", kGuarded),
        like("G_Run", "Run", kGuarded),
        ClipSpec{"G_Caught", kGuarded, 8, {kHurt, kStride0, kHurt, kStride2}},
        like("G_TimeOut_Top", "TimeOut_Top", kGuarded),
        like("G_Drink", "Drink", kGuarded),
    };
}

// Plain clips come first and then the variants. All three outputs follow this order.
std::vector<ClipSpec> allClips()
{
    std::vector<ClipSpec> clips = plainClips();
    const std::vector<ClipSpec> variants = variantClips(clips);
    clips.insert(clips.end(), variants.begin(), variants.end());
    return clips;
}

// Frames wrap around the pose list. For example, Cannon_Normal's 13 frames alternate kTuck and
// kFall, so frame 12 is kTuck. Standing_GetHit's 12 frames reach kStand0 at frames 3, 7 and 11.
int poseAt(const ClipSpec& clip, uint32_t frame)
{
    return clip.poses[frame % clip.poses.size()];
}

// The boxes of a frame: the body about a tile wide and two and a half tall, a hurt
// box inside it, box 3 around the chest (above her head, between her raised hands, while
// she shows what she has found: the item stands there), and the reach of the whip and of
// the other blows on their frames.
datakit::CollisionFrame boxesOf(int pose)
{
    // Value-initialised, so any box a pose does not set, such as box 1 on most frames, stays all
    // zero.
    datakit::CollisionFrame frame{};
    // kSit counts as low, so the tub frames get the short boxes too.
    const bool low = pose == kCrouch || pose == kCrawl0 || pose == kCrawl1 || pose == kDuckWhip || pose == kLying ||
                     pose == kSit;
    // Low poses fit under a one-tile crawl gap.
    const int16_t top = low ? -2 : 24;
    frame[0] = {-8, 8, top, -16};
    frame[2] = {-6, 6, int16_t(top - 2), -14};
    // Standing, box 3 spans 18 to 8. kShowItem moves it to 40 to 30, 22 px higher.
    frame[3] = {-5, 5, int16_t(top - 6), int16_t(top - 16)};
    if (pose == kShowItem)
        frame[3] = {-5, 5, int16_t(top + 16), int16_t(top + 6)};
    // Box 1 is the blow's reach. The whip's starts 4 px in front of centre and reaches 34. The
    // ducking version is lowered to 6 to -4 to match the crouch.
    if (pose == kWhipOut)
        frame[1] = {4, 34, 20, 8};
    else if (pose == kDuckWhip)
        frame[1] = {4, 34, 6, -4};
    else if (pose == kKick)
        frame[1] = {4, 20, 2, -8};
    else if (pose == kThrust)
        frame[1] = {-5, 7, -8, -22}; // the scimitar's blade, down to its point below her feet
    return frame;
}

// The boots' dash strikes with the front of her body: every frame of the charged run,
// and the two frames of her blow against a wall, before she bounces off it.
datakit::CollisionFrame clipFrameBoxes(const ClipSpec& clip, uint32_t f)
{
    // Replaces box 1 from boxesOf, so the dash box wins over any pose's own reach.
    datakit::CollisionFrame frame = boxesOf(poseAt(clip, f));
    constexpr uint32_t kWallBlowFrames = 2;
    // Boots_Wall's first two frames are kHurt poses, which have no box 1 of their own. Every later
    // frame keeps the pose boxes.
    if (clip.name == "Boots_Run" || (clip.name == "Boots_Wall" && f < kWallBlowFrames))
        frame[1] = {0, 14, 20, -12};
    return frame;
}

} // namespace

const std::vector<std::string>& heroineClipNames()
{
    // Built once on the first call and kept for the rest of the run.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const ClipSpec& clip : allClips())
            out.push_back(clip.name);
        return out;
    }();
    return names;
}

Bytes heroineAnim()
{
    // One picture per pose and coat in use; the frames of the clips point at them.
    std::vector<Canvas> pictures;
    // Keyed by pose id and coat, so a pose is drawn once per coat. For example, Walk and Run share
    // the four plain stride pictures, while N_Run's night strides get four of their own.
    std::map<std::pair<int, int>, uint32_t> pictureOf;
    // One picture index per clip frame, in clip order. Each clip's range [first, end) indexes into
    // this list.
    std::vector<uint32_t> frameMeshes;
    std::vector<datakit::AnimClip> clips;
    for (const ClipSpec& clip : allClips())
    {
        const uint32_t first = uint32_t(frameMeshes.size());
        for (uint32_t f = 0; f < clip.frames; ++f)
        {
            const std::pair<int, int> key{poseAt(clip, f), int(clip.palette)};
            auto found = pictureOf.find(key);
            if (found == pictureOf.end())
            {
                found = pictureOf.emplace(key, uint32_t(pictures.size())).first;
                pictures.push_back(drawPose(poseOf(key.first), clip.palette));
            }
            frameMeshes.push_back(found->second);
        }
        // The clip ranges count clip frames, not pictures. That is why the frame list is rebuilt
        // below.
        clips.push_back({clip.name, first, uint32_t(frameMeshes.size())});
    }
    datakit::AnimDesc desc = makeAnim(pictures, 1, std::move(clips));
    // makeAnim's frames are taken in picture order and indexed by picture number. They are then
    // expanded to one frame per clip frame, so a shared picture repeats.
    const std::vector<datakit::AnimFrame> pictureFrames = desc.frames;
    desc.frames.clear();
    for (uint32_t mesh : frameMeshes)
        desc.frames.push_back(pictureFrames[mesh]);
    return datakit::writeAnim(desc);
}

// One table per clip in allClips order, with one box set per clip frame, matching heroineAnim's
// frame count.
Bytes heroineCollision()
{
    std::vector<datakit::CollisionClip> tables;
    for (const ClipSpec& clip : allClips())
    {
        datakit::CollisionClip table{clip.name, {}, 0};
        for (uint32_t f = 0; f < clip.frames; ++f)
            table.frames.push_back(clipFrameBoxes(clip, f));
        tables.push_back(table);
    }
    return datakit::writeAnimCollision(tables);
}

Bytes heroineChargeAnim()
{
    // A ring of light that swells ("Init") and then pulses ("Idle").
    std::vector<Canvas> frames;
    for (uint32_t f = 0; f < 21; ++f)
    {
        Canvas c(kHeroineWidth, kHeroineHeight);
        // The first four frames swell to 0.25, 0.5, 0.75 and 1.0 of full size. After that the ring
        // pulses between 0.6 and 1.0 of full size.
        const float t = f < 4 ? float(f + 1) / 4.0f : 0.8f + 0.2f * std::sin(float(f) * 0.8f);
        // Centred at (12, 24), the centre of the 24 × 48 heroine frame.
        c.ring(12.0f, 24.0f, 11.0f * t, 9.0f * t, withAlpha(kGold, 180));
        frames.push_back(c);
    }
    // Init covers frames 0 to 3, and Idle covers the remaining 17 frames, 4 to 20.
    return datakit::writeAnim(makeAnim(frames, 1, {{"Init", 0, 4}, {"Idle", 4, 21}}));
}

Bytes fireworksAnim()
{
    // 42 bursts, each a ring of sparks in one of six colours growing over three frames.
    const Rgba colours[] = {kGold, kTeal, kFlag, kCream, rgb(0xE63946), rgb(0x8AC926)};
    std::vector<Canvas> pictures;
    for (const Rgba& colour : colours)
        for (uint32_t f = 0; f < 3; ++f)
        {
            Canvas c(32, 32);
            // Radii are 4, 9 and 14. The outermost sparks reach 16 + 14 + 1.5 = 31.5, still inside
            // the 32-px canvas.
            const float r = 4.0f + 5.0f * float(f);
            for (int spark = 0; spark < 8; ++spark)
            {
                const float a = float(spark) * kPi / 4.0f;
                c.fillCircle(16.0f + std::cos(a) * r, 16.0f + std::sin(a) * r, 1.5f, colour);
            }
            pictures.push_back(c);
        }
    datakit::AnimDesc desc = makeAnim(pictures, 1, {});
    // The 18 pictures are indexed colour × 3 + step. Each clip copies the three pictures of its
    // colour.
    const std::vector<datakit::AnimFrame> pictureFrames = desc.frames;
    desc.frames.clear();
    for (uint32_t clip = 0; clip < kFireworksClips; ++clip)
    {
        const uint32_t first = uint32_t(desc.frames.size());
        for (uint32_t f = 0; f < 3; ++f)
            desc.frames.push_back(pictureFrames[(clip % 6) * 3 + f]);
        // Clips are named by their decimal number, "0", "1" and so on.
        desc.clips.push_back({std::to_string(clip), first, uint32_t(desc.frames.size())});
    }
    // The flare shows the bursts by clip number: one bucket keeps them in this order.
    desc.bucketBits = 0;
    return datakit::writeAnim(desc);
}

} // namespace sample_data
