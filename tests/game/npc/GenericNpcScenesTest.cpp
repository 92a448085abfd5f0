// The generic NPC's lasting behaviours: the dispatch's order and the blocks that end
// the frame, the flags each leaves behind, the movement speeds of the camera
// flights, the explosion rhythm of the whiteout, the mortar's blast and white hold,
// the fixing hops, the ham slide and the ghost waves.
#include "game/effects/EffectPlayer.h"
#include "game/effects/EnemySummon.h"
#include "game/enemies/Ghost.h"
#include "game/player/Player.h"
#include "game/props/EndingTwinkle.h"
#include "game/world/GameCamera.h"
#include "tests/game/npc/NpcFixture.h"
#include "tests/support/ObjectKey.h"
#include "tools/datakit/ImageWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

namespace
{

class GenericNpcScenesTest : public npc_test::NpcTest
{
  protected:
    GenericNpcScenesTest() { writeAnim("bossExplosion.anim", {{"Idle", 4}}, {}); }

    // An NPC in the custom-action state a lasting action leaves it in; its routine
    // goes on with a step that does nothing.
    GenericNpc& actingNpc(uint16_t id = 90)
    {
        GenericNpc& npc = placeNpc(id, 10.0f, 4.0f, {routine({step(kNoEffectStep)})});
        npc.setGravity(0.0f);
        npc.setNpcState(NPC::kStateCustomAction);
        return npc;
    }
    static bool ended(const GenericNpc& npc) { return npc.getNpcState() == NPC::kStateRunning; }

    // Steps the fade to its target and two frames more (faded out for good).
    static void settleFade()
    {
        for (int i = 0; i < 400 && !Transition::isFadedOut() && !Transition::isSettled(); ++i)
            Transition::step(1.0f / 60.0f);
        Transition::step(1.0f / 60.0f);
        Transition::step(1.0f / 60.0f);
    }
    static void fadeOutNow()
    {
        Transition::set(0.0f, 0.0f);
        settleFade();
    }

    size_t effectCount() const { return objectsOf<EffectPlayer>().size(); }

    // An NPC whose script runs the custom action and then sets story flag 158, placed
    // by its record at (x, y) without gravity, its talk begun.
    GenericNpc& scriptedAction(uint16_t id, uint8_t action, float x, float y,
                               datakit::NpcScriptExtra extra = folkExtra())
    {
        writeScript(id, {routine({step(3, action), step(0, kAfterAction)})}, std::move(extra));
        auto* npc = new GenericNpc(main, {x, y}, &record(x, y, uint8_t(id)), 0);
        npc->setGravity(0.0f);
        npc->beginTalk();
        return *npc;
    }
    // The script went on past the custom action: the action ended.
    static bool scriptWentOn() { return SaveData::getCurrentSlot().getStoryFlag(kAfterAction); }

    // The world's camera, held still at the point: a summon off screen goes.
    GameCamera& stillCamera(float x, float y)
    {
        camera = std::make_unique<GameCamera>(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
        world->setCamera(camera.get());
        camera->setFollowDisabled(true);
        camera->setPosition({x, y});
        return *camera;
    }
    ~GenericNpcScenesTest() override { world->setCamera(nullptr); }

    static constexpr int kAfterAction = 158;
    std::unique_ptr<GameCamera> camera;
};

struct EndCase
{
    const char* name;
    bool GenericNpc::*flag;
    // Brings the behaviour to its end test.
    std::function<void(GenericNpc&, World&)> arrange;
    bool staysSet;
};

} // namespace

// Each behaviour at its end: the custom action ends, and the flag is kept or cleared.
TEST_F(GenericNpcScenesTest, FlagsKeptOrClearedAtTheEnd)
{
    const EndCase cases[] = {
        {"screen clear", &GenericNpc::running144, [](GenericNpc&, World&) { Transition::set(1.0f, 1.0f); }, false},
        {"reveal jingle", &GenericNpc::running3, [](GenericNpc&, World&) {}, false},
        {"countdown ended", &GenericNpc::running118, [](GenericNpc&, World&) { Global::setFrameCountdown(0); },
         false},
        {"countdown signal", &GenericNpc::running26, [](GenericNpc&, World&) { Global::setFrameCountdown(5); },
         false},
        {"item pose", &GenericNpc::running7, [](GenericNpc&, World&) {}, false},
        {"hold countdown", &GenericNpc::running6, [](GenericNpc&, World&) { Global::setFrameCountdown(0); }, false},
        {"ceremony", &GenericNpc::running140, [](GenericNpc&, World&) {}, true},
        {"credits", &GenericNpc::running130, [](GenericNpc&, World&) { fadeOutNow(); }, true},
        {"boat", &GenericNpc::running8,
         [](GenericNpc& npc, World&)
         {
             npc.boatFadeStarted = true;
             fadeOutNow();
         },
         true},
        {"gallop", &GenericNpc::running18,
         [](GenericNpc& npc, World&)
         {
             npc.subCounter = 10;
             npc.counter = 0;
             fadeOutNow();
         },
         true},
        // Last: it puts the heroine in her item-get pose.
        {"coin trade", &GenericNpc::running100, [](GenericNpc&, World&) {}, false},
    };
    for (const EndCase& c : cases)
    {
        GenericNpc& npc = actingNpc();
        Global::setFrameCountdown(0);
        Transition::set(1.0f, 1.0f);
        npc.*c.flag = true;
        c.arrange(npc, *world);
        npc.customUpdate();
        EXPECT_TRUE(ended(npc)) << c.name;
        EXPECT_EQ(npc.*c.flag, c.staysSet) << c.name;
        npc.*c.flag = false;
        npc.remove();
        frame();
    }
    EXPECT_EQ(world->creditsRequested, 1) << "the credits' fade asks for the ending";
}

// The flags that never end their action (the animation chain, the mining warp) stay,
// and the walk-off removes the NPC with its flag set.
TEST_F(GenericNpcScenesTest, ChainMiningAndWalkOffKeepTheirFlags)
{
    GenericNpc& miner = actingNpc();
    miner.running133 = true;
    miner.counter = 0;
    fadeOutNow();
    miner.customUpdate();
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(77));
    EXPECT_STREQ(world->warp.level, "ID_16");
    EXPECT_TRUE(miner.running133);
    EXPECT_FALSE(ended(miner));

    GenericNpc& walker = actingNpc(91);
    world->levelMarkers[0] = {10.0f, 4.0f};
    walker.running137 = true;
    walker.customUpdate();
    EXPECT_FLOAT_EQ(walker.getVelocityX(), -0.25f);
    walker.setPosition({7.9f, 4.0f});
    walker.customUpdate();
    EXPECT_TRUE(walker.isKilled());
    EXPECT_TRUE(walker.running137);
}

// Behaviours 10 and 19 end the whole frame's update: a later block waits a frame.
TEST_F(GenericNpcScenesTest, CountdownAndCoinTradeEndTheFrame)
{
    for (bool GenericNpc::*first : {&GenericNpc::running118, &GenericNpc::running100})
    {
        GenericNpc& npc = actingNpc();
        Global::setFrameCountdown(0);
        npc.*first = true;
        npc.running6 = true; // would end this frame: the countdown is 0
        npc.customUpdate();
        EXPECT_FALSE(npc.*first);
        EXPECT_TRUE(npc.running6);
        npc.setNpcState(NPC::kStateCustomAction);
        npc.customUpdate();
        EXPECT_FALSE(npc.running6);
        npc.remove();
        frame();
    }
}

// The reveal jingle brings its music back except in "IW_09"; the gallop warp tests
// the data file's whole name.
TEST_F(GenericNpcScenesTest, LevelNamesOfTheJingleAndTheGallop)
{
    struct Case
    {
        const char* file;
        const char* level;
        bool musicBack;
        const char* warp;
    };
    for (const Case& c : {Case{"IW_09.kxlb", "IW_09", false, ""}, Case{"IS_04.kxlb", "IS_04", true, "IS_12"},
                          Case{"IS_04", "IS_04x", true, ""}})
    {
        renameWorld(c.file, c.level);
        GenericNpc& npc = actingNpc();
        npc.running3 = true;
        npc.actionMusic = 7;
        npc.customUpdate();
        EXPECT_EQ(npc.actionMusic, c.musicBack ? 0 : 7) << c.level;
        EXPECT_EQ(Snd::getRequestedTrack() == 7, c.musicBack) << c.level;
        Snd::PlayMusic(-1, 1.0f);

        npc.setNpcState(NPC::kStateCustomAction);
        npc.running18 = true;
        npc.subCounter = 10;
        fadeOutNow();
        npc.customUpdate();
        EXPECT_STREQ(world->warp.level, c.warp) << c.file;
        EXPECT_TRUE(ended(npc));
        EXPECT_EQ(world->scriptedFade, 0);
    }
}

// The heroine floats to marker 6 at 1/128 tile a frame, the camera chases her at
// 0.171875; arrived, she stands on the marker and the behaviour ends.
TEST_F(GenericNpcScenesTest, FloatToMarkerSpeeds)
{
    GameCamera camera(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
    world->setCamera(&camera);
    camera.setFollowDisabled(true);
    camera.setPosition({5.0f, 20.0f});
    world->levelMarkers[6] = {5.0f, 9.0f};
    GenericNpc& npc = actingNpc();
    npc.running106 = true;
    npc.customUpdate();
    EXPECT_FLOAT_EQ(heroine->getVelocityX(), 0.0f);
    EXPECT_FLOAT_EQ(heroine->getVelocityY(), 0.0078125f);
    EXPECT_FLOAT_EQ(camera.getTransform().ty, 20.0f - 0.171875f);
    heroine->setPosition({5.05f, 9.05f});
    npc.customUpdate();
    EXPECT_FALSE(npc.running106);
    EXPECT_TRUE(ended(npc));
    EXPECT_FLOAT_EQ(heroine->getPosition().x, 5.0f);
    EXPECT_EQ(heroine->touchMask, 1u);
    world->setCamera(nullptr);
}

// Carried to marker 0 with the camera already on marker 5: four twinkles, and the
// camera stays put instead of dividing by a zero distance.
TEST_F(GenericNpcScenesTest, CarriedToMarkerWithTheCameraOnMarker5)
{
    GameCamera camera(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
    world->setCamera(&camera);
    camera.setPosition({12.0f, 8.0f});
    world->levelMarkers[5] = {12.0f, 8.0f};
    world->levelMarkers[0] = {5.1f, 4.1f};
    GenericNpc& npc = actingNpc();
    npc.running105 = true;
    Global::setPuzzleState(0);
    npc.customUpdate();
    EXPECT_TRUE(npc.twinklesSpawned);
    EXPECT_EQ(objectsOf<EndingTwinkle>().size(), 4u);
    EXPECT_FLOAT_EQ(camera.getTransform().tx, 12.0f);
    EXPECT_FLOAT_EQ(camera.getTransform().ty, 8.0f);
    Global::setPuzzleState(4);
    npc.customUpdate();
    EXPECT_FALSE(npc.running105);
    EXPECT_EQ(objectsOf<EndingTwinkle>().size(), 4u) << "no second set";
    world->setCamera(nullptr);
}

// Action 107: three tanks at marker 9 drive off one after another and each is gone for
// good at marker 8; then the action ends. A routine played before replays the action
// as the NPC loads, and its tanks do not come back.
TEST_F(GenericNpcScenesTest, TheTanksDriveOffOnceAndDoNotComeBack)
{
    writeAnim("Tank_NPC.anim", {{"Walk", 4}}, {});
    // A summon off screen goes: the camera shows the road.
    GameCamera camera(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
    world->setCamera(&camera);
    camera.setFollowDisabled(true);
    camera.setPosition({27.0f, 6.0f});
    world->levelMarkers[9] = {30.0f, 6.0f};
    world->levelMarkers[8] = {24.0f, 6.0f};
    const auto tanks = [this]
    {
        std::vector<EnemySummon*> found;
        for (EnemySummon* summon : objectsOf<EnemySummon>())
            if (std::string(summon->getClip()) == "Walk") found.push_back(summon);
        return found;
    };
    GenericNpc& npc = actingNpc();
    npc.customAction(107);
    const std::vector<EnemySummon*> made = tanks();
    ASSERT_EQ(made.size(), 3u);
    for (const EnemySummon* tank : made)
    {
        EXPECT_FLOAT_EQ(tank->getPosition().x, 30.0f);
        EXPECT_FLOAT_EQ(tank->getPosition().y, 6.0f - 0.1875f);
        EXPECT_FALSE(tank->isInHitList());
        EXPECT_EQ(tank->getFacing(), -1.0f);
        EXPECT_EQ(tank->getGravity(), 0.0f);
    }
    std::vector<size_t> left;
    for (int i = 0; i < 300 && !ended(npc); ++i)
    {
        frame();
        if (left.empty() || left.back() != tanks().size()) left.push_back(tanks().size());
    }
    EXPECT_TRUE(ended(npc));
    EXPECT_EQ(left, (std::vector<size_t>{3, 2, 1, 0})) << "one after another";
    frame(30);
    EXPECT_TRUE(tanks().empty());
    npc.remove();
    frame();

    // The routine that drove them off, played before: it replays as the NPC loads.
    datakit::NpcScriptRoutine played = routine({step(3, 107)});
    played.triggers = {{1, 9}}; // a script event: played, though selection asks for a treasure
    datakit::NpcScriptRoutine now = routine({step(1)});
    now.triggers = {{2, 0}};
    SaveData::getCurrentSlot().addScriptEvent(9);
    GenericNpc& again = placeNpc(91, 10.0f, 4.0f, {played, now});
    frame();
    EXPECT_TRUE(tanks().empty());
    EXPECT_FALSE(again.running107);
    EXPECT_EQ(again.queuedActionCount, 0u);
    frame(30);
    EXPECT_TRUE(tanks().empty());
    world->setCamera(nullptr);
}

// Action 132: two guards appear right of marker 1, facing left, and wait while she is
// near it; she runs to marker 2 and they walk after her once she is 1.75 past marker 1,
// each stopping at marker 2. The action ends, with the warp to "LAB_DE_P1", only when
// both stand there and her walk is over.
TEST_F(GenericNpcScenesTest, GuardsLeadHerToMarker2ThenTheWarp)
{
    writeAnim("UnknownGuard.anim", {{"Walk", 4}}, {});
    heroineOnFloor();
    stillCamera(15.0f, 6.0f);
    world->levelMarkers[1] = {20.0f, 4.0f};
    world->levelMarkers[2] = {9.0f, 4.0f};
    moveHeroine(19.5f, 4.0f);
    frame();
    GenericNpc& npc = scriptedAction(90, 132, 24.0f, 4.0f);
    frame(2); // the action, then its first frame
    ASSERT_TRUE(npc.running132);
    auto* first = dynamic_cast<EnemySummon*>(npc.spawnA);
    auto* second = dynamic_cast<EnemySummon*>(npc.spawnB);
    ASSERT_TRUE(first && second);
    EnemySummon* guards[] = {first, second};
    const zentrel_test::ObjectKey guardKeys[] = {zentrel_test::ObjectKey(*first), zentrel_test::ObjectKey(*second)};
    const float startX[] = {20.5f, 21.75f};
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_STREQ(guards[i]->getEndAnimFile(), "UnknownGuard.anim");
        EXPECT_STREQ(guards[i]->getClip(), "Walk");
        EXPECT_FLOAT_EQ(guards[i]->getPosition().x, startX[i]) << "waiting while she is near marker 1";
        EXPECT_FLOAT_EQ(guards[i]->getPosition().y, 3.875f);
        EXPECT_EQ(guards[i]->getFacing(), -1.0f);
        EXPECT_EQ(guards[i]->getGravity(), 0.0f);
        EXPECT_EQ(guards[i]->getCollisionCategory(), 0u);
        EXPECT_EQ(guards[i]->touchMask, 0u);
    }
    EXPECT_EQ(heroine->confinedToCamera, 0);

    float heroineBefore = heroine->getPosition().x;
    float heroineWhenTheyLeft = -1.0f;
    float heroineBeforeTheyLeft = -1.0f;
    int herWalkEnded = -1;
    int endedAt = -1;
    for (int i = 0; i < 200 && endedAt < 0; ++i)
    {
        frame();
        if (heroineWhenTheyLeft < 0.0f && first->getPosition().x < startX[0])
        {
            heroineWhenTheyLeft = heroine->getPosition().x;
            heroineBeforeTheyLeft = heroineBefore;
            EXPECT_LT(second->getPosition().x, startX[1]) << "both leave together";
        }
        heroineBefore = heroine->getPosition().x;
        if (herWalkEnded < 0 && heroine->isCommandQueueEmpty()) herWalkEnded = i;
        if (ended(npc))
            endedAt = i;
        else
            EXPECT_EQ(world->warp.level[0], '\0') << i;
    }
    ASSERT_GE(endedAt, 0);
    EXPECT_LT(heroineWhenTheyLeft, 18.25f);
    EXPECT_GE(heroineBeforeTheyLeft, 18.25f);
    EXPECT_FLOAT_EQ(heroine->getPosition().x, 9.0f);
    ASSERT_GE(herWalkEnded, 0);
    EXPECT_LT(herWalkEnded, endedAt) << "the guards behind her end the scene";
    for (const zentrel_test::ObjectKey& kept : guardKeys)
    {
        const EnemySummon* guard = kept.aliveIn<EnemySummon>(*world);
        ASSERT_NE(guard, nullptr);
        EXPECT_LE(std::fabs(guard->getPosition().x - 9.0f), 0.2f);
        EXPECT_EQ(guard->getVelocityX(), 0.0f);
    }
    EXPECT_FALSE(npc.running132);
    EXPECT_STREQ(world->warp.level, "LAB_DE_P1");
    EXPECT_EQ(world->warp.door, 1);
    EXPECT_EQ(voicesOf("m_found_item").size(), 1u) << "the jingle plays once";
}

// Action 115: NPC 75 flies at 1/16 tile a frame from the centre of its body box straight
// to the centre of this NPC's box 3, and goes on the first frame it is within 0.2 of it.
TEST_F(GenericNpcScenesTest, PartnerIsDrawnIntoBox3AndGoes)
{
    // Box 3 of the drawing NPC: centred 2 right of its position and 2.5 above it.
    std::vector<datakit::AnimClip> clips = {{"Idle", 0, 4}, {"Wave", 4, 8}};
    datakit::CollisionFrame boxes{};
    boxes[0] = box(-8, 8, 32, 0);
    boxes[3] = box(24, 40, 48, 32);
    write("Drawer.anim", entity_test::anim(8, clips));
    write("Drawer.kxab", datakit::writeAnimCollision({{"Idle", std::vector<datakit::CollisionFrame>(4, boxes), 0},
                                                      {"Wave", std::vector<datakit::CollisionFrame>(4, boxes), 0}}));
    datakit::NpcScriptExtra extra = folkExtra();
    extra.animFile = "Drawer.anim";
    extra.anims = {{"Wave", 255, 1}};
    GenericNpc* partner = &placeNpc(75, 16.0f, 4.0f);
    GenericNpc& npc = scriptedAction(90, 115, 10.0f, 4.0f, extra);
    frame();
    ASSERT_TRUE(npc.running115);
    ASSERT_EQ(npc.creatureA, partner);
    EXPECT_EQ(partner->getAnimSequencer().getRequestedState(), 7);
    EXPECT_EQ(partner->getGravity(), 0.0f);
    frame(); // its first frame gives the partner its velocity

    const Drawable::Position target{12.0f, 6.5f};
    Drawable::Position centre;
    Drawable::Position last;
    int frames = 0;
    const zentrel_test::ObjectKey partnerKey(*partner);
    while (partnerKey.aliveIn(*world) && frames < 200)
    {
        partner->getBoxCentre(centre, 0);
        const float dx = target.x - centre.x;
        const float dy = target.y - centre.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        EXPECT_FALSE(std::fabs(dx) <= 0.2f && std::fabs(dy) <= 0.2f) << "it goes once within reach";
        EXPECT_NEAR(partner->getVelocityX(), dx / length * 0.0625f, 1e-5f) << frames;
        EXPECT_NEAR(partner->getVelocityY(), dy / length * 0.0625f, 1e-5f) << frames;
        last = centre;
        frame();
        ++frames;
        if (partnerKey.aliveIn(*world)) continue;
        // Gone: its last move brought it within reach.
        last.x += dx / length * 0.0625f;
        last.y += dy / length * 0.0625f;
    }
    frame(); // the script's next step
    EXPECT_FALSE(partnerKey.aliveIn(*world));
    EXPECT_NEAR(frames, 66, 2) << "4.27 tiles at 1/16 a frame, to within 0.2";
    EXPECT_LE(std::fabs(last.x - target.x), 0.2f);
    EXPECT_LE(std::fabs(last.y - target.y), 0.2f);
    EXPECT_EQ(npc.creatureA, nullptr);
    EXPECT_FALSE(npc.running115);
    EXPECT_TRUE(scriptWentOn());
}

// Action 109: three friends come from marker 0 and line up behind her at 1.5, 3.0 and
// 4.5; each leaves once the one ahead is more than 1.5 from the marker and stands idle
// at its place. The script goes on once all three stand; the flag stays set.
TEST_F(GenericNpcScenesTest, FriendsLineUpBehindHerOneAfterAnother)
{
    const char* files[] = {"Ondrel.anim", "Turvik.anim", "Tobbin.anim"};
    for (const char* file : files)
        writeAnim(file, {{"Walk", 4}, {"Idle", 4}}, {});
    stillCamera(12.0f, 6.0f);
    world->levelMarkers[0] = {4.0f, 4.0f};
    moveHeroine(14.0f, 4.0f);
    GenericNpc& npc = scriptedAction(90, 109, 20.0f, 4.0f);
    frame();
    ASSERT_TRUE(npc.running109);
    EnemySummon* friends[] = {dynamic_cast<EnemySummon*>(npc.spawnA), dynamic_cast<EnemySummon*>(npc.spawnB),
                              dynamic_cast<EnemySummon*>(npc.spawnC)};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(friends[i], nullptr);
        EXPECT_STREQ(friends[i]->getEndAnimFile(), files[i]);
        EXPECT_STREQ(friends[i]->getClip(), "Walk");
        EXPECT_FLOAT_EQ(friends[i]->getPosition().y, 4.0f);
    }
    EXPECT_FLOAT_EQ(friends[2]->getPosition().x, 4.0f) << "the last waits at marker 0";
    const zentrel_test::ObjectKey friendKeys[] = {zentrel_test::ObjectKey(*friends[0]), zentrel_test::ObjectKey(*friends[1]),
                                                  zentrel_test::ObjectKey(*friends[2])};

    int left[3] = {-1, -1, -1};
    int frames = 0;
    for (; frames < 300 && !scriptWentOn(); ++frames)
    {
        frame();
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_TRUE(friendKeys[i].aliveIn(*world)) << i;
            if (left[i] >= 0 || friends[i]->getPosition().x <= 4.0f) continue;
            left[i] = frames;
            EXPECT_GT(friends[i]->getVelocityX(), 0.0f);
            if (i > 0)
            {
                EXPECT_GT(friends[i - 1]->getPosition().x - 4.0f, 1.5f) << i;
            }
        }
    }
    ASSERT_TRUE(scriptWentOn());
    EXPECT_LT(left[0], left[1]);
    EXPECT_LT(left[1], left[2]);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_LE(std::fabs(friends[i]->getPosition().x - (14.0f - 1.5f * float(i + 1))), 0.2f) << i;
        EXPECT_EQ(friends[i]->getVelocityX(), 0.0f) << i;
        EXPECT_STREQ(friends[i]->getClip(), "Idle") << i;
    }
    EXPECT_TRUE(npc.running109) << "the flag stays set";
    frame(10);
    EXPECT_EQ(objectsOf<EnemySummon>().size(), 3u) << "the friends stay";
}

// Whiteout: explosions every 20 frames while the overlay fades in (counter 100),
// then every 10, none once the counter is 4 or less; the tint runs down to black.
TEST_F(GenericNpcScenesTest, WhiteoutExplosionRhythm)
{
    GenericNpc& partner = placeNpc(181, 20.0f);
    GenericNpc& npc = actingNpc();
    auto* overlay = new EffectPlayer(main, 0.0f, 0.0f, "bossExplosion.anim", -1, 1.0f, false, 1.0f, false);
    overlay->setAlpha(0.0f);
    npc.spawnA = overlay;
    npc.creatureA = &partner;
    npc.counter = 100;
    npc.running108 = true;
    while (Global::getFrameCount() % 20 != 1)
        Global::incrementFrameCount();
    std::vector<uint32_t> bursts;
    std::vector<uint16_t> counters;
    for (int i = 0; i < 300 && npc.running108; ++i)
    {
        const size_t before = effectCount();
        npc.customUpdate();
        if (effectCount() != before)
        {
            EXPECT_EQ(effectCount() - before, 3u);
            bursts.push_back(Global::getFrameCount());
            counters.push_back(npc.counter);
        }
        Global::incrementFrameCount();
    }
    EXPECT_FALSE(npc.running108);
    EXPECT_EQ(npc.tintColour, 0u);
    ASSERT_GE(bursts.size(), 10u);
    for (size_t i = 1; i < bursts.size(); ++i)
        EXPECT_EQ(bursts[i] - bursts[i - 1], counters[i - 1] == 100 && counters[i] == 100 ? 20u : 10u) << i;
    EXPECT_EQ(counters.front(), 100);
    EXPECT_GT(counters.back(), 4);
    EXPECT_LE(counters.back(), 14);
}

// The mortar blasts only an NPC standing still; the fade-out's frames raise the white
// hold up to 20 frames, held before the fade-in starts.
TEST_F(GenericNpcScenesTest, MortarBlastAtRestAndTheWhiteHold)
{
    writeAnim("ScriptProp.anim", {{"cannonMortar", 2}}, {});
    writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
    write("II_10_PF_HOLE.image", datakit::writeImage(datakit::pageImage(7, std::vector<datakit::Rgba>(128 * 128), 64, 64)));
    for (const bool moving : {true, false})
    {
        Transition::set(1.0f, 1.0f);
        GenericNpc& npc = actingNpc();
        npc.customAction(102);
        ASSERT_TRUE(npc.running102);
        static_cast<Drawable*>(npc.spawnA)->setPosition({17.0f, 12.4f});
        npc.setVelocityXY(moving ? 0.1f : 0.0f, 0.0f);
        npc.customUpdate();
        EXPECT_EQ(npc.getVelocityX(), moving ? 0.1f : 0.375f) << moving;
        EXPECT_TRUE(npc.blastDone);
        EXPECT_TRUE(Transition::isFadingOut());
        EXPECT_EQ(Transition::getColour(), 0xFFFFFFu);
        npc.running102 = false;
        npc.remove();
        frame();
    }
    GenericNpc& npc = actingNpc();
    npc.running102 = true;
    npc.blastDone = true;
    npc.setVelocityXY(0.0f, 0.0f);
    Transition::setDuration(1.75f);
    Transition::set(1.0f, 0.0f);
    int fadeFrames = 0;
    while (Transition::isFadingOut())
    {
        npc.customUpdate();
        Transition::step(1.0f / 60.0f);
        Global::incrementFrameCount();
        ++fadeFrames;
    }
    EXPECT_GT(fadeFrames, 60);
    EXPECT_EQ(npc.subCounter, 20);
    for (int i = 0; i < 20; ++i)
    {
        npc.customUpdate();
        EXPECT_EQ(Transition::isFadingIn(), false) << i;
    }
    npc.customUpdate();
    EXPECT_TRUE(Transition::isFadingIn());
    EXPECT_EQ(npc.counter, 120);
    EXPECT_EQ(npc.getAlpha(), 0.0f);
}

// Fixing: a hop every 20 frames among home and 3.5 tiles either side, then a fade,
// story flag 56 and the NPC back home.
TEST_F(GenericNpcScenesTest, FixingHopsThenFadesHome)
{
    GenericNpc& npc = actingNpc();
    npc.customAction(24);
    const Drawable::Position home = npc.getPosition();
    std::set<float> spots;
    int hops = 0;
    for (int i = 0; i < 120; ++i)
    {
        const Drawable::Position before = npc.getPosition();
        npc.customUpdate();
        if (npc.getPosition().x != before.x) ++hops;
        spots.insert(npc.getPosition().x - home.x);
        EXPECT_EQ(npc.getPosition().y, home.y);
    }
    EXPECT_GE(hops, 3);
    for (const float dx : spots)
        EXPECT_TRUE(dx == 0.0f || dx == 3.5f || dx == -3.5f) << dx;
    EXPECT_TRUE(Transition::isFadingOut());
    fadeOutNow();
    npc.customUpdate();
    EXPECT_TRUE(ended(npc));
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(56));
    EXPECT_EQ(npc.getPosition().x, home.x);
}

// The ham slide moves in proportion to the distance left and ends by the 0.2 test,
// never landing on 3.0 exactly; the switch of the record's word is set.
TEST_F(GenericNpcScenesTest, HamSlideEndsByTheReachTest)
{
    GenericNpc& npc = actingNpc();
    npc.placementWord = 9;
    npc.setPosition({10.0f, 12.0f});
    npc.running32 = true;
    Global::setFrameCountdown(0);
    int frames = 0;
    while (!npc.slideDone && frames < 400)
    {
        npc.customUpdate();
        npc.setPosition({10.0f, npc.getPosition().y + npc.getVelocityY()});
        ++frames;
    }
    ASSERT_TRUE(npc.slideDone);
    EXPECT_NE(npc.getPosition().y, 3.0f);
    EXPECT_LE(std::fabs(npc.getPosition().y - 3.0f), 0.2f);
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(40));
    EXPECT_TRUE(Global::isSwitchOn(9));
    EXPECT_TRUE(SaveData::getCurrentSlot().isWaterfallSwitchOn(1));
    for (int i = 0; i < 100; ++i)
        npc.customUpdate();
    EXPECT_TRUE(npc.running32);
    npc.customUpdate();
    EXPECT_FALSE(npc.running32);
    EXPECT_TRUE(ended(npc));
}

// Five ghosts, one every 80 to 149 frames; the waves end once all are gone, also
// when the World deletes one without telling its creator.
TEST_F(GenericNpcScenesTest, FiveGhostWavesEndWhenAllAreGone)
{
    const datakit::CollisionBox tile = box(-8, 8, 16, 0);
    writeAnim("Ghost.anim", {{"Die", 4}, {"Walk", 4}, {"Blowout", 9}}, {tile, tile, tile});
    GenericNpc& npc = actingNpc();
    npc.running21 = true;
    std::vector<int> spawnFrames;
    for (int i = 0; i < 1000 && npc.subCounter < 5; ++i)
    {
        const uint8_t before = npc.subCounter;
        npc.customUpdate();
        if (npc.subCounter != before) spawnFrames.push_back(i);
    }
    ASSERT_EQ(spawnFrames.size(), 5u);
    EXPECT_EQ(spawnFrames.front(), 0);
    for (size_t i = 1; i < spawnFrames.size(); ++i)
    {
        EXPECT_GE(spawnFrames[i] - spawnFrames[i - 1], 81) << i;
        EXPECT_LE(spawnFrames[i] - spawnFrames[i - 1], 150) << i;
    }
    EXPECT_EQ(objectsOf<Ghost>().size(), 5u);
    for (Ghost* ghost : objectsOf<Ghost>())
    {
        npc.customUpdate();
        EXPECT_TRUE(npc.running21);
        ghost->kill();
        world->deleteKilledObjects();
    }
    npc.customUpdate();
    EXPECT_FALSE(npc.running21);
    EXPECT_TRUE(ended(npc));
    for (DungeonCollidable* link : npc.linked)
        EXPECT_EQ(link, nullptr);
}

namespace
{

// The heart-container ceremony on an NPC whose state 7 is a 70-frame clip played once at a quarter frame a tick.
class HeartCeremonyTest : public GenericNpcScenesTest
{
  protected:
    HeartCeremonyTest()
    {
        writeAnim("Ceremony.anim", {{"Idle", 4}, {"Ceremony", 70}}, {box(-8, 8, 32, 0), {}, box(-8, 8, 32, 0)});
        datakit::NpcScriptExtra extra;
        extra.animFile = "Ceremony.anim";
        extra.anims = {{"Ceremony", 1, 4}};
        writeScript(249, {routine({step(kNoEffectStep)})}, extra);
        npc = new GenericNpc(main, {10.0f, 4.0f}, &record(10.0f, 4.0f, 249), 0);
        npc->setGravity(0.0f);
        npc->setNpcState(NPC::kStateCustomAction);
        SaveData::getCurrentSlot().setU8(SaveSlot::HeartContainers, 7);
        SaveData::getCurrentSlot().setU16(SaveSlot::HeartSquidCalls, 5);
    }

    // Frames until the ceremony ends (at most 600); the frame of the payment and of
    // the new container, -1 for none.
    void runCeremony()
    {
        npc->customAction(140);
        for (int i = 0; i < 600 && npc->getNpcState() == NPC::kStateCustomAction; ++i)
        {
            const bool flagBefore = Global::getNpcFlag() != 0;
            const uint8_t before = SaveData::getCurrentSlot().u8(SaveSlot::HeartContainers);
            frame();
            if (flagBefore && Global::getNpcFlag() == 0) paidAt = i;
            if (SaveData::getCurrentSlot().u8(SaveSlot::HeartContainers) != before) addedAt = i;
        }
    }

    GenericNpc* npc = nullptr;
    int paidAt = -1;
    int addedAt = -1;
};

} // namespace

// Paid with four heart squids: frame 64 holds 20 frames, the container comes on the
// next one, the eighth sets story flag 147 and the heroine is healed to the maximum.
TEST_F(HeartCeremonyTest, PaidCeremonyAddsTheEighthContainer)
{
    Global::setNpcFlag(1);
    runCeremony();
    EXPECT_EQ(npc->getNpcState(), NPC::kStateRunning);
    EXPECT_TRUE(npc->running140) << "the flag stays set";
    ASSERT_GE(paidAt, 0);
    EXPECT_EQ(addedAt - paidAt, 20);
    EXPECT_EQ(SaveData::getCurrentSlot().u8(SaveSlot::HeartContainers), 8);
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(147));
    EXPECT_EQ(SaveData::getCurrentSlot().getHeartSquidCount(), 1);
    EXPECT_EQ(Global::getHealth(), Player::getMaxHealth());
    EXPECT_EQ(voicesOf("enemy_attack_sword_shing").size(), 1u);
}

// Without the payment flag the animation runs on and no container is added.
TEST_F(HeartCeremonyTest, UnpaidCeremonyAddsNothing)
{
    Global::setNpcFlag(0);
    runCeremony();
    EXPECT_EQ(npc->getNpcState(), NPC::kStateRunning);
    EXPECT_EQ(addedAt, -1);
    EXPECT_EQ(SaveData::getCurrentSlot().u8(SaveSlot::HeartContainers), 7);
    EXPECT_FALSE(SaveData::getCurrentSlot().getStoryFlag(147));
    EXPECT_EQ(SaveData::getCurrentSlot().getHeartSquidCount(), 5);
}

// Four squids are taken only from a count of four or more; the container count stops
// at 255.
TEST_F(HeartCeremonyTest, SquidsSpentFromFourAndContainersStopAt255)
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    for (const auto& [count, left] : {std::pair{0, 0}, {3, 3}, {4, 0}, {9, 5}})
    {
        slot.setU16(SaveSlot::HeartSquidCalls, uint16_t(count));
        slot.spendHeartSquids();
        EXPECT_EQ(slot.getHeartSquidCount(), left) << count;
    }
    slot.setU8(SaveSlot::HeartContainers, 254);
    EXPECT_EQ(Player::addHeartContainer(), 255);
    EXPECT_EQ(Player::addHeartContainer(), 255);
    EXPECT_EQ(Global::getHealth(), 255);
}
