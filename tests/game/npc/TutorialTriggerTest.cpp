// The tutorial trigger: an invisible character that reads its script and parks without
// an animation, in the state whose tick does nothing.
#include "game/effects/ControllerButton.h"
#include "game/npc/NpcRegistry.h"
#include "game/npc/TutorialTrigger.h"
#include "tests/game/npc/NpcFixture.h"
#include "tests/support/ObjectKey.h"

#include <gtest/gtest.h>

namespace
{

class TutorialTriggerTest : public npc_test::NpcTest
{
  protected:
    // A trigger of the NPC id from its record, talking by itself within the radius.
    TutorialTrigger* place(uint8_t id, uint8_t radius)
    {
        AutoStart& r = AutoStart::create(*world, kEntityType_TutorialTrigger, 10.0f, 4.0f, World::kMainPlane, false);
        r.p0 = id;
        r.p1 = radius;
        r.spawn();
        return dynamic_cast<TutorialTrigger*>(r.entity);
    }
    static datakit::NpcScriptExtra bodiless()
    {
        datakit::NpcScriptExtra extra;
        extra.showPrompt = 0;
        return extra;
    }
};

} // namespace

TEST_F(TutorialTriggerTest, ItReadsItsScriptAndParksWithoutAnAnimation)
{
    registerNpcCreators();
    writeScript(247, {routine({step(7), step(5, 0, 0, 0, "tutorialHint")})}, bodiless());
    TutorialTrigger* trigger = place(247, 3);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->getEntityType(), kEntityType_TutorialTrigger);
    EXPECT_STREQ(trigger->getDataName(), "247.kxnb");
    EXPECT_EQ(trigger->getNpcState(), NPC::kStateParked);
    EXPECT_EQ(trigger->getAnim(), nullptr);

    moveHeroine(30.0f, 4.0f);
    frame(5);
    EXPECT_EQ(trigger->getNpcState(), NPC::kStateParked) << "far away it waits";
    EXPECT_EQ(trigger->getAnim(), nullptr);

    moveHeroine(11.0f, 4.0f);
    frame(3);
    EXPECT_EQ(trigger->getNpcState(), NPC::kStateParked) << "parked, it never starts a talk of its own";
    EXPECT_EQ(world->cutsceneCount, 0u);
    EXPECT_EQ(trigger->getAnim(), nullptr);

    // It goes with the room like any character, its prompt with it.
    ASSERT_NE(trigger->getPrompt(), nullptr);
    const zentrel_test::ObjectKey prompt(*trigger->getPrompt());
    trigger->remove();
    frame();
    EXPECT_FALSE(prompt.aliveIn(*world));
}
