// NPC scripts (".kxnb"): the routines with their triggers and steps, and the extra
// data with the custom animation table, read as an NPC loads them; then selection and
// the progress rules run over what was read.
#include "tests/fuzz/FuzzTarget.h"

#include "game/npc/NpcScript.h"
#include "tools/datakit/NpcScriptWriter.h"

#include <stdexcept>

namespace
{

// Everything held, so that every trigger type is tested.
class EverythingHeld : public NpcConditions
{
  public:
    bool storyFlag(uint8_t id) const override { return id % 2 == 0; }
    bool hasTreasure(uint8_t) const override { return true; }
    bool hasScriptEvent(uint8_t) const override { return true; }
    int32_t backpackItem(int slot) const override { return slot; }
    int32_t backpackCount(int) const override { return 2; }
    uint32_t magicCount() const override { return 10; }
};

// The frame-counting steps end: a camera shake of step 18 lasts no negative number of
// frames, and a plane fade of steps 39 and 40 reaches its end from either end of the
// alpha range within 256 frames.
void checkFramesEnd(const NPC_Step& step)
{
    if (step.id == 18 && NpcScript::shakeFrames(step) < 0) throw std::logic_error("a shake of negative length");
    if (step.id != 39 && step.id != 40) return;
    const uint8_t limit = uint8_t(step.a & 0xFF);
    const uint8_t perFrame = uint8_t(step.b & 0xFF);
    for (const int32_t start : {0, 255})
    {
        int32_t value = start;
        int frames = 0;
        while (!NpcScript::fadeFrame(value, limit, perFrame, step.id == 39))
            if (++frames > 256) throw std::logic_error("a plane fade that never ends");
        if (frames > 0 && value != limit) throw std::logic_error("a plane fade that ends off its limit");
    }
}

} // namespace

ZENTREL_FUZZ_TARGET()
{
    auto routines = NpcScript::readRoutines(data, size, "fuzz.kxnb");
    const NpcExtraData extra = NpcScript::readExtraData(data, size, "fuzz.kxnb");
    (void)extra;
    if (routines.empty()) return;
    const EverythingHeld game;
    NPC_Routine* first = routines.front().get();
    // Progress in the last routine, whose index takes 16 bits in a long script.
    uint16_t p2 = routines.back()->index;
    uint16_t p3 = 2;
    uint16_t p4 = 0xFFFF;
    const NPC_Routine* saved = NpcScript::restoreProgress(first, {p2, p3, p4}, game);
    if (saved && saved != routines.back().get()) throw std::logic_error("progress restored into another routine");
    NPC_Routine* selected = NpcScript::select(first, game);
    NpcScript::pastRoutines(first, game);
    for (auto& routine : routines)
    {
        for (const NPC_Step* step = routine->getFirstStep(); step; step = step->next)
            checkFramesEnd(*step);
        routine->rewind();
    }
    NpcScript::markDone(first, selected, p4);
}

ZENTREL_FUZZ_SEEDS()
{
    datakit::NpcScriptFile file;
    datakit::NpcScriptRoutine talk;
    talk.triggers = {{0, 4}, {3, 7}, {3, 7}, {1, 2}, {4, 1}};
    talk.startAnimState = 7;
    datakit::NpcScriptStep conversation;
    conversation.id = 5;
    conversation.text = "hello";
    conversation.word6 = 3;
    datakit::NpcScriptStep full;
    full.id = 68;
    full.text = "NONE";
    full.param = 3;
    datakit::NpcScriptStep block;
    block.id = 94;
    block.param2 = 1;
    datakit::NpcScriptStep pair;
    pair.id = 43;
    pair.text = "x";
    datakit::NpcScriptStep plain;
    plain.id = 20;
    plain.a = -4;
    datakit::NpcScriptStep named;
    named.id = 65;
    named.text = "Sky";
    talk.steps = {conversation, full, block, pair, plain, named};
    datakit::NpcScriptRoutine idle;
    idle.loops = true;
    idle.steps = {plain};
    file.routines = {talk, idle};
    file.extra.animFile = "Folk.anim";
    file.extra.talkHalfWidth = 32;
    file.extra.anims = {{"Wave", 255, 4}, {"Bow", 2, 9}};
    const datakit::Bytes bytes = datakit::writeNpcScript(file);
    datakit::NpcScriptFile empty;
    const datakit::Bytes none = datakit::writeNpcScript(empty);
    return {zentrel_fuzz::Input(bytes.begin(), bytes.end()), zentrel_fuzz::Input(none.begin(), none.end())};
}
