// The final boss's first arena of the bosses' wing won with the pad alone, in the real room
// loop with the island's own files.
#include "game/app/SaveSlot.h"
#include "game/bosses/GloamlordBeam.h"
#include "game/bosses/GloamlordBullet.h"
#include "game/bosses/GloamlordSmall.h"
#include "game/conversation/ConversationManager.h"
#include "tests/game/session/ArenaWinFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr const char* kSorcererArena = "LHI_GLOAM";
constexpr const char* kSorcererOutro = "OUTRO_BOSS2";
// The fight, its vanishing, the warp and the walk and talk in the outro, with a margin.
constexpr int kSorcererFrames = 12500;

// A player in the first form's arena: what she sees each frame, and the pad.
class GloamPlayer
{
public:
    explicit GloamPlayer(session_test::PadHands& pad) : hands(pad) {}

    void play(World& world, Tavessa& heroine, GloamlordSmall& boss, int now)
    {
        w = &world;
        h = &heroine;
        g = &boss;
        frame = now;
        x = heroine.getPosition().x;
        feet = heroine.getPosition().y - 1.0f;
        ground = heroine.isOnGround();
        const ConversationManager* talk = world.conversationManager;
        if (talk && talk->isRunning())
        {
            if (++talkFrames > 30 && frame % 10 == 0)
                hands.press(GC::PadA);
            return;
        }
        // Crouched: her hurt box is the low one.
        Rect hurt;
        heroine.getCollisionBox(hurt, 2);
        if (hurt.hasArea() && hurt.top < feet + 1.0f)
            lowAt = frame;
        bullets.clear();
        for (Drawable* d = world.getFirstDrawable(); d; d = d->getDrawableNext())
            if (auto* b = dynamic_cast<GloamlordBullet*>(d); b && world.isObjectAlive(b))
                bullets.push_back(b);
        fight();
    }

private:
    using GC = GameControls::Pad;

    // Her hurt box, standing or ducked, at x.
    Rect body(float at, bool ducked) const { return session_test::heroineHurtBoxAt(at, feet, ducked); }
    // Whether a fireball meets her box within the frames, standing or ducked at x, or on
    // a jump from x started now.
    bool bulletHits(float at, bool ducked, int frames, bool jumping = false) const
    {
        for (GloamlordBullet* b : bullets)
        {
            const session_test::MovingBox shot = session_test::MovingBox::of(*b);
            for (int t = 0; t <= frames; ++t)
            {
                Rect me = body(at, ducked);
                if (jumping)
                {
                    const float rise = std::max(0.0f, 0.4f * float(t) - 0.0125f * float(t * t));
                    me.bottom += rise;
                    me.top += rise;
                }
                if (shot.meets(me, t))
                    return true;
            }
        }
        return false;
    }
    // The first frame a fireball or a beam meets her on her way to x (walking, then ducked
    // there when asked), or on a jump from where she is; past the frames when none does.
    int firstMet(float to, bool duck, bool jump, int frames) const
    {
        // Down from standing her box shrinks only once the crouch shows.
        const bool crouched = frame - lowAt <= 1;
        float px = x;
        const bool here = std::fabs(x - to) < 0.01f;
        int arrivedAt = here ? (crouched ? -10 : 0) : -100;
        for (int t = 0; t <= frames; ++t)
        {
            if (arrivedAt == -100 && std::fabs(px - to) < 0.01f)
                arrivedAt = t;
            const bool low = duck && !jump && arrivedAt != -100 && t - arrivedAt >= 9;
            Rect me = body(px, low);
            // She runs on half a tile past where she lets go.
            if (!here && arrivedAt != -100)
            {
                if (to > x)
                    me.right += 0.55f;
                else
                    me.left -= 0.55f;
            }
            if (jump)
            {
                const float rise = std::max(0.0f, 0.4f * float(t) - 0.0125f * float(t * t));
                me.bottom += rise;
                me.top += rise;
            }
            if (t >= beamsFrom && beamHits(px, low))
                return t;
            for (GloamlordBullet* b : bullets)
                if (session_test::MovingBox::of(*b).meets(me, t))
                    return t;
            // A turn stands her still a few frames.
            if (!jump && (t >= 3 || (to - x) * h->getFacing() >= 0.0f))
                px += std::clamp(to - px, -0.25f, 0.25f);
        }
        return frames + 1;
    }
    // The beams about to turn harmful or harmful, as their lines run: a vertical one up from
    // below the floor leaning a tile either way over a hundred, a horizontal one from the
    // left wall the same; a tile of margin along the floor.
    bool beamHits(float at, bool ducked) const
    {
        const Rect me = body(at, ducked);
        for (const GloamlordSmall::PortalCell& cell : g->getCells())
        {
            if (!cell.active)
                continue;
            if (cell.horizontal)
            {
                const float x0 = cell.beam && w->isObjectAlive(cell.beam) ? cell.beam->getPosition().x
                                                                          : g->getCells()[0].x - 2.0f;
                const float lean = std::max(0.0f, me.right - x0) / 100.0f;
                if (cell.y - lean < me.top + 0.002f && cell.y + lean > me.bottom - 0.002f)
                    return true;
            }
            else if (std::fabs(cell.x - at) < 1.2f)
                return true;
        }
        return false;
    }
    bool safe(float at, bool ducked, int frames) const
    {
        return !bulletHits(at, ducked, frames) && !(beamsFrom <= frames && beamHits(at, ducked));
    }
    // Down already (a direction now would make her crawl).
    bool downNow() const
    {
        const int32_t hs = h->getState();
        return hs == kTavessaState_Duck || hs == kTavessaState_Crawl || hs == kTavessaState_DuckWhip;
    }
    bool walkTo(float tx, float slack = 0.2f)
    {
        return hands.walk(x, std::clamp(tx, 2.5f, 27.5f), slack);
    }
    void face(float dir) { hands.turn(dir, h->getFacing()); }

    void fight()
    {
        const int32_t state = g->getState();
        const Drawable::Position at = g->getPosition();
        const bool onFloor = at.y < 3.0f && state >= GloamlordSmall::kStateOpening &&
                             state != GloamlordSmall::kStatePillarRide && g->isInHitList();
        // The frames until the portals' beams turn harmful (they stay so till they end).
        const bool portals = state == GloamlordSmall::kStatePortalsLeft || state == GloamlordSmall::kStatePortalsRight;
        beamsFrom = !portals || g->step < 5 ? 1000 : g->step == 5 ? g->stepTimer : 0;
        const bool fan = state == GloamlordSmall::kStateFanLeft || state == GloamlordSmall::kStateFanRight;
        // Where she wants to be: beside it on her side of it, out of its reach and within
        // her whip's; for a side fan behind its back, or else across the room from it.
        float want = x;
        const float side = x < at.x ? -1.0f : 1.0f;
        const float facing = g->getFacing() > 0.0f ? 1.0f : -1.0f;
        if (onFloor && fan)
            want = side == -facing ? at.x + side * 1.9f : (at.x < 15.0f ? 26.5f : 3.5f);
        else if (onFloor)
            want = at.x + side * 1.9f;
        else if (state == GloamlordSmall::kStatePillarRide)
            want = at.x < 15.0f ? 26.0f : 4.0f;
        if (!ground)
        {
            if (frame - jumpAt < 14)
                hands.hold(GC::PadA);
            return;
        }
        // Low already: she stays down as long as nothing meets her there, whipping it when
        // it stands in reach and standing up is not safe.
        if (frame - lowAt <= 1 && firstMet(x, true, false, 70) > 70 &&
            (!onFloor || std::fabs(at.x - x) > 2.6f || !safe(x, false, 40)))
        {
            hands.hold(GC::PadDown);
            if (onFloor && std::fabs(at.x - x) < 2.6f && (at.x - x) * h->getFacing() > 0.0f)
                hands.press(GC::PadX);
            return;
        }
        // Out of the way of fireballs and beams, here or on her way: of the ways she can go
        // (along the floor, ducked where she arrives, ducked now, a jump now), the one
        // nearest to where she wants to be that nothing meets, else the one met last.
        if (!safe(x, false, 40) || firstMet(want, false, false, 40) <= 40)
        {
            std::vector<Way> ways = {{x, true, false}, {x, false, true}};
            for (float d = -8.0f; d <= 8.0f; d += 1.0f)
            {
                const float to = x + d;
                if (to < 2.5f || to > 27.5f || (onFloor && ((to - at.x) * (x - at.x) < 0.0f || std::fabs(to - at.x) < 1.3f)))
                    continue;
                ways.push_back({to, false, false});
                ways.push_back({to, true, false});
            }
            // The way taken a moment ago, as long as nothing meets her on it.
            if (frame - planAt <= 1 && !plan.jump)
                ways.insert(ways.begin(), plan);
            const Way* best = nullptr;
            int bestMet = -1;
            float bestCost = 1e9f;
            for (const Way& way : ways)
            {
                int met = firstMet(way.to, way.duck, way.jump, 70);
                // Standing up shows her whole height at once: down she stays, unless a way
                // up is clearly better.
                if (frame - lowAt <= 1 && way.duck && !way.jump && std::fabs(way.to - x) < 0.01f)
                    met += 20;
                // Down, she ducks where she is rather than crawl a step.
                if (downNow() && way.duck && !way.jump && std::fabs(way.to - x) >= 0.01f &&
                    std::fabs(way.to - x) < 0.75f)
                    continue;
                const float cost = std::fabs(way.to - want) + (way.duck ? 0.5f : 0.0f) + (way.jump ? 1.0f : 0.0f);
                if (&way == &ways.front() && frame - planAt <= 1 && !plan.jump && met > 70)
                {
                    best = &way;
                    break;
                }
                // The way taken a moment ago keeps its hold unless another is clearly better.
                const bool kept = &way == &ways.front() && frame - planAt <= 1 && !plan.jump;
                if (kept)
                {
                    best = &way;
                    bestMet = met + 8;
                    bestCost = cost;
                    continue;
                }
                if (met > bestMet || (met == bestMet && cost < bestCost))
                {
                    best = &way;
                    bestMet = met;
                    bestCost = cost;
                }
            }
            plan = *best;
            planAt = frame;
            if (best->jump)
            {
                if (hands.press(GC::PadA))
                    jumpAt = frame;
            }
            else if (best->duck && downNow() && std::fabs(best->to - x) < 0.75f)
                hands.hold(GC::PadDown);
            else if (walkTo(best->to, 0.1f) && best->duck)
            {
                // Down alone (with a direction she would crawl); a whip when she faces it.
                hands.hold(GC::PadDown);
                if (onFloor && std::fabs(at.x - x) < 2.6f && (at.x - x) * h->getFacing() > 0.0f)
                    hands.press(GC::PadX);
            }
            return;
        }
        // Never through it: up to its near side.
        if (onFloor && (want - at.x) * (x - at.x) < 0.0f)
            want = at.x + side * 1.9f;
        if (walkTo(want) && onFloor && std::fabs(at.x - x) < 2.6f)
        {
            face(at.x - x);
            hands.press(GC::PadX);
        }
    }

    struct Way
    {
        float to;
        bool duck;
        bool jump;
    };
    Way plan{0.0f, false, false};
    int planAt = -100;

    session_test::PadHands& hands;
    World* w = nullptr;
    Tavessa* h = nullptr;
    GloamlordSmall* g = nullptr;
    int frame = 0;
    float x = 0.0f;
    float feet = 0.0f;
    bool ground = false;
    int talkFrames = 0;
    int jumpAt = -100;
    int lowAt = -100;
    int beamsFrom = 1000;
    std::vector<GloamlordBullet*> bullets;
};

class GloamWinTest : public session_test::ArenaWinTest
{
protected:
    GloamWinTest() : ArenaWinTest(kSorcererArena, kSorcererOutro) {}
};

} // namespace

// From her arrival, with a file that has found the heart containers and carries potions:
// she keeps out of the fans (ducked under a level fan, between the balls of a fan from a
// pillar), ducks under the low beams and keeps between the upright ones, and whips it
// wherever it stands on the floor. Every hit that counts is heard; worn down (with no
// cursed bats on her file) it laughs, vanishes in a white-out and the game leaves for its
// outro, where she walks up to the keeper and reads its talk till the session ends in the
// credits. The player's pad is all that moves her.
TEST_F(GloamWinTest, APlayerDodgesTheFansAndBeamsAndWhipsTheSorcererTillItVanishes)
{
    maxWorldUpdates = kSorcererFrames;
    SaveSlot& slot = SaveData::getCurrentSlot();
    findEveryHeartContainer();
    GloamlordSmall* boss = nullptr;
    GloamPlayer player(hands);
    int hits = 0;
    int16_t lastHp = GloamlordSmall::kHitPoints;
    bool died = false;
    bool defeated = false;
    script = [&](World& world, int frame) {
        endShortSounds();
        if (playOnInExit(world))
            return;
        Tavessa& heroine = heroineOf(world);
        if (frame == 1)
            carryEmergencyPotions(heroine);
        died = died || heroine.getState() == kTavessaState_Dead;
        if (!boss)
        {
            const auto found = all<GloamlordSmall>(world);
            boss = found.empty() ? nullptr : found[0];
        }
        if (boss && world.isObjectAlive(boss))
        {
            hits += boss->getHp() < lastHp ? 1 : 0;
            lastHp = boss->getHp();
            defeated = defeated || boss->getHp() <= 0;
            if (!defeated)
                player.play(world, heroine, *boss, frame);
        }
        input.pad = hands.take();
    };
    const int32_t result = play(kSorcererArena, 1);
    ASSERT_NE(boss, nullptr);
    EXPECT_FALSE(died);
    EXPECT_TRUE(defeated);
    // Its hits are heard (it neither blinks nor flinches): a sound for every hit that counted.
    EXPECT_GT(hits, 0);
    EXPECT_GE(started("enemy_take_damage"), size_t(hits));
    EXPECT_TRUE(slot.getStoryFlag(int(GloamlordSmall::kVanishFlag)));
    EXPECT_TRUE(slot.getStoryFlag(int(GloamlordSmall::kDefeatFlag)));
    EXPECT_TRUE(exitLoaded);
    EXPECT_EQ(levels, (std::vector<std::string>{kSorcererArena, kSorcererOutro}));
    EXPECT_NE(std::find(achievements.unlocked.begin(), achievements.unlocked.end(), "VanishedIntoTheEternalAbyss"),
              achievements.unlocked.end());
    // There she walks up to the keeper, who speaks of the dawn and fades out into the credits.
    EXPECT_EQ(exitTalk, outroKeeperTalk());
    EXPECT_EQ(result, kSessionCredits);
}
