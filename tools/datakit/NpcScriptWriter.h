// Writes NPC script files (".kxnb"): a header of the routine count and the offset of
// the extra data, the routines with their triggers and steps (each step in the
// encoding its id takes, texts NUL-terminated and the variable steps padded to a
// multiple of 4 from the file's start), then the extra data: the anim file, the talk
// box, the prompt offset, three flags and the custom animation table.
#pragma once

#include "tools/datakit/Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datakit
{

// One step; the fields its encoding has no room for are not written.
struct NpcScriptStep
{
    uint8_t id = 0;
    uint8_t param = 0;
    uint8_t param2 = 0;
    uint8_t word4 = 0;
    uint16_t word6 = 0;
    int16_t a = 0;
    int16_t b = 0;
    std::string text;
};

struct NpcScriptTrigger
{
    uint8_t type = 0;
    uint8_t param = 0;
};

struct NpcScriptRoutine
{
    std::vector<NpcScriptTrigger> triggers;
    bool loops = false;
    int8_t startAnimState = -1;
    std::vector<NpcScriptStep> steps;
};

struct NpcScriptAnim
{
    std::string clip;
    uint8_t value = 255;
    // 1 to 8 give 1/code; any other code 0.15.
    uint8_t speedCode = 4;
};

struct NpcScriptExtra
{
    std::string animFile;
    // Pixels; 0 keeps the reader's default.
    int16_t talkHalfWidth = 0;
    int16_t talkHalfHeight = 0;
    int16_t promptX = 0;
    int16_t promptY = 0;
    int16_t facesHeroine = 0;
    int16_t showPrompt = 0;
    int16_t heroineStays = 0;
    std::vector<NpcScriptAnim> anims;
};

struct NpcScriptFile
{
    std::vector<NpcScriptRoutine> routines;
    NpcScriptExtra extra;
};

// The encodings of the step ids.
enum class NpcStepEncoding
{
    Plain,         // param, a, b: 8 bytes
    ByteBlock,     // param2, param, word4, a, b as bytes: 12 bytes
    TextWord,      // text, word6
    TextParam,     // text, param
    TextParamPair, // text, param, a, b
    TextFull,      // text, param, a, b, param2, word4
};
NpcStepEncoding npcStepEncoding(uint8_t id);

// Raises when a text is longer than 31 characters, a clip name longer than 15, a
// count does not fit its byte, or a story flag (of a flag trigger, a set-flag step or
// a flag-on-removal step) is past those a save slot stores.
Bytes writeNpcScript(const NpcScriptFile& file);

} // namespace datakit
