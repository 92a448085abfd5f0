// What every enemy's art is made with: clips painted frame by frame from shapes, one
// set of body, attack and hurt boxes for all of an enemy's frames, and the enemy's
// "ANIM_<name>.vol" holding its anim and collision table.
#pragma once

#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/SampleData.h"

#include <functional>
#include <string>
#include <vector>

namespace sample_data
{

// A clip of an enemy anim: its name, its frame count and the painter of frame f of n.
struct ClipArt
{
    const char* name;
    int frames;
    std::function<void(Canvas&, int f, int n)> paint;
};

// Body, attack and hurt box of every frame, in pixels from the frame's centre, y up,
// and box 3: where the enemy's shots, throws or drops leave (empty by default).
struct BoxSet
{
    datakit::CollisionBox body;
    datakit::CollisionBox attack;
    datakit::CollisionBox hurt;
    datakit::CollisionBox other{};
};

// The boxes of every frame of the named clip.
using ClipBoxSets = std::function<BoxSet(const std::string& clip)>;

// The sine of frame f's share of a turn over a clip of n frames: a swing that goes
// round once in the clip.
float swing(int f, int n);
// The picture with a dark outline one pixel wide around what it covers.
Canvas outlined(const Canvas& c);
// The frames of every clip, one after the other, each outlined.
std::vector<Canvas> paintFrames(int width, int height, const std::vector<ClipArt>& clips);
// How an anim's clip table lists its clips: grouped by their names' hashes (a part that
// looks clips up by name), or in the order given, in one bucket (a part that shows clips
// by their number).
enum class ClipTable
{
    ByName,
    Numbered,
};

// The anim of the clips, frames width x height.
Bytes enemyAnim(int width, int height, const std::vector<ClipArt>& clips, ClipTable table = ClipTable::ByName);
// The collision table of the clips: the same boxes in every frame.
Bytes enemyCollision(const std::vector<ClipArt>& clips, const BoxSet& boxes);
// The collision table of the clips: each clip's own boxes in every frame of it.
Bytes enemyCollision(const std::vector<ClipArt>& clips, const ClipBoxSets& boxesOf);
// "<volume>" with "<anim>.anim" and "<anim>.kxab".
SampleVolume enemyVolume(const std::string& volume, const std::string& anim, int width, int height,
                         const std::vector<ClipArt>& clips, const ClipBoxSets& boxesOf);
SampleVolume enemyVolume(const std::string& volume, const std::string& anim, int width, int height,
                         const std::vector<ClipArt>& clips, const BoxSet& boxes);
// "ANIM_<name>.vol" with "<name>.anim" and "<name>.kxab".
SampleVolume animVolume(const std::string& name, int width, int height, const std::vector<ClipArt>& clips,
                        const BoxSet& boxes);

} // namespace sample_data
