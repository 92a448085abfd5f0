// The animation player of a drawable. The owner asks for an animation state; the
// sequencer enters it through the owner's remap delegate and builds it with the
// owner's state factory, which queues up to eight segments (frame ranges of clips
// with a speed and a loop count) and up to eight frame events. Once per frame it
// steps the queue, pushes the frame, flip, rotation and scale to its anim visible,
// delivers the events due and answers collision box queries for the current frame.
#pragma once

#include "engine/Core/Delegate.h"
#include "engine/Core/Lifetime.h"
#include "engine/Core/NoCopy.h"
#include "engine/Core/Process.h"
#include "engine/render/AnimVisible.h"
#include "game/app/FrameRange.h"
#include "game/app/Geometry.h"

#include <array>
#include <cstdint>

class AnimCollision;

// A frame range of an anim played at a speed (frames per tick) for a number of
// passes: 1 once, n times, negative endlessly, 0 not at all.
struct AnimSegment
{
    AnimSegment() = default;
    // The whole clip. An unknown clip raises naming the anim and the clip.
    AnimSegment(Zentrel::Render::Anim* anim, const char* clip, float speed, int32_t loops);
    // From the clip's first frame + a to its end.
    static AnimSegment fromFrame(Zentrel::Render::Anim* anim, const char* clip, int32_t a, float speed, int32_t loops);
    // From the clip's first frame + a up to, not including, its first frame + b.
    static AnimSegment frameRange(Zentrel::Render::Anim* anim, const char* clip, int32_t a, int32_t b, float speed,
                                  int32_t loops);

    Zentrel::IntrusivePtr<Zentrel::Render::Anim> anim;
    int32_t first = 0;
    int32_t end = 0;
    float speed = 0.25f;
    int32_t loops = 1;
    uint32_t flip = 0; // XORed with the sequencer's flip flags while the segment plays
};

// Fires (id, argument) when its segment has run `tick` ticks of a pass; tick -1
// fires when the state is left.
struct AnimFrameEvent
{
    uint32_t segment = 0;
    int32_t tick = 0;
    uint32_t id = 0;
    uint32_t argument = 0;
};

// Ticks that n frames last at a speed, truncated toward zero: 0 for n = 0 and for a
// speed of 0 (a segment that never moves).
int32_t animFramesToTicks(int32_t n, float speed);

// Ends the program: "<className>::animStateFactory() - can't create state <state>".
[[noreturn]] void animStateFactoryFatal(const char* className, uint32_t state);
// The same for classes whose factory is named stateFactory:
// "<className>::stateFactory() - can't create state <state>".
[[noreturn]] void stateFactoryFatal(const char* className, uint32_t state);

class AnimSequencer : Zentrel::NoCopy, Zentrel::NoMove
{
public:
    static constexpr uint32_t kMaxSegments = 8;
    static constexpr uint32_t kMaxEvents = 8;
    static constexpr uint8_t kBoxInvalid = 255;

    using Remap = Zentrel::Delegate<int32_t(int32_t current, int32_t requested)>;
    using StateFactory = Zentrel::Delegate<void(AnimSequencer* sequencer, int32_t state)>;
    using EventHandler = Zentrel::Delegate<void(uint32_t id, uint32_t argument)>;

    // Joins the update list and puts the picture in the visible list with the
    // initial bounding radius; no state until the first update.
    AnimSequencer(Zentrel::Render::VisibleList* list, Zentrel::Process* process, float radius);

    void setDelegates(Remap remap, StateFactory stateFactory, EventHandler onEvent);

    // The per-frame step.
    void update();
    // Takes effect at the next update.
    void requestState(int32_t state, int32_t startOffset);
    // Enters the state now, without the remap delegate.
    void setState(int32_t state, int32_t startOffset);
    int32_t getState() const { return m_state; }
    int32_t getRequestedState() const { return m_requestedState; }
    uint32_t getStateTicks() const { return m_stateTicks; }
    uint32_t getSegmentTicks() const { return m_segmentTicks; }
    bool isFinished() const { return isExhausted() && m_timeline.loops == 0; }
    bool isFinishedAndSettled() const { return isFinished() && m_requestedState == m_state; }
    // The state is the given one and its sequence has ended.
    bool hasFinished(int32_t state) const { return m_state == state && isFinished(); }
    bool isExhausted() const { return m_currentSegment >= m_segmentCount; }
    void setPaused(bool paused) { m_paused = paused ? 1 : 0; }
    bool isPaused() const { return m_paused != 0; }

    // For state factories: false (and nothing queued) once eight are queued. An
    // event belongs to the segment queued last (segment 0 before any).
    bool addSegment(const AnimSegment& segment, int32_t startOffset);
    bool addFrameEvent(int32_t tick, uint32_t id, uint32_t argument);
    uint32_t getSegmentCount() const { return m_segmentCount; }
    uint32_t getCurrentSegment() const { return m_currentSegment; }
    uint32_t getEventCount() const { return m_eventCount; }

    // The next restart continues from the current segment, frame and tick counts.
    void saveResumePoint();

    // The shown frame relative to the current segment's first; 0 once exhausted.
    int32_t getFrameInSegment() const;
    // Goes back to the last queued segment when exhausted (nothing happens with an
    // empty queue), then moves the timeline to its first frame + n.
    void setFrameInSegment(int32_t n);

    uint32_t getFlipFlags() const { return m_flipFlags; }
    void setFlipFlags(uint32_t flags);
    // Rotation and scale reach the picture at the next frame push.
    float getRotation() const { return m_rotation; }
    void setRotation(float radians) { m_rotation = radians; }
    float getScale() const { return m_scale; }
    void setScale(float scale) { m_scale = scale; }
    // Scales the picture from the 1920-unit virtual screen to 400 units, at once.
    void setScreenScale();

    // Collision boxes relative to the owner's position, mirrored by the flip flags;
    // the empty Rect when there is none.
    void getBox(uint32_t box, Rect& out);
    void getBoxAtFrame(uint32_t frame, uint32_t box, Rect& out) const;
    bool hasBox(uint32_t box) const;
    void setAnimCollision(AnimCollision* table);
    AnimCollision* getAnimCollision() const { return m_animCollision; }

    // Pushes the current frame, flip, rotation and scale to the picture (nothing once
    // the queue is exhausted).
    void applyFrame();
    Zentrel::Render::AnimVisible& getVisible() { return m_visible; }
    const Zentrel::Render::AnimVisible& getVisible() const { return m_visible; }
    const FrameRange& getTimeline() const { return m_timeline; }
    int32_t getShownFrame() const { return m_shownFrame; }

private:
    struct QueuedSegment
    {
        AnimSegment segment;
        int32_t startOffset = 0;
    };

    void restart();
    void startSegment();
    void invalidateBoxes() { m_boxStamp.fill(kBoxInvalid); }
    Rect mirrored(const Rect& box) const;
    void setLinear();

    Zentrel::Process::Node m_node;
    Zentrel::Render::AnimVisible m_visible;
    uint32_t m_flipFlags = 0;
    FrameRange m_timeline;
    int32_t m_state = -1;
    int32_t m_requestedState = 0;
    int32_t m_requestedOffset = 0;
    uint8_t m_paused = 0;
    Remap m_remap;
    StateFactory m_stateFactory;
    EventHandler m_onEvent;
    std::array<QueuedSegment, kMaxSegments> m_segments;
    uint32_t m_segmentCount = 0;
    uint32_t m_currentSegment = 0;
    std::array<AnimFrameEvent, kMaxEvents> m_events;
    uint32_t m_eventCount = 0;
    uint32_t m_stateTicks = 0;
    uint32_t m_segmentTicks = 0;
    float m_lastFrameValue = 0.0f;
    AnimCollision* m_animCollision = nullptr;
    int32_t m_shownFrame = 0;
    float m_resumeFrame = -1.0f;
    int32_t m_resumeSegment = 0; // -1 when saved from an exhausted empty queue
    uint32_t m_resumeStateTicks = 0;
    uint32_t m_resumeSegmentTicks = 0;
    float m_rotation = 0.0f;
    float m_scale = 1.0f;
    std::array<uint8_t, 4> m_boxStamp{};
    std::array<Rect, 4> m_boxCache{};
    float m_baseScale = 1.0f;
};
