#include "tools/make-sample-data/EnemyArtKit.h"

#include "tools/datakit/AnimWriter.h"

namespace sample_data
{

Canvas outlined(const Canvas& c)
{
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
            Canvas c(width, height);
            clip.paint(c, f, clip.frames);
            frames.push_back(outlined(c));
        }
    return frames;
}

Bytes enemyAnim(int width, int height, const std::vector<ClipArt>& clips)
{
    std::vector<datakit::AnimClip> list;
    uint32_t first = 0;
    for (const ClipArt& clip : clips)
    {
        list.push_back({clip.name, first, first + uint32_t(clip.frames)});
        first += uint32_t(clip.frames);
    }
    return datakit::writeAnim(makeAnim(paintFrames(width, height, clips), 1, list));
}

Bytes enemyCollision(const std::vector<ClipArt>& clips, const BoxSet& boxes)
{
    datakit::CollisionFrame frame{};
    frame[0] = boxes.body;
    frame[1] = boxes.attack;
    frame[2] = boxes.hurt;
    std::vector<datakit::CollisionClip> list;
    for (const ClipArt& clip : clips)
        list.push_back({clip.name, std::vector<datakit::CollisionFrame>(size_t(clip.frames), frame), 0});
    return datakit::writeAnimCollision(list);
}


SampleVolume animVolume(const std::string& name, int width, int height, const std::vector<ClipArt>& clips,
                        const BoxSet& boxes)
{
    return {"ANIM_" + name + ".vol",
            {{name + ".anim", [=] { return enemyAnim(width, height, clips); }},
             {name + ".kxab", [=] { return enemyCollision(clips, boxes); }}}};
}

} // namespace sample_data
