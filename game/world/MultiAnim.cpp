/*
 * Plays a multi-part puppet: one sprite per node of a parsed animation file, all posed together
 * from key frames of named sequences. playSequence only resets the timing state. update, run each
 * tick by the world's process when a world exists, advances time and keys, handles a pending
 * cross-fade, then poses every node through poseNode. poseNode writes each sprite's transform,
 * frame, depth and flip, and rebuilds the per-node collision quads and the union boxes for each
 * kind. Tint and flash changes are deferred: they only set a dirty flag, which the next update
 * applies to every node and then clears.
 */
#include "game/world/MultiAnim.h"

#include "engine/Core/Hash.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

// Key durations are in ticks. One update advances time by m_speed / 60 seconds, so a 6-tick key
// lasts 6 updates at speed 1.
constexpr float kTicksPerSecond = 60.0f;
constexpr float kPixelsPerTile = 16.0f;
constexpr float kDegreesPerRadian = 57.295776f;
// Each pose layer moves a node 0.001 toward the viewer, since z = -layer × 0.001.
constexpr float kLayerDepth = 0.001f;

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// The first corner seeds the box, and later corners widen it. Y points up here, so top keeps the
// largest y and bottom the smallest.
void grow(Rect& box, bool& has, const CollisionQuad& quad)
{
    for (const Vec2& corner : quad.corners)
    {
        if (!has)
        {
            box = {corner.x, corner.x, corner.y, corner.y};
            has = true;
            continue;
        }
        box.left = std::min(box.left, corner.x);
        box.right = std::max(box.right, corner.x);
        box.top = std::max(box.top, corner.y);
        box.bottom = std::min(box.bottom, corner.y);
    }
}

World* worldOf(Plane* plane)
{
    return plane ? plane->getWorld() : nullptr;
}

} // namespace

MultiAnim::MultiAnim(Plane* plane, const char* fileName, const char* animName, float baseDepth,
                     float depthStep, std::span<const int32_t> depthSteps)
    : m_plane(plane)
{
    Zentrel::File::open(m_file, fileName);
    m_bytes = m_file.getData();
    // m_bytes points into the file's data, which the parsed tables and every later key and pose
    // read.
    m_tables = parseMultiAnim(m_bytes, m_file.getSize(), m_file.getName());
    m_anim = Zentrel::Render::Anim::load(animName);

    const uint32_t count = m_tables.nodeCount;
    m_nodes = std::make_unique<Node[]>(count);
    m_nodeQuads = std::make_unique<std::array<CollisionQuad, kBoxKinds>[]>(count);
    m_nodeOffsets = std::make_unique<Position[]>(count);
    Zentrel::Render::VisibleList* list = plane ? plane->getVisibleList() : nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        Node& node = m_nodes[i];
        // Example: baseDepth 100, depthStep 2, depthSteps {0, 3} with 3 nodes gives depths 100, 94
        // and 100. The third node has no entry and takes 0 steps.
        const int32_t steps = i < depthSteps.size() ? depthSteps[i] : 0;
        node.depth = baseDepth - float(steps) * depthStep;
        // An anim without frames leaves the node with nothing to show.
        node.sprite.setup(list, m_anim->getFrameCount() != 0 ? m_anim.get() : nullptr, 0, 0.0f, 0.0f);
        node.sprite.setDepth(int32_t(node.depth));
    }
    // Without a world no update node is assigned, so nothing here schedules update.
    if (World* world = worldOf(plane))
        m_updateNode.assign(world->getProcess(), Zentrel::Delegate<>::bind<&MultiAnim::update>(this));
}

MultiAnim::~MultiAnim() = default;

int32_t MultiAnim::playSequence(const char* name, float blend, float speed, int32_t loops, bool restart)
{
    // An unknown name gives -1, which makes update return at once and keeps the last pose.
    const int32_t index = m_tables.findSequence(Zentrel::hashString(name));
    if (blend == -1.0f) blend = m_defaultBlend;
    if (speed == -1.0f) speed = m_defaultSpeed;
    m_speed = speed;
    // Keeps the count within int16. For example, 100000 becomes 32767.
    const int16_t loopCount = int16_t(std::clamp<int32_t>(loops, INT16_MIN, INT16_MAX));
    // Replaying the current sequence without restart keeps its time and key. It only resets the
    // loop count and the blend time, and m_speed has already been updated above.
    if (index == m_currentSequence && !restart)
    {
        m_loopsDone = 0;
        m_blendTime = blend;
        m_loops = loopCount;
        return index;
    }
    // A cross-fade runs from a key of the playing sequence to the first of the new one.
    const bool fromKey = m_currentSequence >= 0 && m_tables.keyCounts[size_t(m_currentSequence)] != 0;
    const bool toKey = index >= 0 && m_tables.keyCounts[size_t(index)] != 0;
    // A fade needs a positive blend and a key on both sides. Otherwise the new sequence starts
    // directly from its key 0.
    if (blend > 0.0f && fromKey && toKey)
    {
        m_blendSequence = m_currentSequence;
        m_blendKey = m_key;
    }
    else
        m_blendSequence = -1;
    m_time = 0.0f;
    m_key = 0;
    // Set so the first update after a switch reports a key change.
    m_keyChanged = 1;
    m_currentSequence = index;
    m_looped = 0;
    m_loopsDone = 0;
    m_blendTime = blend;
    m_loops = loopCount;
    return index;
}

MultiAnimKey MultiAnim::keyAt(int32_t sequence, int32_t index) const
{
    return m_tables.key(m_bytes, uint32_t(sequence), uint32_t(index));
}

// An end key marked kEnd repeats only for a positive loop count not yet used up. Any other end
// marker also repeats forever when m_loops is negative, and never when it is 0. For example, with
// m_loops = 2, repeats happen at loopsDone 0 and 1, then the sequence stops.
bool MultiAnim::mayRepeat(uint16_t marker) const
{
    if (marker == MultiAnimKey::kEnd) return m_loops >= 1 && m_loopsDone < m_loops;
    if (m_loops < 0) return true;
    return m_loops != 0 && m_loopsDone < m_loops;
}

void MultiAnim::update()
{
    // Frozen stops everything, poses included. Paused below still re-poses the nodes, but time
    // does not advance.
    if (m_currentSequence < 0 || m_frozen) return;
    if (!m_paused) m_time += m_speed / kTicksPerSecond;
    m_previousKey = m_key;
    // A sequence of nothing but its end key has no pose to show: it holds the last one.
    if (m_tables.keyCounts[size_t(m_currentSequence)] == 0)
    {
        m_keyChanged = 0;
        m_heldAtEnd = 1;
        return;
    }

    bool changed = false;
    MultiAnimKey from;
    MultiAnimKey to;
    float t = 0.0f;
    if (m_blendSequence >= 0)
    {
        // A cross-fade without length is over at once.
        t = m_blendTime > 0.0f ? m_time / m_blendTime : 1.0f;
        // Fades from the key that was showing in the old sequence to key 0 of the new one.
        from = keyAt(m_blendSequence, m_blendKey);
        to = keyAt(m_currentSequence, 0);
        if (t >= 1.0f)
        {
            t = 1.0f;
            m_blendSequence = -1;
            // When the fade finishes, time restarts so the new sequence's first key runs its full
            // length.
            m_time = 0.0f;
            m_keyChanged = 1;
            changed = true;
        }
    }
    else
    {
        const MultiAnimKey after = keyAt(m_currentSequence, m_key + 1);
        // The end is reached and the sequence may not repeat, so the nodes keep their last poses
        // and the boxes are not rebuilt.
        if (after.marker == MultiAnimKey::kEnd && !mayRepeat(after.marker))
        {
            m_keyChanged = 0;
            m_heldAtEnd = 1;
            return;
        }
        m_heldAtEnd = 0;
        m_looped = 0;
        const float length = float(keyAt(m_currentSequence, m_key).duration) / kTicksPerSecond;
        // At most one key is passed per update. Any leftover time carries into the next key.
        if (m_time >= length)
        {
            m_time -= length;
            m_keyChanged = 1;
            changed = true;
            ++m_key;
            const MultiAnimKey reached = keyAt(m_currentSequence, m_key);
            if (reached.isEnd())
            {
                if (mayRepeat(reached.marker))
                {
                    ++m_loopsDone;
                    m_key = 0;
                }
                else
                {
                    // Steps back onto the last real key and holds there.
                    --m_key;
                    m_heldAtEnd = 1;
                }
                if (reached.marker == MultiAnimKey::kLoop) m_looped = 1;
            }
        }
        from = keyAt(m_currentSequence, m_key);
        // A key without length is passed at once.
        t = from.duration != 0 ? m_time / (float(from.duration) / kTicksPerSecond) : 1.0f;
        to = keyAt(m_currentSequence, m_key + 1);
        if (to.isEnd())
        {
            if (to.marker == MultiAnimKey::kLoop) m_looped = 1;
            // At the end of the sequence, the next key becomes key 0 when it repeats. Otherwise it
            // is the current key itself, so interpolating between the two holds still.
            to = mayRepeat(to.marker) ? keyAt(m_currentSequence, 0) : from;
        }
    }

    std::array<Rect, kBoxKinds> unions{};
    bool has[kBoxKinds] = {false, false, false};
    for (uint32_t n = 0; n < m_tables.nodeCount; ++n)
        poseNode(n, m_tables.pose(m_bytes, uint32_t(from.frame), n),
                 m_tables.pose(m_bytes, uint32_t(to.frame), n), t, unions.data(), has);
    // Every node has now received the pending tint and flash, so the flag can be cleared.
    m_tintDirty = 0;
    m_unionBoxes = unions;
    m_boxesValid = 1;
    if (!changed) m_keyChanged = 0;
}

uint32_t MultiAnim::shownFrame(const Node& node, int32_t poseFrame) const
{
    const int32_t frame = node.frameOverride != -1 ? node.frameOverride : poseFrame;
    const uint32_t count = m_anim->getFrameCount();
    // An out-of-range frame shows the last frame. It is called only when the anim has frames, so
    // count - 1 cannot wrap.
    return frame >= 0 && uint32_t(frame) < count ? uint32_t(frame) : count - 1;
}

void MultiAnim::poseNode(uint32_t n, const MultiAnimPose& a, const MultiAnimPose& b, float t, Rect* unions,
                         bool* has)
{
    Node& node = m_nodes[n];
    node.x = lerp(float(a.x), float(b.x), t) / kPixelsPerTile;
    // Negated because pose y points down while node y points up.
    node.y = -lerp(float(a.y), float(b.y), t) / kPixelsPerTile;
    // Layer and mirroring come from the from-pose only; they are not interpolated.
    node.z = -float(a.layer) * kLayerDepth;
    node.mirrorX = a.mirrorX;
    node.mirrorY = a.mirrorY;

    // Turn the short way round.
    float from = a.degrees();
    const float to = b.degrees();
    // Example: going from 350 to 10 degrees, the difference is -340, so from becomes -10, and t =
    // 0.5 gives 0 degrees rather than 180.
    if (to - from > 180.0f) from += 360.0f;
    if (to - from < -180.0f) from -= 360.0f;
    node.rotation = (from + (to - from) * t) / kDegreesPerRadian;

    Position& offset = m_nodeOffsets[n];
    offset = {m_scale * node.x, m_scale * node.y};
    // Mirroring the puppet flips both the offset's x and the turn direction.
    if (m_mirrored) offset.x = -offset.x;
    const Position point{m_position.x + offset.x, m_position.y + offset.y};
    const float turn = m_mirrored ? -node.rotation : node.rotation;
    const float c = std::cos(turn) * m_scale;
    const float s = std::sin(turn) * m_scale;

    Zentrel::Render::AnimVisible& sprite = node.sprite;
    // Rotation and scale combined, followed by the translation to the node's world point.
    sprite.setTransform(c, -s, s, c, point.x, point.y);
    if (m_tintDirty)
    {
        sprite.setColour(m_tint);
        if (m_flash)
            sprite.setFlagBit3();
        else
            sprite.clearFlagBit3();
    }
    const bool hasFrames = m_anim->getFrameCount() != 0;
    const uint32_t frame = hasFrames ? shownFrame(node, a.frame) : 0;
    if (hasFrames) sprite.setAnim(m_anim.get(), frame);
    sprite.setDepth(int32_t(node.depth));
    if (m_lit) sprite.setDrawParam(World::sortKeyToDepth(node.depth));
    // Bit 1 is set when exactly one of the pose and the puppet is mirrored in x. Bit 2 is the
    // pose's y mirror.
    const uint32_t flip = ((a.mirrorX != 0) != (m_mirrored != 0) ? 1u : 0u) | (a.mirrorY != 0 ? 2u : 0u);
    sprite.setFlip(flip);

    for (uint32_t kind = 0; kind < kBoxKinds; ++kind)
    {
        CollisionQuad& quad = m_nodeQuads[n][kind];
        // Without a lookup or frames the box is the zero Rect.
        const Rect box = m_boxLookup && hasFrames ? mirrorRect(m_boxLookup(frame, kind), flip) : Rect{};
        makeCollisionQuad(turn, box.left, box.right, box.top, box.bottom, quad);
        for (Vec2& corner : quad.corners)
            corner = {corner.x + point.x, corner.y + point.y};
        // Only valid quads widen the union, so a kind that no node had keeps its zeroed Rect.
        if (quad.valid) grow(unions[kind], has[kind], quad);
    }
}

void MultiAnim::setTint(uint32_t colour)
{
    m_tint = colour;
    m_tintDirty = 1;
}

void MultiAnim::flashOn()
{
    m_flash = 1;
    m_tintDirty = 1;
}

void MultiAnim::flashOff()
{
    m_flash = 0;
    m_tintDirty = 1;
}

// Applied immediately to every node, unlike tint, which waits for the next update.
void MultiAnim::setAlpha(float alpha)
{
    for (uint32_t n = 0; n < m_tables.nodeCount; ++n)
        m_nodes[n].sprite.setAlpha(alpha);
}

void MultiAnim::setDepth(float depth)
{
    // Only m_depthKey changes; the nodes keep the depths set in the constructor.
    m_depthKey = int32_t(World::depthToSortKey(depth));
}

void MultiAnim::getBox(uint32_t kind, Rect& out) const
{
    // Before the first update these boxes are the zero-initialised Rects.
    out = kind < kBoxKinds ? m_unionBoxes[kind] : Rect{};
}

void MultiAnim::getNodeBox(uint32_t node, uint32_t kind, Rect& out) const
{
    out = Rect{};
    if (node >= m_tables.nodeCount || !m_boxLookup) return;
    // The node index is used as the frame index. The box is axis-aligned and unrotated, and a
    // zero-width box counts as absent.
    const Rect box = m_boxLookup(node, kind);
    if (box.left == box.right) return;
    // Uses the flip the sprite received at the last update.
    out = mirrorRect(box, m_nodes[node].sprite.getFlip());
    const float dx = m_nodeOffsets[node].x + m_position.x;
    const float dy = m_nodeOffsets[node].y + m_position.y;
    out.left += dx;
    out.right += dx;
    out.top += dy;
    out.bottom += dy;
}

void MultiAnim::getNodeQuad(uint32_t node, uint32_t kind, CollisionQuad& out) const
{
    out = node < m_tables.nodeCount && kind < kBoxKinds ? m_nodeQuads[node][kind] : CollisionQuad{};
}
