/*
 * Holds the collision boxes of one animation, a table indexed by frame and box, read from a
 * collision file and scaled from pixels to tiles. The file starts with a 16-bit clip count and,
 * for each clip, a zero-ended name padded to an even offset followed by a 16-bit entry. Then come
 * 32-byte records, one per frame of each listed clip in the file's clip order, with the frame
 * range taken from the anim. Each object with an owner links itself into that World's list on
 * construction and unlinks on destruction. getBox and hasCollision read the table; without a file
 * the table is empty and every box is empty.
 */
#include "game/world/AnimCollision.h"

#include "engine/Core/ByteReader.h"
#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/Core/IntrusiveLinks.h"
#include "engine/render/Anim.h"
#include "game/app/Global.h"
#include "game/world/GameFatal.h"
#include "game/world/World.h"

#include <cstring>
#include <string>

namespace
{

constexpr size_t kRecordSize = 32;
constexpr float kPixelsToTiles = 0.0625f;

} // namespace

AnimCollision::AnimCollision(World* owner, const char* fileName, uint32_t nameHash, const Zentrel::Render::Anim* anim,
                             uint16_t entityType)
    : m_entityType(entityType), m_owner(owner), m_nameHash(nameHash)
{
    std::strncpy(m_name, fileName, kNameSize - 1);
    // Many animations have no collision file: their objects then have no boxes.
    if (anim && Zentrel::File::exists(fileName))
        read(fileName, *anim);
    // Without an owner the object is not linked, and the destructor skips the unlink in the same
    // case.
    if (m_owner)
        Zentrel::listAppend(m_owner->m_animCollisionFirst, m_owner->m_animCollisionLast, this, &AnimCollision::m_next,
                            &AnimCollision::m_prev);
}

AnimCollision::~AnimCollision()
{
    if (m_owner)
        Zentrel::listRemove(m_owner->m_animCollisionFirst, m_owner->m_animCollisionLast, this,
                            &AnimCollision::m_next, &AnimCollision::m_prev);
}

void AnimCollision::read(const char* fileName, const Zentrel::Render::Anim& anim)
{
    const Zentrel::File file = Zentrel::File::open(fileName);
    const Zentrel::ByteReader in(file.getData(), file.getSize(), "Animation collision file", fileName);

    const uint16_t clipCount = in.u16(0, "clip count");
    std::vector<std::string> clips;
    size_t at = 2;
    for (uint16_t i = 0; i < clipCount; ++i)
    {
        in.require(at, 1, "clip name");
        // The search stays within the bytes left in the file.
        const void* end = std::memchr(in.data() + at, 0, in.size() - at);
        if (!end)
            in.fail("clip name " + std::to_string(i) + " has no end");
        const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - (in.data() + at));
        clips.emplace_back(reinterpret_cast<const char*>(in.data() + at), length);
        at += length + 1;
        // Rounds an odd offset up to even: a name ending at offset 7 puts the entry at 8.
        at += at % 2;
        // The two-byte entry after each name is stepped over; the read checks that it lies in the
        // file.
        in.u16(at, "clip entry");
        at += 2;
    }

    // The table covers the anim's frames; a count past 16 bits cannot be indexed.
    const uint32_t frames = anim.getFrameCount();
    if (frames > 0xFFFF)
        in.fail("the anim has " + std::to_string(frames) + " frames, more than a table holds");
    m_frameCount = static_cast<uint16_t>(frames);
    std::vector<Rect> table(size_t(m_frameCount) * kBoxCount);

    for (const std::string& clip : clips)
    {
        uint32_t first = 0;
        uint32_t end = 0;
        // Records are taken in the file's clip order, one for each frame from first up to end, so
        // the file must list them in that same order.
        anim.getClipFrames(static_cast<uint32_t>(anim.getClipIndex(clip.c_str())), first, end);
        for (uint32_t f = first; f < end; ++f)
        {
            in.require(at, kRecordSize, "collision record");
            // A frame at or past the frame count still uses up its record but is not stored.
            if (f < m_frameCount)
                for (uint32_t box = 0; box < kBoxCount; ++box)
                {
                    const size_t b = at + box * 8;
                    Rect& r = table[size_t(f) * kBoxCount + box];
                    // Each box is four 16-bit values, left, right, top and bottom, in pixels; 32
                    // pixels become 2.0 tiles.
                    r.left = float(in.i16(b, "box")) * kPixelsToTiles;
                    r.right = float(in.i16(b + 2, "box")) * kPixelsToTiles;
                    r.top = float(in.i16(b + 4, "box")) * kPixelsToTiles;
                    r.bottom = float(in.i16(b + 6, "box")) * kPixelsToTiles;
                }
            at += kRecordSize;
        }
    }
    // The table is assigned only after every record has been read.
    m_table = std::move(table);
}

Rect AnimCollision::getBox(uint32_t frame, uint32_t box) const
{
    // An empty table or a frame out of range gives an empty box instead of an error.
    if (m_table.empty() || frame >= m_frameCount)
        return {};
    return m_table[size_t(frame) * kBoxCount + boxIndex(box)];
}

bool AnimCollision::hasCollision(uint32_t frame, uint32_t box) const
{
    if (m_table.empty())
        return false;
    // Unlike getBox, a frame out of range here is fatal, once a table exists.
    if (frame >= m_frameCount)
        Zentrel::fatalf("AnimCollision::hasCollision( %d, %d ) - Invalid frame.\nframe: %d\nm_frameCount: %d\nfile: "
                        "%s\nlevel: %s\n\n%s\n[devMenu to:%s]\nRev:%d\n",
                        int(frame), int(box), int(frame), int(m_frameCount), m_name, Global::getLevelName(), "n/a",
                        "n/a", kBuildRevision);
    const Rect& r = m_table[size_t(frame) * kBoxCount + boxIndex(box)];
    // A box is present when its left and right differ, so a zero-width box counts as no collision.
    return r.left != r.right;
}
