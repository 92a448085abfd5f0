/*
 * Records basic draw commands into the calling thread's current display list and replays them
 * through the basic drawing module when the list executes. Each record starts with a pointer to a
 * reference-counted state box, then a BasicDrawCommand, then an optional caller payload. The nine
 * state words passed alongside each record are what the list groups records by. The constructor
 * registers the begin, end, setMatrices and execute callbacks and the frame start and end
 * callbacks. execute copies each record's command into a reused batch and hands the batch and the
 * first record's state to the module.
 */
#include "engine/gfx/BasicDrawHandler.h"

#include "engine/Core/Lifetime.h"

#include <cstring>

namespace Zentrel::Gfx {

// The state of one record, kept alive by the display list that holds the record.
struct BasicDrawHandler::StateBox
{
    RefCountedBase counted;
    DrawState state;

    StateBox() : counted(&StateBox::destroy, this) {}
    static void destroy(void* self) { delete static_cast<StateBox*>(self); }
};

namespace {

// A shared object held by a display list.
struct RetainedObject
{
    RefCountedBase counted;
    std::shared_ptr<const void> object;

    explicit RetainedObject(std::shared_ptr<const void> held) : counted(&RetainedObject::destroy, this), object(std::move(held)) {}
    static void destroy(void* self) { delete static_cast<RetainedObject*>(self); }
};



// Record payload: the state box, the command, then the caller's payload.
constexpr size_t kCommandAt = 8;
// Rounds the end of the command up to a multiple of 8 so the caller's payload starts 8-byte
// aligned; a 36-byte command, for example, gives (8 + 36 + 7) / 8 * 8 = 48.
constexpr size_t kExtraAt = (kCommandAt + sizeof(BasicDrawCommand) + 7) / 8 * 8;

// Writes a pointer as two words, low half first; with 32-bit pointers the high word is zero.
void putPointer(uint32_t* words, const void* pointer)
{
    const uint64_t value = reinterpret_cast<uintptr_t>(pointer);
    words[0] = static_cast<uint32_t>(value);
    words[1] = static_cast<uint32_t>(value >> 32);
}

} // namespace

BasicDrawHandler::BasicDrawHandler(Context& context, std::shared_ptr<BasicDrawResources> resources)
    : m_context(context), m_module(std::move(resources))
{
    m_handler.attach(&context, "BasicDraw", &BasicDrawHandler::begin, &BasicDrawHandler::end,
                     &BasicDrawHandler::setMatrices, &BasicDrawHandler::execute, this);
    m_frame.set(&context, &BasicDrawHandler::frameStart, &BasicDrawHandler::frameEnd, this);
    // Starts the module's frame at once with the current device context; later frames start
    // through the frame callback set above.
    frameStart(this);
}

uint8_t* BasicDrawHandler::addRecord(const DrawState& state, size_t payloadSize)
{
    uint32_t words[kStateWords];
    // Packs topology, blend, depth and pixel shader into one byte each of word 0, so each must fit
    // in 8 bits; words 1 to 8 carry the four object pointers.
    words[0] = uint32_t(state.topology) | uint32_t(state.blend) << 8 | uint32_t(state.depth) << 16 |
               uint32_t(state.pixelShader) << 24;
    putPointer(words + 1, state.view.get());
    putPointer(words + 3, state.layout.get());
    putPointer(words + 5, state.vertexBuffer.get());
    putPointer(words + 7, state.indexBuffer.get());
    DisplayList* list = m_context.getCurrentDisplayList();
    uint8_t* record = list->addRecord(state.isBarrier(), m_handler, words, kStateWords,
                                      static_cast<uint32_t>(kExtraAt + payloadSize));
    // The list holds the last box (and through it the state's objects) until its stamp
    // changes, so equal words still name the same objects: the box is shared.
    if (m_lastBox == nullptr || m_lastStamp != list->stamp() || std::memcmp(m_lastWords, words, sizeof words) != 0)
    {
        auto* box = new StateBox();
        box->state = state;
        list->retain(&box->counted);
        m_lastBox = box;
        m_lastStamp = list->stamp();
        std::memcpy(m_lastWords, words, sizeof words);
    }
    // The first 8 bytes of every record hold the box pointer, which execute reads back from the
    // record start.
    std::memcpy(record, &m_lastBox, sizeof m_lastBox);
    return record;
}

void* BasicDrawHandler::addImmediate(const DrawState& state, const InstanceData& instance, FillCallback fill,
                                     size_t payloadSize)
{
    DrawState immediate = state;
    // Immediate draws carry no layout or buffers, so their pointer words are zero and they share
    // boxes only with other immediate records of equal state.
    immediate.layout.reset();
    immediate.vertexBuffer.reset();
    immediate.indexBuffer.reset();
    uint8_t* record = addRecord(immediate, payloadSize);
    BasicDrawCommand command;
    command.instance = instance;
    command.fill = fill;
    std::memcpy(record + kCommandAt, &command, sizeof command);
    return record + kExtraAt;
}

void BasicDrawHandler::addInstanced(const DrawState& state, const InstanceData& instance, uint32_t vertexStride,
                                    uint32_t indexCount)
{
    // Instanced records have no payload, so the record ends at kExtraAt and fill keeps its
    // default.
    uint8_t* record = addRecord(state, 0);
    BasicDrawCommand command;
    command.instance = instance;
    command.vertexStride = vertexStride;
    command.indexCount = indexCount;
    std::memcpy(record + kCommandAt, &command, sizeof command);
}

void BasicDrawHandler::retain(std::shared_ptr<const void> object)
{
    // A null object is dropped without allocating a holder.
    if (!object)
        return;
    auto* held = new RetainedObject(std::move(object));
    m_context.getCurrentDisplayList()->retain(&held->counted);
}

void BasicDrawHandler::frameStart(void* user)
{
    auto* self = static_cast<BasicDrawHandler*>(user);
    self->m_module.frameStart(self->m_context.getDeviceContext());
}

void BasicDrawHandler::frameEnd(void* user)
{
    static_cast<BasicDrawHandler*>(user)->m_module.frameEnd();
}

void BasicDrawHandler::begin(void* user)
{
    auto* self = static_cast<BasicDrawHandler*>(user);
    // The device context may have been replaced since the frame started.
    self->m_module.frameStartIfNeeded(self->m_context.getDeviceContext());
    self->m_module.begin();
}

void BasicDrawHandler::end(void* user)
{
    static_cast<BasicDrawHandler*>(user)->m_module.end();
}

void BasicDrawHandler::setMatrices(void* user, const Matrix44& projection, const Matrix43& view)
{
    float p[16];
    float v[12];
    std::memcpy(p, projection.m, sizeof p);
    std::memcpy(v, view.m, sizeof v);
    static_cast<BasicDrawHandler*>(user)->m_module.setMatrices(p, v);
}

void BasicDrawHandler::execute(void* user, const uint32_t*, uint8_t* const* records, uint32_t count)
{
    auto* self = static_cast<BasicDrawHandler*>(user);
    // An empty batch returns before records[0] is read.
    if (count == 0)
        return;
    // The batch vector is reused across calls, so its capacity is kept between batches.
    self->m_batch.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        std::memcpy(&self->m_batch[i], records[i] + kCommandAt, sizeof(BasicDrawCommand));
        // The payload pointer points into the record itself, so it is valid only while the list
        // holds the record.
        self->m_batch[i].payload = records[i] + kExtraAt;
    }
    // Equal state words mean equal states: the first record's box speaks for the batch.
    StateBox* box = nullptr;
    std::memcpy(&box, records[0], sizeof box);
    self->m_module.execute(box->state, self->m_batch.data(), count);
}

} // namespace Zentrel::Gfx
