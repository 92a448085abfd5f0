// The hanging cages: the side a switch sets, the swing with a carried heroine, the
// chain rule and the chain and rail a cage hangs, the decoy's shake, snap and fall,
// the placement errors; and the chain and belt pieces that follow or mirror.
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/platforms/CageDecoy.h"
#include "game/platforms/CagePlatform.h"
#include "game/platforms/CageTrack.h"
#include "game/player/TavessaIds.h"
#include "game/props/ClimbRope.h"
#include "game/props/ConveyorBelt.h"
#include "game/world/ChainPieces.h"
#include "game/world/GameCamera.h"
#include "game/world/TileCodes.h"
#include "tests/game/platforms/HeroineRoomFixture.h"
#include "tests/support/sample/RunWideFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace cage_test
{

using namespace platform_test;

constexpr uint16_t kCageSwitch = 9;
// Placed at x 10.5: left point (10.5, 5), right point (17.5, 5); the floor row 4,
// the chain's columns 10 and 17 from row 8 up.
constexpr float kCageX = 10.5f;
constexpr float kCageY = 5.0f;

const std::vector<std::string> kChainClips = {"anchor_bottom", "link_01", "link_02", "link_03",
                                              "link_04",       "anchor_top", "link_00"};

class CageTest : public HeroineRoomTest
{
protected:
    CageTest()
    {
        writeAnim("CagePlatform.anim", {"cage", "track"}, entity_test::box(-24, 24, 64, 0),
                  entity_test::box(-24, 24, 64, 0), 6);
        writeAnim("VerticalChain.anim", kChainClips);
        writeAnim("ConveyorBelt.anim", {"start", "span16", "span32", "span48", "span64", "end"});
        // A snapping decoy bursts into particles.
        sample_test::writeParticleTextures(dir.path());
        Global::clearSwitches();
        chain_pieces::setMaker([](Plane* plane, Drawable::Position at, uint8_t kind, Drawable* owner) -> Drawable* {
            return new ClimbRope(plane, at, nullptr, kind, owner);
        });
        Zentrel::seedRandom(70);
    }
    ~CageTest() override { chain_pieces::setMaker({}); }

    // A solid row over the whole map: the chain's columns are clear below it.
    void ceiling(int32_t row)
    {
        for (int32_t x = 0; x < map->getWidth(); ++x)
            map->setTile(x, row, kTile_Block);
    }

    CagePlatform* cage(uint8_t side = 0, uint16_t switchId = kCageSwitch)
    {
        // A cage at home on the right is placed 7.5 tiles left of its right point.
        AutoStart& r = record(CagePlatform::kEntityType, kCageX + (side ? -0.5f : 0.0f), kCageY, 0, 0, 0, 0, switchId);
        return new CagePlatform(main, {r.x, r.y}, &r, side);
    }
    CageDecoy* decoy()
    {
        AutoStart& r = record(CageDecoy::kEntityType, kCageX, kCageY);
        return new CageDecoy(main, {r.x, r.y}, &r, 0);
    }

    // Every object of the type, in the world's drawable order.
    template <typename T>
    std::vector<T*> all()
    {
        std::vector<T*> out;
        for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
            if (auto* t = dynamic_cast<T*>(d))
                out.push_back(t);
        return out;
    }

    // Her position with her feet (her body box's bottom) at (x, y).
    void standAt(float x, float y)
    {
        Rect body;
        heroine->getCollisionBox(body, Collidable::kBoxBody);
        heroine->setPosition({x, y + (body.isZero() ? 0.0f : heroine->getPosition().y - body.bottom)});
    }

    // Frames until the cage rests again; the frames it took.
    int travel(CagePlatform& c)
    {
        int n = 0;
        frame();
        while (c.state == CagePlatform::kStateTravel && n < 200)
            frame(), ++n;
        return n;
    }
};

TEST(ChainRule, CutsAColumnIntoAnchorsAndLinks)
{
    struct Case
    {
        int32_t cells;
        int32_t shortLinkDraw; // what random(8) gives
        std::vector<std::pair<int32_t, uint8_t>> pieces;
    };
    const Case cases[] = {
        {2, 1, {{1, 0}, {1, 5}}},
        {5, 1, {{1, 0}, {3, 3}, {1, 5}}},
        {7, 1, {{1, 0}, {4, 4}, {1, 1}, {1, 5}}},
        {7, 0, {{1, 0}, {1, 6}, {4, 4}, {1, 5}}},
        {1, 1, {{1, 5}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cells);
        std::vector<std::pair<int32_t, uint8_t>> laid;
        int32_t filled = 0;
        chain_pieces::lay(c.cells, [&](int32_t) { return c.shortLinkDraw; },
                          [&](int32_t cells, uint8_t kind) {
                              laid.emplace_back(cells, kind);
                              filled += cells;
                          });
        EXPECT_EQ(laid, c.pieces);
        EXPECT_EQ(filled, c.cells);
    }
}

TEST_F(CageTest, TheSwitchDecidesTheSideItRestsOnAndAHighIdNeverMovesIt)
{
    ceiling(12);
    struct Case
    {
        uint16_t switchId;
        bool onAtLoad;
        uint8_t home;
        uint8_t side;
    };
    for (const Case& c : {Case{kCageSwitch, false, 0, 0}, Case{kCageSwitch, true, 0, 1}, Case{kCageSwitch, true, 1, 0},
                          Case{64, true, 0, 0}, Case{200, true, 1, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.switchId << " " << c.onAtLoad << " " << int(c.home));
        Global::clearSwitches();
        Global::setSwitch(kCageSwitch, c.onAtLoad);
        CagePlatform* made = cage(c.home, c.switchId);
        EXPECT_EQ(made->currentSide, c.side);
        // Built where it rests, with its floor there: no travel at load.
        frame(3);
        EXPECT_EQ(made->state, CagePlatform::kStateRest);
        EXPECT_FLOAT_EQ(made->getPosition().x, c.side == 0 ? 10.5f : 17.5f);
        EXPECT_EQ(map->getTile(c.side == 0 ? 10 : 17, 4), HangingCage::kFloorCode);
        EXPECT_EQ(map->getTile(c.side == 0 ? 17 : 10, 4), 0);
        made->remove();
        for (ClimbRope* piece : all<ClimbRope>())
            piece->remove();
        for (CageTrack* piece : all<CageTrack>())
            piece->remove();
        frame();
    }
}

TEST_F(CageTest, ItSwingsAcrossInSixtyOneTicksCarryingHerOnlyWhenSheStandsInIt)
{
    ceiling(12);
    struct Case
    {
        float dx, dy;
        bool carried;
    };
    for (const Case& c : {Case{1.7f, 0.0625f, true}, Case{0.0f, 0.3f, false}, Case{-1.8f, 0.0625f, false}})
    {
        SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
        Global::clearSwitches();
        // Placed before the floor is: her move there is not swept through it.
        standAt(kCageX + c.dx, kCageY + c.dy);
        frame();
        CagePlatform* made = cage();
        frame();
        Global::setSwitch(kCageSwitch, true);
        frame();
        EXPECT_EQ(made->carrying, c.carried ? 1 : 0);
        // The floor goes at the first travelling tick.
        frame();
        EXPECT_EQ(map->getTile(10, 4), 0);
        if (c.carried)
        {
            EXPECT_EQ(heroine->getState(), kTavessaState_ScriptWait);
        }
        int ticks = 1;
        while (made->state == CagePlatform::kStateTravel && ticks < 200)
        {
            // The chain keeps its y and draws 60 below the cage as its depth swings.
            for (ClimbRope* piece : all<ClimbRope>())
                if (piece->owner == made)
                {
                    EXPECT_FLOAT_EQ(piece->getDepth(), std::trunc(made->getDepth() - 60.0f));
                    EXPECT_FLOAT_EQ(piece->getPosition().x, made->getPosition().x);
                    EXPECT_FLOAT_EQ(piece->getPosition().y, piece->kind == 0 ? 8.5f : piece->getPosition().y);
                }
            if (c.carried)
            {
                EXPECT_NEAR(heroine->getPosition().x, made->getPosition().x + c.dx, 1e-4f);
            }
            frame(), ++ticks;
        }
        EXPECT_EQ(ticks, 61);
        // Going right it stops at 60 of 62 parts of the swing, and rests there.
        const float last = 10.5f + (1.0f - (std::cos(60.0f / 62.0f * 3.14159265f) + 1.0f) * 0.5f) * 7.0f;
        EXPECT_NEAR(made->getPosition().x, last, 1e-4f);
        EXPECT_EQ(made->currentSide, 1);
        EXPECT_EQ(map->getTile(17, 4), HangingCage::kFloorCode);
        frame();
        EXPECT_EQ(made->carrying, 0);
        if (c.carried)
        {
            EXPECT_EQ(heroine->getState(), kTavessaState_Idle);
        }
        heroine->disableGravity();
        heroine->setVelocityXY(0.0f, 0.0f);
        // Back to the left when the switch goes off; it ends on the left point.
        Global::setSwitch(kCageSwitch, false);
        EXPECT_EQ(travel(*made), 61);
        EXPECT_FLOAT_EQ(made->getPosition().x, 10.5f);
        made->remove();
        for (ClimbRope* piece : all<ClimbRope>())
            piece->remove();
        frame();
    }
}

TEST_F(CageTest, TheChainFillsTheClearCellsAndTheRailHangsOverTheLeftColumn)
{
    for (const int32_t cells : {2, 7})
    {
        SCOPED_TRACE(cells);
        for (int32_t x = 0; x < map->getWidth(); ++x)
            for (int32_t y = 8; y < map->getHeight(); ++y)
                map->setTile(x, y, 0);
        ceiling(8 + cells);
        CagePlatform* made = cage();
        std::vector<std::string> kinds;
        float top = 8.0f;
        for (ClimbRope* piece : all<ClimbRope>())
        {
            kinds.push_back(kChainClips[piece->kind]);
            EXPECT_FLOAT_EQ(piece->getPosition().x, 10.5f);
            EXPECT_EQ(piece->despawns, 0);
            top = std::max(top, piece->getPosition().y + 0.5f);
        }
        EXPECT_FLOAT_EQ(top, 8.0f + float(cells));
        if (cells == 2)
        {
            EXPECT_EQ(kinds, (std::vector<std::string>{"anchor_bottom", "anchor_top"}));
        }
        else
            EXPECT_TRUE(kinds == (std::vector<std::string>{"anchor_bottom", "link_04", "link_01", "anchor_top"}) ||
                        kinds == (std::vector<std::string>{"anchor_bottom", "link_00", "link_04", "anchor_top"}));
        const std::vector<CageTrack*> rail = all<CageTrack>();
        ASSERT_EQ(rail.size(), 6u);
        EXPECT_FLOAT_EQ(rail[0]->getPosition().x, 10.5625f);
        EXPECT_FLOAT_EQ(rail[5]->getPosition().y, 4.0f + float(cells) + 3.8125f + 5.0f * 0.0625f);
        EXPECT_FLOAT_EQ(rail[5]->getDepth(), 6001.0f);
        made->remove();
        for (ClimbRope* piece : all<ClimbRope>())
            piece->remove();
        for (CageTrack* piece : rail)
            piece->remove();
        frame();
    }
}

TEST_F(CageTest, ARailPiecePastTheTrackClipShowsItsLastFrame)
{
    auto* piece = new CageTrack(main, {5.0f, 5.0f}, 9, nullptr);
    frame();
    // "track" is the second clip of six frames: frames 6 to 11.
    EXPECT_EQ(piece->getAnimSequencer().getShownFrame(), 11);
    auto* first = new CageTrack(main, {5.0f, 5.0f}, 0, nullptr);
    frame();
    EXPECT_EQ(first->getAnimSequencer().getShownFrame(), 6);
}

TEST_F(CageTest, ADecoyShakesItsChainThenSnapsAndFallsSpinningByItsIdParity)
{
    ceiling(12);
    standAt(kCageX, kCageY + 0.0625f);
    CageDecoy* made = decoy();
    ClimbRope* bottom = all<ClimbRope>().front();
    // Not on its first tick, from the second on.
    frame();
    EXPECT_EQ(made->state, CageDecoy::kStateWaiting);
    frame();
    EXPECT_EQ(made->state, CageDecoy::kStateTriggered);
    EXPECT_EQ(made->collapseTimer, CageDecoy::kCollapseTicks);
    EXPECT_EQ(soundCount("cage_decoy_collapse"), 1);
    // The first shake moves the cage 0.125; the bottom anchor 3.5 above it a third less.
    frame();
    EXPECT_FLOAT_EQ(made->getPosition().x, kCageX + 0.125f);
    frame();
    EXPECT_NEAR(bottom->getPosition().x, 10.5f + (made->getPosition().x - 10.5f) / 1.5f, 1e-5f);
    int n = 0;
    while (made->collapseTimer != 0 && n < 300)
        frame(), ++n;
    EXPECT_EQ(map->getTile(10, 4), 0);
    EXPECT_EQ(soundCount("chain_snap"), 1);
    EXPECT_FLOAT_EQ(made->getSpin(), made->getId() % 2 == 1 ? CageDecoy::kSpin : -CageDecoy::kSpin);
    frame(20);
    EXPECT_LT(made->getPosition().y, kCageY);
    // Let go, they hang at their anchors (the top one follows the piece below it).
    for (ClimbRope* piece : all<ClimbRope>())
    {
        EXPECT_NE(piece->owner, made);
        EXPECT_FLOAT_EQ(piece->getPosition().x, 10.5f);
    }
}

TEST_F(CageTest, LadderCellsAreClearanceForADecoyAndFailACage)
{
    ceiling(12);
    for (int32_t y = 8; y < 12; ++y)
        map->setTile(10, y, kTile_Ladder);
    CageDecoy* made = decoy();
    EXPECT_EQ(made->leftClearance, 4);
    EXPECT_EQ(map->getTile(10, 9), 0);
    for (int32_t y = 8; y < 12; ++y)
        map->setTile(10, y, kTile_Ladder);
    EXPECT_DEATH(cage(), "Cage Platform at 10, 4 must have at least 2 tiles of clearance, it currently has only 0. "
                         "\\(left-side\\)");
}

TEST_F(CageTest, PlacementErrorsEndTheProgramWithTheirMessages)
{
    ceiling(12);
    map->setTile(17, 9, kTile_Block);
    EXPECT_DEATH(cage(), "Cage Platform at 10, 4 must have at least 2 tiles of clearance, it currently has only 1. "
                         "\\(right-side\\)");
    map->setTile(17, 9, 0);
    map->setTile(17, 11, kTile_Block);
    EXPECT_DEATH(cage(), "Cage Platform at 10, 4 must have the same clearance on boths sides. It currently has 4 "
                         "on the left and 3 on the right.");
    map->setTile(17, 11, 0);
    GameCamera camera(world.get(), heroine, 0.0f, 0.0f, 60.0f, 9.0f);
    world->setCamera(&camera);
    EXPECT_DEATH(cage(), "Cage Platform at 10, 4 is too close to the top edge of the room rect.");
    world->setCamera(nullptr);
}

TEST_F(CageTest, BeltPiecesOfAReversedBeltSwapTheirEndsAndMirror)
{
    struct Case
    {
        uint8_t kind;
        uint8_t reversed;
        int32_t frame; // start 0, span16 1, ..., end 5
        float facing;
    };
    for (const Case& c : {Case{0, 0, 0, 1.0f}, Case{0, 1, 5, -1.0f}, Case{5, 1, 0, -1.0f}, Case{2, 1, 2, -1.0f}})
    {
        auto* piece = new ConveyorBelt(main, {5.0f, 5.0f}, nullptr, c.kind, c.reversed);
        frame();
        EXPECT_EQ(piece->getAnimSequencer().getShownFrame(), c.frame);
        EXPECT_EQ(piece->getFacing(), c.facing);
        piece->remove();
    }
}

} // namespace cage_test
