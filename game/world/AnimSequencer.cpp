/*
 * Plays an entity's animation as a queue of clip segments, which the owner's factory delegate
 * builds for each state. The process calls update once per frame. Update enters the first state,
 * advances the timeline and moves to the next segment when a segment's passes run out. It then
 * applies requested state changes through the remap delegate, counts ticks, pushes the frame to
 * the visible and fires frame events. restart rebuilds the queue on every state change, optionally
 * from a saved resume point. Collision boxes come from the AnimCollision table and are cached per
 * slot until the frame, flip or table changes.
 */
#include "game/world/AnimSequencer.h"

#include "game/app/AppContext.h"
#include "game/app/Global.h"
#include "game/world/AnimCollision.h"
#include "game/world/GameFatal.h"

#include <cmath>
#include <limits>

namespace
{

AnimSegment clipSegment(Zentrel::Render::Anim* anim, const char* clip, float speed, int32_t loops, uint32_t& first,
                        uint32_t& end)
{
    // The clip's frame bounds are handed back through first and end rather than stored here, so
    // each caller can shift them before setting the range.
    AnimSegment segment;
    segment.anim = Zentrel::IntrusivePtr<Zentrel::Render::Anim>(anim);
    anim->getClipFrames(static_cast<uint32_t>(anim->getClipIndex(clip)), first, end);
    segment.speed = speed;
    segment.loops = loops;
    return segment;
}

// Box indices past 3 mean the body box.
uint32_t boxSlot(uint32_t box)
{
    return box >= 1 && box <= 3 ? box : 0;
}

} // namespace

AnimSegment::AnimSegment(Zentrel::Render::Anim* anim, const char* clip, float speed, int32_t loops)
{
    uint32_t clipFirst = 0;
    uint32_t clipEnd = 0;
    *this = clipSegment(anim, clip, speed, loops, clipFirst, clipEnd);
    // With a clip spanning frames 10 to 20 the segment gets first 10 and end 20.
    first = static_cast<int32_t>(clipFirst);
    end = static_cast<int32_t>(clipEnd);
}

AnimSegment AnimSegment::fromFrame(Zentrel::Render::Anim* anim, const char* clip, int32_t a, float speed,
                                   int32_t loops)
{
    uint32_t clipFirst = 0;
    uint32_t clipEnd = 0;
    AnimSegment segment = clipSegment(anim, clip, speed, loops, clipFirst, clipEnd);
    // With clip frames 10 to 20 and a = 2 the segment runs from 12 to 20.
    segment.first = static_cast<int32_t>(clipFirst) + a;
    segment.end = static_cast<int32_t>(clipEnd);
    return segment;
}

AnimSegment AnimSegment::frameRange(Zentrel::Render::Anim* anim, const char* clip, int32_t a, int32_t b, float speed,
                                    int32_t loops)
{
    uint32_t clipFirst = 0;
    uint32_t clipEnd = 0;
    AnimSegment segment = clipSegment(anim, clip, speed, loops, clipFirst, clipEnd);
    segment.first = static_cast<int32_t>(clipFirst) + a;
    // Both bounds are offsets from the clip's first frame: clip 10 to 20 with a = 2 and b = 5
    // gives 12 to 15.
    segment.end = static_cast<int32_t>(clipFirst) + b;
    return segment;
}

int32_t animFramesToTicks(int32_t n, float speed)
{
    if (n == 0 || speed == 0.0f)
        return 0;
    // Ticks are frames divided by frames per tick: 3 frames at speed 0.25 last 12 ticks.
    const float ticks = std::trunc(static_cast<float>(n) * (1.0f / speed));
    constexpr float kHighest = 2147483520.0f; // the largest float below 2^31
    // Results at or beyond the limit saturate to the int32 extremes instead of overflowing the
    // cast; a NaN fails both comparisons and returns the minimum.
    if (!(ticks > -kHighest))
        return std::numeric_limits<int32_t>::min();
    if (!(ticks < kHighest))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(ticks);
}

void animStateFactoryFatal(const char* className, uint32_t state)
{
    gameFatalf("%s::animStateFactory() - can't create state %u", className, state);
}

void stateFactoryFatal(const char* className, uint32_t state)
{
    gameFatalf("%s::stateFactory() - can't create state %u", className, state);
}

AnimSequencer::AnimSequencer(Zentrel::Render::VisibleList* list, Zentrel::Process* process, float radius)
    : m_node(process, Zentrel::Delegate<>::bind<&AnimSequencer::update>(this)), m_visible(list)
{
    m_visible.setRadius(radius);
    // The stamps start at zero, which getBox would read as valid whenever the play-frame count is
    // a multiple of 255, so they are marked stale here.
    invalidateBoxes();
}

void AnimSequencer::setDelegates(Remap remap, StateFactory stateFactory, EventHandler onEvent)
{
    m_remap = remap;
    m_stateFactory = stateFactory;
    m_onEvent = onEvent;
    m_timeline.setCurrent(0.0f);
    invalidateBoxes();
}

void AnimSequencer::update()
{
    if (m_paused)
        return;
    // State -1 means no state has been entered yet; the first update enters the requested one
    // directly, without asking the remap delegate.
    if (m_state == -1)
    {
        m_state = m_requestedState;
        m_requestedOffset = 0;
        restart();
    }

    m_timeline.advance();
    // When the timeline has no passes left, the sequence moves on to the next queued segment; past
    // the last one the queue is exhausted and nothing more is started.
    if (!isExhausted() && m_timeline.loops == 0)
    {
        ++m_currentSegment;
        if (!isExhausted())
            startSegment();
    }

    if (m_requestedState != m_state)
    {
        // The remap delegate may substitute another state or return a negative value to keep the
        // current one. A substitute drops the start offset, so the offset only applies to the
        // state it was requested for. m_requestedState is left unchanged, so the remap is asked
        // again on each update until the state matches the request.
        const int32_t chosen = m_remap ? m_remap(m_state, m_requestedState) : m_requestedState;
        if (chosen != m_requestedState)
            m_requestedOffset = 0;
        if (chosen >= 0 && chosen != m_state)
        {
            m_state = chosen;
            restart();
        }
    }

    // A drop in the timeline value means a new pass of a looping segment has begun, so event ticks
    // count from 0 again in each pass.
    if (m_timeline.current < m_lastFrameValue)
        m_segmentTicks = 0;
    // The tick before the increment is the one matched against events, so a tick-0 event fires on
    // the update that starts a segment or a pass.
    const uint32_t tick = m_segmentTicks;
    ++m_stateTicks;
    m_lastFrameValue = m_timeline.current;
    m_segmentTicks = tick + 1;

    applyFrame();

    if (!m_onEvent)
        return;
    // Events fire after the frame is pushed, and only those whose segment is the one now playing
    // and whose tick equals this update's tick.
    for (uint32_t i = 0; i < m_eventCount; ++i)
    {
        const AnimFrameEvent& event = m_events[i];
        if (event.tick >= 0 && static_cast<uint32_t>(event.tick) == tick && event.segment == m_currentSegment)
            m_onEvent(event.id, event.argument);
    }
}

void AnimSequencer::startSegment()
{
    const QueuedSegment& queued = m_segments[m_currentSegment];
    const AnimSegment& s = queued.segment;
    m_timeline.set(static_cast<float>(s.first), static_cast<float>(s.end), s.speed, s.loops);
    m_timeline.setCurrent(static_cast<float>(s.first + queued.startOffset));
    // Clearing the tick count and the last frame value makes the pass test in update start afresh
    // for the new segment.
    m_segmentTicks = 0;
    m_lastFrameValue = 0.0f;
    invalidateBoxes();
}

void AnimSequencer::requestState(int32_t state, int32_t startOffset)
{
    m_requestedState = state;
    m_requestedOffset = startOffset;
}

void AnimSequencer::setState(int32_t state, int32_t startOffset)
{
    m_state = state;
    m_requestedState = state;
    m_requestedOffset = startOffset;
    restart();
}

void AnimSequencer::restart()
{
    // Tick -1 events of the state being left fire first, before the queue and the events are
    // cleared.
    if (m_onEvent)
        for (uint32_t i = 0; i < m_eventCount; ++i)
            if (m_events[i].tick == -1)
                m_onEvent(m_events[i].id, m_events[i].argument);

    for (uint32_t i = 0; i < m_segmentCount; ++i)
        m_segments[i] = QueuedSegment();
    m_segmentCount = 0;
    m_eventCount = 0;
    m_shownFrame = static_cast<int32_t>(std::floor(m_timeline.current));
    invalidateBoxes();

    // The factory fills the queue and the events through addSegment and addFrameEvent; without a
    // factory the queue stays empty and the sequencer is exhausted.
    if (m_stateFactory)
        m_stateFactory(this, m_state);

    m_stateTicks = 0;
    m_segmentTicks = 0;
    m_lastFrameValue = 0.0f;
    m_currentSegment = 0;
    // A resume point saved from an exhausted empty queue names no segment.
    const bool resume = m_resumeFrame >= 0.0f && m_resumeSegment >= 0 && m_segmentCount != 0;
    if (resume)
    {
        // The saved segment is clamped to the new queue: if segment 5 was saved and only 3 are
        // queued now, play resumes at segment 2.
        m_currentSegment = std::min(static_cast<uint32_t>(m_resumeSegment), m_segmentCount - 1);
        m_stateTicks = m_resumeStateTicks;
        m_segmentTicks = m_resumeSegmentTicks;
    }

    if (m_segmentCount != 0)
    {
        const QueuedSegment& queued = m_segments[m_currentSegment];
        const AnimSegment& s = queued.segment;
        m_timeline.set(static_cast<float>(s.first), static_cast<float>(s.end), s.speed, s.loops);
        // A resume frame is relative to its segment's first frame, as saveResumePoint stores it,
        // so adding first back restores the position; the requested offset is added in either
        // case.
        const float from = resume ? m_resumeFrame : static_cast<float>(queued.startOffset);
        m_timeline.setCurrent(static_cast<float>(s.first) + from + static_cast<float>(m_requestedOffset));
        if (m_requestedOffset != 0)
            m_segmentTicks += static_cast<uint32_t>(animFramesToTicks(m_requestedOffset, s.speed));
    }
    // Offset and resume frame are used once; a negative resume frame turns resuming off at the
    // next restart.
    m_requestedOffset = 0;
    m_resumeFrame = -1.0f;
}

bool AnimSequencer::addSegment(const AnimSegment& segment, int32_t startOffset)
{
    if (m_segmentCount >= kMaxSegments)
        return false;
    m_segments[m_segmentCount++] = {segment, startOffset};
    return true;
}

bool AnimSequencer::addFrameEvent(int32_t tick, uint32_t id, uint32_t argument)
{
    if (m_eventCount >= kMaxEvents)
        return false;
    // After two segments are queued, the event is tied to segment 1 and fires only while that
    // segment plays.
    m_events[m_eventCount++] = {m_segmentCount == 0 ? 0 : m_segmentCount - 1, tick, id, argument};
    return true;
}

void AnimSequencer::saveResumePoint()
{
    if (!isExhausted())
    {
        m_resumeSegment = static_cast<int32_t>(m_currentSegment);
        // A segment starting at frame 10 with the timeline at 13.5 stores 3.5, which restart adds
        // back to the segment's first frame.
        m_resumeFrame = m_timeline.current - static_cast<float>(m_segments[m_currentSegment].segment.first);
    }
    else
    {
        // Once exhausted, the current segment equals the count, so this names the last segment and
        // resumes at its first frame; an empty queue gives -1.
        m_resumeSegment = static_cast<int32_t>(m_currentSegment) - 1;
        m_resumeFrame = 0.0f;
    }
    m_resumeStateTicks = m_stateTicks;
    m_resumeSegmentTicks = m_segmentTicks;
}

int32_t AnimSequencer::getFrameInSegment() const
{
    if (isExhausted())
        return 0;
    // The shown frame is set by applyFrame, so after a timeline move this lags until the next
    // frame push.
    return m_shownFrame - m_segments[m_currentSegment].segment.first;
}

void AnimSequencer::setFrameInSegment(int32_t n)
{
    if (isExhausted())
    {
        if (m_segmentCount == 0)
            return;
        m_currentSegment = m_segmentCount - 1;
    }
    // Tick counts are left as they are; the shown frame follows at the next applyFrame.
    m_timeline.setCurrent(static_cast<float>(m_segments[m_currentSegment].segment.first + n));
    invalidateBoxes();
}

void AnimSequencer::setFlipFlags(uint32_t flags)
{
    m_flipFlags = flags;
    invalidateBoxes();
}

void AnimSequencer::setLinear()
{
    // Builds a rotation matrix scaled by the base and user scales; rotation 0 with both scales at
    // 1 gives the identity.
    const float s = m_baseScale * m_scale;
    const float c = std::cos(m_rotation) * s;
    const float n = std::sin(m_rotation) * s;
    m_visible.setLinear(c, -n, n, c);
}

void AnimSequencer::setScreenScale()
{
    // With a virtual width of 1920 the base scale is about 0.208.
    m_baseScale = 400.0f / AppContext::getVirtualWidth();
    setLinear();
}

void AnimSequencer::applyFrame()
{
    if (isExhausted())
        return;
    // The frame is the floor of the timeline value, so 12.75 shows frame 12; a negative frame is
    // drawn as frame 0.
    const int32_t frame = static_cast<int32_t>(std::floor(m_timeline.current));
    if (frame != m_shownFrame)
    {
        m_shownFrame = frame;
        invalidateBoxes();
    }
    const AnimSegment& s = m_segments[m_currentSegment].segment;
    m_visible.setAnim(s.anim.get(), frame < 0 ? 0u : static_cast<uint32_t>(frame));
    // The segment's flip bits toggle the sequencer's, so bit 0 set in both cancels out.
    m_visible.setFlip(m_flipFlags ^ s.flip);
    setLinear();
}

Rect AnimSequencer::mirrored(const Rect& box) const
{
    return mirrorRect(box, m_flipFlags);
}

void AnimSequencer::setAnimCollision(AnimCollision* table)
{
    m_animCollision = table;
    invalidateBoxes();
}

void AnimSequencer::getBox(uint32_t box, Rect& out)
{
    out = Rect();
    if (!m_animCollision || m_animCollision->getFrameCount() == 0)
        return;
    const uint32_t slot = boxSlot(box);
    // Stamps run from 0 to 254, so they never equal kBoxInvalid. A cached box is reused while the
    // play-frame count modulo 255 stays the same. Only found boxes are cached; a miss is looked up
    // again on the next call.
    const uint8_t stamp = static_cast<uint8_t>(Global::getPlayFrames() % 255u);
    if (m_boxStamp[slot] == stamp)
    {
        out = m_boxCache[slot];
        return;
    }
    const float current = m_timeline.current;
    uint32_t frame = 0;
    // A timeline value outside the table's frames falls back to frame 0, which keeps hasCollision
    // from ending the program.
    if (current >= 0.0f && current < static_cast<float>(m_animCollision->getFrameCount()))
        frame = static_cast<uint32_t>(current);
    if (!m_animCollision->hasCollision(frame, box))
        return;
    out = mirrored(m_animCollision->getBox(frame, box));
    m_boxCache[slot] = out;
    m_boxStamp[slot] = stamp;
}

void AnimSequencer::getBoxAtFrame(uint32_t frame, uint32_t box, Rect& out) const
{
    out = Rect();
    // The frame is checked against the count before hasCollision, which would end the program for
    // a frame past it.
    if (!m_animCollision || frame >= m_animCollision->getFrameCount() || !m_animCollision->hasCollision(frame, box))
        return;
    out = mirrored(m_animCollision->getBox(frame, box));
}

bool AnimSequencer::hasBox(uint32_t box) const
{
    if (!m_animCollision || m_shownFrame < 0)
        return false;
    return m_animCollision->hasCollision(static_cast<uint32_t>(m_shownFrame), box);
}
