// The puzzles' riddles room, played in the real room loop with the island's own files:
// with waterfall 1's bit the switchless waterfalls flow and the switch one waits; asked
// by the interact input, the generator without its buttons says so; and a strike that
// brings the last face to the combination unlocks the door and opens the gate.
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/platforms/Gate.h"
#include "game/player/TavessaIds.h"
#include "game/props/EyeBlockade.h"
#include "game/props/SpinningPuzzle.h"
#include "game/props/SpinningPuzzlePiece.h"
#include "game/props/SpookyLabWind.h"
#include "game/props/TileOnRects.h"
#include "game/props/waterfallPuzzle.h"
#include "tests/game/conversation/ConversationFiles.h"
#include "tests/game/session/WorksRoomFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/PuzzleRooms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Run settings: after frame 900 the script requests credits, so play returns even if a phase
// stalls. The door id is the one whose unlock is checked at the end.
constexpr const char* kRiddlesRoom = "LHI_RIDDLES";
constexpr int kRiddlesFrameLimit = 900;
constexpr uint8_t kRiddlesDoor = 40;

// The fixture mounts the room with the puzzle and works volumes, writes a conversation sheet that
// holds the riddles talks, and copies the prompt and splash files. Every test here starts from
// that resource folder.
class RiddlesRoomTest : public session_test::WorksRoomTest
{
protected:
    void SetUp() override
    {
        WorksRoomTest::SetUp();
        // The gate's and the switches' volumes come with the works.
        std::vector<sample_data::SampleVolume> volumes = sample_data::puzzleVolumes();
        for (const sample_data::SampleVolume& volume : sample_data::worksVolumes())
            volumes.push_back(volume);
        std::vector<sample_data::SampleFile> shared;
        sample_data::appendPuzzleFiles(shared);
        setUpWingRoom(kRiddlesRoom, volumes, shared);
        // The sheet is the sample rows plus each riddles talk's key with its first text. Without
        // these rows the generator's talk key would have no line to show.
        std::vector<npc_test::Row> rows = npc_test::sampleRows();
        for (const sample_data::ArenaTalkLine& talk : sample_data::riddlesTalks())
            rows.push_back({talk.text.key, talk.text.text[0]});
        const frontend_test::ResourceFiles files(resourceDir.path());
        files.write("Conversations.text", npc_test::conversationSheet(rows));
        // The generator's interact prompt and the waterfalls' splash, from the island's
        // own volumes.
        for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
            for (const sample_data::SampleFile& file : volume.files)
                if (file.name.rfind("ControllerButtons.", 0) == 0 || file.name.rfind("WaterSplash.", 0) == 0)
                    sample_test::writeFile(resourceDir.path(), volume.name, file);
    }
};

} // namespace

TEST_F(RiddlesRoomTest, TheWaterfallsFlowTheGeneratorTalksAndTheLastFaceOpensTheGate)
{
    // The slot is set before play so that the room reads the switch and the pieces when it loads.
    SaveSlot& save = SaveData::getCurrentSlot();
    save.setWaterfallSwitch(1, true);
    // Lion on every block; the combination lion, lion, bird.
    for (int slot = 1; slot <= 3; ++slot)
        save.setPlacedPuzzlePiece(slot, SpinningPuzzlePiece::kFaceLion);
    save.setHeldPuzzlePiece(1, SpinningPuzzlePiece::kFaceLion);
    save.setHeldPuzzlePiece(2, SpinningPuzzlePiece::kFaceLion);
    save.setHeldPuzzlePiece(3, SpinningPuzzlePiece::kFaceBird);
    enum Phase
    {
        kWait,
        kTalk,
        kStrike,
        kOpen,
        kDone,
    };
    // The script steps through the phases one way only: wait for every object, talk to the
    // generator, strike the last face, then poll the gate.
    Phase phase = kWait;
    int phaseFrame = 0;
    bool allThere = false;
    bool statueThere = false;
    bool streams = false;
    std::string talked;
    bool gateOpen = false;
    script = [&](World& world, int frame) {
        if (frame == 1)
            waitForTheRecordsVolumes();
        // The pad is cleared at the start of every frame, so a press set below lasts exactly one
        // frame.
        input.pad = 0;
        // Past the limit or once done, credits end the room loop. The return keeps the switch from
        // running again.
        if (frame > kRiddlesFrameLimit || phase == kDone)
        {
            world.creditsRequested = 1;
            return;
        }
        Tavessa& heroine = heroineOf(world);
        const auto falls = all<waterfallPuzzle>(world);
        switch (phase)
        {
        case kWait:
            allThere = falls.size() == 3 && all<SpinningPuzzle>(world).size() == 1 &&
                       all<EyeBlockade>(world).size() == 1 && all<SpookyLabWind>(world).size() == 1 &&
                       all<Gate>(world).size() == 1;
            if (allThere && Transition::isFullyVisible() && heroine.getState() == kTavessaState_Idle)
            {
                // This first marks whether waterfall 2 has a head piece, then negates that, then
                // requires every other waterfall to have one. For example, 2 without a head and 1
                // and 3 with heads gives true.
                for (waterfallPuzzle* w : falls)
                    streams = streams || (w->getWaterfallId() == 2 && w->getHeadPiece());
                streams = !streams;
                for (waterfallPuzzle* w : falls)
                    if (w->getWaterfallId() != 2)
                        streams = streams && w->getHeadPiece() != nullptr;
                const SpookyLabWind* generator = all<SpookyLabWind>(world)[0];
                // She is moved 1.5 left of the generator at her own height and stopped, so the
                // interact press reaches it.
                heroine.setPosition({generator->getPosition().x - 1.5f, heroine.getPosition().y});
                heroine.setVelocityXY(0.0f, 0.0f);
                heroine.havePreviousBox = 0;
                phase = kTalk;
                phaseFrame = frame;
            }
            break;
        case kTalk:
        {
            // By the generator she is within reach of the statue's record.
            statueThere = statueThere || all<TileOnRects>(world).size() == 1;
            ConversationManager* talk = world.conversationManager;
            if (talk && talk->isRunning())
            {
                talked = talk->getConversationKey();
                phase = kStrike;
                phaseFrame = frame;
                break;
            }
            // After 10 settling frames she presses B on every fourth frame. After 200 frames
            // without a conversation the phase gives up, talked stays empty, and the talk check
            // fails.
            if (frame % 4 == 0 && frame > phaseFrame + 10)
                input.pad = GameControls::PadB;
            if (frame > phaseFrame + 200)
                phase = kDone;
            break;
        }
        case kStrike:
        {
            // The last block, struck from the right, turns from lion to bird.
            SpinningPuzzle* puzzle = all<SpinningPuzzle>(world)[0];
            // If the third piece is missing, no hit is sent, but the phase still moves on, so only
            // the gate and door checks show the miss.
            if (SpinningPuzzlePiece* last = puzzle->getPiece(3))
            {
                HitInfo hit{60, 1, 0, 0x2F, 0, 0, {0.0f, 0.0f}, {-0.25f, 0.5f}, 0, 0, -1};
                // The hit takes a new attack id from Collidable before it is delivered once to the
                // piece.
                hit.attackId = Collidable::nextAttackId();
                last->receiveHit(hit);
            }
            phase = kOpen;
            phaseFrame = frame;
            break;
        }
        case kOpen:
            // The gate is polled each frame for up to 300 frames. If it never opens, gateOpen
            // stays false when the phase ends.
            gateOpen = all<Gate>(world)[0]->getState() == Gate::kStateOpen;
            if (gateOpen || frame > phaseFrame + 300)
                phase = kDone;
            break;
        case kDone:
            break;
        }
    };
    play(kRiddlesRoom, 0);
    EXPECT_TRUE(allThere) << "every object by the start is made";
    EXPECT_TRUE(statueThere);
    EXPECT_TRUE(streams) << "waterfalls 1 and 3 stream, 2 waits for its switch";
    EXPECT_EQ(talked, SpookyLabWind::kTalkOff);
    EXPECT_TRUE(SaveData::getCurrentSlot().isDoorUnlocked(kRiddlesDoor));
    EXPECT_TRUE(gateOpen);
}
