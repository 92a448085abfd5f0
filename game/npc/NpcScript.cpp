/*
 * Parses a script's bytes into linked routines and steps, and its extra-data block into
 * NpcExtraData, failing through the byte reader on short data, overlong text or bad padding. At
 * run time, select picks the first routine whose triggers hold, and pastRoutines lists other
 * routines whose triggers count as met. restoreProgress and markDone map a saved routine, step and
 * 16-bit done mask onto the routine chain.
 */
#include "game/npc/NpcScript.h"

#include "engine/Core/ByteReader.h"

#include <algorithm>
#include <cstring>

namespace
{

// Text fields hold up to 31 characters plus a terminator; clip names hold up to 15.
constexpr size_t kLongestText = 31;
constexpr size_t kLongestClip = 15;
constexpr int kDoneBits = 16;

enum class Encoding
{
    Plain,
    ByteBlock,
    TextWord,
    TextParam,
    TextParamPair,
    TextFull,
};

// The step id decides which fields follow it; ids not listed use the Plain layout.
Encoding encodingOf(uint8_t id)
{
    switch (id)
    {
    case 54:
    case 88:
    case 94:
        return Encoding::ByteBlock;
    case 5:
    case 6:
    case 47:
        return Encoding::TextWord;
    case 24:
    case 38:
    case 65:
        return Encoding::TextParam;
    case 43:
        return Encoding::TextParamPair;
    case 15:
    case 67:
    case 68:
    case 86:
        return Encoding::TextFull;
    default:
        return Encoding::Plain;
    }
}

// Reads through the bytes of one script, every read checked.
class Cursor
{
  public:
    Cursor(const uint8_t* data, size_t size, const std::string& name)
        : m_reader(data, size, "NPC script", name)
    {
    }

    size_t pos = 0;

    uint8_t u8(const char* what) { return m_reader.u8(pos++, what); }
    uint16_t u16(const char* what)
    {
        const uint16_t v = m_reader.u16(pos, what);
        pos += 2;
        return v;
    }
    int16_t i16(const char* what) { return static_cast<int16_t>(u16(what)); }
    void skip(size_t n, const char* what)
    {
        m_reader.require(pos, n, what);
        pos += n;
    }
    // To the next multiple of 4 from the file's start, which must not pass the end.
    void align(const char* what)
    {
        // Rounds up: pos 5 becomes 8 and pos 8 stays 8. The check lets the position land exactly
        // at the end but not past it.
        const size_t aligned = (pos + 3) & ~size_t{3};
        if (aligned > m_reader.size()) m_reader.fail(std::string(what) + ": padding past the end");
        pos = aligned;
    }
    // A NUL-terminated text of at most longest characters; the position moves past
    // its terminator.
    std::string text(size_t longest, const char* what)
    {
        m_reader.require(pos, 1, what);
        const size_t left = m_reader.size() - pos;
        // The terminator must lie within longest+1 bytes. With longest 31 and 100 bytes left, the
        // search covers 32 bytes, so 31 characters pass and 32 fail as too long.
        const size_t window = std::min(left, longest + 1);
        const auto* start = m_reader.data() + pos;
        const void* zero = std::memchr(start, 0, window);
        if (!zero)
        {
            if (window == longest + 1)
                m_reader.fail(std::string(what) + " longer than " + std::to_string(longest) + " characters");
            m_reader.fail(std::string(what) + " without terminator");
        }
        const size_t length = size_t(static_cast<const uint8_t*>(zero) - start);
        std::string value(reinterpret_cast<const char*>(start), length);
        pos += length + 1;
        return value;
    }
    size_t size() const { return m_reader.size(); }
    [[noreturn]] void fail(const std::string& what) const { m_reader.fail(what); }

  private:
    Zentrel::ByteReader m_reader;
};

void readStep(Cursor& in, NPC_Step& step)
{
    step.id = in.u8("step id");
    // Each single-byte field in the file is followed by a pad byte, here and below.
    in.skip(1, "step");
    const auto textOf = [&]()
    {
        const std::string value = in.text(kLongestText, "step text");
        step.setText(value.data(), value.size());
    };
    const auto paramAndPair = [&]()
    {
        step.param = in.u8("step parameter");
        in.skip(1, "step");
        step.a = in.i16("step value a");
        step.b = in.i16("step value b");
    };
    switch (encodingOf(step.id))
    {
    // A Plain step is 8 bytes and a ByteBlock step is 12, both multiples of 4, so these two return
    // before the final align. The text layouts vary in length and fall through to it.
    case Encoding::Plain:
        paramAndPair();
        return;
    // Five byte/pad pairs fill param2, param, word4, a and b in that order; a and b get the bytes
    // unsigned, 0 to 255.
    case Encoding::ByteBlock:
    {
        uint8_t bytes[5];
        for (uint8_t& byte : bytes)
        {
            byte = in.u8("step byte");
            in.skip(1, "step");
        }
        step.param2 = bytes[0];
        step.param = bytes[1];
        step.word4 = bytes[2];
        step.a = bytes[3];
        step.b = bytes[4];
        return;
    }
    case Encoding::TextWord:
        textOf();
        step.word6 = in.u16("step word");
        break;
    case Encoding::TextParam:
        textOf();
        step.param = in.u8("step parameter");
        in.skip(1, "step");
        break;
    case Encoding::TextParamPair:
        textOf();
        paramAndPair();
        break;
    case Encoding::TextFull:
        textOf();
        paramAndPair();
        step.param2 = in.u8("step parameter 2");
        in.skip(1, "step");
        step.word4 = in.u8("step word 4");
        in.skip(1, "step");
        break;
    }
    in.align("step");
}

} // namespace

namespace NpcScript
{

std::vector<std::unique_ptr<NPC_Routine>> readRoutines(const uint8_t* data, size_t size,
                                                       const std::string& name)
{
    Cursor in(data, size, name);
    // The header is two 16-bit words: the routine count, then a word this reader ignores and
    // readExtraData takes as the extra-data offset.
    const uint16_t count = in.u16("header");
    in.u16("header");
    std::vector<std::unique_ptr<NPC_Routine>> routines;
    for (uint32_t r = 0; r < count; ++r)
    {
        auto routine = std::make_unique<NPC_Routine>();
        routine->index = static_cast<uint16_t>(r);
        const uint8_t triggers = in.u8("routine");
        // Skipping and then stepping back checks that every trigger pair is present before the
        // vectors are sized from the count.
        in.skip(2 * size_t{triggers}, "trigger list");
        in.pos -= 2 * size_t{triggers};
        routine->triggerCount = triggers;
        routine->triggerTypes.resize(triggers);
        routine->triggerParams.resize(triggers);
        for (uint8_t t = 0; t < triggers; ++t)
        {
            routine->triggerTypes[t] = in.u8("trigger");
            routine->triggerParams[t] = in.u8("trigger");
            // A type-3 trigger gives the routine slot marks for triggersHold to fill.
            if (routine->triggerTypes[t] == 3) routine->ensureSlotMarks();
        }
        routine->loops = in.u8("routine") != 0;
        routine->startAnimState = static_cast<int8_t>(in.u8("routine"));
        const uint8_t steps = in.u8("routine");
        in.align("routine");
        for (uint8_t s = 0; s < steps; ++s)
        {
            auto step = std::make_unique<NPC_Step>();
            step->index = s;
            readStep(in, *step);
            routine->addStep(step.release());
        }
        // The routines are chained in file order for select and the done-bit walks, while the
        // vector owns them.
        if (!routines.empty())
        {
            routines.back()->next = routine.get();
            routine->previous = routines.back().get();
        }
        routines.push_back(std::move(routine));
    }
    return routines;
}

float speedOfCode(uint8_t code)
{
    // Codes 1 to 8 give 1/code, so 4 gives 0.25; 0 and anything above 8 give 0.15.
    return code >= 1 && code <= 8 ? 1.0f / float(code) : 0.15f;
}

NpcExtraData readExtraData(const uint8_t* data, size_t size, const std::string& name)
{
    Cursor in(data, size, name);
    in.u16("header");
    const uint16_t offset = in.u16("header");
    // The offset must fall inside the data; each read after it is checked on its own.
    if (offset >= size)
        in.fail("extra data at " + std::to_string(offset) + " past the end of its " + std::to_string(size) +
                " bytes");
    in.pos = offset;
    NpcExtraData extra;
    extra.animFile = in.text(kLongestText, "anim file name");
    in.align("extra data");
    extra.talkHalfWidth = in.i16("extra data");
    extra.talkHalfHeight = in.i16("extra data");
    extra.promptX = in.i16("extra data");
    extra.promptY = in.i16("extra data");
    extra.facesHeroine = in.i16("extra data") != 0;
    extra.showPrompt = in.i16("extra data") != 0;
    extra.heroineStays = in.i16("extra data") != 0;
    const uint16_t count = in.u16("custom animation count");
    // Each entry takes at least four bytes.
    if (size_t{count} * 4 > size - in.pos) in.fail(std::to_string(count) + " custom animations past the end");
    extra.customAnims.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
    {
        NpcCustomAnim anim;
        anim.value = in.u8("custom animation");
        anim.speed = speedOfCode(in.u8("custom animation"));
        anim.clip = in.text(kLongestClip, "custom clip name");
        in.align("custom animation");
        extra.customAnims.push_back(std::move(anim));
    }
    return extra;
}

bool triggersHold(NPC_Routine& routine, const NpcConditions& conditions)
{
    // Only slots chosen in this call stay marked. A failure part way leaves the marks set earlier
    // in the call.
    routine.clearSlotMarks();
    uint8_t* marks = routine.getSlotMarks();
    for (uint8_t t = 0; t < routine.triggerCount; ++t)
    {
        const uint8_t param = routine.triggerParams[t];
        switch (routine.triggerTypes[t])
        {
        case 0:
            if (!conditions.storyFlag(param)) return false;
            break;
        case 1:
            if (!conditions.hasTreasure(param)) return false;
            break;
        case 3:
        {
            // Identical type-3 triggers each need one more unit of the item. With two triggers for
            // the same item, the first needs a count of 2 in one slot and the second needs 1.
            int32_t needed = 1;
            for (uint8_t later = uint8_t(t + 1); later < routine.triggerCount; ++later)
                if (routine.triggerTypes[later] == 3 && routine.triggerParams[later] == param) ++needed;
            bool found = false;
            for (int slot = 0; slot < NPC_Routine::kBackpackSlots && !found; ++slot)
                if (conditions.backpackItem(slot) == param && conditions.backpackCount(slot) >= needed)
                {
                    if (marks) marks[slot] = 1;
                    found = true;
                }
            if (!found) return false;
            break;
        }
        case 4:
            if (conditions.magicCount() < param) return false;
            break;
        default: // 2 and unknown types always hold
            break;
        }
    }
    return true;
}

// The first routine in chain order whose triggers hold wins; the result is null when none holds.
NPC_Routine* select(NPC_Routine* first, const NpcConditions& conditions)
{
    for (NPC_Routine* routine = first; routine; routine = routine->next)
        if (triggersHold(*routine, conditions)) return routine;
    return nullptr;
}

bool isPast(NPC_Routine& routine, const NPC_Routine* selected, const NpcConditions& conditions)
{
    routine.clearSlotMarks();
    // Every trigger that holds is counted, and the total is compared at the end. Type 3 and
    // unknown types never count, so a routine with such a trigger is never past, and one with no
    // triggers always is.
    uint32_t holding = 0;
    for (uint8_t t = 0; t < routine.triggerCount; ++t)
    {
        const uint8_t param = routine.triggerParams[t];
        switch (routine.triggerTypes[t])
        {
        case 0:
            holding += conditions.storyFlag(param) ? 1 : 0;
            break;
        case 1:
            holding += conditions.hasScriptEvent(param) ? 1 : 0;
            break;
        case 2:
            // A type-2 trigger counts as met for every routine except the one select chose.
            holding += &routine != selected ? 1 : 0;
            break;
        case 4:
            holding += conditions.magicCount() >= param ? 1 : 0;
            break;
        default:
            break;
        }
    }
    return holding == routine.triggerCount;
}

std::vector<NPC_Routine*> pastRoutines(NPC_Routine* first, const NpcConditions& conditions)
{
    const NPC_Routine* selected = select(first, conditions);
    std::vector<NPC_Routine*> past;
    for (NPC_Routine* routine = first; routine; routine = routine->next)
        if (routine != selected && isPast(*routine, selected, conditions)) past.push_back(routine);
    return past;
}

NPC_Routine* restoreProgress(NPC_Routine* first, NpcProgress progress, const NpcConditions& conditions)
{
    NPC_Routine* saved = nullptr;
    // A routine and step of 0 mean nothing was saved. Otherwise the routine is found by index and
    // kept only if its triggers still hold.
    if (progress.routine != 0 || progress.step != 0)
    {
        for (NPC_Routine* routine = first; routine && !saved; routine = routine->next)
            if (routine->index == progress.routine) saved = routine;
        if (saved && !triggersHold(*saved, conditions))
        {
            saved = nullptr;
            progress.routine = 0;
            progress.step = 0;
        }
        else if (saved)
        {
            for (NPC_Step* step = saved->getFirstStep(); step; step = step->next)
                if (step->index == progress.step)
                {
                    saved->currentStep = step;
                    break;
                }
        }
    }
    if (progress.done != 0)
    {
        int bit = 0;
        for (NPC_Routine* routine = first; routine && bit < kDoneBits; routine = routine->next)
        {
            if (routine->loops) continue;
            // Bit n belongs to the n-th non-looping routine in the chain; a set bit rewinds that
            // routine to its last conversation step, else its first.
            if (progress.done & (1u << bit)) routine->rewind();
            ++bit;
        }
    }
    return saved;
}

void markDone(NPC_Routine* first, const NPC_Routine* routine, uint16_t& done)
{
    // Looping routines take no bit, and at most 16 routines get one. With routines A (looping), B
    // and C, B gets bit 0 and C gets bit 1, so marking C sets done to done | 2.
    int bit = 0;
    for (NPC_Routine* r = first; r && bit < kDoneBits; r = r->next)
    {
        if (r->loops) continue;
        if (r == routine)
        {
            done = static_cast<uint16_t>(done | (1u << bit));
            return;
        }
        ++bit;
    }
}

int32_t shakeFrames(const NPC_Step& step)
{
    return std::max<int32_t>(step.a, 0);
}

bool fadeFrame(int32_t& value, uint8_t limit, uint8_t step, bool up)
{
    const int32_t end = limit;
    if (up ? value >= end : value <= end) return true;
    const int32_t next = up ? value + step : value - step;
    // A step that would reach or cross the limit snaps to it. Going up from 10 to 30 by 8 gives
    // 18, 26, then 30 and true; a zero step snaps at once.
    if (step != 0 && (up ? next < end : next > end && next > 0))
    {
        value = next;
        return false;
    }
    value = end;
    return true;
}

} // namespace NpcScript
