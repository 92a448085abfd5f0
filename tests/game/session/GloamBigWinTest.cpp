// The final boss's second arena of the bosses' wing played with the pad alone, in the real
// room loop with the island's own files.
#include "game/app/SaveSlot.h"
#include "game/bosses/GloamlordBall.h"
#include "game/bosses/GloamlordBig.h"
#include "game/bosses/GloamlordBullet.h"
#include "game/bosses/GloamlordPillar.h"
#include "game/bosses/GloamlordPistol.h"
#include "game/bosses/GloamlordPuppet.h"
#include "game/conversation/ConversationManager.h"
#include "game/player/Player.h"
#include "game/player/TavessaIds.h"
#include "game/world/Plane.h"
#include "game/world/Tilemap.h"
#include "tests/game/session/ArenaWinFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr const char* kDemonArena = "LHI_GLOAM_BIG";
constexpr const char* kDemonOutro = "OUTRO_BOSS2";
// The fight, the warp and the walk and talk in the outro, with a margin.
constexpr int kDemonFrames = 19000;

class GloamBigWinTest : public session_test::ArenaWinTest
{
protected:
    GloamBigWinTest() : ArenaWinTest(kDemonArena, kDemonOutro) {}

    // The boss while it lives, its cycle's first attack cut short so the pillars rise at
    // once; null before it is made and once it is gone.
    GloamlordBig* bossRaisingPillars(World& world)
    {
        if (!m_boss)
        {
            const auto found = all<GloamlordBig>(world);
            m_boss = found.empty() ? nullptr : found[0];
        }
        if (!m_boss || !world.isObjectAlive(m_boss))
            return nullptr;
        if (m_boss->getState() == GloamlordBig::kStateCannonVolley)
            m_boss->setState(GloamlordBig::kStatePillarPhase, false);
        return m_boss;
    }

private:
    GloamlordBig* m_boss = nullptr;
};

// The arena's pillars and her stair, a suite of their own so that it runs beside the win.
class GloamBigArenaTest : public GloamBigWinTest
{
};

// What can hurt her in the next frames, as it moves now: the shots and the thrown pistols
// go straight on; a ball rolling along the floor passes over her ducked, not standing.
struct DemonHazards
{
    std::vector<session_test::MovingBox> movers;
    std::vector<float> rollingBallsX;
    std::vector<float> rollingBallsVx;

    void gather(World& world)
    {
        movers.clear();
        rollingBallsX.clear();
        rollingBallsVx.clear();
        for (Drawable* d = world.getFirstDrawable(); d; d = d->getDrawableNext())
        {
            auto* c = dynamic_cast<Collidable*>(d);
            if (!c || !world.isObjectAlive(c))
                continue;
            const bool bullet = dynamic_cast<GloamlordBullet*>(d) != nullptr;
            auto* pistol = dynamic_cast<GloamlordPistol*>(d);
            auto* ball = dynamic_cast<GloamlordBall*>(d);
            if (ball && (ball->getState() == 10 || ball->getState() == 11))
            {
                rollingBallsX.push_back(ball->getPosition().x);
                rollingBallsVx.push_back(ball->getState() == 11 ? 0.375f : -0.375f);
                continue;
            }
            if (!bullet && !(pistol && pistol->getState() == 10))
                continue;
            const session_test::MovingBox moving = session_test::MovingBox::of(*c);
            if (moving.box.hasArea())
                movers.push_back(moving);
        }
    }

    // The first frame something meets her on her way from x to the spot (walking a fifth
    // of a tile a frame, then ducked there when asked, a crouch showing nine frames after
    // she gets there, at once when she is crouched there already); past the frames when
    // nothing does.
    int firstMet(float x, float to, float feet, bool duck, int frames, bool crouched = false) const
    {
        float px = x;
        bool arrived = std::fabs(x - to) < 0.01f;
        int arrivedAt = arrived && crouched ? -9 : 0;
        for (int t = 0; t <= frames; ++t)
        {
            if (!arrived && std::fabs(px - to) < 0.01f)
            {
                arrived = true;
                arrivedAt = t;
            }
            const bool low = duck && arrived && t - arrivedAt >= 9;
            const Rect me = session_test::heroineHurtBoxAt(px, feet, low);
            for (const session_test::MovingBox& m : movers)
                if (m.meets(me, t, 0.05f))
                    return t;
            px += std::clamp(to - px, -0.2f, 0.2f);
        }
        return frames + 1;
    }

    // A rolling ball comes within the reach of her along the floor.
    bool ballNear(float x, float reach) const
    {
        for (size_t i = 0; i < rollingBallsX.size(); ++i)
        {
            const float ahead = (x - rollingBallsX[i]) * (rollingBallsVx[i] > 0.0f ? 1.0f : -1.0f);
            if (ahead > -1.5f && ahead < reach)
                return true;
        }
        return false;
    }
};

} // namespace

// Among its pillars the tall middle one, swaying, and the puppet riding it stay inside the
// arena, under its ceiling. (The cycle's first attack is cut short so the pillars rise at
// once.)
TEST_F(GloamBigArenaTest, ItsPillarsAndTheirPuppetsStandInsideTheArena)
{
    maxWorldUpdates = 1000;
    float ceiling = 0.0f;
    float highestTop = 0.0f;
    float highestPuppet = 0.0f;
    int standingFrames = 0;
    script = [&](World& world, int frame) {
        endShortSounds();
        if (frame >= 900)
            world.creditsRequested = 1;
        GloamlordBig* boss = bossRaisingPillars(world);
        if (!boss)
            return;
        if (boss->getState() != GloamlordBig::kStatePillarPhase || boss->step != 2)
            return;
        ++standingFrames;
        ceiling = float(world.getMainPlane()->getTilemap()->getHeight() - 1);
        for (GloamlordPillar* pillar : all<GloamlordPillar>(world))
        {
            highestTop = std::max(highestTop, pillar->getTop().y);
            if (GloamlordPuppet* puppet = pillar->getPuppet())
            {
                Rect box;
                puppet->getCollisionBox(box, 0);
                highestPuppet = std::max(highestPuppet, box.hasArea() ? std::max(box.top, box.bottom)
                                                                      : puppet->getPosition().y);
            }
        }
    };
    play(kDemonArena, 1);
    ASSERT_GT(standingFrames, 300) << "the pillars stood and swayed";
    EXPECT_GT(highestTop, 17.0f) << "the tall one rose";
    EXPECT_LT(highestTop, ceiling);
    EXPECT_GT(highestPuppet, highestTop);
    EXPECT_LT(highestPuppet, ceiling);
}

// From the floor she climbs the stair of ledges by the left wall, a jump a ledge, walks out
// along its top ledge and, while the pillars stand, strikes the head with the whip from
// where she stands, lash after lash. (The cycle's first attack is cut short so the pillars
// rise at once.)
TEST_F(GloamBigArenaTest, HerStairLeadsUpToWhereTheHeadIsStruck)
{
    // Her position stands a tile over her feet: on the top ledge, 21 tiles up.
    constexpr float kOnTopLedge = 22.0f;
    maxWorldUpdates = 1500;
    float highestStand = 0.0f;
    int jumpAt = -100;
    int struck = 0;
    int16_t hp = 0;
    script = [&](World& world, int frame) {
        endShortSounds();
        if (frame >= 1450)
        {
            world.creditsRequested = 1;
            return;
        }
        GloamlordBig* boss = bossRaisingPillars(world);
        if (!boss)
            return;
        Tavessa& heroine = heroineOf(world);
        const auto me = heroine.getPosition();
        const bool standing = heroine.isOnGround();
        if (standing)
            highestStand = std::max(highestStand, me.y);
        if (hp != 0 && boss->getHp() < hp)
            ++struck;
        hp = boss->getHp();
        if (me.y < kOnTopLedge - 0.5f)
        {
            // Up the column: under it, a full jump whenever she stands.
            if (hands.walk(me.x, 3.0f, 0.5f) && standing && frame - jumpAt > 30)
                jumpAt = frame;
            if (frame - jumpAt < 20)
                hands.hold(GameControls::PadA);
        }
        else if (hands.walk(me.x, 13.0f, 0.3f) && standing && boss->getState() == GloamlordBig::kStatePillarPhase &&
                 boss->step == 2)
        {
            // At the top ledge's end while the head hangs over it: lash up at it.
            hands.turn(1.0f, heroine.getFacing());
            hands.press(GameControls::PadX);
        }
        input.pad = hands.take();
    };
    play(kDemonArena, 1);
    EXPECT_GE(highestStand, kOnTopLedge - 0.1f) << "she stood on the top ledge";
    // A lash takes some 20 frames, and she stands there for some 800 while the head hangs.
    EXPECT_GT(struck, 25) << "lash after lash from the top ledge strikes the head";
}

// From her arrival, with the file of the first form's fight (every heart container found,
// two emergency potions) and the whip's hair upgrades bought from the hall's shopkeeper: she
// whips the head from under it while it fires the cannon, ducks the rolling balls, stands in
// the swords' gap, keeps out of the pistols' shots, climbs the stair to whip the head from the
// top ledge while the pillars stand, lights the lamp in the dark, and in the last phase holds
// the head still with the whip over her and drops the Finishball on it four times. Every blow
// is heard, every Finishball's strike too; the boss falls and the game leaves for its outro,
// where she walks up to the keeper and reads its talk till the session ends in the credits.
// The player's pad is all that moves her.
TEST_F(GloamBigWinTest, APlayerWhoBoughtTheWhipsUpgradesWinsWithThePadAlone)
{
    maxWorldUpdates = kDemonFrames;
    SaveData::getCurrentSlot().setStoryFlag(kLampStoryFlag, true);
    buyHairUpgradesInHall();
    findEveryHeartContainer();
    GloamlordBig* boss = nullptr;
    int jumpAt = -100;
    DemonHazards hazards;
    float dodgeTo = 0.0f;
    bool dodgeDuck = false;
    int dodgeUntil = -1;
    int blows = 0;
    int16_t lastHp = 0;
    int lowestHealth = 1000;
    bool died = false;
    int32_t phaseOfDefeat = -1;
    script = [&](World& world, int frame) {
        endShortSounds();
        if (playOnInExit(world))
            return;
        Tavessa& heroine = heroineOf(world);
        if (frame == 1)
            carryEmergencyPotions(heroine);
        died = died || heroine.getState() == kTavessaState_Dead;
        lowestHealth = std::min(lowestHealth, int(playerOf(world).getHealth()));
        if (!boss)
        {
            const auto found = all<GloamlordBig>(world);
            boss = found.empty() ? nullptr : found[0];
        }
        const ConversationManager* talk = world.conversationManager;
        if (talk && talk->isRunning() && frame % 10 == 0)
            hands.press(GameControls::PadA);
        if (!boss || !world.isObjectAlive(boss))
        {
            input.pad = hands.take();
            return;
        }
        // A blow counts while the hit points fall (they are refilled when a pillar phase
        // ends the boss's form).
        if (lastHp != 0 && boss->getHp() < lastHp)
            ++blows;
        lastHp = boss->getHp();
        if (boss->getState() == GloamlordBig::kStateFinishballHit && phaseOfDefeat < 0 && boss->hits >= 4)
            phaseOfDefeat = boss->phase;
        Rect head;
        boss->getCollisionBox(head, 2);
        const auto me = heroine.getPosition();
        const int32_t state = boss->getState();
        const float headX = (head.left + head.right) / 2.0f;
        // Where to stand this frame (her position: a tile over her feet) and how to lash.
        float wantX = std::clamp(head.left - 0.5f, 6.5f, 27.0f);
        float wantY = 3.0f;
        bool jumpLash = true;
        const bool lastPhase = state == GloamlordBig::kStateFinishballPhase ||
                               state == GloamlordBig::kStateRingBurst || state == GloamlordBig::kStateFinishballHit;
        if (state == GloamlordBig::kStateCannonVolley && boss->step >= 3)
        {
            // The balls roll along the floor: ducked there they pass over her.
            wantX = std::clamp(me.x, 6.5f, 24.0f);
            jumpLash = false;
        }
        else if (state == GloamlordBig::kStateSwordRain)
        {
            const auto m0 = world.getLevelMarker(0);
            wantX = m0.x - 2.0f + float(boss->gapIndex) * 3.2f + 1.4f;
            jumpLash = false;
        }
        else if (state == GloamlordBig::kStatePistolCarousel && boss->step >= 3)
        {
            wantX = 21.0f;
            jumpLash = false;
        }
        else if (state == GloamlordBig::kStatePillarPhase && boss->step >= 1)
        {
            // The top ledge, short of the middle pillar's puppet.
            wantX = 12.5f;
            wantY = 22.0f;
            jumpLash = false;
        }
        else if (lastPhase)
        {
            // Under the head's near side, facing it, on the floor.
            wantX = head.left > 2.0f ? head.left + 0.6f : head.right - 0.6f;
            jumpLash = false;
        }
        const bool standing = heroine.isOnGround();
        hazards.gather(world);
        const float feet = me.y - 1.0f;
        bool dodging = false;
        if (me.y < 3.5f && standing && !hazards.movers.empty())
        {
            // On the floor with shots about: where she is going unless something meets her
            // on the way or there within the next 45 frames; else the safest spot near.
            const int32_t hs = heroine.getState();
            const bool crouched = hs == kTavessaState_Duck || hs == kTavessaState_Crawl;
            const float goal = std::fabs(me.x - wantX) < 0.4f ? me.x : wantX;
            const auto metAt = [&](float to, bool duck) {
                const bool here = std::fabs(to - me.x) < 0.1f;
                return hazards.firstMet(me.x, here ? me.x : to, feet, duck, 45, crouched && here);
            };
            // The spot chosen on an earlier frame holds while it stays safe.
            if (!(dodgeUntil >= frame && metAt(dodgeTo, dodgeDuck) > 45) && metAt(goal, false) <= 45)
            {
                int bestMet = -1;
                for (const float off : {0.0f, -1.0f, 1.0f, -2.0f, 2.0f, -3.0f, 3.0f, -4.5f, 4.5f})
                    for (const bool duck : {true, false})
                    {
                        const float to = std::clamp(me.x + off, 1.5f, 28.5f);
                        const int met = metAt(to, duck);
                        if (met > bestMet)
                        {
                            bestMet = met;
                            dodgeTo = to;
                            dodgeDuck = duck;
                        }
                    }
                dodgeUntil = frame + 30;
            }
            if (dodgeUntil >= frame)
            {
                dodging = true;
                if (hands.walk(me.x, dodgeTo, 0.1f) && dodgeDuck)
                    hands.hold(GameControls::PadDown);
            }
        }
        if (dodging)
        {
            // Kept out of the shots' way this frame.
        }
        else if (state == GloamlordBig::kStateCannonVolley && boss->step >= 3 && me.y < 3.5f)
        {
            if (hazards.ballNear(me.x, 7.0f))
                hands.hold(GameControls::PadDown);
        }
        else if (lastPhase && standing && std::fabs(me.x - wantX) < 0.4f && me.y < 3.5f)
        {
            hands.turn(headX - me.x, heroine.getFacing());
            if (head.bottom < me.y + 1.25f)
                hands.press(GameControls::PadX);
            // Held still by the whip, with the ball's landing point (over her, no lower than
            // five tiles up) inside the head: drop it.
            if (state == GloamlordBig::kStateFinishballPhase && boss->step == 2 && boss->shakeTimer > 80 &&
                head.bottom < 4.9f && head.top > 5.1f && me.x > head.left + 0.2f && me.x < head.right - 0.2f)
                hands.press(GameControls::PadB);
        }
        else if (me.y < wantY - 0.5f)
        {
            // Up the stair: under it, a full jump whenever she stands.
            if (hands.walk(me.x, 3.0f, 0.5f) && standing && frame - jumpAt > 30)
                jumpAt = frame;
        }
        else if (me.y > wantY + 0.5f)
            hands.walk(me.x, me.y > 21.0f ? 15.0f : 6.5f, 0.3f);
        else if (hands.walk(me.x, wantX, 0.3f) && standing)
        {
            hands.turn(headX - me.x, heroine.getFacing());
            const bool inReach = head.bottom < me.y + (jumpLash ? 4.4f : 1.2f) && head.top > me.y;
            if (inReach && jumpLash && frame - jumpAt > 30)
                jumpAt = frame;
            if (inReach && !jumpLash)
                hands.press(GameControls::PadX);
        }
        if (frame - jumpAt < 20)
            hands.hold(GameControls::PadA);
        if (frame - jumpAt == 12 && jumpLash)
            hands.press(GameControls::PadX);
        // In the dark the lamp shows the way on.
        if (state == GloamlordBig::kStateDarkMagicScene && boss->step == 8)
            hands.hold(GameControls::PadY);
        input.pad = hands.take();
    };
    const int32_t result = play(kDemonArena, 1);
    ASSERT_NE(boss, nullptr);
    EXPECT_FALSE(died);
    EXPECT_GT(lowestHealth, 0);
    EXPECT_EQ(phaseOfDefeat, 2) << "the fourth Finishball struck in the last phase";
    // Her blows are heard (the head blinks as well), and so is every Finishball that strikes.
    EXPECT_GT(blows, 0);
    EXPECT_GE(started("enemy_vo_med_hurt_2"), size_t(blows));
    EXPECT_GE(started("boss_tank_crash"), size_t(GloamlordBig::kFinishballHits));
    EXPECT_TRUE(exitLoaded);
    EXPECT_EQ(levels, (std::vector<std::string>{kDemonArena, kDemonOutro}));
    // There she walks up to the keeper, who speaks of the dawn and fades out into the credits.
    EXPECT_EQ(exitTalk, outroKeeperTalk());
    EXPECT_EQ(result, kSessionCredits);
}
