// NPC script files (".kxnb", one per NPC id): the reader from the file's bytes to the
// routines with their steps and to the extra data, and the rules that choose a
// routine, keep its progress in the placement record and find the routines already
// played. None of it needs a World: the game state is asked through NpcConditions.
#pragma once

#include "game/npc/NPC_Routine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A custom animation state of the script: clip, loop count (as a signed byte), speed.
struct NpcCustomAnim
{
    std::string clip;
    uint8_t value = 0;
    float speed = 0.0f;
};

// The extra-data block, read as it stands (pixels, raw flags).
struct NpcExtraData
{
    std::string animFile;
    int16_t talkHalfWidth = 0;
    int16_t talkHalfHeight = 0;
    int16_t promptX = 0;
    int16_t promptY = 0;
    bool facesHeroine = false;
    bool showPrompt = false;
    bool heroineStays = false;
    std::vector<NpcCustomAnim> customAnims;
};

// What routine selection asks of the game.
class NpcConditions
{
  public:
    virtual bool storyFlag(uint8_t id) const = 0;
    virtual bool hasTreasure(uint8_t id) const = 0;
    virtual bool hasScriptEvent(uint8_t id) const = 0;
    virtual int32_t backpackItem(int slot) const = 0;
    virtual int32_t backpackCount(int slot) const = 0;
    virtual uint32_t magicCount() const = 0;

  protected:
    ~NpcConditions() = default;
};

// The progress words of a placement record.
struct NpcProgress
{
    uint16_t& routine; // p2
    uint16_t& step;   // p3
    uint16_t& done;   // p4
};

namespace NpcScript
{

// The routines in file order, linked to each other, each with its first step current. A header, routine,
// trigger list, step or alignment past the end of the bytes, or a text of more than
// 31 characters or without terminator, raises a Zentrel::Exception naming the file.
std::vector<std::unique_ptr<NPC_Routine>> readRoutines(const uint8_t* data, size_t size,
                                                       const std::string& name);
// The extra data at the header's offset; a block past the end, a clip name of more
// than 15 characters or without terminator, or a count past the end raises naming the
// file.
NpcExtraData readExtraData(const uint8_t* data, size_t size, const std::string& name);
// The playback speed of a custom animation's speed code.
float speedOfCode(uint8_t code);

// Whether every trigger of the routine holds; type-3 triggers mark the slots they
// chose (the marks are cleared first).
bool triggersHold(NPC_Routine& routine, const NpcConditions& conditions);
// The first routine of the list whose triggers hold, or null.
NPC_Routine* select(NPC_Routine* first, const NpcConditions& conditions);
// Whether the routine was played already: every trigger counts under the replay's
// rules; selected is what selection returns now.
bool isPast(NPC_Routine& routine, const NPC_Routine* selected, const NpcConditions& conditions);
// The routines played already, in file order: every routine but the one selection
// returns now that isPast finds played. Selection runs once for the whole list.
std::vector<NPC_Routine*> pastRoutines(NPC_Routine* first, const NpcConditions& conditions);
// Restores the progress of the record into the routines: the saved routine (when its
// triggers still hold, else the saved indices are cleared) at its saved step, and the
// done routines rewound. Returns the saved routine, or null.
NPC_Routine* restoreProgress(NPC_Routine* first, NpcProgress progress, const NpcConditions& conditions);
// Sets the done bit of the routine (counting non-looping routines only; the first 16
// have one).
void markDone(NPC_Routine* first, const NPC_Routine* routine, uint16_t& done);

// The frames the camera shake of a step 18 lasts: its length a; none when negative.
int32_t shakeFrames(const NPC_Step& step);
// One frame of a plane fade toward the limit, raising the value when up (step 39),
// lowering it otherwise (step 40). True when the fade is over: a value already at or
// past the limit stays as it is; else it ends at the limit once the step reaches or
// passes it, and at once for a step of 0.
bool fadeFrame(int32_t& value, uint8_t limit, uint8_t step, bool up);

} // namespace NpcScript
