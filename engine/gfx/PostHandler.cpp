/*
 * Connects a Post module to a graphics context's display lists. add writes a fixed-size record
 * into the context's current display list and retains the record's texture there. When the list
 * runs, the handler registered as "Post" calls begin, then execute with the batched records, then
 * end. The frame callbacks give the module the context's device context at frame start and take it
 * away at frame end. execute turns the raw records into PostCommand values in a reused vector
 * before passing them to the module.
 */
#include "engine/gfx/PostHandler.h"

#include "engine/gfx/Texture.h"

#include <cstring>

namespace Zentrel::Gfx
{

namespace
{

// The payload of a post command; the display list retains the texture.
struct PostRecord
{
    // add always writes 0 here, and Post::execute skips any other value.
    uint32_t variant;
    Texture* texture;
    float minX, minY, maxX, maxY;
};

} // namespace

PostHandler::PostHandler(Context& context, std::shared_ptr<PostResources> resources)
    : m_context(context), m_module(std::move(resources))
{
    m_handler.attach(&context, "Post", &PostHandler::begin, &PostHandler::end, nullptr, &PostHandler::execute, this);
    m_frame.set(&context, &PostHandler::frameStart, &PostHandler::frameEnd, this);
}

void PostHandler::add(Texture& texture, float minX, float minY, float maxX, float maxY)
{
    DisplayList* list = m_context.getCurrentDisplayList();
    const uint32_t variant = 0;
    const PostRecord record{variant, &texture, minX, minY, maxX, maxY};
    // The list's record storage is raw bytes, so the record is copied in with memcpy, and the
    // variant is also passed as the single state word.
    std::memcpy(list->addRecord(true, m_handler, &variant, 1, sizeof record), &record, sizeof record);
    list->retain(texture.counted());
}

void PostHandler::frameStart(void* user)
{
    auto* self = static_cast<PostHandler*>(user);
    self->m_module.frameStart(self->m_context.getDeviceContext());
}

void PostHandler::frameEnd(void* user)
{
    static_cast<PostHandler*>(user)->m_module.frameEnd();
}

void PostHandler::begin(void* user)
{
    auto* self = static_cast<PostHandler*>(user);
    self->m_module.frameStart(self->m_context.getDeviceContext());
    self->m_module.begin();
}

void PostHandler::end(void* user)
{
    static_cast<PostHandler*>(user)->m_module.end();
}

void PostHandler::execute(void* user, const uint32_t*, uint8_t* const* records, uint32_t count)
{
    auto* self = static_cast<PostHandler*>(user);
    self->m_batch.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        PostRecord record;
        // The record is copied out with memcpy, mirroring how add wrote it into raw storage.
        std::memcpy(&record, records[i], sizeof record);
        self->m_batch[i] = {record.variant, record.texture->getView(), record.minX, record.minY, record.maxX,
                            record.maxY};
    }
    self->m_module.execute(self->m_batch.data(), count);
    // Clearing the batch keeps the vector's capacity for the next batch.
    self->m_batch.clear();
}

void addPostCommand(Texture& texture, float minX, float minY, float maxX, float maxY)
{
    Context::Ref context;
    context->getPost().add(texture, minX, minY, maxX, maxY);
}

} // namespace Zentrel::Gfx
