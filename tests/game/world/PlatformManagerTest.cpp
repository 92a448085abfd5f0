// The platform manager: its list of platforms, the three contact tests and what a
// contact does to a rider, the frame pass over the heroine and the carried types, and
// the path table built from the level's path-node records.
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "game/world/DungeonPlatform.h"
#include "game/world/PlatformManager.h"
#include "tests/game/world/BodyFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform_manager_test
{

using Vec2 = Zentrel::Render::Vec2;
using entity_test::box;
using entity_test::Body;

constexpr float kPixel = 1.0f / 16.0f;
constexpr uint32_t kOnTop = DungeonCollidable::kContactOnTop;
constexpr uint32_t kCarried = DungeonCollidable::kContactCarried;
constexpr uint32_t kPushedLeft = DungeonCollidable::kContactRight;
constexpr uint32_t kPushedRight = DungeonCollidable::kContactLeft;
constexpr uint32_t kBelow = DungeonCollidable::kContactBelow;

// A platform with the anim's boxes.
class Slab : public DungeonPlatform
{
public:
    Slab(Plane* plane, Vec2 at, const char* animFile) : DungeonPlatform(plane, at, nullptr)
    {
        loadAnim(animFile, {}, {}, {});
        setGravity(0.0f);
    }
};

// "Slab.anim": 4 x 1 tiles centred on the position (x -2 .. 2, y -0.5 .. 0.5).
// "Cube.anim": the rider's own box, 1 x 1 standing on the position.
class PlatformManagerTest : public entity_test::BodyTest
{
protected:
    PlatformManagerTest()
    {
        setFilledMap(40, 20);
        writeBox("Slab", box(-32, 32, 8, -8));
        writeBox("Cube", box(-8, 8, 16, 0));
    }

    void writeBox(const std::string& name, datakit::CollisionBox body)
    {
        write(name + ".anim", entity_test::anim(1, {{"Idle", 0, 1}}));
        datakit::CollisionFrame frame{};
        frame[0] = body;
        write(name + ".kxab", datakit::writeAnimCollision({{"Idle", {frame}, 0}}));
    }

    PlatformManager& manager() { return world->getPlatformManager(); }

    // A platform that was at prev before this frame's move and is now at at.
    Slab* platform(Vec2 at, int32_t mode, Vec2 prev, const char* animFile = "Slab.anim")
    {
        auto* slab = new Slab(main, prev, animFile);
        slab->savePrevious();
        slab->setPosition(at);
        if (mode != DungeonPlatform::kModeNone)
            slab->registerPlatform(mode);
        return slab;
    }
    Slab* platform(Vec2 at, int32_t mode) { return platform(at, mode, at); }

    // A carried stone head that was at prev and is now at at.
    Body* rider(Vec2 at, Vec2 prev)
    {
        Body* body = bodyAt(prev.x, prev.y);
        body->setEntityType(kEntityType_StoneHead);
        body->setCarryOff(false);
        body->savePrevious();
        body->setPosition(at);
        return body;
    }

    // The platforms of the manager's list, head to tail.
    std::vector<DungeonPlatform*> listed()
    {
        std::vector<DungeonPlatform*> out;
        for (DungeonPlatform* p = manager().getFirstPlatform(); p; p = p->getNextPlatform())
            out.push_back(p);
        return out;
    }
};

// One contact: the platform and the rider before the manager resolves them, and what
// it leaves in the rider.
struct ContactCase
{
    const char* name;
    int32_t mode;
    const char* anim;
    Vec2 platformAt, platformPrev, platformVelocity, platformCarry;
    Vec2 riderAt, riderPrev, riderVelocity;
    int32_t groundTile = 0;
    Vec2 riderCarry = {};
    bool testGrounded = false;
    bool dropping = false;
    int32_t ceilingTile = 0;
    // Expected:
    uint32_t bits = 0;
    Vec2 at = {};           // the rider's position (unchanged when there is no contact)
    float velocityY = 0.0f; // checked when there is a contact
    Vec2 carry = {};        // checked when there is a contact
};

constexpr int32_t kOneWay = DungeonPlatform::kModeOneWayTop;
constexpr int32_t kSolid = DungeonPlatform::kModeSolidBox;
constexpr int32_t kLanding = DungeonPlatform::kModeTopLanding;

// The slab at (10, 5) spans x 8 .. 12 and y 4.5 .. 5.5; with the margin its top is
// 5.5625 and its left 7.9375.
const ContactCase kContacts[] = {
    {"rising up through a one-way platform", kOneWay, "Slab.anim", {10, 5}, {10, 5}, {}, {},
     {10, 5.3f}, {10, 4.0f}, {0, 0.3f}, 0, {}, false, false, 0,
     0, {10, 5.3f}},
    {"falling back onto it", kOneWay, "Slab.anim", {10, 5}, {10, 5}, {0.125f, 0.0625f}, {},
     {10, 5.4f}, {10, 5.8f}, {0, -0.4f}, 0, {}, false, false, 0,
     kOnTop | kCarried, {10, 5.5f + kPixel}, 0.0f, {0.125f, 0.0625f}},
    {"standing on a ground tile with no carry", kOneWay, "Slab.anim", {10, 5}, {10, 5}, {}, {},
     {10, 5.4f}, {10, 5.8f}, {0, -0.4f}, kTile_Block, {}, false, false, 0,
     0, {10, 5.4f}},
    {"on a ground tile, a platform testing grounded riders", kOneWay, "Slab.anim", {10, 5}, {10, 5}, {}, {},
     {10, 5.4f}, {10, 5.8f}, {0, -0.4f}, kTile_Block, {}, true, false, 0,
     kOnTop | kCarried, {10, 5.5f + kPixel}, 0.0f, {}},
    {"on a ground tile but carried", kOneWay, "Slab.anim", {10, 5}, {10, 5}, {0.25f, 0}, {},
     {10, 5.4f}, {10, 5.8f}, {0, -0.4f}, kTile_Block, {0.25f, 0}, false, false, 0,
     kOnTop | kCarried, {10, 5.5f + kPixel}, 0.0f, {0.25f, 0}},
    {"dropping through", kOneWay, "Slab.anim", {10, 5}, {10, 5}, {}, {},
     {10, 5.4f}, {10, 5.8f}, {0, -0.4f}, 0, {}, false, true, 0,
     0, {10, 5.4f}},
    {"a rising one-way platform under a ceiling", kOneWay, "Slab.anim", {10, 5}, {10, 5}, {0, 0.1f}, {},
     {10, 5.4f}, {10, 5.8f}, {}, 0, {}, false, false, kTile_Block,
     0, {10, 5.4f}},
    {"the same under a code the ceiling test lets pass", kOneWay, "Slab.anim", {10, 5}, {10, 5}, {0, 0.1f}, {},
     {10, 5.4f}, {10, 5.8f}, {}, 0, {}, false, false, 33,
     kOnTop | kCarried, {10, 5.5f + kPixel}, 0.0f, {0, 0.1f}},
    {"a carried platform passes its carry on", kOneWay, "Slab.anim", {10, 5}, {10, 5}, {0.125f, 0}, {0, -0.25f},
     {10, 5.4f}, {10, 5.8f}, {}, 0, {}, false, false, 0,
     kOnTop | kCarried, {10, 5.5f + kPixel}, 0.0f, {0.125f, -0.25f}},
    {"walking into the left side of a solid box", kSolid, "Slab.anim", {10, 5}, {10, 5}, {0.5f, 0}, {},
     {7.6f, 4.6f}, {7.3f, 4.6f}, {0.3f, 0}, 0, {}, false, false, 0,
     kPushedLeft, {8.0f - kPixel - 0.5f - kPixel, 4.6f}, 0.0f, {}},
    {"walking into its right side", kSolid, "Slab.anim", {10, 5}, {10, 5}, {}, {},
     {12.4f, 4.6f}, {12.7f, 4.6f}, {-0.3f, 0}, 0, {}, false, false, 0,
     kPushedRight, {12.0f + kPixel + 0.5f + kPixel, 4.6f}, 0.0f, {}},
    {"landing on a solid box", kSolid, "Slab.anim", {10, 5}, {10, 5}, {0.125f, 0}, {},
     {10, 5.4f}, {10, 5.7f}, {0, -0.3f}, 0, {}, false, false, 0,
     kOnTop, {10, 5.5f + kPixel}, 0.0f, {0.125f, 0}},
    {"rising into its underside", kSolid, "Slab.anim", {10, 5}, {10, 5}, {}, {},
     {10, 3.7f}, {10, 3.7f}, {0, 0.3f}, 0, {}, false, false, 0,
     kBelow, {10, 4.5f - kPixel - 1.0f - kPixel - kPixel}, 0.0f, {}},
    {"equal penetrations resolve to the left", kSolid, "Cube.anim", {10, 5}, {10, 5}, {}, {},
     {10, 5}, {10, 5}, {}, 0, {}, false, false, 0,
     kPushedLeft, {10 - (1.0f + 2 * kPixel) - kPixel, 5}, 0.0f, {}},
    {"top landing, feet 0.19 below the top", kLanding, "Slab.anim", {10, 5}, {10, 5}, {}, {},
     {10, 5.31f}, {10, 4.0f}, {}, 0, {}, false, false, 0,
     kOnTop | kCarried, {10, 5.5f}, 0.0f, {}},
    {"top landing, feet 0.21 below at rest", kLanding, "Slab.anim", {10, 5}, {10, 5}, {}, {},
     {10, 5.29f}, {10, 4.0f}, {}, 0, {}, false, false, 0,
     0, {10, 5.29f}},
    {"top landing, feet 0.21 below rising at 0.22", kLanding, "Slab.anim", {10, 5}, {10, 5}, {0, 0.22f}, {},
     {10, 5.29f}, {10, 4.0f}, {}, 0, {}, false, false, 0,
     kOnTop | kCarried, {10, 5.5f}, 0.0f, {0, 0.22f}},
    {"top landing, feet above the top", kLanding, "Slab.anim", {10, 5}, {10, 5}, {}, {},
     {10, 5.55f}, {10, 6.0f}, {}, 0, {}, false, false, 0,
     0, {10, 5.55f}},
};

TEST_F(PlatformManagerTest, ContactsMoveStopAndCarryTheRider)
{
    for (const ContactCase& c : kContacts)
    {
        SCOPED_TRACE(c.name);
        Slab* slab = platform(c.platformAt, c.mode, c.platformPrev, c.anim);
        slab->setVelocity(c.platformVelocity);
        slab->setCarryVelocity(c.platformCarry);
        slab->setTestGroundedRiders(c.testGrounded);
        Body* body = rider(c.riderAt, c.riderPrev);
        body->setVelocity(c.riderVelocity);
        body->groundTile = c.groundTile;
        body->ceilingTile = c.ceilingTile;
        body->setCarryVelocity(c.riderCarry);
        if (c.dropping)
            body->dropThrough(10);

        manager().resolveContact(slab, body);

        EXPECT_EQ(body->getPlatformContact(), c.bits);
        EXPECT_NEAR(body->getPosition().x, c.at.x, 1e-5f);
        EXPECT_NEAR(body->getPosition().y, c.at.y, 1e-5f);
        if (c.bits != 0)
        {
            EXPECT_EQ(body->getVelocityY(), c.velocityY);
            EXPECT_FLOAT_EQ(body->getCarryVelocity().x, c.carry.x);
            EXPECT_FLOAT_EQ(body->getCarryVelocity().y, c.carry.y);
        }
        delete body;
        delete slab;
    }
}

TEST_F(PlatformManagerTest, ARiderWithItsCarryOffIsNeverTested)
{
    Slab* slab = platform({10, 5}, kOneWay);
    Body* body = rider({10, 5.4f}, {10, 5.8f});
    body->setCarryOff(true);
    manager().resolveContact(slab, body);
    EXPECT_EQ(body->getPlatformContact(), 0u);
    EXPECT_EQ(body->getPosition().y, 5.4f);
}

TEST_F(PlatformManagerTest, TheCeilingTestPassesOnlyCodes0And1And32And33)
{
    for (int32_t code = 0; code < 256; ++code)
        EXPECT_EQ(PlatformManager::isCeilingCode(code), code != 0 && code != 1 && code != 32 && code != 33) << code;
}

TEST_F(PlatformManagerTest, ThePlatformsAreListedByTheirHeightWhenRegistered)
{
    Slab* low = platform({5, 0}, kOneWay);
    Slab* high = platform({5, 8}, kSolid);
    EXPECT_EQ(listed(), (std::vector<DungeonPlatform*>{low, high}));

    // Registering again changes only the mode; a second add is refused.
    high->registerPlatform(kLanding);
    EXPECT_EQ(high->getPlatformMode(), kLanding);
    EXPECT_FALSE(manager().addPlatform(high));
    EXPECT_EQ(listed(), (std::vector<DungeonPlatform*>{low, high}));

    // y 4 is as near the head as the tail: the walk starts at the tail and puts a
    // later platform of equal y in front of the earlier one.
    Slab* first = platform({5, 4}, kOneWay);
    Slab* second = platform({5, 4}, kOneWay);
    EXPECT_EQ(listed(), (std::vector<DungeonPlatform*>{low, second, first, high}));
    // y 3 is nearer the head: that walk puts a later one behind the earlier.
    Slab* third = platform({5, 3}, kOneWay);
    Slab* fourth = platform({5, 3}, kOneWay);
    EXPECT_EQ(listed(), (std::vector<DungeonPlatform*>{low, third, fourth, second, first, high}));
    // At the ends: in front of an equal head, behind an equal tail.
    Slab* head = platform({5, 0}, kOneWay);
    Slab* tail = platform({5, 8}, kOneWay);
    EXPECT_EQ(listed(), (std::vector<DungeonPlatform*>{head, low, third, fourth, second, first, high, tail}));

    // Unregistered and destroyed platforms leave the list.
    first->unregisterPlatform();
    EXPECT_EQ(first->getPlatformMode(), DungeonPlatform::kModeNone);
    EXPECT_FALSE(manager().removePlatform(first));
    delete head;
    delete tail;
    delete third;
    EXPECT_EQ(listed(), (std::vector<DungeonPlatform*>{low, fourth, second, high}));
    EXPECT_EQ(manager().getFirstPlatform()->getPrevPlatform(), nullptr);
    EXPECT_EQ(manager().getLastPlatform()->getNextPlatform(), nullptr);
}

TEST_F(PlatformManagerTest, APlatformDrawsAtItsBaseDepthPlusItsIdModTen)
{
    for (int i = 0; i < 12; ++i)
    {
        Slab* slab = platform({5, 5}, DungeonPlatform::kModeNone);
        EXPECT_EQ(slab->getVisible().getDepth(), 5850 + slab->getId() % 10);
        EXPECT_EQ(slab->steered, 1) << "its first move skips ground friction";
    }
}

TEST_F(PlatformManagerTest, TheFramePassCarriesTheHeroineAndTheCarriedTypesOnly)
{
    // A platform gliding right at 1/8 tile a frame, on it the heroine (the feet of her
    // body just above it; no gravity without her tunables), and above it a stone head
    // and a plain body falling onto it.
    Slab* slab = platform({10, 5}, kOneWay);
    slab->setVelocity({0.125f, 0.0f});
    auto* heroine = new Tavessa(*world, main, 9.0f, 6.55f);
    heroine->setCollisionMask(0);
    world->setPlayer(heroine);
    Body* head = rider({10, 6}, {10, 6});
    Body* plain = bodyAt(11.0f, 6.0f);
    plain->setCarryOff(false);
    Body* rects = bodyAt(30.0f, 6.0f);
    rects->setEntityType(kEntityType_TileOnRects);
    rects->setCarryOff(false);
    rects->setPlatformContact(kOnTop);

    run(10);
    const float offset = head->getPosition().x - slab->getPosition().x;
    run(20);
    const Vec2 platformAt = slab->getPosition();
    EXPECT_FLOAT_EQ(platformAt.x, 10.0f + 30 * 0.125f);
    for (DungeonCollidable* carried : {static_cast<DungeonCollidable*>(heroine), static_cast<DungeonCollidable*>(head)})
    {
        EXPECT_EQ(carried->getPlatformContact(), kOnTop | kCarried);
        Vec2 c, h;
        carried->getBoxCentre(c, 0);
        carried->getBoxHalfSize(h, 0);
        EXPECT_FLOAT_EQ(c.y - h.y, 5.5f + kPixel) << "its feet a pixel above the box";
        EXPECT_FLOAT_EQ(carried->getCarryVelocity().x, 0.125f);
    }
    EXPECT_NEAR(head->getPosition().x - platformAt.x, offset, 1e-4f) << "it travelled with the platform";
    EXPECT_LT(plain->getPosition().y, 5.0f) << "a plain body falls through";
    EXPECT_EQ(plain->getPlatformContact(), 0u);
    EXPECT_EQ(rects->getPlatformContact(), 0u) << "cleared, never tested";

    // In the state her fall into a pit puts her in, platforms leave her alone.
    heroine->state = PlatformManager::kHeroinePitFallState;
    heroine->disableGravity();
    heroine->setPosition({platformAt.x, 5.2f});
    world->updatePlatforms();
    EXPECT_EQ(heroine->getPlatformContact(), 0u);
    EXPECT_EQ(heroine->getPosition().y, 5.2f);
}

TEST_F(PlatformManagerTest, ARiderTouchedByTwoPlatformsKeepsTheSnapOfTheOneRegisteredLowest)
{
    // Two solid cubes the rider falls onto. The list is never re-sorted: the cube
    // registered at y 2 and raised since is still the head, so it is resolved last.
    Slab* raised = platform({10.25f, 2.0f}, kSolid, {10.25f, 2.0f}, "Cube.anim");
    Slab* lower = platform({9.75f, 5.0f}, kSolid, {9.75f, 5.0f}, "Cube.anim");
    raised->setPosition({10.25f, 5.5f});
    raised->savePrevious();
    ASSERT_EQ(listed(), (std::vector<DungeonPlatform*>{raised, lower}));
    raised->setVelocity({0.0f, 0.5f});
    lower->setVelocity({0.0f, 0.25f});
    Body* body = rider({10.0f, 5.9f}, {10.0f, 6.6f});
    body->disableGravity();
    world->updatePlatforms();
    EXPECT_EQ(body->getPlatformContact(), kOnTop);
    EXPECT_FLOAT_EQ(body->getPosition().y, 6.5f + kPixel);
    EXPECT_FLOAT_EQ(body->getCarryVelocity().y, 0.5f);
}

// ---- The path table ----

struct PathRecord
{
    int32_t type; // 209, 210, 211
    uint8_t path;
    uint8_t node;
    float x, y;
};

struct PathTableCase
{
    const char* name;
    std::vector<PathRecord> records;
    std::vector<std::vector<Vec2>> nodes; // per path
    std::vector<std::vector<int32_t>> anchors;
};

TEST_F(PlatformManagerTest, TheLevelsPathRecordsBecomeThePathTable)
{
    const PathTableCase cases[] = {
        {"no records", {}, {}, {}},
        {"nodes 0, 1 and 3",
         {{209, 0, 0, 1.0f, 1.0f}, {210, 0, 1, 4.0f, 1.0f}, {211, 0, 3, 8.0f, 2.0f}},
         {{{1, 1}, {4, 1}, {0, 0}, {8, 2}}},
         {{0, 1, -1, 2}}},
        {"paths of 2 and 5 nodes, and one no record names",
         {{209, 0, 1, 1.0f, 1.0f}, {209, 2, 4, 3.0f, 3.0f}},
         {{{0, 0}, {1, 1}}, {}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {3, 3}}},
         {{-1, 0}, {}, {-1, -1, -1, -1, 0}}},
        {"coordinates plus a half, truncated toward zero",
         {{209, 0, 0, -2.5f, 2.5f}, {209, 0, 1, -2.7f, 2.4f}},
         {{{-2, 3}, {-2, 2}}},
         {{0, 0}}},
        {"the later of two records for a node",
         {{209, 0, 0, 1.0f, 1.0f}, {211, 0, 0, 6.0f, 7.0f}},
         {{{6, 7}}},
         {{2}}},
    };
    for (const PathTableCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        World level(nullptr, "Paths.kxlb", "Paths", nullptr);
        AutoStart::create(level, kEntityType_Bat, 2.0f, 2.0f, World::kMainPlane, false);
        for (const PathRecord& r : c.records)
        {
            AutoStart& record = AutoStart::create(level, r.type, r.x, r.y, World::kMainPlane, false);
            record.p0 = r.path;
            record.p1 = r.node;
        }
        level.buildPlatformPaths();
        const PlatformManager& table = level.getPlatformManager();
        ASSERT_EQ(table.getPathCount(), static_cast<int32_t>(c.nodes.size()));
        for (size_t i = 0; i < c.nodes.size(); ++i)
        {
            const PlatformPath* path = table.getPath(static_cast<int32_t>(i));
            ASSERT_NE(path, nullptr);
            ASSERT_EQ(path->nodeCount(), c.nodes[i].size()) << "path " << i;
            for (size_t n = 0; n < c.nodes[i].size(); ++n)
            {
                EXPECT_EQ(path->nodes[n].x, c.nodes[i][n].x) << i << ", " << n;
                EXPECT_EQ(path->nodes[n].y, c.nodes[i][n].y) << i << ", " << n;
                EXPECT_EQ(path->nodeIds[n], c.anchors[i][n]) << i << ", " << n;
            }
        }
        EXPECT_EQ(table.getPath(table.getPathCount()), nullptr);
        EXPECT_EQ(table.getPath(-1), nullptr);
        ASSERT_EQ(level.getRecords().size(), 1u) << "the path records are gone, the others stay";
        EXPECT_EQ(level.getRecords()[0]->entityType, kEntityType_Bat);
    }
}

TEST_F(PlatformManagerTest, TheTableRefusesNodesOutsideIt)
{
    PlatformManager& table = manager();
    const int32_t counts[] = {2, -3};
    table.allocatePaths(counts);
    EXPECT_EQ(table.getPath(1)->nodeCount(), 0u);
    EXPECT_TRUE(table.setPathNode(0, 1, {4, 5}, 1));
    EXPECT_FALSE(table.setPathNode(0, 2, {4, 5}, 1));
    EXPECT_FALSE(table.setPathNode(1, 0, {4, 5}, 1));
    EXPECT_FALSE(table.setPathNode(2, 0, {4, 5}, 1));
    EXPECT_FALSE(table.setPathNode(-1, 0, {4, 5}, 1));
    EXPECT_EQ(table.getPath(0)->nodes[1].x, 4.0f);
    table.freePaths();
    EXPECT_EQ(table.getPathCount(), 0);
}

} // namespace platform_manager_test
