/*
 * Checks ChainObj, a link that each frame moves to the centre of its anchor's collision box 3.
 * Links form chains through setPartner. Detaching a link removes it and every link after it, and
 * the link before forgets its partner. A link also goes when its clip runs out, keeps its spot if
 * its anchor goes, and can be pinned to the world's water level.
 */
#include "game/app/Geometry.h"
#include "game/effects/ChainObj.h"
#include "tests/game/world/EntityFixture.h"
#include "tools/datakit/AnimCollisionWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class ChainObjTest : public entity_test::EntityTest
{
protected:
    ChainObjTest()
    {
        // "Link": four frames whose box 3 is a tile wide and from 1 to 2 above the
        // position; "Bare": two frames without box 3.
        write("Chain.anim", entity_test::anim(6, {{"Link", 0, 4}, {"Bare", 4, 6}}));
        // Box 3 spans −8 to 8 across and 16 to 32 up. At 16 units a tile, its centre lies 1.5
        // tiles above the position.
        datakit::CollisionFrame withBox{};
        withBox[3] = {-8, 8, 32, 16};
        write("Chain.kxab", datakit::writeAnimCollision({{"Link", std::vector<datakit::CollisionFrame>(4, withBox), 0},
                                                         {"Bare", std::vector<datakit::CollisionFrame>(2), 0}}));
    }

    ChainObj* link(float x, float y, Drawable* anchor, int32_t loops = -1, const char* clip = "Link",
                   uint8_t water = 0)
    {
        // Each link plays the given clip from "Chain.anim" and follows the given anchor; the last
        // argument turns on following the water line.
        return new ChainObj(main, x, y, "Chain.anim", clip, loops, 1.0f, nullptr, anchor, 0, 1, 1.0f, water);
    }

    void frame()
    {
        // Advancing the global frame count before the world update lets the animations move on by
        // a frame.
        Global::incrementFrameCount();
        world->update();
    }

    bool alive(Object* object) const { return world->isObjectAlive(object) != nullptr; }
};

} // namespace

TEST_F(ChainObjTest, ALinkSitsAtTheCentreOfItsAnchorsBoxThreeAndNeverDespawns)
{
    ChainObj* anchor = link(10.0f, 5.0f, nullptr);
    // The follower's own position does not matter, since each frame moves it onto the anchor's box
    // centre.
    ChainObj* follower = link(0.0f, 0.0f, anchor);
    EXPECT_EQ(follower->entityType, kEntityType_EffectPlayer);
    EXPECT_EQ(follower->despawns, 0);
    frame();
    // The anchor at (10, 5) puts its box 3 centre at (10, 6.5); after the anchor moves to (12, 1),
    // the follower moves to (12, 2.5).
    EXPECT_EQ(follower->getPosition().x, 10.0f);
    EXPECT_EQ(follower->getPosition().y, 6.5f);
    anchor->setPosition({12.0f, 1.0f});
    frame();
    EXPECT_EQ(follower->getPosition().x, 12.0f);
    EXPECT_EQ(follower->getPosition().y, 2.5f);

    Rect box;
    follower->getWorldBox(box, 3);
    // The follower's own box 3 at (12, 2.5) runs from 11.5 to 12.5 across and from 3.5 to 4.5 up.
    EXPECT_EQ(box.left, 11.5f);
    EXPECT_EQ(box.right, 12.5f);
    EXPECT_EQ(box.top, 4.5f);
    EXPECT_EQ(box.bottom, 3.5f);
    ChainObj* bare = link(7.0f, 7.0f, nullptr, -1, "Bare");
    frame();
    bare->getWorldBox(box, 3);
    EXPECT_TRUE(box.isZero()) << "no box: all zero whatever the position";
    bare->getWorldBox(box, -1);
    EXPECT_TRUE(box.isZero());
}

TEST_F(ChainObjTest, RemovingTheFirstLinkRemovesTheWholeChainAndUnlinksIt)
{
    std::vector<ChainObj*> chain = {link(1.0f, 1.0f, nullptr)};
    for (int i = 1; i < 5; ++i)
    {
        ChainObj* next = link(0.0f, 0.0f, chain.back());
        chain.back()->setPartner(next);
        chain.push_back(next);
    }
    EXPECT_EQ(chain[3]->getPartner(), chain[4]);
    EXPECT_EQ(chain[4]->getPartner(), nullptr);
    frame();
    // Detaching the middle link removes it and the two after it within one frame, and clears the
    // partner of the link before.
    chain[2]->detach();
    frame();
    EXPECT_EQ(chain[1]->getPartner(), nullptr) << "the link before forgets a link that went";
    for (int i = 2; i < 5; ++i)
        EXPECT_FALSE(alive(chain[i]));
    chain[0]->detach();
    frame();
    EXPECT_FALSE(alive(chain[0]));
    EXPECT_FALSE(alive(chain[1]));
}

TEST_F(ChainObjTest, AFinishedClipRemovesItAndAnAnchorThatWentLeavesItWhereItWas)
{
    ChainObj* anchor = link(4.0f, 4.0f, nullptr);
    ChainObj* once = link(0.0f, 0.0f, anchor, 1);
    frame();
    anchor->detach();
    frame();
    EXPECT_EQ(once->getAnchor(), nullptr);
    // Once its anchor is gone, the link has no anchor and stays at 4 + 1.5. Its clip plays only
    // once, so it removes itself within five frames.
    EXPECT_EQ(once->getPosition().y, 5.5f);
    int frames = 0;
    while (alive(once) && frames < 20)
    {
        frame();
        ++frames;
    }
    EXPECT_FALSE(alive(once));
    EXPECT_LE(frames, 5);
}

TEST_F(ChainObjTest, KeepsToTheWaterLineWhenAsked)
{
    // With the water flag set, the link keeps y at the water level of 3 while its x still follows
    // the anchor.
    world->waterLevel = 3.0f;
    ChainObj* anchor = link(4.0f, 4.0f, nullptr);
    ChainObj* floating = link(0.0f, 0.0f, anchor, -1, "Link", 1);
    frame();
    EXPECT_EQ(floating->getPosition().x, 4.0f);
    EXPECT_EQ(floating->getPosition().y, 3.0f);
    anchor->setPosition({5.0f, 9.0f});
    frame();
    EXPECT_EQ(floating->getPosition().x, 5.0f);
    EXPECT_EQ(floating->getPosition().y, 3.0f);
}
