/*
 * Exercises the drawable base: sort keys taken from ids, the world's drawable list, mirror and
 * despawn flag from a spawn record, facing, snapping helpers, the three endings, puppet loading
 * with collision boxes, moving between layers, per-tick integration, tinting and entity type
 * names. The fixture writes a one-frame anim file and a one-node puppet file, which Parts and
 * loadMultiAnim read back. Probe counts onDespawn calls and Parts reports its own deletion, so
 * each test can tell which ending ran and whether an attached puppet was freed.
 */
#include "engine/Core/Hash.h"
#include "game/world/AutoStart.h"
#include "game/world/Drawable.h"
#include "game/world/MultiAnim.h"
#include "tests/game/world/EntityFixture.h"
#include "tools/datakit/AnimWriter.h"
#include "tools/datakit/MultiAnimWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Counts its despawn calls.
class Probe : public Drawable
{
public:
    Probe(Plane* plane, AutoStart* record = nullptr, float x = 0.0f, float y = 0.0f)
        : Drawable(plane, {x, y}, record, 0, 1.0f)
    {
    }
    // Lets the ending test tell a despawn from a plain removal, since only despawn reaches this
    // hook.
    void onDespawn() override { ++despawned; }
    int despawned = 0;
};

// A one-node puppet that tells when it is deleted.
struct Parts : MultiAnim
{
    Parts(Plane* plane, bool& deleted)
        : MultiAnim(plane, "Parts.bmanm", "Parts.anim", 5950.0f, 1.0f, {}), m_deleted(deleted)
    {
    }
    // Writes through a reference to the test's flag, so the flag must outlive the puppet.
    ~Parts() override { m_deleted = true; }
    bool& m_deleted;
};

class DrawableTest : public entity_test::EntityTest
{
protected:
    DrawableTest()
    {
        datakit::AnimDesc anim;
        anim.pages = {datakit::solidPage(6, datakit::kFormatRgba8, datakit::Rgba{0, 255, 0, 255})};
        anim.meshes = {datakit::wholePageMesh(16, 16)};
        anim.frames = {{0, 8, 8}};
        anim.clips = {{"all", 0, 1}};
        write("Parts.anim", datakit::writeAnim(anim));
        datakit::MultiAnimDesc puppet;
        puppet.nodes = {"body"};
        puppet.frames = {{datakit::MultiAnimPose{}}};
        puppet.sequences = {{"stand", {{4, 0}}, datakit::kMultiAnimEnd}};
        write("Parts.bmanm", datakit::writeMultiAnim(puppet));
    }

    // Every record is placed at (3, 4), which the mirror test expects back as the spawn position.
    AutoStart& record(uint32_t flags = 0)
    {
        AutoStart& r = AutoStart::create(*world, 11, 3.0f, 4.0f, World::kMainPlane, false);
        r.flags = flags;
        return r;
    }

    // Walks the world's drawable list from its head, in link order.
    std::vector<const Drawable*> drawables() const
    {
        std::vector<const Drawable*> out;
        for (const Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
            out.push_back(d);
        return out;
    }
};

} // namespace

TEST_F(DrawableTest, NewDrawablesTakeSortKeysFromTheirIdsAndJoinTheDrawableList)
{
    std::vector<Probe*> made;
    for (int i = 0; i < 12; ++i)
        made.push_back(new Probe(main));
    for (Probe* d : made)
    {
        const int32_t key = 5950 + d->getId() % 10;
        EXPECT_EQ(d->getVisible().getDepth(), key);
        EXPECT_FLOAT_EQ(d->getVisible().getDrawParam(), World::sortKeyToDepth(float(key)));
        EXPECT_FLOAT_EQ(d->getDepth(), float(key));
        EXPECT_EQ(d->getVisible().getList(), main->getVisibleList());
    }
    // Ids ten apart share their last digit, so objects 0 and 10 get the same sort key.
    EXPECT_EQ(made[10]->getVisible().getDepth(), made[0]->getVisible().getDepth());
    EXPECT_EQ(drawables(), (std::vector<const Drawable*>(made.begin(), made.end())));
    // Deleting an object unlinks it from the world's list.
    delete made[5];
    EXPECT_EQ(drawables().size(), 11u);

    made[0]->setDepthZ(2.0f);
    EXPECT_EQ(made[0]->getVisible().getDepth(), 7600);
    made[0]->setDepth(6001.7f);
    // The integer key drops the fraction, while the draw parameter keeps the unrounded 6001.7.
    EXPECT_EQ(made[0]->getVisible().getDepth(), 6001);
    EXPECT_FLOAT_EQ(made[0]->getVisible().getDrawParam(), World::sortKeyToDepth(6001.7f));
}

TEST_F(DrawableTest, TheRecordGivesItsMirrorBelowFourAndItsDespawnFlag)
{
    struct Case
    {
        uint32_t flags;
        uint32_t flip;
    };
    // Flags 0 to 3 become the flip flags as they are, while 4 and 7 give no mirror. Bit 0 alone
    // decides whether the facing is -1.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{4, 0}, Case{7, 0}})
    {
        AutoStart& r = record(c.flags);
        r.despawns = 0;
        Probe* d = new Probe(main, &r, r.x, r.y);
        EXPECT_EQ(d->getAnimSequencer().getFlipFlags(), c.flip) << c.flags;
        EXPECT_EQ(d->despawns, 0);
        EXPECT_EQ(d->getFacing(), c.flip & 1u ? -1.0f : 1.0f);
        EXPECT_EQ(d->getSpawnPosition(), (Drawable::Position{3.0f, 4.0f}));
    }
    // Without a record the despawn flag is 1; with one it follows the record's value, set to 0
    // above.
    EXPECT_EQ((new Probe(main))->despawns, 1);
}

TEST_F(DrawableTest, FacingZeroKeepsTheMirrorAndANegativeSignClearsTheVerticalOne)
{
    Probe* d = new Probe(main, &record(2));
    // Zero is no direction, so the vertical mirror from flag 2 survives. A negative value then
    // leaves only bit 0 set.
    d->setFacing(0.0f);
    EXPECT_EQ(d->getAnimSequencer().getFlipFlags(), 2u);
    d->setFacing(-0.5f);
    EXPECT_EQ(d->getAnimSequencer().getFlipFlags(), 1u);
    EXPECT_EQ(d->getFacing(), -1.0f);
    d->setFacing(3.0f);
    EXPECT_EQ(d->getFacing(), 1.0f);
}

TEST_F(DrawableTest, TheStaticHelpersTruncateTowardZero)
{
    // Three frames at 0.25 each give 12 ticks, the count divided by the step.
    EXPECT_EQ(Drawable::framesToTicks(3, 0.25f), 12);
    EXPECT_EQ(Drawable::framesToTicks(0, 0.0f), 0);
    float x = -0.7f;
    float y = 2.4f;
    Drawable::snapToTile(x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 2.0f);
    x = 1.6f;
    y = -1.7f;
    Drawable::snapXToTile(x, y);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(y, -1.7f);
    // With true, y -1.7 settles at -1 plus one sixteenth; with false, 5.5 goes up to 6.
    Drawable::snapToFloor(x, y, true);
    EXPECT_EQ(y, -1.0f + 0.0625f);
    x = 0.0f;
    y = 5.5f;
    Drawable::snapToFloor(x, y, false);
    EXPECT_EQ(y, 6.0f);
}

TEST_F(DrawableTest, TheThreeEndingsTellTheRecordDifferently)
{
    struct Case
    {
        const char* ending;
        uint8_t respawns;
        bool recordDone;
        bool killed;
        int despawned;
        bool partsDeleted;
    };
    // remove marks the record done unless it still has respawns. despawn never marks it done and
    // is the only ending that calls onDespawn. drop detaches the record without killing the object
    // or freeing its puppet.
    for (const Case& c : {Case{"remove", 0, true, true, 0, true}, Case{"remove", 1, false, true, 0, true},
                          Case{"despawn", 0, false, true, 1, true}, Case{"drop", 0, true, false, 0, false},
                          Case{"drop", 1, false, false, 0, false}})
    {
        AutoStart& r = record();
        r.respawns = c.respawns;
        Probe* d = new Probe(main, &r);
        r.entity = d;
        bool partsDeleted = false;
        d->setMultiAnim(new Parts(main, partsDeleted));
        EXPECT_TRUE(d->hasMultiAnim());
        const std::string ending = c.ending;
        if (ending == "remove")
            d->remove();
        else if (ending == "despawn")
            d->despawn();
        else
            d->dropSpawnRecord();
        EXPECT_EQ(r.entity, nullptr) << c.ending;
        EXPECT_EQ(r.done != 0, c.recordDone) << c.ending << " " << int(c.respawns);
        EXPECT_EQ(d->isKilled(), c.killed) << c.ending;
        EXPECT_EQ(d->despawned, c.despawned) << c.ending;
        EXPECT_EQ(partsDeleted, c.partsDeleted) << c.ending;
        EXPECT_EQ(d->hasMultiAnim(), !c.partsDeleted) << c.ending;
        EXPECT_EQ(d->getSpawnRecord(), nullptr) << c.ending;
        // The record is already detached, so this removal cannot change done.
        d->remove(); // without a record only the kill remains
        EXPECT_EQ(r.done != 0, c.recordDone) << c.ending;
    }
    // All the killed objects are freed here, which empties the drawable list.
    world->deleteKilledObjects();
    EXPECT_EQ(world->getFirstDrawable(), nullptr);

    // Deleting an object whose record is still attached lets the record spawn again.
    AutoStart& r = record();
    r.respawns = 0;
    bool partsDeleted = false;
    Probe* d = new Probe(main, &r);
    r.entity = d;
    d->setMultiAnim(new Parts(main, partsDeleted));
    // Plain deletion clears the record's entity link but leaves done at 0, and it frees the
    // puppet.
    delete d;
    EXPECT_EQ(r.entity, nullptr);
    EXPECT_EQ(r.done, 0);
    EXPECT_TRUE(partsDeleted);
}

TEST_F(DrawableTest, LoadingAPuppetPlacesItAndGivesItTheAnimsBoxes)
{
    // Anim frame 0 has a body box a tile wide and a tile high over the origin.
    datakit::CollisionFrame boxes{};
    boxes[0] = entity_test::box(-8, 8, 16, 0);
    write("Parts.kxab", datakit::writeAnimCollision({{"all", {boxes}, 0}}));

    Probe* d = new Probe(main, nullptr, 1.0f, 1.0f);
    const std::vector<int32_t> steps{2};
    d->loadMultiAnim("Parts.bmanm", "Parts.anim", {3.0f, 4.0f}, 5950.0f, 120.0f, steps);
    ASSERT_TRUE(d->hasMultiAnim());
    MultiAnim& puppet = *d->getMultiAnim();
    EXPECT_EQ(d->multiAnimFlag, 1);
    EXPECT_NE(d->getAnim(), nullptr);
    EXPECT_EQ(puppet.getAnim(), d->getAnim());
    EXPECT_EQ(puppet.getPlane(), main);
    EXPECT_FLOAT_EQ(puppet.getPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(puppet.getPosition().y, 4.0f);
    // Each of the one step entries lowers the node's depth by 120, so 2 gives 5950 - 240.
    EXPECT_FLOAT_EQ(puppet.getNode(0).depth, 5950.0f - 2 * 120.0f);

    ASSERT_EQ(puppet.play("stand", 1, false), 0); // a one-key sequence poses only while it repeats
    puppet.update();
    Rect body;
    puppet.getBox(0, body);
    // The unit-wide body box over the origin, placed at (3, 4), spans x 2.5 to 3.5 and y 4 to 5.
    EXPECT_FLOAT_EQ(body.left, 2.5f);
    EXPECT_FLOAT_EQ(body.right, 3.5f);
    EXPECT_FLOAT_EQ(body.top, 5.0f);
    EXPECT_FLOAT_EQ(body.bottom, 4.0f);
    Rect attack{1.0f, 2.0f, 3.0f, 4.0f};
    puppet.getNodeBox(0, 1, attack);
    EXPECT_EQ(attack.left, attack.right) << "frame 0 has no attack box";

    // A second load replaces the first puppet; the world's table is the same one.
    d->loadMultiAnim("Parts.bmanm", "Parts.anim", {0.0f, 0.0f}, 5950.0f, 120.0f, {});
    EXPECT_NE(d->getMultiAnim(), nullptr);
    EXPECT_FLOAT_EQ(d->getMultiAnim()->getPosition().x, 0.0f);
    // The anim name maps to a collision table that the world stores under the hash of the matching
    // .kxab name.
    EXPECT_EQ(d->getAnimCollision("Parts.anim"), world->findAnimCollision(Zentrel::hashStringNoCase("Parts.kxab")));
}

TEST_F(DrawableTest, MovingToAnotherLayerKeepsThePlaceAndTheDepthAgainstTheLayer)
{
    // With no target plane, moveToPlane returns false and the object stays on main.
    Probe* d = new Probe(main, &record(), 3.0f, 4.0f);
    EXPECT_FALSE(d->moveToPlane(nullptr));
    EXPECT_EQ(d->getPlane(), main);

    world->setPlaneAt(20, std::make_unique<Plane>(world.get(), 20));
    Plane* front = world->getPlane(20);
    main->setDepth(1.0f);
    front->setDepth(4.0f);
    d->setDepthZ(1.5f);
    d->setRotation(0.5f);
    d->setScale(2.0f);
    EXPECT_TRUE(d->moveToPlane(front));
    EXPECT_EQ(d->getPlane(), front);
    EXPECT_EQ(d->getVisible().getList(), front->getVisibleList());
    EXPECT_EQ(main->getVisibleList()->getCount(), 0u);
    EXPECT_EQ(d->getPosition(), (Drawable::Position{3.0f, 4.0f})) << "both layers' cameras stand at the origin";
    // The object sits 0.5 in front of main at depth 1. It keeps that offset on a layer at depth 4,
    // giving 3.5, and its sort key is recomputed from that value.
    EXPECT_FLOAT_EQ(d->getVisible().getDrawParam(), 4.0f + (1.0f - 1.5f));
    EXPECT_EQ(d->getVisible().getDepth(), int32_t(World::depthToSortKey(3.5f)));
    EXPECT_EQ(d->getRotation(), 0.5f);
    EXPECT_EQ(d->getScale(), 2.0f);
}

TEST_F(DrawableTest, EachTickIntegratesVelocityDepthAndSpin)
{
    Probe* d = new Probe(main, nullptr, 1.0f, 1.0f);
    // addVelocityX raises x velocity to 1.0, so after two updates the position moves from (1, 1)
    // to (3, 0.5). Depth velocity adds 1 and spin adds 0.2 over the same two updates.
    d->setVelocityXY(0.5f, -0.25f);
    d->addVelocityX(0.5f);
    d->setDepthVelocity(0.5f);
    d->setSpin(0.1f);
    const float z = d->getVisible().getDrawParam();
    world->update();
    world->update();
    EXPECT_EQ(d->getPosition(), (Drawable::Position{3.0f, 0.5f}));
    EXPECT_EQ(d->getVisible().getTransform().tx, 3.0f) << "the position is the visible's translation";
    EXPECT_FLOAT_EQ(d->getVisible().getDrawParam(), z + 1.0f);
    EXPECT_FLOAT_EQ(d->getRotation(), 0.2f);
}

TEST_F(DrawableTest, TheTintFollowsTheAmbientColourOrTheLights)
{
    world->setAmbientColorRGB(0x40, 0x50, 0x60);
    Probe* ambient = new Probe(main);
    EXPECT_EQ(ambient->getTint(), 0x405060u) << "the ambient colour at construction";
    ambient->setNoWorldTint(1);
    EXPECT_EQ(ambient->getTint(), 0xFFFFFFu);
    ambient->setNoWorldTint(0);

    auto light = std::make_unique<Light>();
    *light = {0.0f, 0.0f, 10.0f, 10.0f, 0x80, 0x80, 0x80};
    world->addLight(std::move(light));
    Probe* lit = new Probe(main);
    // Once a light exists, new objects start white rather than ambient-tinted.
    EXPECT_EQ(lit->getTint(), 0xFFFFFFu) << "a lit world does not apply the ambient colour at construction";
    lit->flashOn();
    world->setAmbientColor(0x102030);
    world->update();
    // The object stands at the origin inside the light's area and takes its grey, not the ambient
    // colour set just before.
    EXPECT_EQ(lit->getTint(), 0x808080u) << "covered by the light";
    EXPECT_EQ(lit->getVisible().getColour(), 0x808080u);
    EXPECT_EQ(lit->getVisible().getFlags() & 8u, 0u) << "the colour change ends the flash";

    Probe* white = new Probe(main);
    white->setNoWorldTint(1);
    world->update();
    EXPECT_EQ(white->getTint(), 0xFFFFFFu);
}

TEST_F(DrawableTest, OnScreenNeedsTheWorldsCamera)
{
    Probe* d = new Probe(main);
    EXPECT_FALSE(d->isOnScreen()) << "no camera yet";
}

TEST_F(DrawableTest, TheEntityTypeStoresItsNumberAndItsName)
{
    const struct
    {
        int16_t type;
        const char* name;
    } cases[] = {
        {245, "kEntityType_ControllerButton"},
        {110, "kEntityType_Dagron"},
        {121, "kEntityType_GloamlordBullet"},
        {static_cast<int16_t>(kEntityType_Last + 1), "Entity Type not found"},
    };
    for (const auto& c : cases)
    {
        Probe* d = new Probe(main);
        // A longer name before shows that the copy ends the new one.
        std::memset(d->name, 'x', sizeof d->name);
        d->setEntityType(c.type);
        EXPECT_EQ(d->getEntityType(), c.type);
        EXPECT_STREQ(d->name, c.name) << c.type;
    }
}
