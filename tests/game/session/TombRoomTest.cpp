// The tomb room of the sample island, played in the real room loop over the island's
// files as the program has them: its two cursed bats walk their floor and ledge, and a
// bat the heroine whips down shakes, explodes and leaves its magic cloud, which her lamp
// takes in; the find is shown over her head and told in its talk before she plays on.
#include "engine/Core/Random.h"
#include "engine/Core/Volume.h"
#include "game/app/GameControls.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/conversation/ConversationTextBubble.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/MagicCloud.h"
#include "game/enemies/CursedBat.h"
#include "game/player/TavessaIds.h"
#include "game/world/AutoStart.h"
#include "tests/game/session/IslandFilesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr const char* kTombRoom = "LHI_TOMB";

class TombRoomTest : public session_test::IslandFilesTest
{
protected:
    void SetUp() override
    {
        IslandFilesTest::SetUp();
        SaveData::getCurrentSlot() = SaveSlot();
    }

    // Once the room is shown and its volumes are in, the bats' records spawn.
    bool spawnBats(World& world)
    {
        if (spawned || !Transition::isFullyVisible() || Zentrel::Volume::isAnyLoading())
            return false;
        spawned = true;
        for (const auto& record : world.getRecords())
            if (record->entityType == CursedBat::kEntityType)
                record->spawn();
        return true;
    }

    // The fight with a bat as a player reads it: the bat stands below her standing whip,
    // so on the floor she keeps a step or two from it, facing it, and ducks and whips
    // (Down+Z); when it hops away she walks after it, and a bat in the air at the height
    // of her whip she whips standing.
    static uint32_t fightKeys(Tavessa& her, const CursedBat& bat, int frame)
    {
        Rect body;
        her.getCollisionBox(body, Collidable::kBoxBody);
        const float dx = bat.getPosition().x - her.getPosition().x;
        // How high the bat stands over her feet.
        const float height = bat.getPosition().y - body.bottom;
        const uint32_t toward = dx > 0.0f ? GameControls::PadRight : GameControls::PadLeft;
        const uint32_t away = dx > 0.0f ? GameControls::PadLeft : GameControls::PadRight;
        const uint32_t lash = frame % 2 == 0 ? uint32_t(GameControls::PadX) : 0u;
        if (std::fabs(dx) < 0.7f)
            return away;
        if (std::fabs(dx) > 2.0f || her.getFacing() * dx < 0.0f)
            return toward;
        if (height < 0.3f)
            return GameControls::PadDown | lash;
        if (height > 0.7f && height < 2.2f)
            return lash;
        return 0;
    }

    bool spawned = false;
};

} // namespace

TEST_F(TombRoomTest, TheBatsWalkTheirFloorAndTheirLedge)
{
    std::set<uint16_t> ids;
    std::set<int32_t> states;
    float ledgeLow = 99.0f;
    int spawnedAt = 0;
    script = [&](World& world, int frame) {
        if (spawnBats(world))
        {
            spawnedAt = frame;
            for (CursedBat* bat : all<CursedBat>(world))
                ids.insert(bat->getBatId());
        }
        for (CursedBat* bat : all<CursedBat>(world))
        {
            states.insert(bat->getState());
            if (bat->getBatId() == 9)
                ledgeLow = std::min(ledgeLow, bat->getPosition().y);
        }
        if (frame == 400 || (spawnedAt != 0 && frame == spawnedAt + 300))
            world.creditsRequested = 1;
    };
    play(kTombRoom);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(ids, (std::set<uint16_t>{5, 9}));
    EXPECT_TRUE(states.count(CursedBat::kStateWalk));
    EXPECT_TRUE(states.count(CursedBat::kStateTurn)) << "at the ledge's edge or toward her";
    EXPECT_GT(ledgeLow, 6.5f) << "the ledge bat never walked off";
}

TEST_F(TombRoomTest, APlayerWhipsTheFloorBatDownItsMagicTheLampTakesInIsShownAndTold)
{
    // From where the room puts her, the keys only: she walks to the floor bat and whips it
    // until it dies, then holds the lamp for its cloud. The spirit in the bosses' hall has
    // given her the lamp.
    Zentrel::seedRandom(5);
    SaveData::getCurrentSlot().setStoryFlag(kLampStoryFlag, true);
    int killAt = 0;
    int blows = 0;
    int16_t batHp = CursedBat::kHitPoints;
    int lowestHealth = 99;
    int cloudAt = 0;
    int takenAt = 0;
    int idleAt = 0;
    int32_t heroineAfter = -1;
    uint16_t cloudId = 0;
    std::string displayFile, displayClip;
    // The talk's key, and the text of each of its lines as shown.
    std::vector<std::string> talkKeys;
    std::vector<std::string> lines;
    int32_t shownLine = -1;
    script = [&](World& world, int frame) {
        spawnBats(world);
        Tavessa& heroine = heroineOf(world);
        lowestHealth = std::min(lowestHealth, int(playerOf(world).getHealth()));
        if (killAt == 0)
            for (CursedBat* bat : all<CursedBat>(world))
            {
                if (bat->getBatId() != 5)
                    continue;
                if (bat->getHp() < batHp)
                    ++blows;
                batHp = bat->getHp();
                if (bat->getState() == CursedBat::kStateDying)
                    killAt = frame;
                else
                    input.pad = fightKeys(heroine, *bat, frame);
            }
        const auto clouds = all<MagicCloud>(world);
        if (cloudAt == 0 && !clouds.empty())
        {
            cloudAt = frame;
            cloudId = clouds[0]->getCloudId();
        }
        if (cloudAt != 0 && takenAt == 0)
        {
            if (clouds.empty())
                takenAt = frame;
            else
                // She holds the lamp where she stands, and the cloud glides into it.
                input.pad = GameControls::PadY;
        }
        if (frame == 2000)
            world.creditsRequested = 1;
        if (takenAt == 0)
            return;
        if (frame == takenAt + 1)
            heroineAfter = heroine.getState();
        // The find shown over her head in her cheering pose.
        for (EnemySummon* shown : all<EnemySummon>(world))
            if (shown == heroine.itemGetObjects[0] && shown->getAnim())
            {
                displayFile = shown->getAnim()->getName();
                displayClip = shown->getClip();
            }
        // Its talk, each line read and the talk button pressed, as a player does.
        const ConversationManager* talk = world.conversationManager;
        if (talk && talk->isRunning())
        {
            if (talkKeys.empty() || talkKeys.back() != talk->getConversationKey())
                talkKeys.push_back(talk->getConversationKey());
            if (talk->getMainBubble() && talk->getLineIndex() != shownLine)
            {
                shownLine = talk->getLineIndex();
                lines.push_back(talk->getMainBubble()->getShownText());
            }
            if (frame % 10 == 0)
                input.pad = GameControls::PadA;
        }
        // Back to play: she stands idle with the talk over.
        if (idleAt == 0 && !talkKeys.empty() && heroine.getState() == kTavessaState_Idle &&
            !(talk && talk->isRunning()))
            idleAt = frame;
        if (idleAt != 0 && frame == idleAt + 5)
            world.creditsRequested = 1;
    };
    play(kTombRoom);
    ASSERT_TRUE(spawned);
    ASSERT_NE(killAt, 0) << "her whip brought the bat down";
    EXPECT_EQ(blows, CursedBat::kHitPoints / 5) << "five hit points to a lash";
    EXPECT_GT(lowestHealth, 0);
    ASSERT_NE(cloudAt, 0) << "the cloud came";
    // The frame in which the bat is first seen dying is the first tick of its death.
    EXPECT_GE(cloudAt - killAt + 1, 301 + 31) << "after the shaking and the explosions";
    EXPECT_EQ(cloudId, 6);
    ASSERT_NE(takenAt, 0) << "the lamp took it";
    EXPECT_LT(takenAt - cloudAt, 200);
    const SaveSlot& slot = SaveData::getCurrentSlot();
    EXPECT_TRUE(slot.isCursedBatDefeated(5));
    EXPECT_TRUE(slot.isCursedBatDefeated(6)) << "its magic collected";
    EXPECT_FALSE(slot.isCursedBatDefeated(9));
    EXPECT_EQ(heroineAfter, kTavessaState_ItemGet);
    EXPECT_EQ(displayFile, "Treasure.anim");
    EXPECT_EQ(displayClip, "48");
    EXPECT_EQ(talkKeys, std::vector<std::string>{"gotMagicCloud"});
    ASSERT_FALSE(lines.empty()) << "the talk showed its lines";
    for (size_t line = 0; line < lines.size(); ++line)
        EXPECT_FALSE(ConversationManager::isMissingText(lines[line].c_str())) << "line " << line << " has no text";
    EXPECT_NE(idleAt, 0) << "she is back to play, idle";
}
