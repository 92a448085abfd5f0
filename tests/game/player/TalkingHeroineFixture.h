// The sample heroine in a room that has a conversation manager over a small
// conversation sheet (with "OndrelWalkIn"), the game's text sheet with the puzzle
// piece names, and pad input to advance the lines.
#pragma once

#include "game/app/Text.h"
#include "game/conversation/ConversationManager.h"
#include "game/player/Tavessa.h"
#include "game/world/Plane.h"
#include "game/world/World.h"
#include "tests/game/conversation/ConversationFixture.h"
#include "tests/game/player/HeroineStates.h"
#include "tools/make-sample-data/HeroineArt.h"
#include "tools/make-sample-data/HeroineData.h"

#include <memory>

namespace heroine_test
{

class TalkingHeroineTest : public npc_test::ConversationTest
{
protected:
    void SetUp() override
    {
        npc_test::ConversationTest::SetUp();
        resourceDir.write("Tavessa.anim", sample_data::heroineAnim());
        resourceDir.write("Tavessa.kxab", sample_data::heroineCollision());
        resourceDir.write("Tavessa_Charge.anim", sample_data::heroineChargeAnim());
        resourceDir.write("Fireworks.anim", sample_data::fireworksAnim());
        resourceDir.write("FootStepSoundInfo.text", sample_data::footstepSheet());
        resourceDir.write("TavessaMoorn.text", app_test::textSheet({{"LionPuzzle", "Lion"},
                                                                    {"BirdPuzzle", "Bird"},
                                                                    {"FishPuzzle", "Fish"},
                                                                    {"GatorPuzzle", "Gator"},
                                                                    {"HippoPuzzle", "Hippo"},
                                                                    {"EmptyPuzzle", "Empty"}}));
        resourceDir.write("pc.text", app_test::textSheet({}));
        resourceDir.write("Desktop.text", app_test::textSheet({}));
        std::vector<npc_test::Row> rows = npc_test::sampleRows();
        rows.push_back({"OndrelWalkIn0", "Come in"});
        resourceDir.write("Conversations.text", npc_test::conversationSheet(rows));
        Text::load();
        manager = std::make_unique<ConversationManager>("Conversations.text", app->getProcesses(),
                                                        app->getVisibleObjects(), app->getUiVisibleObjects(),
                                                        world.get());
        world->conversationManager = manager.get();
        world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
        h = new Tavessa(world->getMainPlane(), nullptr, {4.0f, 2.0f});
        world->setPlayer(h);
        h->updateState();
    }
    void TearDown() override
    {
        world->conversationManager = nullptr;
        npc_test::ConversationTest::TearDown();
    }

    void put(int32_t state) { putInState(*h, state); }
    void finish(int32_t anim) { playToEnd(*h, anim); }
    // Shows the running one-line conversation, advances it and waits for its end.
    void talkToTheEnd()
    {
        advance();
        stepUntil([this] { return manager->isFinished(); });
    }

    Tavessa* h = nullptr;
};

} // namespace heroine_test
