/*
 * Encodes an NPC script to bytes in one forward pass. It writes a four-byte header whose second
 * word is patched once the routines' length is known, then each routine's triggers, flag bytes and
 * steps, then the extra data. appendStep picks each step's layout through npcStepEncoding, and
 * appendText writes bounded NUL-terminated strings. checkStoryFlag rejects flags at or past
 * kStoryFlagCount for flag triggers and the two flag-setting steps.
 */
#include "tools/datakit/NpcScriptWriter.h"

#include "engine/Core/Exception.h"
#include "tools/datakit/SaveWriter.h"

namespace datakit
{

namespace
{

// The padding counts from the buffer's start, so it matches file offsets because b always holds
// the file from byte 0.
void alignTo4(Bytes& b)
{
    while (b.size() % 4 != 0)
        b.push_back(0);
}

void appendText(Bytes& b, const std::string& text, size_t longest, const char* what)
{
    // A text holding a zero byte is refused too, since its terminator would not mark its real end.
    if (text.size() > longest || text.find('\0') != std::string::npos)
        Zentrel::throwException(std::string("NPC script: ") + what + " \"" + text + "\" is longer than " +
                                std::to_string(longest) + " characters");
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
}

void appendI16(Bytes& b, int16_t v)
{
    appendU16(b, static_cast<uint16_t>(v));
}

// Counts are single bytes: 255 passes, 256 raises.
uint8_t countByte(size_t n, const char* what)
{
    if (n > 255) Zentrel::throwException(std::string("NPC script: too many ") + what);
    return static_cast<uint8_t>(n);
}

// The trigger type that tests a story flag, and the steps that set one (at once, or
// when the NPC is removed): their param is the flag.
constexpr uint8_t kStoryFlagTrigger = 0;
constexpr uint8_t kSetStoryFlagStep = 0;
constexpr uint8_t kFlagOnRemovalStep = 78;

// A flag past those a save slot stores would never be kept.
void checkStoryFlag(uint8_t flag, const char* where, size_t routine)
{
    if (flag >= kStoryFlagCount)
        Zentrel::throwException(std::string("NPC script: story flag ") + std::to_string(flag) + " (" + where +
                                " of routine " + std::to_string(routine) + ") is past the last a save slot stores, " +
                                std::to_string(kStoryFlagCount - 1));
}

void appendStep(Bytes& b, const NpcScriptStep& step)
{
    // Every step starts with its id and a zero byte. Each 8-bit field is written as the byte plus
    // a zero pad, and a and b as 16-bit words.
    b.push_back(step.id);
    b.push_back(0);
    switch (npcStepEncoding(step.id))
    {
    case NpcStepEncoding::Plain:
        b.push_back(step.param);
        b.push_back(0);
        appendI16(b, step.a);
        appendI16(b, step.b);
        return;
    // Five values at two bytes each plus the two-byte id make 12 bytes, a multiple of 4, so this
    // returns before the alignment pass, as Plain does at 8 bytes. Here a and b keep only their
    // low byte.
    case NpcStepEncoding::ByteBlock:
        for (const uint8_t v : {step.param2, step.param, step.word4, static_cast<uint8_t>(step.a),
                                static_cast<uint8_t>(step.b)})
        {
            b.push_back(v);
            b.push_back(0);
        }
        return;
    case NpcStepEncoding::TextWord:
        // Text steps vary in length, so they break to alignTo4. Id 5 with text "hi" takes 2 + 3 +
        // 2 = 7 bytes, padded to 8 when the step began on a multiple of 4.
        appendText(b, step.text, 31, "step text");
        appendU16(b, step.word6);
        break;
    case NpcStepEncoding::TextParam:
        appendText(b, step.text, 31, "step text");
        b.push_back(step.param);
        b.push_back(0);
        break;
    case NpcStepEncoding::TextParamPair:
        appendText(b, step.text, 31, "step text");
        b.push_back(step.param);
        b.push_back(0);
        appendI16(b, step.a);
        appendI16(b, step.b);
        break;
    case NpcStepEncoding::TextFull:
        appendText(b, step.text, 31, "step text");
        b.push_back(step.param);
        b.push_back(0);
        appendI16(b, step.a);
        appendI16(b, step.b);
        b.push_back(step.param2);
        b.push_back(0);
        b.push_back(step.word4);
        b.push_back(0);
        break;
    }
    alignTo4(b);
}

} // namespace

// Ids not listed here are Plain, which writes no text.
NpcStepEncoding npcStepEncoding(uint8_t id)
{
    switch (id)
    {
    case 54:
    case 88:
    case 94:
        return NpcStepEncoding::ByteBlock;
    case 5:
    case 6:
    case 47:
        return NpcStepEncoding::TextWord;
    case 24:
    case 38:
    case 65:
        return NpcStepEncoding::TextParam;
    case 43:
        return NpcStepEncoding::TextParamPair;
    case 15:
    case 67:
    case 68:
    case 86:
        return NpcStepEncoding::TextFull;
    default:
        return NpcStepEncoding::Plain;
    }
}

Bytes writeNpcScript(const NpcScriptFile& file)
{
    if (file.routines.size() > 0xFFFF) Zentrel::throwException("NPC script: too many routines");
    Bytes b;
    appendU16(b, static_cast<uint16_t>(file.routines.size()));
    // The zero word is patched with putU16 at offset 2 once the routines and their padding are
    // written.
    appendU16(b, 0); // the extra data's offset, written below
    for (size_t r = 0; r < file.routines.size(); ++r)
    {
        const NpcScriptRoutine& routine = file.routines[r];
        // Only type-0 triggers have their param checked as a story flag; other trigger types keep
        // any param.
        b.push_back(countByte(routine.triggers.size(), "triggers"));
        for (const NpcScriptTrigger& trigger : routine.triggers)
        {
            if (trigger.type == kStoryFlagTrigger)
                checkStoryFlag(trigger.param, "a trigger", r);
            b.push_back(trigger.type);
            b.push_back(trigger.param);
        }
        // After the triggers come the loop byte, startAnimState (so -1 is written as 255) and the
        // step count, then padding so the first step starts on a multiple of 4.
        b.push_back(routine.loops ? 1 : 0);
        b.push_back(static_cast<uint8_t>(routine.startAnimState));
        b.push_back(countByte(routine.steps.size(), "steps"));
        alignTo4(b);
        for (const NpcScriptStep& step : routine.steps)
        {
            // Only steps 0 and 78 have their param checked as a story flag.
            if (step.id == kSetStoryFlagStep)
                checkStoryFlag(step.param, "a set-flag step", r);
            else if (step.id == kFlagOnRemovalStep)
                checkStoryFlag(step.param, "a flag-on-removal step", r);
            appendStep(b, step);
        }
    }
    alignTo4(b);
    // The offset field is 16 bits wide, so the routines plus padding must end by byte 65535.
    if (b.size() > 0xFFFF)
        Zentrel::throwException("NPC script: the routines pass the 16-bit extra-data offset");
    putU16(b, 2, static_cast<uint16_t>(b.size()));

    const NpcScriptExtra& extra = file.extra;
    // The anim file name takes at most 31 characters plus its zero and is then padded to 4.
    appendText(b, extra.animFile, 31, "anim file");
    alignTo4(b);
    // Seven signed words follow in this fixed order.
    for (const int16_t v : {extra.talkHalfWidth, extra.talkHalfHeight, extra.promptX, extra.promptY,
                            extra.facesHeroine, extra.showPrompt, extra.heroineStays})
        appendI16(b, v);
    if (extra.anims.size() > 0xFFFF) Zentrel::throwException("NPC script: too many custom animations");
    appendU16(b, static_cast<uint16_t>(extra.anims.size()));
    // Each animation is its value byte, its speed code, a clip name of at most 15 characters with
    // its zero, then padding to 4.
    for (const NpcScriptAnim& anim : extra.anims)
    {
        b.push_back(anim.value);
        b.push_back(anim.speedCode);
        appendText(b, anim.clip, 15, "clip name");
        alignTo4(b);
    }
    return b;
}

} // namespace datakit
