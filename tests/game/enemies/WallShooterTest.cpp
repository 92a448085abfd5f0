/*
 * Exercises the two wall shooters, the cannon spitter and the dragon head, in a dune room. It
 * covers where each snaps to a block behind it, the cells a dragon head stamps and clears, the
 * timing of single shots and volleys, each shot's settings, and the links a shooter keeps to its
 * shots and how they are freed when either side goes. It also checks that a shared fire voice lets
 * only the nearer of two heads be heard. Shooters are built from AutoStart records whose flags
 * pick facing, and shots are counted by walking the world's drawable chain.
 */
#include "game/effects/EnemySummon.h"
#include "game/enemies/CannonSpitter.h"
#include "game/enemies/DragonHead.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/DuneFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class WallShooterTest : public dune_test::DuneTest
{
protected:
    WallShooterTest()
    {
        // Box 3, the muzzle, one tile ahead at mid height.
        writeMuzzleAnim("DragonHead.anim", {{"Idle", 4}, {"Fire", 4}, {"Create", 2}, {"hit", 2}},
                        box(-16, 16, 32, 0), box(12, 20, 20, 12));
        writeAnim("Cannonball.anim", {{"Idle", 2}, {"Impact", 2}}, {box(-4, 4, 4, -4), box(-4, 4, 4, -4), {}});
        // The shared fire voice is static, so it is zeroed here so that each test starts with no
        // voice held from an earlier one.
        DragonHead::sharedFireVoice = 0;
        // The heroine at x 50 stands well clear of the shooters, which these tests place between x
        // 8 and x 30.
        placeHeroine(50.0f, 4.0f);
        listener.x = 22.0f;
        listener.y = 10.0f;
    }

    // The record is made on the main plane and its flags are read by the shooter's constructor. In
    // the cases below, bit 0 mirrors the shooter to face left, while flags of 4 or more leave it
    // facing right.
    AutoStart& recordAt(int16_t type, float x, float y, uint32_t flags)
    {
        AutoStart& record = AutoStart::create(*world, type, x, y, World::kMainPlane, false);
        record.flags = flags;
        return record;
    }

    // Only live summons on the world's drawable chain are kept, in chain order. These include
    // shots and any puffs a bouncing ball leaves.
    std::vector<EnemySummon*> summons() const
    {
        std::vector<EnemySummon*> out;
        for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
            if (auto* s = dynamic_cast<EnemySummon*>(d); s && alive(s))
                out.push_back(s);
        return out;
    }
    // Shots and the bounce puffs: only the ones fired have a velocity.
    size_t shotsFired() const
    {
        size_t n = 0;
        for (EnemySummon* s : summons())
            n += s->getVelocityX() != 0.0f;
        return n;
    }
};

} // namespace

// Each case builds a fresh map with a one-column block, makes a cannon at the case's x, and checks
// the cannon's snapped position and facing. Example: facing right at 13.5, it is pulled back to
// the block's right face at 11, but from 14.5 it stays where it was placed.
TEST_F(WallShooterTest, SnapsAgainstABlockBehindItAtMostFourTilesAway)
{
    struct Case
    {
        uint32_t flags;
        float x;
        float endX; // where it sits
    };
    // The block is the column x 10: its right face is x 11, its left face x 10.
    const Case cases[] = {
        {0, 11.05f, 11.0f}, // against it: the first probe
        {0, 13.5f, 11.0f},  // pulled back to it
        {0, 14.5f, 14.5f},  // too far for the probes: stays put
        {1, 9.95f, 10.0f},  // mirrored, against its left face
        {1, 7.5f, 10.0f},   // mirrored, pulled to the block cell's x
        {1, 5.5f, 5.5f},    // mirrored, too far
        {5, 13.5f, 11.0f},  // flags of 4 and more count as none
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.x);
        // The map is remade for each case, and the map pointer is fetched again so the checks read
        // the new tilemap.
        makeMap(60, 30);
        map = main->getTilemap();
        fillCells(*map, 10, 11, 0, 30, kTile_Block);
        auto* head = new CannonSpitter(main, {c.x, 6.5f}, &recordAt(CannonSpitter::kEntityType, c.x, 6.5f, c.flags));
        EXPECT_EQ(head->getPosition().x, c.endX);
        // Snapping also moves the cannon down from 6.5 to 6.0, while an unsnapped cannon keeps the
        // y it was given.
        EXPECT_EQ(head->getPosition().y, c.endX == c.x ? 6.5f : 6.0f);
        // Only odd flags below 4 face left. For example, flags 5 fails the second test and gives
        // +1.
        EXPECT_EQ(head->getFacing(), (c.flags & 1) && c.flags < 4 ? -1.0f : 1.0f);
        EXPECT_EQ(map->getTile(11, 6), kTile_Empty) << "a cannon stamps nothing";
        delete head;
    }
}

// A head facing right at x 12 against the block stamps the 2 by 2 cells x 11..12, y 6..7. A
// mirrored head placed at x 8 snaps to x 10 and stamps x 8..9, y 12..13, the cells on the open
// side of the block.
TEST_F(WallShooterTest, ADragonHeadIsASolidBlockInFrontOfItsMountAndLeavesTwoCellsWhenItGoes)
{
    fillCells(*map, 10, 11, 0, 30, kTile_Block);
    auto* right = new DragonHead(main, {12.0f, 6.0f}, &recordAt(DragonHead::kEntityType, 12.0f, 6.0f, 0));
    for (const auto& [x, y] : {std::pair{11, 6}, {12, 6}, {11, 7}, {12, 7}})
        EXPECT_EQ(map->getTile(x, y), kTile_Block) << x << "," << y;
    auto* left = new DragonHead(main, {8.0f, 12.0f}, &recordAt(DragonHead::kEntityType, 8.0f, 12.0f, 1));
    EXPECT_EQ(left->getPosition().x, 10.0f);
    for (const auto& [x, y] : {std::pair{8, 12}, {9, 12}, {8, 13}, {9, 13}})
        EXPECT_EQ(map->getTile(x, y), kTile_Block) << x << "," << y;
    // Placed far from any block it stamps where it stands.
    auto* lone = new DragonHead(main, {30.0f, 20.0f}, &recordAt(DragonHead::kEntityType, 30.0f, 20.0f, 0));
    EXPECT_EQ(map->getTile(30, 20), kTile_Block);
    EXPECT_EQ(map->getTile(31, 21), kTile_Block);
    // These collision values are checked as they stand, and the zero hurt category is what keeps
    // any attack from landing.
    EXPECT_EQ(right->hurtCategory, 0u) << "nothing can hit it";
    EXPECT_EQ(right->getCollisionCategory(), 0x201);
    EXPECT_EQ(right->touchMask, 2);
    EXPECT_EQ(right->despawns, 0);

    // Deleting the head empties only the lower row of its stamp, so x 11..12 at y 6 stays solid.
    delete right;
    EXPECT_EQ(map->getTile(11, 7), kTile_Empty);
    EXPECT_EQ(map->getTile(12, 7), kTile_Empty);
    EXPECT_EQ(map->getTile(11, 6), kTile_Block) << "only the row above its own";
    delete lone;
    delete left;
}

// The creators are registered so that spawn() can build the cannon from its record's entity type.
TEST_F(WallShooterTest, FiresOneShotThenAVolleyOfThreeEvery200Ticks)
{
    registerEnemyCreators();
    AutoStart& record = recordAt(CannonSpitter::kEntityType, 20.0f, 10.0f, 0);
    record.spawn();
    auto* cannon = dynamic_cast<CannonSpitter*>(record.entity);
    ASSERT_NE(cannon, nullptr);
    EXPECT_STREQ(cannon->name, "kEntityType_CannonSpitter");
    const int first = framesUntil(400, [&] { return shotsFired() > 0; });
    // 200 ticks of waiting, the fire state's entry, then frame 1 of "Fire" (4 ticks).
    EXPECT_GE(first, 200);
    EXPECT_LE(first, 206);
    // After the single shot the cannon must return to waiting within 30 ticks, and the volley
    // toggle is then set, which the volley later clears again.
    EXPECT_LE(framesUntil(30, [&] { return cannon->getState() == WallShooter::kStateWait; }), 30);
    EXPECT_TRUE(cannon->volleyToggle);
    EXPECT_EQ(summons().size(), 1u);

    // Old shots are removed first so that each rise in the summon count below marks a new shot.
    for (EnemySummon* s : summons())
        s->remove();
    int fired = 0;
    std::vector<int> at;
    // Runs up to 300 ticks until the next fire state begins, so the 100 counted ticks cover one
    // whole volley.
    for (int i = 0; i < 300 && cannon->getState() != WallShooter::kStateFire; ++i)
        frame();
    for (int i = 0; i < 100; ++i)
    {
        const size_t before = summons().size();
        frame();
        if (summons().size() > before)
        {
            ++fired;
            at.push_back(i);
        }
    }
    EXPECT_EQ(fired, 3);
    ASSERT_EQ(at.size(), 3u);
    // Each play of the four-frame clip at 4 ticks a frame lasts 16 ticks, and one shot is fired
    // per play.
    EXPECT_EQ(at[1] - at[0], 16) << "one shot in each play of the four-frame clip";
    EXPECT_FALSE(cannon->volleyToggle);
}

// The fire event is sent straight to each shooter, so no waiting is needed. The cannon is
// mirrored, so its ball leaves one tile to the left of x 20, at x 19, with a negative speed.
TEST_F(WallShooterTest, TheCannonBallBouncesAndBlastsAndTheDragonFireIgnoresWater)
{
    auto* cannon = new CannonSpitter(main, {20.0f, 10.0f}, &recordAt(CannonSpitter::kEntityType, 20, 10, 1));
    cannon->onAnimEvent(WallShooter::kEventFire, 0);
    ASSERT_EQ(summons().size(), 1u);
    EnemySummon* ball = summons()[0];
    EXPECT_EQ(ball->getEntityType(), kEntityType_CannonBall);
    EXPECT_FLOAT_EQ(ball->getVelocityX(), -CannonSpitter::kShotSpeed);
    EXPECT_FLOAT_EQ(ball->getPosition().x, 19.0f) << "from the mirrored muzzle";
    EXPECT_EQ(ball->touchMask, 3);
    EXPECT_EQ(ball->getCollisionCategory(), 8);
    EXPECT_EQ(ball->bounceCount, CannonSpitter::kBallBounces);
    EXPECT_TRUE(ball->isBouncing());
    EXPECT_STREQ(ball->getEndSound(), "cannon_blast");
    EXPECT_EQ(ball->getOwnAttack().targetMask, 0x2Fu);
    EXPECT_TRUE(ball->endAtWall);
    EXPECT_FALSE(ball->despawnOffscreen);
    // Link 0 holds the first shot fired, and the later tests rely on this slot order.
    EXPECT_EQ(cannon->getLink(0), ball);
    EXPECT_STREQ(ball->getEndClip(), "Impact");

    auto* head = new DragonHead(main, {30.0f, 10.0f}, &recordAt(DragonHead::kEntityType, 30, 10, 0));
    head->onAnimEvent(WallShooter::kEventFire, 0);
    // The flame is read back through the head's first link, not from the drawable chain.
    EnemySummon* flame = head->getLink(0);
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->getEntityType(), kEntityType_StoneHeadFlame);
    EXPECT_STREQ(flame->getClip(), "Create");
    EXPECT_FLOAT_EQ(flame->getVelocityX(), DragonHead::kShotSpeed);
    EXPECT_EQ(flame->touchMask, 2);
    EXPECT_EQ(flame->passWater, 1);
    EXPECT_EQ(flame->waterOn, 0);
    EXPECT_TRUE(flame->isIgnoringPlayer());
    EXPECT_TRUE(flame->sharedEndVoice);
    EXPECT_FLOAT_EQ(flame->endSoundPitch, 0.35f);
    EXPECT_STREQ(flame->getEndSound(), "stone_dragon_splash");
    // Firing also plays the head's fire sound once, through the shared voice.
    EXPECT_EQ(soundCount("stone_dragon_fire"), 1u);
}

// Four fire events fill links 0 to 2, and the fourth shot is owned by the head but held in no
// link.
TEST_F(WallShooterTest, ShotsStayLinkedNearTheMuzzleAndTheHeadForgetsThemWhenTheyEndOrGo)
{
    auto* head = new DragonHead(main, {20.0f, 10.0f}, &recordAt(DragonHead::kEntityType, 20, 10, 0));
    for (int i = 0; i < 4; ++i)
        head->onAnimEvent(WallShooter::kEventFire, 0);
    std::vector<EnemySummon*> fired = summons();
    ASSERT_EQ(fired.size(), 4u);
    EnemySummon* extra = nullptr;
    for (EnemySummon* s : fired)
        if (s != head->getLink(0) && s != head->getLink(1) && s != head->getLink(2))
            extra = s;
    ASSERT_NE(extra, nullptr) << "a fourth shot is not linked";
    EXPECT_EQ(extra->getOwner(), head);

    // A linked shot that ends frees its link.
    EnemySummon* first = head->getLink(0);
    delete first;
    EXPECT_EQ(head->getLink(0), nullptr);
    EXPECT_NE(head->getLink(1), nullptr);

    // Beyond 2.5 tiles in x a shot is let go and collides with the map.
    EnemySummon* second = head->getLink(1);
    second->setPosition({20.0f + 2.5f, 10.0f});
    // The shot is stopped so that the process run below measures it exactly 2.5 tiles from the
    // head at x 20.
    second->setVelocityXY(0.0f, 0.0f);
    // One pass of the world's process lets the head compare each linked shot's distance.
    world->getProcess()->run();
    EXPECT_EQ(head->getLink(1), second) << "exactly 2.5 tiles: still linked";
    second->setPosition({20.0f + 2.6f, 10.0f});
    world->getProcess()->run();
    EXPECT_EQ(head->getLink(1), nullptr);
    EXPECT_EQ(second->getOwner(), nullptr);
    // Once let go, the shot's touch mask changes from the linked flame's 2 to 3.
    EXPECT_EQ(second->touchMask, 3);

    // Going, the head detaches the shots it holds and the unlinked one too.
    EnemySummon* third = head->getLink(2);
    // Deleting the head clears the owner of its linked shot and of the unlinked fourth one.
    delete head;
    EXPECT_EQ(third->getOwner(), nullptr);
    EXPECT_EQ(extra->getOwner(), nullptr);
    delete extra;
}

TEST_F(WallShooterTest, AHeadAndItsShotKilledInOneFrameGoInEitherOrderWithoutATouchOfFreedMemory)
{
    // Both orders are run because the kill list is deleted in kill order. A shot deleted first
    // must clear its link before the head is deleted, and a head deleted first must detach the
    // shot before the shot goes.
    for (const bool shotFirst : {true, false})
    {
        auto* head = new DragonHead(main, {20.0f, 10.0f}, &recordAt(DragonHead::kEntityType, 20, 10, 0));
        head->onAnimEvent(WallShooter::kEventFire, 0);
        head->onAnimEvent(WallShooter::kEventFire, 0);
        EnemySummon* shot = head->getLink(0);
        EnemySummon* other = head->getLink(1);
        ASSERT_NE(shot, nullptr);
        ASSERT_NE(other, nullptr);
        // The kill list is deleted in the order of the kills.
        if (shotFirst)
        {
            shot->kill();
            head->kill();
        }
        else
        {
            head->kill();
            shot->kill();
        }
        world->deleteKilledObjects();
        EXPECT_FALSE(alive(head)) << (shotFirst ? "shot first" : "head first");
        ASSERT_TRUE(alive(other));
        // The second shot, not killed, must come out with no owner whichever object was deleted
        // first.
        EXPECT_EQ(other->getOwner(), nullptr) << "the shot left behind is let go";
        delete other;
    }
}

// The head is on the kill list but not yet deleted when its shot is deleted, so the shot must
// still clear the head's link. The later deleteKilledObjects then deletes the head.
TEST_F(WallShooterTest, AShotThatGoesWhileItsHeadIsKilledFreesItsLink)
{
    auto* head = new DragonHead(main, {20.0f, 10.0f}, &recordAt(DragonHead::kEntityType, 20, 10, 0));
    head->onAnimEvent(WallShooter::kEventFire, 0);
    EnemySummon* shot = head->getLink(0);
    ASSERT_NE(shot, nullptr);
    head->kill();
    delete shot;
    EXPECT_EQ(head->getLink(0), nullptr);
    world->deleteKilledObjects();
}

TEST_F(WallShooterTest, OfTwoHeadsBreathingAtOnceOnlyTheNearerOneIsHeard)
{
    // The near head stands 4 tiles from the heroine at x 20 and the far one 9 tiles away.
    moveHeroine(20.0f, 9.0f);
    auto* near = new DragonHead(main, {16.0f, 10.0f}, &recordAt(DragonHead::kEntityType, 16, 10, 0));
    auto* far = new DragonHead(main, {29.0f, 10.0f}, &recordAt(DragonHead::kEntityType, 29, 10, 1));
    near->playFireSound();
    far->playFireSound();
    std::vector<sound_test::FakeAudio::Voice> voices = voicesOf("stone_dragon_fire");
    // The near head plays first, so when the far head calls while the shared voice is busy it
    // makes no voice.
    ASSERT_EQ(voices.size(), 1u) << "the farther head stays silent while the nearer one plays";
    EXPECT_EQ(voices[0].params.priority, 10);

    // Clearing the shared voice lets the far head play first this time. The fake audio keeps
    // earlier voices, so the list grows to three.
    DragonHead::sharedFireVoice = 0;
    far->playFireSound();
    near->playFireSound();
    voices = voicesOf("stone_dragon_fire");
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_TRUE(voices[1].stopped) << "the nearer head takes over the shared voice";
    EXPECT_FALSE(voices[2].stopped);
    delete near;
    delete far;
}

TEST_F(WallShooterTest, ABallWhoseAnimHasNoImpactClipEndsWithoutAFollowUp)
{
    writeAnim("Cannonball.anim", {{"Idle", 2}}, {box(-4, 4, 4, -4), box(-4, 4, 4, -4), {}});
    // Fills rows 0 to 8 across the room, since the end row is exclusive.
    fillCells(*map, 0, 60, 0, 9, kTile_Solid19);
    auto* cannon = new CannonSpitter(main, {20.0f, 10.0f}, &recordAt(CannonSpitter::kEntityType, 20, 10, 0));
    cannon->onAnimEvent(WallShooter::kEventFire, 0);
    EnemySummon* ball = cannon->getLink(0);
    ASSERT_NE(ball, nullptr);
    // With no "Impact" clip in the anim, the ball has no end clip to play.
    EXPECT_EQ(ball->getEndClip(), nullptr);
    ball->finish();
    // One frame after finish() the ball is gone and the cannon's first link is null again.
    frame();
    EXPECT_FALSE(alive(ball));
    EXPECT_EQ(cannon->getLink(0), nullptr);
}
