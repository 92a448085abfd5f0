// NPC script files written by the data kit and read back: the step encodings with
// their padding, routine selection with backpack counts, rewinding, the progress kept
// in a placement record, the extra data's defaults, the damaged files, and the story
// flags the writer refuses.
#include "game/npc/NpcScript.h"
#include "engine/Core/Exception.h"
#include "tests/support/ErrorText.h"
#include "tools/datakit/NpcScriptWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <set>
#include <string>

namespace
{

using datakit::NpcScriptFile;
using datakit::NpcScriptRoutine;
using datakit::NpcScriptStep;

// The game state as a table.
class TableConditions : public NpcConditions
{
  public:
    bool storyFlag(uint8_t id) const override { return flags.count(id) != 0; }
    bool hasTreasure(uint8_t id) const override { return treasures.count(id) != 0; }
    bool hasScriptEvent(uint8_t id) const override { return events.count(id) != 0; }
    int32_t backpackItem(int slot) const override { return items[size_t(slot)]; }
    int32_t backpackCount(int slot) const override { return counts[size_t(slot)]; }
    uint32_t magicCount() const override { return magic; }

    std::set<uint8_t> flags;
    std::set<uint8_t> treasures;
    std::set<uint8_t> events;
    std::array<int32_t, 12> items{};
    std::array<int32_t, 12> counts{};
    uint32_t magic = 0;
};

NpcScriptStep step(uint8_t id, uint8_t param = 0, int16_t a = 0, int16_t b = 0, std::string text = {})
{
    NpcScriptStep s;
    s.id = id;
    s.param = param;
    s.a = a;
    s.b = b;
    s.text = std::move(text);
    return s;
}

NpcScriptRoutine routineOf(std::vector<uint8_t> ids, bool loops = false)
{
    NpcScriptRoutine r;
    r.loops = loops;
    for (const uint8_t id : ids)
        r.steps.push_back(step(id));
    return r;
}

struct Read
{
    std::vector<std::unique_ptr<NPC_Routine>> routines;
    NPC_Routine* first() const { return routines.empty() ? nullptr : routines.front().get(); }
};

Read readBack(const NpcScriptFile& file)
{
    const datakit::Bytes bytes = datakit::writeNpcScript(file);
    return {NpcScript::readRoutines(bytes.data(), bytes.size(), "7.kxnb")};
}

std::vector<uint8_t> idsOf(const NPC_Routine& routine)
{
    std::vector<uint8_t> ids;
    for (const NPC_Step* s = routine.getFirstStep(); s; s = s->next)
        ids.push_back(s->id);
    return ids;
}

} // namespace

// Each encoding's size in the file and the fields read back; the variable ones pad to
// the next multiple of 4 counted from the file's start.
TEST(NpcScriptTest, EachEncodingTakesItsBytesAndReadsBack)
{
    struct Case
    {
        NpcScriptStep step;
        size_t size; // bytes of the step in the file, padding included
    };
    NpcScriptStep full = step(15, 9, -3, 700, "abc");
    full.param2 = 4;
    full.word4 = 200;
    NpcScriptStep block = step(54, 1, 250, 7);
    block.param2 = 2;
    block.word4 = 3;
    NpcScriptStep word = step(5, 0, 0, 0, "hello_there");
    word.word6 = 0xBEEF;
    const std::vector<Case> cases = {
        {step(20, 3, -16, 32), 8},
        {block, 12},
        {word, 16},                    // 2 + 12 + 2
        {step(24, 6, 0, 0, ""), 8},    // 2 + 1 + 2, padded
        {step(43, 2, 5, -5, "x"), 12}, // 2 + 2 + 6, padded
        {full, 16},                    // 2 + 4 + 10
    };
    for (const Case& c : cases)
    {
        NpcScriptFile file;
        NpcScriptRoutine routine;
        routine.steps = {c.step, step(1, 77)};
        file.routines = {routine};
        const datakit::Bytes bytes = datakit::writeNpcScript(file);
        // Header 4, routine head 4 (aligned), the step, then the plain step of 8.
        Read read{NpcScript::readRoutines(bytes.data(), bytes.size(), "7.kxnb")};
        ASSERT_EQ(read.routines.size(), 1u);
        const NPC_Step* s = read.routines[0]->getFirstStep();
        ASSERT_NE(s, nullptr);
        SCOPED_TRACE(int(c.step.id));
        EXPECT_EQ(s->id, c.step.id);
        EXPECT_EQ(s->index, 0);
        // The step after it lies where the size says, so its parameter reads right.
        ASSERT_NE(s->next, nullptr);
        EXPECT_EQ(s->next->param, 77);
        EXPECT_EQ(s->next->index, 1);
        EXPECT_EQ(bytes[8 + c.size], 1) << "the next step's id sits at 8 + " << c.size;
        switch (datakit::npcStepEncoding(c.step.id))
        {
        case datakit::NpcStepEncoding::Plain:
            EXPECT_EQ(s->getText(), nullptr);
            EXPECT_EQ(s->param, 3);
            EXPECT_EQ(s->a, -16);
            EXPECT_EQ(s->b, 32);
            break;
        case datakit::NpcStepEncoding::ByteBlock:
            EXPECT_EQ(s->param2, 2);
            EXPECT_EQ(s->param, 1);
            EXPECT_EQ(s->word4, 3);
            EXPECT_EQ(s->a, 250); // zero-extended
            EXPECT_EQ(s->b, 7);
            break;
        case datakit::NpcStepEncoding::TextWord:
            EXPECT_STREQ(s->getText(), "hello_there");
            EXPECT_EQ(s->word6, 0xBEEF);
            break;
        case datakit::NpcStepEncoding::TextParam:
            EXPECT_STREQ(s->getText(), "");
            EXPECT_EQ(s->param, 6);
            break;
        case datakit::NpcStepEncoding::TextParamPair:
            EXPECT_STREQ(s->getText(), "x");
            EXPECT_EQ(s->param, 2);
            EXPECT_EQ(s->a, 5);
            EXPECT_EQ(s->b, -5);
            break;
        case datakit::NpcStepEncoding::TextFull:
            EXPECT_STREQ(s->getText(), "abc");
            EXPECT_EQ(s->param, 9);
            EXPECT_EQ(s->a, -3);
            EXPECT_EQ(s->b, 700);
            EXPECT_EQ(s->param2, 4);
            EXPECT_EQ(s->word4, 200);
            break;
        }
    }
}

// Padding counts from the file's start: a routine head of two triggers ends unaligned,
// and a step 15 "abc" behind an odd text still ends on a multiple of 4.
TEST(NpcScriptTest, RoutinesReadInOrderWithTheirHeads)
{
    NpcScriptFile file;
    NpcScriptRoutine first = routineOf({5, 1, 5, 2});
    first.triggers = {{0, 12}, {3, 7}};
    first.startAnimState = 8;
    NpcScriptRoutine second;
    second.loops = true;
    second.steps = {step(67, 0, 0, 0, "odd_"), step(15, 1, 2, 3, "abc"), step(2)};
    file.routines = {first, second, routineOf({})};
    const Read read = readBack(file);
    ASSERT_EQ(read.routines.size(), 3u);
    const NPC_Routine& r0 = *read.routines[0];
    EXPECT_EQ(r0.index, 0);
    EXPECT_EQ(r0.triggerCount, 2);
    EXPECT_EQ(r0.triggerTypes, (std::vector<uint8_t>{0, 3}));
    EXPECT_EQ(r0.triggerParams, (std::vector<uint8_t>{12, 7}));
    EXPECT_NE(r0.getSlotMarks(), nullptr); // a type-3 trigger makes the marks
    EXPECT_FALSE(r0.loops);
    EXPECT_EQ(r0.startAnimState, 8);
    EXPECT_EQ(r0.currentStep, r0.getFirstStep());
    EXPECT_EQ(idsOf(r0), (std::vector<uint8_t>{5, 1, 5, 2}));
    const NPC_Routine& r1 = *read.routines[1];
    EXPECT_TRUE(r1.loops);
    EXPECT_EQ(r1.startAnimState, -1);
    EXPECT_EQ(r1.getSlotMarks(), nullptr);
    EXPECT_EQ(idsOf(r1), (std::vector<uint8_t>{67, 15, 2}));
    EXPECT_STREQ(r1.getFirstStep()->next->getText(), "abc");
    EXPECT_EQ(r1.getLastStep()->id, 2);
    EXPECT_EQ(read.routines[2]->getFirstStep(), nullptr);
    EXPECT_EQ(read.routines[2]->currentStep, nullptr);
    EXPECT_EQ(r0.next, &r1);
    EXPECT_EQ(r1.previous, &r0);
    EXPECT_EQ(read.routines[2]->previous, &r1);
}

TEST(NpcScriptTest, RewindMakesTheLastConversationStepCurrentElseTheFirst)
{
    NpcScriptFile file;
    file.routines = {routineOf({5, 1, 5, 2}), routineOf({3, 1, 2})};
    Read read = readBack(file);
    NPC_Routine& talks = *read.routines[0];
    talks.currentStep = talks.getLastStep();
    talks.rewind();
    ASSERT_NE(talks.currentStep, nullptr);
    EXPECT_EQ(talks.currentStep->index, 2);
    NPC_Routine& plain = *read.routines[1];
    plain.currentStep = nullptr;
    plain.rewind();
    EXPECT_EQ(plain.currentStep, plain.getFirstStep());
}

// Two type-3 triggers for one item need a slot holding two; two slots of one each do
// not qualify, and the chosen slot is marked.
TEST(NpcScriptTest, SelectionTakesTheFirstRoutineWhoseTriggersHold)
{
    NpcScriptFile file;
    NpcScriptRoutine twoOfItem7 = routineOf({1});
    twoOfItem7.triggers = {{3, 7}, {3, 7}};
    NpcScriptRoutine flagAndMagic = routineOf({1});
    flagAndMagic.triggers = {{0, 40}, {4, 3}, {2, 0}, {9, 0}};
    NpcScriptRoutine treasure = routineOf({1});
    treasure.triggers = {{1, 5}};
    file.routines = {twoOfItem7, flagAndMagic, treasure, routineOf({1})};
    Read read = readBack(file);
    TableConditions game;
    const auto selected = [&] { return NpcScript::select(read.first(), game)->index; };

    EXPECT_EQ(selected(), 3); // nothing held: the routine without triggers
    game.treasures = {5};
    EXPECT_EQ(selected(), 2);
    game.flags = {40};
    game.magic = 2;
    EXPECT_EQ(selected(), 2); // magic 2 is short of 3
    game.magic = 3;
    EXPECT_EQ(selected(), 1);
    game.items[1] = 7, game.counts[1] = 1;
    game.items[4] = 7, game.counts[4] = 1;
    EXPECT_EQ(selected(), 1);
    game.counts[4] = 2;
    EXPECT_EQ(selected(), 0);
    // The first trigger needs two and takes slot 4; the second needs one and takes the
    // first slot holding one.
    const uint8_t* marks = read.routines[0]->getSlotMarks();
    for (int slot = 0; slot < 12; ++slot)
        EXPECT_EQ(marks[slot], slot == 1 || slot == 4 ? 1 : 0) << slot;
    // With the triggers failing the next time, the marks are cleared again.
    game.counts[4] = 1;
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(read.routines[0]->getSlotMarks()[4], 0);

    TableConditions nothing;
    NpcScriptFile none;
    none.routines = {treasure};
    Read noneRead = readBack(none);
    EXPECT_EQ(NpcScript::select(noneRead.first(), nothing), nullptr);
}

// A routine is past when each trigger counts: type 1 tests the script events here,
// type 2 counts for the routines selection does not return, types 3 and 5 never.
TEST(NpcScriptTest, PastRoutinesCountTheirTriggersUnderTheReplayRules)
{
    NpcScriptFile file;
    NpcScriptRoutine byEvent = routineOf({1});
    byEvent.triggers = {{1, 9}, {0, 2}};
    NpcScriptRoutine always = routineOf({1});
    always.triggers = {{2, 0}};
    NpcScriptRoutine backpack = routineOf({1});
    backpack.triggers = {{3, 1}};
    file.routines = {byEvent, always, backpack, routineOf({1})};
    Read read = readBack(file);
    TableConditions game;
    game.treasures = {9};
    game.flags = {2};
    game.items[0] = 1, game.counts[0] = 5;
    EXPECT_FALSE(NpcScript::isPast(*read.routines[0], nullptr, game)); // a treasure is no event
    game.events = {9};
    EXPECT_TRUE(NpcScript::isPast(*read.routines[0], nullptr, game));
    EXPECT_FALSE(NpcScript::isPast(*read.routines[1], read.routines[1].get(), game));
    EXPECT_TRUE(NpcScript::isPast(*read.routines[1], read.routines[0].get(), game));
    EXPECT_FALSE(NpcScript::isPast(*read.routines[2], nullptr, game));
    EXPECT_TRUE(NpcScript::isPast(*read.routines[3], nullptr, game)); // no triggers
}

// p2 and p3 put the saved routine at its saved step while its triggers hold, and are
// cleared when they fail; p4 rewinds the done routines, counting non-looping ones.
TEST(NpcScriptTest, ProgressIsRestoredFromThePlacementRecord)
{
    NpcScriptFile file;
    NpcScriptRoutine gated = routineOf({1, 2, 3, 4, 5, 6}, true);
    gated.triggers = {{0, 30}};
    file.routines = {routineOf({5, 1}), routineOf({1, 5, 2}, true), routineOf({3, 5, 4}), gated,
                     routineOf({5, 9})};
    for (const bool flagSet : {true, false})
    {
        SCOPED_TRACE(flagSet);
        Read read = readBack(file);
        TableConditions game;
        if (flagSet) game.flags = {30};
        uint16_t p2 = 3;
        uint16_t p3 = 3;
        uint16_t p4 = 0x0005;
        NPC_Routine* saved = NpcScript::restoreProgress(read.first(), {p2, p3, p4}, game);
        if (flagSet)
        {
            ASSERT_EQ(saved, read.routines[3].get());
            EXPECT_EQ(saved->currentStep->index, 3); // the fourth step
            EXPECT_EQ(p2, 3);
            EXPECT_EQ(p3, 3);
        }
        else
        {
            EXPECT_EQ(saved, nullptr);
            EXPECT_EQ(p2, 0);
            EXPECT_EQ(p3, 0);
            EXPECT_EQ(read.routines[3]->currentStep->index, 0);
        }
        // Bits 0 and 2: the first and third non-looping routines (0 and 4), rewound to
        // their conversation step, which is their first.
        EXPECT_EQ(read.routines[0]->currentStep->index, 0);
        EXPECT_EQ(read.routines[1]->currentStep->index, 0);
        EXPECT_EQ(read.routines[2]->currentStep->index, 0);
        EXPECT_EQ(read.routines[4]->currentStep->index, 0);
    }
    // The rewind is visible on a routine whose last conversation step is not its first.
    NpcScriptFile talks;
    talks.routines = {routineOf({1, 5, 2}, true), routineOf({1, 5, 2}), routineOf({1}), routineOf({1, 5, 2})};
    Read read = readBack(talks);
    TableConditions game;
    uint16_t p2 = 0;
    uint16_t p3 = 0;
    uint16_t p4 = 0x0005;
    EXPECT_EQ(NpcScript::restoreProgress(read.first(), {p2, p3, p4}, game), nullptr);
    EXPECT_EQ(read.routines[0]->currentStep->index, 0); // looping: not counted
    EXPECT_EQ(read.routines[1]->currentStep->index, 1); // bit 0
    EXPECT_EQ(read.routines[2]->currentStep->index, 0); // bit 1 clear
    EXPECT_EQ(read.routines[3]->currentStep->index, 1); // bit 2
}

// A script of more than 256 routines: each keeps its own index, and progress saved in
// routine 299 comes back into routine 299, not into routine 43.
TEST(NpcScriptTest, ARoutineIndexIsAsWideAsTheRoutineCount)
{
    NpcScriptFile file;
    NpcScriptRoutine held = routineOf({1, 2, 3});
    held.triggers = {{0, 1}};
    file.routines.assign(300, held);
    Read read = readBack(file);
    ASSERT_EQ(read.routines.size(), 300u);
    EXPECT_EQ(read.routines[43]->index, 43);
    EXPECT_EQ(read.routines[299]->index, 299);
    TableConditions game;
    game.flags = {1};
    uint16_t p2 = 299;
    uint16_t p3 = 2;
    uint16_t p4 = 0;
    EXPECT_EQ(NpcScript::restoreProgress(read.first(), {p2, p3, p4}, game), read.routines[299].get());
    EXPECT_EQ(read.routines[299]->currentStep->index, 2);
    EXPECT_EQ(read.routines[43]->currentStep->index, 0);
}

// The routines played already, in file order and without the selected one, found with
// one selection: the game is asked about each trigger a bounded number of times, not
// once per routine for every routine.
TEST(NpcScriptTest, PastRoutinesAreFoundInOnePass)
{
    NpcScriptFile file;
    NpcScriptRoutine byEvent = routineOf({1});
    byEvent.triggers = {{1, 9}};
    NpcScriptRoutine always = routineOf({1});
    always.triggers = {{2, 0}};
    NpcScriptRoutine flagged = routineOf({1});
    flagged.triggers = {{0, 2}, {2, 0}};
    NpcScriptRoutine unflagged = routineOf({1});
    unflagged.triggers = {{0, 3}};
    file.routines = {byEvent, always, flagged, unflagged};
    Read read = readBack(file);
    TableConditions game;
    game.events = {9};
    game.flags = {2};
    EXPECT_EQ(NpcScript::pastRoutines(read.first(), game),
              (std::vector<NPC_Routine*>{read.routines[0].get(), read.routines[2].get()}));

    class CountingConditions : public TableConditions
    {
      public:
        bool storyFlag(uint8_t id) const override
        {
            ++asked;
            return TableConditions::storyFlag(id);
        }
        mutable size_t asked = 0;
    };
    NpcScriptFile many;
    many.routines.assign(2000, unflagged);
    Read manyRead = readBack(many);
    CountingConditions counting;
    EXPECT_TRUE(NpcScript::pastRoutines(manyRead.first(), counting).empty());
    EXPECT_EQ(counting.asked, 2 * many.routines.size()) << "one selection and one replay test per routine";
}

// The steps that count frames end: a negative shake length shakes for none, and a
// plane fade with a step of 0 ends at its limit at once.
TEST(NpcScriptTest, FrameCountingStepsEnd)
{
    for (const auto& [length, frames] : {std::pair{40, 40}, {0, 0}, {-5, 0}, {-32768, 0}})
    {
        NPC_Step shake;
        shake.id = 18;
        shake.a = int16_t(length);
        EXPECT_EQ(NpcScript::shakeFrames(shake), frames) << length;
    }
    struct Fade
    {
        bool up;
        int32_t start;
        uint8_t limit;
        uint8_t step;
        int frames; // calls until the fade is over, the last one included
        int32_t end;
    };
    const Fade fades[] = {
        {true, 0, 200, 30, 7, 200},  {true, 0, 200, 0, 1, 200},    {true, 220, 200, 0, 1, 220},
        {false, 255, 10, 100, 3, 10}, {false, 255, 10, 0, 1, 10}, {false, 5, 10, 0, 1, 5},
        {false, 3, 0, 1, 3, 0},
    };
    for (const Fade& f : fades)
    {
        SCOPED_TRACE(testing::Message() << (f.up ? "up" : "down") << " from " << f.start << " to " << int(f.limit)
                                        << " by " << int(f.step));
        int32_t value = f.start;
        int calls = 1;
        while (!NpcScript::fadeFrame(value, f.limit, f.step, f.up) && calls < 300)
            ++calls;
        EXPECT_EQ(calls, f.frames);
        EXPECT_EQ(value, f.end);
    }
}

TEST(NpcScriptTest, MarkingARoutineDoneSetsItsBitAmongTheNonLoopingOnes)
{
    NpcScriptFile file;
    for (int i = 0; i < 20; ++i)
        file.routines.push_back(routineOf({1}, i == 0));
    Read read = readBack(file);
    uint16_t done = 0;
    NpcScript::markDone(read.first(), read.routines[2].get(), done);
    EXPECT_EQ(done, 0x0002);
    NpcScript::markDone(read.first(), read.routines[0].get(), done); // looping: no bit
    EXPECT_EQ(done, 0x0002);
    NpcScript::markDone(read.first(), read.routines[16].get(), done);
    EXPECT_EQ(done, 0x8002);
    NpcScript::markDone(read.first(), read.routines[17].get(), done); // past the 16 bits
    EXPECT_EQ(done, 0x8002);
}

TEST(NpcScriptTest, ExtraDataKeepsItsValuesAndTheCustomTable)
{
    NpcScriptFile file;
    file.routines = {routineOf({5, 1})};
    file.extra.animFile = "Folk.anim";
    file.extra.promptY = 40;
    file.extra.showPrompt = 1;
    file.extra.anims = {{"Wave", 255, 4}, {"Bow", 2, 1}, {"Odd", 1, 9}, {"Still", 1, 0}};
    datakit::Bytes bytes = datakit::writeNpcScript(file);
    const NpcExtraData extra = NpcScript::readExtraData(bytes.data(), bytes.size(), "240.kxnb");
    EXPECT_EQ(extra.animFile, "Folk.anim");
    // Zeros are stored as zeros: the NPC keeps its defaults for them.
    EXPECT_EQ(extra.talkHalfWidth, 0);
    EXPECT_EQ(extra.talkHalfHeight, 0);
    EXPECT_EQ(extra.promptX, 0);
    EXPECT_EQ(extra.promptY, 40);
    EXPECT_FALSE(extra.facesHeroine);
    EXPECT_TRUE(extra.showPrompt);
    EXPECT_FALSE(extra.heroineStays);
    ASSERT_EQ(extra.customAnims.size(), 4u);
    EXPECT_EQ(extra.customAnims[0].clip, "Wave");
    EXPECT_EQ(extra.customAnims[0].value, 255);
    EXPECT_FLOAT_EQ(extra.customAnims[0].speed, 0.25f);
    EXPECT_EQ(extra.customAnims[1].clip, "Bow");
    EXPECT_FLOAT_EQ(extra.customAnims[1].speed, 1.0f);
    EXPECT_FLOAT_EQ(extra.customAnims[2].speed, 0.15f);
    EXPECT_FLOAT_EQ(extra.customAnims[3].speed, 0.15f);
}

// Every damaged file raises naming it: cut short at each place, an offset past the
// end, texts and clip names over their lengths or without an end, a count too large.
TEST(NpcScriptTest, DamagedFilesRaiseNamingTheFile)
{
    NpcScriptFile file;
    NpcScriptRoutine routine;
    routine.triggers = {{0, 1}, {3, 2}};
    routine.steps = {step(15, 1, 2, 3, "abc"), step(54, 1), step(1, 2), step(5, 0, 0, 0, "talk")};
    file.routines = {routine, routineOf({1})};
    file.extra.animFile = "Folk.anim";
    file.extra.anims = {{"Wave", 255, 4}, {"Bow", 2, 1}};
    const datakit::Bytes good = datakit::writeNpcScript(file);
    const size_t extraAt = size_t(good[2] | good[3] << 8);
    const auto raises = [](const datakit::Bytes& bytes, bool extra)
    {
        try
        {
            if (extra)
                NpcScript::readExtraData(bytes.data(), bytes.size(), "66.kxnb");
            else
                NpcScript::readRoutines(bytes.data(), bytes.size(), "66.kxnb");
        }
        catch (const Zentrel::Exception& e)
        {
            return std::string(e.what()).find("66.kxnb") != std::string::npos;
        }
        return false;
    };
    // Every cut of the routines and of the extra data.
    for (size_t cut = 0; cut < extraAt; ++cut)
        EXPECT_TRUE(raises(datakit::Bytes(good.begin(), good.begin() + long(cut)), false)) << cut;
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_TRUE(raises(datakit::Bytes(good.begin(), good.begin() + long(cut)), true)) << cut;
    EXPECT_NO_THROW(NpcScript::readRoutines(good.data(), extraAt, "66.kxnb"));

    datakit::Bytes bad = good;
    bad[2] = uint8_t(good.size()), bad[3] = uint8_t(good.size() >> 8); // E at the end
    EXPECT_TRUE(raises(bad, true));
    bad = good;
    bad[0] = 0xFF, bad[1] = 0xFF; // routines past the end of the routines and the extra data
    EXPECT_TRUE(raises(bad, false));

    // A step text of 32 characters, or one running into the end.
    NpcScriptFile longText = file;
    datakit::Bytes longBytes = datakit::writeNpcScript(longText);
    const std::string abc = "abc";
    const auto textAt =
        size_t(std::search(longBytes.begin(), longBytes.end(), abc.begin(), abc.end()) - longBytes.begin());
    longBytes.insert(longBytes.begin() + long(textAt), 29, 'z'); // "zz...abc": 32 characters
    EXPECT_TRUE(raises(longBytes, false));
    datakit::Bytes unended = datakit::Bytes(good.begin(), good.begin() + long(textAt) + 2);
    EXPECT_TRUE(raises(unended, false));

    // A clip name of 16 characters; a count past the end.
    const std::string wave = "Wave";
    const auto clipAt =
        size_t(std::search(good.begin(), good.end(), wave.begin(), wave.end()) - good.begin());
    datakit::Bytes longClip = good;
    longClip.insert(longClip.begin() + long(clipAt), 12, 'q'); // 16 characters
    EXPECT_TRUE(raises(longClip, true));
    datakit::Bytes counted = good;
    const size_t countAt = clipAt - 4;
    counted[countAt] = 0xFF, counted[countAt + 1] = 0xFF;
    EXPECT_TRUE(raises(counted, true));

    // The writer refuses what the format cannot hold.
    NpcScriptFile tooLong = file;
    tooLong.routines[0].steps[0].text = std::string(32, 'a');
    EXPECT_THROW(datakit::writeNpcScript(tooLong), Zentrel::Exception);
    NpcScriptFile longName = file;
    longName.extra.anims[0].clip = std::string(16, 'a');
    EXPECT_THROW(datakit::writeNpcScript(longName), Zentrel::Exception);
}

// A save slot stores story flags 0 to 159: the writer refuses a script that tests, sets
// or leaves behind a later one, naming it; the same values in other fields pass.
TEST(NpcScriptTest, TheWriterRefusesStoryFlagsASaveSlotCannotStore)
{
    constexpr uint8_t kFlagTrigger = 0;
    constexpr uint8_t kTreasureTrigger = 1;
    constexpr uint8_t kSetFlag = 0;
    constexpr uint8_t kGiveTreasure = 1;
    constexpr uint8_t kFlagOnRemoval = 78;
    const auto withTrigger = [](uint8_t type, uint8_t param) {
        NpcScriptFile file;
        file.routines.push_back(routineOf({5}));
        file.routines[0].triggers.push_back({type, param});
        return file;
    };
    const auto withStep = [](uint8_t id, uint8_t param) {
        NpcScriptFile file;
        file.routines.push_back(routineOf({}));
        file.routines[0].steps.push_back(step(id, param));
        return file;
    };
    struct Case
    {
        uint8_t flag;
        bool stored;
    };
    // The last, 255, is the largest the byte holds.
    for (const Case& c : {Case{0, true}, Case{159, true}, Case{160, false}, Case{200, false},
                          Case{std::numeric_limits<uint8_t>::max(), false}})
    {
        SCOPED_TRACE(int(c.flag));
        for (const NpcScriptFile& file : {withTrigger(kFlagTrigger, c.flag), withStep(kSetFlag, c.flag),
                                          withStep(kFlagOnRemoval, c.flag)})
        {
            if (c.stored)
            {
                EXPECT_NO_THROW(datakit::writeNpcScript(file));
                continue;
            }
            EXPECT_THAT(zentrel_test::errorOf([&] { datakit::writeNpcScript(file); }),
                        testing::HasSubstr("story flag " + std::to_string(c.flag)));
        }
        EXPECT_NO_THROW(datakit::writeNpcScript(withTrigger(kTreasureTrigger, c.flag))) << "a treasure";
        EXPECT_NO_THROW(datakit::writeNpcScript(withStep(kGiveTreasure, c.flag))) << "a treasure";
    }
}
