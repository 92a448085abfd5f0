// The basic drawing module joined to a thread's graphics context: commands are
// recorded into the context's current display list under the handler name
// "BasicDraw" and run through the module when the list executes.
#pragma once

#include "engine/gfx/BasicDraw.h"
#include "engine/gfx/Context.h"
#include "engine/gfx/DisplayList.h"
#include "engine/gfx/Frame.h"

#include <memory>
#include <vector>

namespace Zentrel::Gfx {

class BasicDrawHandler final : public BasicDrawSink
{
public:
    BasicDrawHandler(Context& context, std::shared_ptr<BasicDrawResources> resources);
    BasicDrawHandler(const BasicDrawHandler&) = delete;
    BasicDrawHandler& operator=(const BasicDrawHandler&) = delete;

    // Returns room for the fill callback's payload (valid until the next record).
    void* addImmediate(const DrawState& state, const InstanceData& instance, FillCallback fill,
                       size_t payloadSize) override;
    void addInstanced(const DrawState& state, const InstanceData& instance, uint32_t vertexStride,
                      uint32_t indexCount) override;
    // The current display list keeps the object until it is cleared.
    void retain(std::shared_ptr<const void> object) override;

    BasicDraw& module() { return m_module; }

private:
    struct StateBox;
    // A record's state: the four small fields in one word, then four object pointers.
    static constexpr uint32_t kStateWords = 9;
    uint8_t* addRecord(const DrawState& state, size_t payloadSize);

    static void frameStart(void* user);
    static void frameEnd(void* user);
    static void begin(void* user);
    static void end(void* user);
    static void setMatrices(void* user, const Matrix44& projection, const Matrix43& view);
    static void execute(void* user, const uint32_t* stateWords, uint8_t* const* records, uint32_t count);

    Context& m_context;
    BasicDraw m_module;
    DisplayList::Handler m_handler;
    FrameCallback m_frame;
    std::vector<BasicDrawCommand> m_batch;
    // The last record's state box, its state words and the stamp of the list that
    // holds it: records of an equal state share the box while that list lasts.
    StateBox* m_lastBox = nullptr;
    uint64_t m_lastStamp = 0;
    uint32_t m_lastWords[kStateWords] = {};
};

} // namespace Zentrel::Gfx
