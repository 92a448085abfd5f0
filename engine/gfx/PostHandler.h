// The post module joined to a thread's graphics context: commands are recorded into
// the context's current display list under the handler name "Post", each keeping its
// texture alive, and copied onto the target when the list executes.
#pragma once

#include "engine/gfx/Context.h"
#include "engine/gfx/DisplayList.h"
#include "engine/gfx/Frame.h"
#include "engine/gfx/PostPass.h"

#include <memory>
#include <vector>

namespace Zentrel::Gfx
{

class PostHandler
{
  public:
    PostHandler(Context& context, std::shared_ptr<PostResources> resources);
    PostHandler(const PostHandler&) = delete;
    PostHandler& operator=(const PostHandler&) = delete;

    // Records a copy of the texture onto the rectangle, in clip coordinates (-1 to 1),
    // of the target bound when the command runs. Post commands keep their order.
    void add(Texture& texture, float minX, float minY, float maxX, float maxY);

    Post& module() { return m_module; }

  private:
    static void frameStart(void* user);
    static void frameEnd(void* user);
    static void begin(void* user);
    static void end(void* user);
    static void execute(void* user, const uint32_t* stateWords, uint8_t* const* records, uint32_t count);

    Context& m_context;
    Post m_module;
    DisplayList::Handler m_handler;
    FrameCallback m_frame;
    std::vector<PostCommand> m_batch;
};

// Records a post command in the calling thread's display list.
void addPostCommand(Texture& texture, float minX, float minY, float maxX, float maxY);

} // namespace Zentrel::Gfx
