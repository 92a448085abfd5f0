// A puppet drawn as many sprites moved together: each node shows a frame of one
// shared anim, placed, turned and layered by the poses of a multi-part animation
// file (".bmanm"). It plays named sequences of key poses with linear interpolation
// and cross-fades, draws every node through its own anim visible in its layer's
// visible list, and keeps per-node collision quads and whole-body union boxes.
#pragma once

#include "engine/Core/File.h"
#include "engine/Core/Hash.h"
#include "engine/Core/Lifetime.h"
#include "engine/Core/NoCopy.h"
#include "engine/Core/Process.h"
#include "engine/render/Anim.h"
#include "engine/render/AnimVisible.h"
#include "game/app/Geometry.h"
#include "game/world/MultiAnimFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class Plane;

class MultiAnim : Zentrel::NoCopy, Zentrel::NoMove
{
  public:
    using Position = Zentrel::Render::Vec2;
    // Box kinds 0 body, 1 attack, 2 hurt.
    static constexpr uint32_t kBoxKinds = 3;
    static constexpr int32_t kDefaultDepthKey = 5950;
    // The collision box of a kind in a frame of the shared anim; the all-zero Rect
    // when that frame has no such box (also for a frame past the table).
    using BoxLookup = std::function<Rect(uint32_t frame, uint32_t kind)>;

    struct Node
    {
        float x = 0.0f; // interpolated pose, unscaled, tiles, y up
        float y = 0.0f;
        float z = 0.0f;
        float rotation = 0.0f; // radians
        uint8_t visible = 1;
        int32_t frameOverride = -1; // -1: the pose's frame
        float depth = 0.0f;         // sort key
        uint8_t mirrorX = 0;
        uint8_t mirrorY = 0;
        Zentrel::Render::AnimVisible sprite;
    };

    // Opens the file and the anim (raising for a missing or damaged one) and sets up
    // a node per node of the file in the layer's visible list (none without a
    // layer), node i at sort key baseDepth - depthSteps[i] x depthStep (0 steps past
    // the table's end). Joins the update list of the layer's world.
    MultiAnim(Plane* plane, const char* fileName, const char* animName, float baseDepth, float depthStep,
              std::span<const int32_t> depthSteps);
    virtual ~MultiAnim();

    // Starts the named sequence; the sequence's index, or -1 (then nothing plays and
    // the puppet keeps its last pose). Blend and speed -1.0 take the defaults. On the
    // sequence that plays, without restart, it goes on where it is.
    int32_t playSequence(const char* name, float blend, float speed, int32_t loops, bool restart);
    int32_t play(const char* name, int32_t loops, bool restart)
    {
        return playSequence(name, -1.0f, -1.0f, loops, restart);
    }
    int32_t playAtSpeed(const char* name, float speed, int32_t loops, bool restart)
    {
        return playSequence(name, -1.0f, speed, loops, restart);
    }
    int32_t playBlended(const char* name, float blend, bool restart)
    {
        return playSequence(name, blend, -1.0f, -1, restart);
    }
    int32_t playLooping(const char* name, bool restart)
    {
        return playSequence(name, -1.0f, -1.0f, -1, restart);
    }

    // The per-frame step: time, cross-fade, key advance, node poses, visibles and boxes.
    void update();

    const Position& getPosition() const { return m_position; }
    void setPosition(const Position& position) { m_position = position; }
    void setTint(uint32_t colour);
    uint32_t getTint() const { return m_tint; }
    void flashOn();
    void flashOff();
    void setAlpha(float alpha);
    void setPaused(bool paused) { m_paused = paused ? 1 : 0; }
    void setFrozen(bool frozen) { m_frozen = frozen ? 1 : 0; }
    void setMirrored(bool mirrored) { m_mirrored = mirrored ? 1 : 0; }
    bool isMirrored() const { return m_mirrored != 0; }
    void setScale(float scale) { m_scale = scale; }
    float getScale() const { return m_scale; }
    // Lit (the default): each node's draw parameter follows its depth; unlit, the
    // owner sets the nodes' draw parameters itself.
    void setLit(bool lit) { m_lit = lit ? 1 : 0; }
    void setDefaultBlend(float blend) { m_defaultBlend = blend; }
    void setDefaultSpeed(float speed) { m_defaultSpeed = speed; }
    float getDefaultSpeed() const { return m_defaultSpeed; }
    void setDepthKey(float key) { m_depthKey = int32_t(key); }
    // The depth z as a sort key.
    void setDepth(float depth);
    int32_t getDepthKey() const { return m_depthKey; }
    void setBoxLookup(BoxLookup lookup) { m_boxLookup = std::move(lookup); }

    // The union box of kind 0, 1 or 2 after the last update; the zero Rect for any
    // other kind or when no node had that box.
    void getBox(uint32_t kind, Rect& out) const;
    // The box of the kind in the frame whose index is the node index, mirrored by the
    // node's flip bits and moved by its offset and the position; the zero Rect for a
    // node past the table, without a lookup or without such a box.
    void getNodeBox(uint32_t node, uint32_t kind, Rect& out) const;
    void getPartBox(uint32_t node, uint32_t kind, Rect& out) const { getNodeBox(node, kind, out); }
    // The node's rotated box of the last update; an invalid quad past the tables.
    void getNodeQuad(uint32_t node, uint32_t kind, CollisionQuad& out) const;
    // True as soon as one node's quad of the kind passes the test.
    template <typename Test>
    bool anyNodeQuad(uint32_t kind, Test&& test) const
    {
        for (uint32_t node = 0; node < m_tables.nodeCount; ++node)
        {
            CollisionQuad quad;
            getNodeQuad(node, kind, quad);
            if (test(quad)) return true;
        }
        return false;
    }

    uint16_t getNodeCount() const { return m_tables.nodeCount; }
    uint16_t getSequenceCount() const { return m_tables.sequenceCount; }
    bool hasSequence(const char* name) const { return m_tables.findSequence(Zentrel::hashString(name)) >= 0; }
    Node& getNode(uint32_t node) { return m_nodes[node]; }
    const Node& getNode(uint32_t node) const { return m_nodes[node]; }
    const Position& getNodeOffset(uint32_t node) const { return m_nodeOffsets[node]; }
    int32_t getCurrentSequence() const { return m_currentSequence; }
    int32_t getKey() const { return m_key; }
    int32_t getPreviousKey() const { return m_previousKey; }
    float getTime() const { return m_time; }
    int32_t getLoops() const { return m_loops; }
    int32_t getLoopsDone() const { return m_loopsDone; }
    float getSpeed() const { return m_speed; }
    float getBlendTime() const { return m_blendTime; }
    bool isBlending() const { return m_blendSequence >= 0; }
    bool hasKeyChanged() const { return m_keyChanged != 0; }
    bool isHeldAtEnd() const { return m_heldAtEnd != 0; }
    bool hasLooped() const { return m_looped != 0; }
    bool areBoxesValid() const { return m_boxesValid != 0; }
    Zentrel::Render::Anim* getAnim() const { return m_anim.get(); }
    Plane* getPlane() const { return m_plane; }

  private:
    MultiAnimKey keyAt(int32_t sequence, int32_t index) const;
    // Whether the sequence starts again at an end key with this marker.
    bool mayRepeat(uint16_t marker) const;
    // The frame the visible shows: the override or the pose's frame, kept inside the anim.
    uint32_t shownFrame(const Node& node, int32_t poseFrame) const;
    void poseNode(uint32_t n, const MultiAnimPose& a, const MultiAnimPose& b, float t, Rect* unions,
                  bool* has);

    Zentrel::Process::Node m_updateNode;
    Plane* m_plane;
    Zentrel::File m_file;
    const uint8_t* m_bytes = nullptr;
    Zentrel::IntrusivePtr<Zentrel::Render::Anim> m_anim;
    MultiAnimTables m_tables;
    std::unique_ptr<Node[]> m_nodes;
    std::unique_ptr<std::array<CollisionQuad, kBoxKinds>[]> m_nodeQuads;
    std::unique_ptr<Position[]> m_nodeOffsets;
    BoxLookup m_boxLookup;
    Position m_position;
    int32_t m_currentSequence = -1;
    int32_t m_key = 0;
    int32_t m_previousKey = -1;
    uint8_t m_mirrored = 0;
    uint8_t m_paused = 0;
    uint8_t m_keyChanged = 0;
    uint8_t m_heldAtEnd = 0;
    uint8_t m_looped = 0;
    uint8_t m_frozen = 0;
    uint8_t m_lit = 1;
    float m_time = 0.0f;
    int32_t m_blendSequence = -1; // -1: no cross-fade
    int32_t m_blendKey = 0;
    float m_blendTime = 0.0f;
    std::array<Rect, kBoxKinds> m_unionBoxes{};
    uint8_t m_boxesValid = 0;
    int32_t m_depthKey = kDefaultDepthKey;
    uint32_t m_tint = 0xFFFFFF;
    uint8_t m_flash = 0;
    uint8_t m_tintDirty = 0;
    int16_t m_loops = -1;
    int16_t m_loopsDone = 0;
    float m_defaultBlend = 0.0f;
    float m_speed = 1.0f;
    float m_defaultSpeed = 1.0f;
    float m_scale = 1.0f;
};
