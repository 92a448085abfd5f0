/*
 * Turns clip painters and box sets into an enemy's files. paintFrames paints each clip's frames in
 * order on fresh canvases and outlines them. enemyAnim builds the clip table from the same order,
 * and enemyCollision gives each clip's frames one repeated box set. All enemyVolume overloads
 * funnel into the ClipBoxSets one, whose lambdas capture copies so the bytes can be generated
 * later.
 */
#include "tools/make-sample-data/EnemyArtKit.h"

#include "tools/datakit/AnimWriter.h"

#include <cmath>

namespace sample_data
{

float swing(int f, int n)
{
    return std::sin(kTurn * float(f) / float(n));
}

Canvas outlined(const Canvas& c)
{
    // Dilating spreads the ink one pixel past everything drawn. Drawing the original over it at
    // 0,0 leaves the ink showing only as a rim.
    Canvas out = c.dilated(1, withAlpha(kInk, 220));
    out.draw(c, 0, 0);
    return out;
}

// The frames of every clip, one after the other.
std::vector<Canvas> paintFrames(int width, int height, const std::vector<ClipArt>& clips)
{
    std::vector<Canvas> frames;
    for (const ClipArt& clip : clips)
        for (int f = 0; f < clip.frames; ++f)
        {
            // A fresh canvas per frame means nothing carries over between frames.
            Canvas c(width, height);
            clip.paint(c, f, clip.frames);
            frames.push_back(outlined(c));
        }
    return frames;
}

Bytes enemyAnim(int width, int height, const std::vector<ClipArt>& clips, ClipTable table)
{
    std::vector<datakit::AnimClip> list;
    // Frame ranges run one past their end. For the bat: Idle is 0 to 4, Die is 4 to 20 and AttackA
    // is 20 to 24, matching paintFrames' order.
    uint32_t first = 0;
    for (const ClipArt& clip : clips)
    {
        list.push_back({clip.name, first, first + uint32_t(clip.frames)});
        first += uint32_t(clip.frames);
    }
    datakit::AnimDesc desc = makeAnim(paintFrames(width, height, clips), 1, list);
    // A bucketBits of 0 gives the single bucket in the given order that ClipTable::Numbered asks
    // for.
    if (table == ClipTable::Numbered)
        desc.bucketBits = 0;
    return datakit::writeAnim(desc);
}

Bytes enemyCollision(const std::vector<ClipArt>& clips, const ClipBoxSets& boxesOf)
{
    std::vector<datakit::CollisionClip> list;
    for (const ClipArt& clip : clips)
    {
        const BoxSet b = boxesOf(clip.name);
        const datakit::CollisionFrame frame{b.body, b.attack, b.hurt, b.other};
        // Every frame of a clip gets a copy of the same frame of boxes.
        list.push_back({clip.name, std::vector<datakit::CollisionFrame>(size_t(clip.frames), frame), 0});
    }
    return datakit::writeAnimCollision(list);
}

Bytes enemyCollision(const std::vector<ClipArt>& clips, const BoxSet& boxes)
{
    // The lambda holds boxes by reference and is used only during this call.
    return enemyCollision(clips, [&boxes](const std::string&) { return boxes; });
}

SampleVolume enemyVolume(const std::string& volume, const std::string& anim, int width, int height,
                         const std::vector<ClipArt>& clips, const ClipBoxSets& boxesOf)
{
    // The generators capture clips and boxesOf by value, so they still work after the caller's
    // arguments are gone. The anim uses the default ByName table.
    return {volume,
            {{anim + ".anim", [=] { return enemyAnim(width, height, clips); }},
             {anim + ".kxab", [=] { return enemyCollision(clips, boxesOf); }}}};
}

SampleVolume enemyVolume(const std::string& volume, const std::string& anim, int width, int height,
                         const std::vector<ClipArt>& clips, const BoxSet& boxes)
{
    return enemyVolume(volume, anim, width, height, clips, [boxes](const std::string&) { return boxes; });
}

SampleVolume animVolume(const std::string& name, int width, int height, const std::vector<ClipArt>& clips,
                        const BoxSet& boxes)
{
    // "Bat" gives "ANIM_Bat.vol" holding "Bat.anim" and "Bat.kxab".
    return enemyVolume("ANIM_" + name + ".vol", name, width, height, clips, boxes);
}

} // namespace sample_data
