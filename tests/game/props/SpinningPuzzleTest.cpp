// The spinning puzzle: the faces its blocks start on, the way strikes turn them, and
// the solve against the slot's combination with its jingle, door and music, once.
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/props/SpinningPuzzle.h"
#include "game/props/SpinningPuzzlePiece.h"
#include "game/world/CameraShake.h"
#include "tests/game/platforms/BlockFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Piece = SpinningPuzzlePiece;
// Door number carried in the low byte of the puzzle record's p4. A solve is checked against both
// the global switch and the save slot's door flag under this same number.
constexpr uint8_t kDoor = 12;

class SpinningPuzzleTest : public block_test::BlockTest
{
protected:
    SpinningPuzzleTest()
    {
        // Each of the five faces gets a two-frame resting clip and a two-frame _Stop clip beside
        // the four-frame Spin and Spin_Left clips, so every state a block reaches has an animation
        // to load.
        std::vector<enemy_test::Clip> clips{{"Spin", 4}, {"Spin_Left", 4}};
        for (const char* face : {"Lion", "Bird", "Fish", "Snake", "Monkey"})
        {
            clips.push_back({face, 2});
            clips.push_back({std::string(face) + "_Stop", 2});
        }
        writeAnim(Piece::kAnimFile, clips, {box(-8, 8, 16, 0), {}, box(-8, 8, 16, 0)});
        placeHeroine(40.0f, 2.0f);
        // Switches are cleared for each test, so a door switch set by an earlier solve cannot
        // carry into the next test.
        Global::clearSwitches();
    }

    SpinningPuzzle* puzzle()
    {
        AutoStart& r = record(SpinningPuzzle::kEntityType, 10.0f, 2.0f);
        // The door number sits in the low byte, with bit 0x100 set above it.
        r.p4 = 0x100 | kDoor;
        auto* p = new SpinningPuzzle(main, 10.0f, 2.0f, &r);
        // Two frames let the puzzle create its three blocks before a test reads them.
        frame(2);
        return p;
    }
    static SaveSlot& save() { return SaveData::getCurrentSlot(); }
    // Faces of slots 1 to 3.
    static void combination(int a, int b, int c)
    {
        // Held pieces are the combination a solve is compared against. Placed pieces are the faces
        // the blocks show and store.
        save().setHeldPuzzlePiece(1, a);
        save().setHeldPuzzlePiece(2, b);
        save().setHeldPuzzlePiece(3, c);
    }
    static void placed(int a, int b, int c)
    {
        save().setPlacedPuzzlePiece(1, a);
        save().setPlacedPuzzlePiece(2, b);
        save().setPlacedPuzzlePiece(3, c);
    }
    // Strikes the block with the knockback's sign and waits until it rests again.
    void strike(Piece& piece, float knockbackX)
    {
        // The single frame() first lets the block leave its face for a spin. Without it, the wait
        // below would end at once on the old face. The wait then ends when faceOfState names a
        // face again, within 200 frames.
        piece.receiveHit(hitOf(1, 0, 0, 0, {knockbackX, 0.5f}));
        frame();
        framesUntil(200, [&] { return Piece::faceOfState(piece.getState()) != Piece::kFaceNone; });
        frame();
    }
};

} // namespace

TEST_F(SpinningPuzzleTest, StrikesFromEitherSideWalkTheFivesFacesInOppositeOrders)
{
    placed(Piece::kFaceLion, Piece::kFaceLion, Piece::kFaceLion);
    SpinningPuzzle* p = puzzle();
    Piece& block = *p->getPiece(2);
    // The blocks stand one unit apart: block 1 is highest at y 4.5, and block 3 is lowest at 2.5.
    EXPECT_EQ(block.getPosition().y, 3.5f);
    EXPECT_EQ(p->getPiece(1)->getPosition().y, 4.5f);
    EXPECT_EQ(p->getPiece(3)->getPosition().y, 2.5f);
    const struct
    {
        float knockback;
        std::vector<int> faces;
    } orders[] = {
        {0.25f, {Piece::kFaceMonkey, Piece::kFaceSnake, Piece::kFaceFish, Piece::kFaceBird, Piece::kFaceLion}},
        {-0.25f, {Piece::kFaceBird, Piece::kFaceFish, Piece::kFaceSnake, Piece::kFaceMonkey, Piece::kFaceLion}},
        {0.0f, {Piece::kFaceBird}},
    };
    // Orders run back to back, each starting from the face the last one left. Five positive
    // strikes from Lion give Monkey, Snake, Fish, Bird and Lion. Five negative strikes give Bird,
    // Fish, Snake, Monkey and Lion. A zero knockback from Lion then gives Bird, the same as a
    // negative one. Each strike also writes the new face into placed slot 2.
    for (const auto& order : orders)
        for (const int face : order.faces)
        {
            strike(block, order.knockback);
            EXPECT_EQ(Piece::faceOfState(block.getState()), face) << "knockback " << order.knockback;
            EXPECT_EQ(save().getPlacedPuzzlePiece(2), face);
        }
    EXPECT_EQ(save().getPlacedPuzzlePiece(1), Piece::kFaceLion) << "the other blocks keep their faces";
}

TEST_F(SpinningPuzzleTest, AHitWhileSpinningChangesNothing)
{
    placed(Piece::kFaceSnake, Piece::kFaceSnake, Piece::kFaceSnake);
    Piece& block = *puzzle()->getPiece(1);
    // From the snake, a positive strike leads to the fish. The opposite hit taken mid-spin must
    // neither reverse that turn nor cost hit points, so the block still lands on the fish with hp
    // 20.
    block.receiveHit(hitOf(1, 0, 0, 0, {0.25f, 0.5f}));
    frame();
    EXPECT_EQ(block.getState(), Piece::kStateSpinning);
    block.receiveHit(hitOf(1, 0, 0, 0, {-0.25f, 0.5f}));
    framesUntil(200, [&] { return Piece::faceOfState(block.getState()) != Piece::kFaceNone; });
    EXPECT_EQ(Piece::faceOfState(block.getState()), Piece::kFaceFish);
    EXPECT_EQ(block.hp, 20);
}

TEST_F(SpinningPuzzleTest, FreshBlocksAndUnknownStoredFacesNeverShowTheMonkey)
{
    // Seeded so that the 120 random draws repeat from run to run.
    Zentrel::seedRandom(7);
    std::vector<int> seen(6, 0);
    for (const int stored : {0, 6, 7})
        for (int i = 0; i < 40; ++i)
        {
            // Each piece is built alone for slot 1 with stored value 0, 6 or 7. The face it picks
            // must lie between Lion and Snake and be written to placed slot 1. The array seen is
            // indexed by the face value itself, and each face in that range must turn up at least
            // once over all draws.
            auto* piece = new Piece(main, {5.0f, 2.0f}, nullptr, stored, 1);
            frame();
            const int face = Piece::faceOfState(piece->getState());
            ASSERT_GE(face, Piece::kFaceLion);
            ASSERT_LE(face, Piece::kFaceSnake);
            ++seen[size_t(face)];
            EXPECT_EQ(save().getPlacedPuzzlePiece(1), face);
            piece->kill();
        }
    for (int face = Piece::kFaceLion; face <= Piece::kFaceSnake; ++face)
        EXPECT_GT(seen[size_t(face)], 0) << face;
}

TEST_F(SpinningPuzzleTest, WithoutACombinationNoFacesEverSolveIt)
{
    // Block 1 starts on the bird, so five positive strikes take it through Lion, Monkey, Snake,
    // Fish and back to Bird. None of them may solve the puzzle, unlock the door or play the
    // reveal.
    placed(Piece::kFaceBird, Piece::kFaceBird, Piece::kFaceLion);
    SpinningPuzzle* p = puzzle();
    // Every face of block 1 against the empty combination.
    for (int i = 0; i < 5; ++i)
    {
        strike(*p->getPiece(1), 0.25f);
        EXPECT_FALSE(p->isSolved());
    }
    EXPECT_FALSE(save().isDoorUnlocked(kDoor));
    EXPECT_TRUE(voicesOf("m_dungeon_reveal").empty());
}

TEST_F(SpinningPuzzleTest, TheLastFaceSolvesItOnceAndTheMusicComesBackAfterTheJingle)
{
    // Music 3 is playing before the puzzle exists, so the test can watch it fade on the solve and
    // return once the jingle ends.
    Snd::PlayMusic(3, 1.0f);
    Snd::update();
    combination(Piece::kFaceLion, Piece::kFaceBird, Piece::kFaceFish);
    // Only block 3 differs from the combination: it shows the snake where the fish is wanted, and
    // one positive strike turns Snake to Fish.
    placed(Piece::kFaceLion, Piece::kFaceBird, Piece::kFaceSnake);
    SpinningPuzzle* p = puzzle();
    EXPECT_FALSE(p->isSolved());
    Piece& last = *p->getPiece(3);
    last.receiveHit(hitOf(1, 0, 0, 0, {0.25f, 0.5f}));
    frame();
    // The wait is on isSolved rather than on strike(), so the checks below run on the frame the
    // solve is first seen.
    framesUntil(200, [&] { return p->isSolved(); });
    EXPECT_EQ(save().getPlacedPuzzlePiece(3), Piece::kFaceFish);
    // One solve sets the door switch and the saved door flag, plays the unlock and the reveal once
    // each, and opens one cutscene. It also fades the music, shakes the camera and takes all three
    // blocks out of the hit list.
    EXPECT_TRUE(Global::isSwitchOn(kDoor));
    EXPECT_TRUE(save().isDoorUnlocked(kDoor));
    EXPECT_EQ(voicesOf("treasure_chest_unlock").size(), 1u);
    EXPECT_EQ(voicesOf("m_dungeon_reveal").size(), 1u);
    EXPECT_EQ(world->cutsceneCount, 1);
    Snd::update();
    EXPECT_EQ(Snd::getMusicIndex(), -1) << "the music fades out";
    EXPECT_GT(world->getCameraShake()->dx, 0.0f);
    for (uint8_t slot = 1; slot <= 3; ++slot)
        EXPECT_FALSE(p->getPiece(slot)->isInHitList()) << slot;
    // The cutscene holds while the jingle plays: ten frames later it is still open. Only after
    // endSounds() stops the sounds does the next frame close it and bring music 3 back.
    frame(10);
    EXPECT_EQ(world->cutsceneCount, 1) << "while the jingle plays";
    endSounds();
    frame();
    EXPECT_EQ(world->cutsceneCount, 0);
    Snd::update();
    EXPECT_EQ(Snd::getMusicIndex(), 3);
    frame(10);
    EXPECT_EQ(voicesOf("m_dungeon_reveal").size(), 1u) << "solved once";
}

TEST_F(SpinningPuzzleTest, ASolvedPuzzleLoadsShowingTheCombinationAndStaysQuiet)
{
    Snd::PlayMusic(3, 1.0f);
    Snd::update();
    combination(Piece::kFaceSnake, Piece::kFaceMonkey, Piece::kFaceBird);
    placed(Piece::kFaceLion, Piece::kFaceLion, Piece::kFaceLion);
    // A door already unlocked in the save makes the puzzle load solved, with the blocks showing
    // the combination (Snake, Monkey, Bird) rather than the placed lions. Over twenty frames there
    // is no jingle, reveal, cutscene or change of music.
    save().setDoorUnlocked(kDoor, true);
    SpinningPuzzle* p = puzzle();
    EXPECT_TRUE(p->isSolved());
    EXPECT_TRUE(p->wasSolvedAtLoad());
    EXPECT_EQ(Piece::faceOfState(p->getPiece(1)->getState()), Piece::kFaceSnake);
    EXPECT_EQ(Piece::faceOfState(p->getPiece(2)->getState()), Piece::kFaceMonkey);
    EXPECT_EQ(Piece::faceOfState(p->getPiece(3)->getState()), Piece::kFaceBird);
    frame(20);
    EXPECT_TRUE(voicesOf("m_dungeon_reveal").empty());
    EXPECT_TRUE(voicesOf("treasure_chest_unlock").empty());
    EXPECT_EQ(world->cutsceneCount, 0);
    EXPECT_EQ(Snd::getMusicIndex(), 3);
}
