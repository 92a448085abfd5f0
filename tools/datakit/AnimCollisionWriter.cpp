/*
 * Serialises collision clips to bytes: all clip headers first, then the box records. The output
 * can be damaged in one of three ways so readers can be tested against broken files.
 */
#include "tools/datakit/AnimCollisionWriter.h"

namespace datakit
{

namespace
{

void appendName(Bytes& b, const std::string& name, bool terminated)
{
    b.insert(b.end(), name.begin(), name.end());
    if (terminated)
        b.push_back(0);
}

} // namespace

Bytes writeAnimCollision(const std::vector<CollisionClip>& clips, AnimCollisionDamage damage)
{
    Bytes b;
    // ClipCountPastEnd writes the count one too high and stops after the clip headers, so a reader
    // looks for an extra name where the file ends.
    const size_t extra = damage == AnimCollisionDamage::ClipCountPastEnd ? 1 : 0;
    appendU16(b, static_cast<uint16_t>(clips.size() + extra));
    for (size_t i = 0; i < clips.size(); ++i)
    {
        const bool last = i + 1 == clips.size();
        if (last && damage == AnimCollisionDamage::UnterminatedName)
        {
            appendName(b, clips[i].name, false);
            return b;
        }
        appendName(b, clips[i].name, true);
        // This pad keeps the unused u16 at an even offset. For example, the 2-byte count plus "ab"
        // and its NUL reach 5 bytes, so one pad byte is added.
        if (b.size() % 2 != 0)
            b.push_back(0);
        appendU16(b, clips[i].unused);
    }
    if (damage == AnimCollisionDamage::ClipCountPastEnd)
        return b;
    // The records follow all the headers, clip after clip. Negative box values keep their bits
    // through the u16 cast.
    for (const CollisionClip& clip : clips)
        for (const CollisionFrame& frame : clip.frames)
            for (const CollisionBox& box : frame)
            {
                appendU16(b, static_cast<uint16_t>(box.left));
                appendU16(b, static_cast<uint16_t>(box.right));
                appendU16(b, static_cast<uint16_t>(box.top));
                appendU16(b, static_cast<uint16_t>(box.bottom));
            }
    if (damage == AnimCollisionDamage::RecordsPastEnd && !b.empty())
        b.pop_back();
    return b;
}

} // namespace datakit
