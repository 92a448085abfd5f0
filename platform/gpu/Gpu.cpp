/*
 * Maps a resource-and-command-list GPU interface, with Direct3D-style result codes, onto an OpenGL
 * 3.3 core context made through SDL and reached through libepoxy. Device methods build the C++
 * resource objects at once but queue their GL creation and uploads as closures in the shared
 * DeviceState; each GL name stays 0 until a Section (device lock plus current context) drains that
 * queue. A DeferredContext records commands into a CommandList, and executeCommandList replays
 * them through the Replay visitor, which keeps the bound state and caches framebuffers and
 * programs in DeviceState. Every resource holds the DeviceState by shared_ptr, and its destructor
 * queues the GL deletion for the next section. present blits a render-target texture into an SDL
 * window and swaps.
 */
#include "platform/gpu/Gpu.h"
#include "platform/System.h"

#include "platform/Env.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

namespace platform::gpu
{

// ---------------------------------------------------------------------------------
// Result codes

namespace
{
// One row of the result table: the numeric code, its symbolic name and the sentence
// resultDescription gives back.
struct ResultText
{
    Result code;
    const char* name;
    const char* description;
};

// Searched linearly by findResult; a code missing from the table falls back to a hex name and
// "Unknown error.".
const ResultText kResultTexts[] = {
    {kOk, "S_OK", "The operation completed successfully."},
    {kFalse, "S_FALSE", "The operation completed with nothing to do."},
    {kFail, "E_FAIL", "An undetermined error occurred."},
    {kNotImplemented, "E_NOTIMPL", "The operation is not implemented."},
    {kOutOfMemory, "E_OUTOFMEMORY", "Ran out of memory."},
    {kInvalidArg, "E_INVALIDARG", "An invalid parameter was passed to the returning function."},
    {kInvalidCall, "DXGI_ERROR_INVALID_CALL",
     "The application made a call that is invalid. Either the parameters of the call or "
     "the state of some object was incorrect."},
    {kNotFound, "DXGI_ERROR_NOT_FOUND", "The object was not found."},
    {kUnsupported, "DXGI_ERROR_UNSUPPORTED",
     "The requested functionality is not supported by the device or the driver."},
    {kDeviceRemoved, "DXGI_ERROR_DEVICE_REMOVED",
     "The video card has been physically removed from the system, or a driver upgrade "
     "for the video card has occurred."},
    {kWasStillDrawing, "DXGI_ERROR_WAS_STILL_DRAWING",
     "The GPU device instance is still busy with a previous operation."},
};

// Returns the table row whose code equals the result, or null when no row matches.
const ResultText* findResult(Result result)
{
    for (const ResultText& text : kResultTexts)
    {
        if (text.code == result)
        {
            return &text;
        }
    }
    return nullptr;
}
} // namespace

// Known codes give their symbolic name; any other code prints as eight hex digits, so a result
// whose bits are 0x00ABCDEF gives "0x00ABCDEF".
std::string resultName(Result result)
{
    if (const ResultText* text = findResult(result))
    {
        return text->name;
    }
    // Sixteen bytes hold "0x", eight hex digits and the terminating NUL with room to spare.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(result));
    return buffer;
}

// Gives the table's sentence for a known code and a fixed fallback sentence for anything else.
std::string resultDescription(Result result)
{
    if (const ResultText* text = findResult(result))
    {
        return text->description;
    }
    return "Unknown error.";
}

// SDL reads SDL_VIDEODRIVER when its video subsystem starts, so this only affects a video
// subsystem started afterwards, such as the one Device::create starts.
void selectDisplayDriver(const char* name)
{
    platform::setEnv("SDL_VIDEODRIVER", name);
}

// Picks SDL's offscreen driver and tells Mesa to report GL 3.3 and GLSL 330, the version
// Device::create requires and the one the baseline shaders declare.
void selectHeadlessDisplay()
{
    platform::setEnv("SDL_VIDEODRIVER", "offscreen");
    platform::setEnv("MESA_GL_VERSION_OVERRIDE", "3.3");
    platform::setEnv("MESA_GLSL_VERSION_OVERRIDE", "330");
}

// ---------------------------------------------------------------------------------
// Formats

bool isBlockCompressed(Format format)
{
    // The three BC formats store 4x4 pixel blocks; rowBytes and rowCount count blocks instead of
    // pixels for them.
    return format == Format::BC1Unorm || format == Format::BC2Unorm || format == Format::BC3Unorm;
}

namespace
{
// Every format that needs the compressed GL upload and the block-sized row and box rules.
bool isCompressed(Format format)
{
    return isBlockCompressed(format);
}

// Internal format, client format and client type of a texture format; an internal format of 0
// marks a format textures cannot use, which createTexture2D rejects.
struct GlFormat
{
    GLenum internal = 0;
    GLenum format = 0;
    GLenum type = 0;
};

// Compressed formats give only the internal format because their data goes through the compressed
// upload calls; B8G8R8A8 keeps RGBA8 storage and only reads its client bytes in BGRA order.
GlFormat glTextureFormat(Format format)
{
    switch (format)
    {
    case Format::R8G8B8A8Unorm:
        return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case Format::B8G8R8A8Unorm:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case Format::BC1Unorm:
        return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0};
    case Format::BC2Unorm:
        return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0};
    case Format::BC3Unorm:
        return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0};
    case Format::D24UnormS8Uint:
        return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8};
    case Format::R32Float:
        return {GL_R32F, GL_RED, GL_FLOAT};
    default:
        return {};
    }
}

// Component count, component type and normalisation of a vertex attribute format; a component
// count of 0 means the format cannot feed a vertex attribute.
struct GlAttribFormat
{
    GLint components = 0;
    GLenum type = 0;
    GLboolean normalized = GL_FALSE;
};

// createInputLayout rejects any element whose format lands in the default case. For B8G8R8A8 the
// size argument is GL_BGRA, which GL accepts for normalised unsigned-byte attributes and which
// swaps red and blue as they are read.
GlAttribFormat glAttribFormat(Format format)
{
    switch (format)
    {
    case Format::R32Float:
        return {1, GL_FLOAT, GL_FALSE};
    case Format::R32G32Float:
        return {2, GL_FLOAT, GL_FALSE};
    case Format::R32G32B32Float:
        return {3, GL_FLOAT, GL_FALSE};
    case Format::R32G32B32A32Float:
        return {4, GL_FLOAT, GL_FALSE};
    case Format::R8G8B8A8Unorm:
        return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case Format::B8G8R8A8Unorm:
        return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    default:
        return {};
    }
}
} // namespace

// Bytes in one row of pixels, or of 4x4 blocks for compressed formats. BC1 at width 10 is (10 + 3)
// / 4 = 3 blocks of 8 bytes, 24 bytes; width 1 still takes one block, 8 bytes; BC3 at width 10 is
// 48 bytes; RGBA8 at width 10 is 40 bytes. Formats not listed give 0.
size_t rowBytes(Format format, uint32_t width)
{
    switch (format)
    {
    case Format::BC1Unorm:
        return size_t{8} * std::max<uint32_t>(1, (width + 3) / 4);
    case Format::BC2Unorm:
    case Format::BC3Unorm:
        return size_t{16} * std::max<uint32_t>(1, (width + 3) / 4);
    case Format::R8G8B8A8Unorm:
    case Format::B8G8R8A8Unorm:
    case Format::D24UnormS8Uint:
    case Format::R32Float:
        return size_t{4} * width;
    default:
        return 0;
    }
}

// Rows of data for a height: compressed formats count 4-pixel block rows, so height 10 gives 3 and
// height 1 gives 1; other formats give the height itself.
uint32_t rowCount(Format format, uint32_t height)
{
    return isCompressed(format) ? std::max<uint32_t>(1, (height + 3) / 4) : height;
}

// ---------------------------------------------------------------------------------
// Device state

class DeviceState
{
  public:
    // Selects the GL delete call destroy uses for a queued deletion.
    enum class Kind
    {
        Buffer,
        Texture,
        Shader,
        VertexArray,
        Sampler,
    };
    // A GL name waiting to be deleted at the next section, together with its kind.
    struct Deletion
    {
        Kind kind;
        GLuint name;
    };

    // Recursive so that device methods, and callers already holding Device::lock, may open
    // sections inside one another on the same thread.
    std::recursive_mutex lock;
    // Only the outermost Section makes the context current and releases it again; inner ones just
    // count.
    int depth = 0; // nesting of locked sections on the owning thread

    // Guards alive, pending and deletions only, so any thread can queue work or release an object
    // without waiting for a running section.
    std::mutex queueLock;
    // True from a successful create until the destructor; while false, release drops names, since
    // deleting the context frees everything it holds.
    bool alive = false;
    std::vector<std::function<void()>> pending;
    std::vector<Deletion> deletions;

    // The hidden 1x1 window made by create; the context is current on it whenever no presented
    // window applies.
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The SDL thread id of the thread that ran create; presentedWindow is recorded, and used for
    // sections, on that thread only.
    SDL_threadID creator = 0;
    // The window last presented to (its SDL id; 0 before the first present), and the
    // drawable the context is current on in the outermost section. Software GL gives a
    // drawable fresh buffers each time the context moves to it from another one: on the
    // creating thread, sections keep the context on the presented window while it
    // lives, so that each present does not move it from the device's own window and back.
    uint32_t presentedWindow = 0;
    // Kept so that WindowCurrent and the end of the section return to, and release from, the same
    // drawable the section started on.
    SDL_Window* sectionDrawable = nullptr;

    // The presented window when one exists and the caller is the creating thread, else the
    // device's own window; a presented window that SDL no longer finds also falls back to the
    // device's window.
    SDL_Window* drawableForSection() const
    {
        if (presentedWindow != 0 && SDL_ThreadID() == creator)
        {
            // Windows come and go on the creating thread: none is destroyed meanwhile.
            if (SDL_Window* presented = SDL_GetWindowFromID(presentedWindow))
            {
                return presented;
            }
        }
        return window;
    }
    // "OpenGL <version>, <renderer>" built from the driver's strings in create.
    std::string description;
    // Bound for draws made without an input layout, since a core-profile context draws only with
    // some vertex array bound.
    GLuint emptyVertexArray = 0;
    // Counts successful presents; relaxed ordering, since it is only a counter read by
    // presentCount.
    std::atomic<uint64_t> presents{0};
    // Set by noteError during queued creations, replays and uploads, and read and cleared by
    // executeCommandList and flushPending.
    Result error = kOk; // first failure met while bringing objects to life

    // Framebuffer objects keyed by (colour texture name, depth-stencil texture name); destroy
    // removes every entry that uses a deleted texture.
    std::map<std::pair<GLuint, GLuint>, GLuint> framebuffers;
    struct Program
    {
        GLuint name = 0;
    };
    // Linked programs keyed by (vertex shader name, pixel shader name); destroy removes every
    // entry that uses a deleted shader.
    std::map<std::pair<GLuint, GLuint>, Program> programs;

    // The GL objects of the benchmarks' baseline, made on first use; they go with the
    // context.
    struct Baseline
    {
        // All zero until makeBaseline runs; a program of 0 is what drawBaselineQuads takes as not
        // yet made.
        GLuint program = 0;
        GLuint vertexArray = 0;
        GLuint quad = 0;
        GLuint indices = 0;
        GLuint instances = 0;
        GLuint white = 0;
    } baseline;

    // Any thread may queue; the operation runs, with the context current, at the start of the next
    // Section.
    void enqueue(std::function<void()> operation)
    {
        std::lock_guard<std::mutex> guard(queueLock);
        pending.push_back(std::move(operation));
    }

    // Lets resource destructors pass a device pointer that may be null, in which case nothing is
    // queued.
    static void release(const std::shared_ptr<DeviceState>& state, Kind kind, GLuint name)
    {
        if (state) state->release(kind, name);
    }

    // A name of 0 means the queued creation never ran, so there is no GL object to delete.
    void release(Kind kind, GLuint name)
    {
        if (name == 0)
        {
            return;
        }
        std::lock_guard<std::mutex> guard(queueLock);
        if (alive)
        {
            deletions.push_back({kind, name});
        }
    }

    // Keeps only the first failure: a kInvalidArg followed by a kFail stays kInvalidArg until the
    // error is read and cleared.
    void noteError(Result result)
    {
        if (error == kOk)
        {
            error = result;
        }
    }

    // Runs queued creations and uploads in order, then the deletions. Under the lock,
    // with the context current.
    void processPending()
    {
        // The queues are swapped out under queueLock and run without it, so an operation that
        // queues more work or drops the last reference to a resource (whose destructor takes
        // queueLock) does not deadlock; such new work waits for the next section.
        std::vector<std::function<void()>> operations;
        std::vector<Deletion> doomed;
        {
            std::lock_guard<std::mutex> guard(queueLock);
            operations.swap(pending);
            doomed.swap(deletions);
        }
        // Creations and uploads run in the order they were queued, so an upload to a texture
        // always follows that texture's creation in the same batch.
        for (auto& operation : operations)
        {
            operation();
        }
        // Deletions run after the creations of the batch.
        for (const Deletion& deletion : doomed)
        {
            destroy(deletion);
        }
    }

    // Runs with the context current, from processPending only.
    void destroy(const Deletion& deletion)
    {
        switch (deletion.kind)
        {
        case Kind::Buffer:
            glDeleteBuffers(1, &deletion.name);
            break;
        case Kind::Texture:
            // A framebuffer built on the texture, as colour or as depth-stencil, is deleted first
            // so that the cache never hands out a framebuffer whose attachment is gone.
            for (auto it = framebuffers.begin(); it != framebuffers.end();)
            {
                if (it->first.first == deletion.name || it->first.second == deletion.name)
                {
                    glDeleteFramebuffers(1, &it->second);
                    it = framebuffers.erase(it);
                }
                else
                {
                    ++it;
                }
            }
            glDeleteTextures(1, &deletion.name);
            break;
        case Kind::Shader:
            // Programs linked from this shader are deleted and dropped from the cache, so a later
            // shader given the same GL name cannot pick up an old program.
            for (auto it = programs.begin(); it != programs.end();)
            {
                if (it->first.first == deletion.name || it->first.second == deletion.name)
                {
                    glDeleteProgram(it->second.name);
                    it = programs.erase(it);
                }
                else
                {
                    ++it;
                }
            }
            glDeleteShader(deletion.name);
            break;
        case Kind::VertexArray:
            glDeleteVertexArrays(1, &deletion.name);
            break;
        case Kind::Sampler:
            glDeleteSamplers(1, &deletion.name);
            break;
        }
    }

    // Returns the cached framebuffer for the pair or builds one; either texture name may be 0 to
    // leave that attachment empty. The framebuffer is left bound when it is newly built.
    GLuint framebuffer(GLuint colour, GLuint depthStencil)
    {
        // With no attachments the window-system framebuffer, name 0, is the target.
        if (colour == 0 && depthStencil == 0)
        {
            return 0;
        }
        auto found = framebuffers.find({colour, depthStencil});
        if (found != framebuffers.end())
        {
            return found->second;
        }
        GLuint name = 0;
        glGenFramebuffers(1, &name);
        glBindFramebuffer(GL_FRAMEBUFFER, name);
        // A depth-only framebuffer gets no draw or read buffer, which GL requires for completeness
        // when there is no colour attachment.
        if (colour != 0)
        {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
            glDrawBuffer(GL_COLOR_ATTACHMENT0);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
        }
        else
        {
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
        }
        if (depthStencil != 0)
        {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depthStencil,
                                   0);
        }
        // An incomplete framebuffer is recorded as an error but still cached and returned, so the
        // error is noted once per pair.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            noteError(kInvalidArg);
        }
        framebuffers[{colour, depthStencil}] = name;
        return name;
    }
};

namespace
{
// The leak checker of sanitizer builds, when present. The GL driver keeps a few
// allocations of its first draw until the process ends; work done with the context
// current is not counted as leaking (the device's own objects are freed with it).
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

// Brackets GL work so the sanitizer's leak checker ignores allocations made inside it; the weak
// symbols are null when the checker is not linked in, and then nothing happens.
class DriverAllocationScope
{
  public:
    DriverAllocationScope()
    {
        if (__lsan_disable != nullptr)
        {
            __lsan_disable();
        }
    }
    ~DriverAllocationScope()
    {
        if (__lsan_enable != nullptr)
        {
            __lsan_enable();
        }
    }
    DriverAllocationScope(const DriverAllocationScope&) = delete;
    DriverAllocationScope& operator=(const DriverAllocationScope&) = delete;
};

// The device lock with the GL context current on the calling thread. The context is
// released again when the outermost section ends, so any thread may take the next one.
class Section
{
  public:
    // The device lock is taken before anything else; only the outermost section makes the context
    // current, on the drawable drawableForSection picks, and an inner section counts as current.
    explicit Section(DeviceState& state) : m_state(state), m_guard(state.lock)
    {
        if (m_state.depth++ == 0)
        {
            m_state.sectionDrawable = m_state.drawableForSection();
            m_current = SDL_GL_MakeCurrent(m_state.sectionDrawable, m_state.context) == 0;
        }
        else
        {
            m_current = true;
        }
        if (m_current)
        {
            // Queued work runs at the start of every section, nested ones included, and only while
            // the context is current, since the operations make GL calls.
            m_state.processPending();
        }
    }
    ~Section()
    {
        // The context is released only at the end of the outermost section that managed to make it
        // current, leaving it free for whichever thread takes the lock next.
        if (--m_state.depth == 0 && m_current)
        {
            SDL_GL_MakeCurrent(m_state.sectionDrawable, nullptr);
            if (SDL_ThreadID() != m_state.creator)
            {
                // SDL keeps per-thread data for the current context; threads it did not
                // start never free it, so drop it now (SDL builds it again when needed).
                SDL_TLSCleanup();
            }
        }
    }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;
    // False when the context could not be made current; callers then return kDeviceRemoved without
    // touching GL.
    bool current() const { return m_current; }

  private:
    DeviceState& m_state;
    std::lock_guard<std::recursive_mutex> m_guard;
    // Declared after m_guard, so the leak checker is suspended only while the lock is held and
    // resumes before the lock is released.
    DriverAllocationScope m_driverAllocations;
    bool m_current = false;
};

// The names following "uniform" blocks or samplers, and "in" inputs with locations.
std::vector<std::string> declaredNames(const std::string& source, const char* keyword, const char* typeWord)
{
    // With typeWord null, collects each word after the keyword that is followed by "{", so
    // "uniform Constants {" gives "Constants". With typeWord, the word after the keyword must
    // equal it and the next word is taken, so "uniform sampler2D gTexture;" gives "gTexture" for
    // "sampler2D".
    std::vector<std::string> names;
    size_t at = 0;
    const size_t keywordLength = std::strlen(keyword);
    while ((at = source.find(keyword, at)) != std::string::npos)
    {
        at += keywordLength;
        size_t cursor = at;
        auto skipSpace = [&]
        {
            while (cursor < source.size() && std::isspace(static_cast<unsigned char>(source[cursor])))
            {
                ++cursor;
            }
        };
        auto word = [&]
        {
            skipSpace();
            size_t start = cursor;
            while (cursor < source.size() &&
                   (std::isalnum(static_cast<unsigned char>(source[cursor])) || source[cursor] == '_'))
            {
                ++cursor;
            }
            return source.substr(start, cursor - start);
        };
        if (typeWord != nullptr)
        {
            if (word() != typeWord)
            {
                // A different type word skips this occurrence; the search continues from just
                // after the keyword.
                continue;
            }
            names.push_back(word());
        }
        else
        {
            std::string name = word();
            skipSpace();
            // A uniform declared without a block, such as a sampler, is not followed by "{" and is
            // left out.
            if (cursor < source.size() && source[cursor] == '{')
            {
                names.push_back(name);
            }
        }
    }
    return names;
}

// Maps each blend factor to its GL factor; a value outside the switch gives GL_ONE.
GLenum glBlendFactor(BlendFactor factor)
{
    switch (factor)
    {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::SrcAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestAlpha:
        return GL_DST_ALPHA;
    case BlendFactor::InvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcColour:
        return GL_SRC_COLOR;
    case BlendFactor::InvSrcColour:
        return GL_ONE_MINUS_SRC_COLOR;
    }
    return GL_ONE;
}

// Maps each blend operation to its GL equation; a value outside the switch gives addition.
GLenum glBlendOp(BlendOp op)
{
    switch (op)
    {
    case BlendOp::Add:
        return GL_FUNC_ADD;
    case BlendOp::Subtract:
        return GL_FUNC_SUBTRACT;
    case BlendOp::ReverseSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min:
        return GL_MIN;
    case BlendOp::Max:
        return GL_MAX;
    }
    return GL_FUNC_ADD;
}

// Maps each comparison to its GL function; a value outside the switch gives GL_LESS.
GLenum glCompare(CompareFunc func)
{
    switch (func)
    {
    case CompareFunc::Never:
        return GL_NEVER;
    case CompareFunc::Less:
        return GL_LESS;
    case CompareFunc::Equal:
        return GL_EQUAL;
    case CompareFunc::LessEqual:
        return GL_LEQUAL;
    case CompareFunc::Greater:
        return GL_GREATER;
    case CompareFunc::NotEqual:
        return GL_NOTEQUAL;
    case CompareFunc::GreaterEqual:
        return GL_GEQUAL;
    case CompareFunc::Always:
        return GL_ALWAYS;
    }
    return GL_LESS;
}

// Maps Wrap, Clamp and Mirror to repeat, clamp-to-edge and mirrored repeat; a value outside the
// switch gives repeat.
GLint glAddress(AddressMode mode)
{
    switch (mode)
    {
    case AddressMode::Wrap:
        return GL_REPEAT;
    case AddressMode::Clamp:
        return GL_CLAMP_TO_EDGE;
    case AddressMode::Mirror:
        return GL_MIRRORED_REPEAT;
    }
    return GL_REPEAT;
}

// Every topology other than strips and line lists, Undefined included, draws triangle lists.
GLenum glTopology(Topology topology)
{
    switch (topology)
    {
    case Topology::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case Topology::LineList:
        return GL_LINES;
    default:
        return GL_TRIANGLES;
    }
}

// Sets the blend factors and equations only when blending is on, but the colour write mask in
// either case.
void applyBlend(const BlendDesc& desc)
{
    if (desc.enable)
    {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(glBlendFactor(desc.srcColour), glBlendFactor(desc.destColour),
                            glBlendFactor(desc.srcAlpha), glBlendFactor(desc.destAlpha));
        glBlendEquationSeparate(glBlendOp(desc.colourOp), glBlendOp(desc.alphaOp));
    }
    else
    {
        glDisable(GL_BLEND);
    }
    // Bit 1 writes red, 2 green, 4 blue and 8 alpha, so a mask of 7 writes colour and leaves alpha
    // alone.
    glColorMask((desc.writeMask & 1) != 0, (desc.writeMask & 2) != 0, (desc.writeMask & 4) != 0,
                (desc.writeMask & 8) != 0);
}

void applyDepth(const DepthStencilDesc& desc)
{
    if (desc.depthEnable)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(glCompare(desc.depthFunc));
        glDepthMask(desc.depthWrite ? GL_TRUE : GL_FALSE);
    }
    else
    {
        // Without the test nothing is written either.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    // The stencil test is switched off whatever the descriptor asks; the stencil reference
    // recorded with the depth state is not applied.
    glDisable(GL_STENCIL_TEST);
}

// Turns the descriptor's cull mode, winding, depth clip and scissor switch into GL state.
void applyRasterizer(const RasterizerDesc& desc)
{
    if (desc.cull == CullMode::None)
    {
        glDisable(GL_CULL_FACE);
    }
    else
    {
        glEnable(GL_CULL_FACE);
        glCullFace(desc.cull == CullMode::Front ? GL_FRONT : GL_BACK);
    }
    // Flipping clip y keeps the winding as seen on the target's rows, so a clockwise
    // triangle in target rows is counter-clockwise in GL's window coordinates.
    glFrontFace(desc.frontCounterClockwise ? GL_CW : GL_CCW);
    // Turning depth clipping off is done with depth clamping, which keeps the fragments and clamps
    // their depth instead of clipping them.
    if (desc.depthClip)
    {
        glDisable(GL_DEPTH_CLAMP);
    }
    else
    {
        glEnable(GL_DEPTH_CLAMP);
    }
    // Only the scissor switch is set here; the scissor rectangle is not set anywhere in these
    // functions.
    if (desc.scissor)
    {
        glEnable(GL_SCISSOR_TEST);
    }
    else
    {
        glDisable(GL_SCISSOR_TEST);
    }
}

// Vertex shaders write Direct3D clip coordinates; a wrapper around their main function
// flips y (target row 0 is the top) and maps z from [0, w] to [-w, w].
std::string glslSource(GLenum type, const std::string& source)
{
    // Fragment shaders need no clip-space change and are compiled unchanged.
    if (type != GL_VERTEX_SHADER)
    {
        return source;
    }
    // A vertex shader without a "void main(" text is compiled as it stands, with no flip.
    const size_t at = source.find("void main(");
    if (at == std::string::npos)
    {
        return source;
    }
    std::string wrapped = source;
    // The 10 characters of "void main(" become "void clipMain(", so the source's own main becomes
    // an ordinary function the new main calls.
    wrapped.replace(at, 10, "void clipMain(");
    // The new main negates y and maps z with 2z - w: z = 0 gives -w and z = w gives w, GL's clip
    // range.
    wrapped += "\nvoid main()\n{\n    clipMain();\n"
               "    gl_Position = vec4(gl_Position.x, -gl_Position.y, 2.0 * gl_Position.z - gl_Position.w, "
               "gl_Position.w);\n}\n";
    return wrapped;
}

// The shader name is returned even when compilation fails; the failure is logged to stderr and
// noted as kInvalidArg, which the next execution or flush reports.
GLuint compileShader(DeviceState& state, GLenum type, const std::string& source)
{
    GLuint name = glCreateShader(type);
    const std::string glsl = glslSource(type, source);
    const char* text = glsl.c_str();
    glShaderSource(name, 1, &text, nullptr);
    glCompileShader(name);
    GLint ok = GL_FALSE;
    glGetShaderiv(name, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        char log[2048] = {};
        glGetShaderInfoLog(name, sizeof log, nullptr, log);
        std::fprintf(stderr, "gpu: shader compilation failed: %s\n", log);
        state.noteError(kInvalidArg);
    }
    return name;
}
} // namespace

// ---------------------------------------------------------------------------------
// Resources

Buffer::Buffer(std::shared_ptr<DeviceState> device, const BufferDesc& desc)
    : m_device(std::move(device)), m_desc(desc)
{
}

// Releases the buffer's GL name through the device, which deletes it at its next section; a name
// of 0 is ignored.
Buffer::~Buffer()
{
    DeviceState::release(m_device, DeviceState::Kind::Buffer, m_name);
}

Texture2D::Texture2D(std::shared_ptr<DeviceState> device, const Texture2DDesc& desc)
    : m_device(std::move(device)), m_desc(desc)
{
}

Texture2D::~Texture2D()
{
    DeviceState::release(m_device, DeviceState::Kind::Texture, m_name);
}

// Reads the vertex inputs from the source text so that createInputLayout can map semantics to
// attribute locations.
ShaderBase::ShaderBase(std::shared_ptr<DeviceState> device, std::string source)
    : m_device(std::move(device)), m_source(std::move(source))
{
    // Inputs are declared "layout(location = N) in TYPE NAME;".
    size_t at = 0;
    while ((at = m_source.find("layout(location", at)) != std::string::npos)
    {
        // For "layout(location = 2) in vec4 XFM0;" the '=', ')' and ';' are found in that order,
        // strtoul after the '=' gives 2, and the text between ')' and ';' splits into "in", "vec4"
        // and "XFM0", recorded as input XFM0 at location 2.
        const size_t equals = m_source.find('=', at);
        const size_t close = m_source.find(')', at);
        const size_t semicolon = m_source.find(';', at);
        // The scan stops at the first occurrence whose '=', ')' and ';' are missing or out of
        // order; any later declarations are not read.
        if (equals == std::string::npos || close == std::string::npos || semicolon == std::string::npos ||
            equals > close || close > semicolon)
        {
            break;
        }
        const uint32_t location =
            static_cast<uint32_t>(std::strtoul(m_source.c_str() + equals + 1, nullptr, 10));
        std::string declaration = m_source.substr(close + 1, semicolon - close - 1);
        // Words of the declaration: "in", the type, the name.
        std::vector<std::string> words;
        std::string word;
        // The appended space ends the last word, so a declaration that ends without whitespace
        // still yields all its words.
        for (char c : declaration + " ")
        {
            if (std::isspace(static_cast<unsigned char>(c)))
            {
                if (!word.empty())
                {
                    words.push_back(word);
                }
                word.clear();
            }
            else
            {
                word += c;
            }
        }
        // Only declarations of exactly three words starting with "in" are inputs; outputs and
        // declarations with extra qualifiers are skipped.
        if (words.size() == 3 && words[0] == "in")
        {
            m_inputs.push_back({words[2], location});
        }
        // The next search starts at this declaration's semicolon.
        at = semicolon;
    }
}

// Returns the location of the input named after the semantic and index, or -1 when none matches.
int ShaderBase::findInput(const std::string& semantic, uint32_t index) const
{
    for (const Input& input : m_inputs)
    {
        // The input's name is the semantic followed by its index, the index 0 optional.
        if (input.name.compare(0, semantic.size(), semantic) != 0)
        {
            continue;
        }
        std::string suffix = input.name.substr(semantic.size());
        // "XFM1" matches semantic "XFM" with index 1; "POSITION" matches "POSITION" only with
        // index 0; a suffix with any non-digit, as in "TEXCOORDX", matches nothing.
        if (suffix.empty() ? index == 0
                           : (suffix.find_first_not_of("0123456789") == std::string::npos &&
                              std::strtoul(suffix.c_str(), nullptr, 10) == index))
        {
            return static_cast<int>(input.location);
        }
    }
    return -1;
}

VertexShader::~VertexShader()
{
    DeviceState::release(m_device, DeviceState::Kind::Shader, m_name);
}

PixelShader::~PixelShader()
{
    DeviceState::release(m_device, DeviceState::Kind::Shader, m_name);
}

InputLayout::InputLayout(std::shared_ptr<DeviceState> device, std::vector<Attribute> attributes)
    : m_device(std::move(device)), m_attributes(std::move(attributes))
{
}

InputLayout::~InputLayout()
{
    DeviceState::release(m_device, DeviceState::Kind::VertexArray, m_vertexArray);
}

SamplerState::SamplerState(std::shared_ptr<DeviceState> device, const SamplerDesc& desc)
    : m_device(std::move(device)), m_desc(desc)
{
}

SamplerState::~SamplerState()
{
    DeviceState::release(m_device, DeviceState::Kind::Sampler, m_name);
}

// ---------------------------------------------------------------------------------
// Deferred context

void DeferredContext::setRenderTargets(RenderTargetViewPtr colour, DepthStencilViewPtr depth)
{
    // The targets are remembered for getRenderTargets as well as recorded, so a caller can read
    // back what this recording has set.
    m_colour = colour;
    m_depth = depth;
    m_commands.push_back(cmd::SetRenderTargets{std::move(colour), std::move(depth)});
}

void DeferredContext::getRenderTargets(RenderTargetViewPtr& colour, DepthStencilViewPtr& depth) const
{
    colour = m_colour;
    depth = m_depth;
}

void DeferredContext::setViewport(const Viewport& viewport)
{
    m_commands.push_back(cmd::SetViewport{viewport});
}

// A null target records nothing.
void DeferredContext::clearRenderTarget(const RenderTargetViewPtr& target, const float colour[4])
{
    if (!target)
    {
        return;
    }
    m_commands.push_back(cmd::ClearRenderTarget{target, {colour[0], colour[1], colour[2], colour[3]}});
}

void DeferredContext::clearDepthStencil(const DepthStencilViewPtr& target, float depth, uint8_t stencil)
{
    if (!target)
    {
        return;
    }
    m_commands.push_back(cmd::ClearDepthStencil{target, depth, stencil});
}

void DeferredContext::setInputLayout(InputLayoutPtr layout)
{
    m_commands.push_back(cmd::SetInputLayout{std::move(layout)});
}

void DeferredContext::setVertexBuffers(uint32_t startSlot, uint32_t count, const BufferPtr* buffers,
                                       const uint32_t* strides, const uint32_t* offsets)
{
    // Slots from kVertexSlots upwards are dropped without error, so a call with startSlot one
    // below the limit and count 3 records only the first buffer.
    for (uint32_t i = 0; i < count && startSlot + i < kVertexSlots; ++i)
    {
        m_commands.push_back(cmd::SetVertexBuffer{startSlot + i, buffers[i], strides[i], offsets[i]});
    }
}

void DeferredContext::setIndexBuffer(BufferPtr buffer, Format format, uint32_t offset)
{
    m_commands.push_back(cmd::SetIndexBuffer{std::move(buffer), format, offset});
}

void DeferredContext::setTopology(Topology topology)
{
    m_commands.push_back(cmd::SetTopology{topology});
}

void DeferredContext::setVertexShader(VertexShaderPtr shader)
{
    m_commands.push_back(cmd::SetVertexShader{std::move(shader)});
}

void DeferredContext::setPixelShader(PixelShaderPtr shader)
{
    m_commands.push_back(cmd::SetPixelShader{std::move(shader)});
}

// Slots at or past kConstantSlots are dropped without error.
void DeferredContext::setVertexConstantBuffer(uint32_t slot, BufferPtr buffer)
{
    if (slot < kConstantSlots)
    {
        m_commands.push_back(cmd::SetConstantBuffer{false, slot, std::move(buffer)});
    }
}

void DeferredContext::setPixelConstantBuffer(uint32_t slot, BufferPtr buffer)
{
    if (slot < kConstantSlots)
    {
        m_commands.push_back(cmd::SetConstantBuffer{true, slot, std::move(buffer)});
    }
}

// Slots at or past kTextureSlots are dropped without error; the sampler setter below uses the same
// limit.
void DeferredContext::setPixelTexture(uint32_t slot, ShaderResourceViewPtr view)
{
    if (slot < kTextureSlots)
    {
        m_commands.push_back(cmd::SetTexture{slot, std::move(view)});
    }
}

void DeferredContext::setPixelSampler(uint32_t slot, SamplerStatePtr sampler)
{
    if (slot < kTextureSlots)
    {
        m_commands.push_back(cmd::SetSampler{slot, std::move(sampler)});
    }
}

void DeferredContext::setBlendState(BlendStatePtr state)
{
    m_commands.push_back(cmd::SetBlendState{std::move(state)});
}

void DeferredContext::setDepthStencilState(DepthStencilStatePtr state, uint32_t stencilRef)
{
    m_commands.push_back(cmd::SetDepthStencilState{std::move(state), stencilRef});
}

void DeferredContext::setRasterizerState(RasterizerStatePtr state)
{
    m_commands.push_back(cmd::SetRasterizerState{std::move(state)});
}

// Only a dynamic, CPU-writable buffer maps; the pointer given out is the buffer's shadow copy in
// memory, and nothing reaches GL until unmap records a write.
Result DeferredContext::map(const BufferPtr& buffer, MapMode mode, void** data)
{
    *data = nullptr;
    if (!buffer || buffer->desc().usage != Usage::Dynamic || !buffer->desc().cpuWrite)
    {
        return kInvalidArg;
    }
    // A buffer already mapped in this recording is refused until it is unmapped.
    for (const Mapping& mapping : m_mapped)
    {
        if (mapping.buffer == buffer)
        {
            return kInvalidCall;
        }
    }
    m_mapped.push_back({buffer, mode});
    *data = buffer->m_shadow.data();
    return kOk;
}

// Unmapping a buffer that is not mapped in this recording does nothing.
void DeferredContext::unmap(const BufferPtr& buffer, uint32_t offset, uint32_t size)
{
    for (auto it = m_mapped.begin(); it != m_mapped.end(); ++it)
    {
        if (it->buffer != buffer)
        {
            continue;
        }
        const uint32_t total = buffer->desc().byteSize;
        // The range is clamped to the buffer: with 64 bytes, offset 60 and size 16 give a 4-byte
        // write, and offset 80 becomes 64 with size 0.
        offset = std::min(offset, total);
        size = std::min(size, total - offset);
        // A WriteDiscard mapping marks the write as a discard, which replay turns into an
        // orphaning map of the whole buffer.
        cmd::WriteBuffer write{buffer, it->mode == MapMode::WriteDiscard, offset, {}};
        write.bytes.assign(buffer->m_shadow.begin() + offset, buffer->m_shadow.begin() + offset + size);
        m_commands.push_back(std::move(write));
        m_mapped.erase(it);
        return;
    }
}

void DeferredContext::draw(uint32_t vertexCount, uint32_t startVertex)
{
    m_commands.push_back(cmd::Draw{vertexCount, startVertex});
}

void DeferredContext::drawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex)
{
    m_commands.push_back(cmd::DrawIndexed{indexCount, startIndex, baseVertex});
}

void DeferredContext::drawIndexedInstanced(uint32_t indexCount, uint32_t instanceCount, uint32_t startIndex,
                                           int32_t baseVertex, uint32_t startInstance)
{
    m_commands.push_back(
        cmd::DrawIndexedInstanced{indexCount, instanceCount, startIndex, baseVertex, startInstance});
}

// Refused while any buffer is still mapped, since its write would not be recorded in the list.
Result DeferredContext::finishCommandList(CommandListPtr* list)
{
    if (!m_mapped.empty())
    {
        return kInvalidCall;
    }
    *list = std::make_shared<CommandList>(std::move(m_commands));
    // A moved-from vector is valid but unspecified, so it is cleared before the next recording.
    m_commands.clear();
    // A new recording starts from the default state, as a command list does not carry
    // its state over.
    m_colour.reset();
    m_depth.reset();
    return kOk;
}

// ---------------------------------------------------------------------------------
// Replay of a command list on GL

namespace
{
class Replay
{
  public:
    // Replay starts from the default blend, depth and rasterizer state with the window-system
    // framebuffer bound, so no state leaks in from earlier work.
    explicit Replay(DeviceState& state) : m_state(state)
    {
        applyBlend(BlendDesc{});
        applyDepth(DepthStencilDesc{});
        applyRasterizer(RasterizerDesc{});
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    ~Replay()
    {
        // Leave the context in its default state for whoever comes next.
        glBindVertexArray(0);
        glUseProgram(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        for (uint32_t unit = 0; unit < kTextureSlots; ++unit)
        {
            glBindSampler(unit, 0);
        }
    }

    // Texture names are read at replay time, after the section ran the queued creations, not at
    // recording time.
    void operator()(const cmd::SetRenderTargets& c)
    {
        m_colour = c.colour ? c.colour->texture()->m_name : 0;
        m_depth = c.depth ? c.depth->texture()->m_name : 0;
        glBindFramebuffer(GL_FRAMEBUFFER, m_state.framebuffer(m_colour, m_depth));
    }

    // Values are truncated to integers for glViewport; the depth range is passed through
    // unchanged.
    void operator()(const cmd::SetViewport& c)
    {
        // Target rows run from the top (see the shaders' clip flip), so the top-left
        // corner is the viewport's origin in GL's window coordinates as well.
        glViewport(static_cast<GLint>(c.viewport.topLeftX), static_cast<GLint>(c.viewport.topLeftY),
                   static_cast<GLsizei>(c.viewport.width), static_cast<GLsizei>(c.viewport.height));
        glDepthRange(c.viewport.minDepth, c.viewport.maxDepth);
    }

    // A clear ignores the scissor and write mask, as the recorded clear semantics require, so both
    // are forced on and restoreAfterClear puts back the recorded state and targets.
    void operator()(const cmd::ClearRenderTarget& c)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_state.framebuffer(c.target->texture()->m_name, 0));
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearBufferfv(GL_COLOR, 0, c.colour);
        restoreAfterClear();
    }

    // Depth writes and the stencil mask are opened for the clear, since a disabled depth mask
    // would stop glClearBufferfi from writing depth.
    void operator()(const cmd::ClearDepthStencil& c)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_state.framebuffer(0, c.target->texture()->m_name));
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClearBufferfi(GL_DEPTH_STENCIL, 0, c.depth, c.stencil);
        restoreAfterClear();
    }

    // Layouts, buffers, shaders, textures and samplers are only remembered here; prepare binds
    // them at each draw.
    void operator()(const cmd::SetInputLayout& c) { m_layout = c.layout; }

    void operator()(const cmd::SetVertexBuffer& c)
    {
        m_vertexBuffers[c.slot] = {c.buffer, c.stride, c.offset};
    }

    void operator()(const cmd::SetIndexBuffer& c)
    {
        m_indexBuffer = c.buffer;
        m_indexFormat = c.format;
        m_indexOffset = c.offset;
    }

    void operator()(const cmd::SetTopology& c) { m_topology = c.topology; }
    void operator()(const cmd::SetVertexShader& c) { m_vertexShader = c.shader; }
    void operator()(const cmd::SetPixelShader& c) { m_pixelShader = c.shader; }

    // The stage flag picks the array; the slot was checked against kConstantSlots when recorded.
    void operator()(const cmd::SetConstantBuffer& c)
    {
        (c.pixelStage ? m_pixelConstants : m_vertexConstants)[c.slot] = c.buffer;
    }

    void operator()(const cmd::SetTexture& c) { m_textures[c.slot] = c.view; }
    void operator()(const cmd::SetSampler& c) { m_samplers[c.slot] = c.sampler; }

    // A null state means the default descriptor; the resolved descriptor is kept so
    // restoreAfterClear can apply it again.
    void operator()(const cmd::SetBlendState& c)
    {
        m_blend = c.state ? c.state->desc() : BlendDesc{};
        applyBlend(m_blend);
    }

    void operator()(const cmd::SetDepthStencilState& c)
    {
        m_depthState = c.state ? c.state->desc() : DepthStencilDesc{};
        applyDepth(m_depthState);
    }

    void operator()(const cmd::SetRasterizerState& c)
    {
        m_rasterizer = c.state ? c.state->desc() : RasterizerDesc{};
        applyRasterizer(m_rasterizer);
    }

    // Writes go through GL_COPY_WRITE_BUFFER so that the vertex, index and uniform bindings are
    // left untouched.
    void operator()(const cmd::WriteBuffer& c)
    {
        glBindBuffer(GL_COPY_WRITE_BUFFER, c.buffer->m_name);
        const GLsizeiptr size = static_cast<GLsizeiptr>(c.buffer->desc().byteSize);
        if (c.discard && size > 0)
        {
            // Orphan the storage through a map that invalidates the whole buffer: draws
            // already issued keep reading the old contents, and the bytes go straight into
            // the storage the map hands out. (Re-specifying the storage with glBufferData
            // instead makes a new one for every write, and a driver may keep each of them
            // until the process ends: the software GL's no-op driver does.)
            const bool empty = c.bytes.empty();
            // With no bytes, one byte at offset 0 is mapped just to invalidate the whole buffer.
            const GLintptr offset = empty ? 0 : static_cast<GLintptr>(c.offset);
            const GLsizeiptr length = empty ? 1 : static_cast<GLsizeiptr>(c.bytes.size());
            void* mapped =
                glMapBufferRange(GL_COPY_WRITE_BUFFER, offset, length, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
            if (mapped != nullptr)
            {
                if (!empty)
                {
                    std::memcpy(mapped, c.bytes.data(), c.bytes.size());
                }
                glUnmapBuffer(GL_COPY_WRITE_BUFFER);
            }
        }
        else if (!c.bytes.empty())
        {
            glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(c.offset), static_cast<GLsizeiptr>(c.bytes.size()),
                            c.bytes.data());
        }
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }

    // Draws nothing unless both shaders are set.
    void operator()(const cmd::Draw& c)
    {
        if (prepare(0))
        {
            glDrawArrays(glTopology(m_topology), static_cast<GLint>(c.startVertex),
                         static_cast<GLsizei>(c.vertexCount));
        }
    }

    // An indexed draw also needs an index buffer, or it is skipped.
    void operator()(const cmd::DrawIndexed& c)
    {
        if (prepare(0) && m_indexBuffer)
        {
            glDrawElementsBaseVertex(glTopology(m_topology), static_cast<GLsizei>(c.indexCount), indexType(),
                                     indexPointer(c.startIndex), c.baseVertex);
        }
    }

    // startInstance is passed to prepare because the GL call has no base instance; prepare shifts
    // the per-instance attribute offsets instead.
    void operator()(const cmd::DrawIndexedInstanced& c)
    {
        if (prepare(c.startInstance) && m_indexBuffer)
        {
            glDrawElementsInstancedBaseVertex(glTopology(m_topology), static_cast<GLsizei>(c.indexCount),
                                              indexType(), indexPointer(c.startIndex),
                                              static_cast<GLsizei>(c.instanceCount), c.baseVertex);
        }
    }

  private:
    struct VertexBinding
    {
        BufferPtr buffer;
        uint32_t stride = 0;
        uint32_t offset = 0;
    };

    // Rebinds the recorded targets and applies the recorded blend, depth and rasterizer state
    // again after a clear changed them.
    void restoreAfterClear()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_state.framebuffer(m_colour, m_depth));
        applyBlend(m_blend);
        applyDepth(m_depthState);
        applyRasterizer(m_rasterizer);
    }

    // Any index format other than R32Uint is read as 16-bit indices.
    GLenum indexType() const
    {
        return m_indexFormat == Format::R32Uint ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    }

    // The start is a byte offset into the bound index buffer: R16 indices with offset 8 and
    // startIndex 6 give 8 + 2 * 6 = 20.
    const void* indexPointer(uint32_t startIndex) const
    {
        const size_t size = m_indexFormat == Format::R32Uint ? 4 : 2;
        return reinterpret_cast<const void*>(static_cast<uintptr_t>(m_indexOffset + size * startIndex));
    }

    // Links the current shader pair once and caches it by the pair of shader names; later draws
    // with the same pair reuse the program.
    GLuint program()
    {
        const GLuint vs = m_vertexShader->m_name;
        const GLuint ps = m_pixelShader->m_name;
        auto found = m_state.programs.find({vs, ps});
        if (found != m_state.programs.end())
        {
            return found->second.name;
        }
        GLuint name = glCreateProgram();
        glAttachShader(name, vs);
        glAttachShader(name, ps);
        glLinkProgram(name);
        GLint ok = GL_FALSE;
        glGetProgramiv(name, GL_LINK_STATUS, &ok);
        // A failed link is logged and noted, but the program is still cached and used, so the
        // error shows once per pair.
        if (ok != GL_TRUE)
        {
            char log[2048] = {};
            glGetProgramInfoLog(name, sizeof log, nullptr, log);
            std::fprintf(stderr, "gpu: program link failed: %s\n", log);
            m_state.noteError(kInvalidArg);
        }
        // Constant-buffer slots follow the blocks' order in each stage; pixel-stage slots
        // come after the vertex stage's. Textures take units in declaration order.
        const auto vertexBlocks = declaredNames(m_vertexShader->source(), "uniform", nullptr);
        const auto pixelBlocks = declaredNames(m_pixelShader->source(), "uniform", nullptr);
        for (size_t i = 0; i < vertexBlocks.size(); ++i)
        {
            GLuint index = glGetUniformBlockIndex(name, vertexBlocks[i].c_str());
            if (index != GL_INVALID_INDEX)
            {
                glUniformBlockBinding(name, index, static_cast<GLuint>(i));
            }
        }
        // Pixel-stage blocks take binding points kConstantSlots upwards, matching the bindings
        // prepare makes for pixel constant slots.
        for (size_t i = 0; i < pixelBlocks.size(); ++i)
        {
            GLuint index = glGetUniformBlockIndex(name, pixelBlocks[i].c_str());
            if (index != GL_INVALID_INDEX)
            {
                glUniformBlockBinding(name, index, static_cast<GLuint>(kConstantSlots + i));
            }
        }
        // The program must be in use for glUniform1i to set its sampler units.
        glUseProgram(name);
        // Only the pixel shader's sampler2D uniforms get units, 0 upwards in declaration order,
        // matching the texture slots prepare binds.
        const auto samplers = declaredNames(m_pixelShader->source(), "uniform", "sampler2D");
        for (size_t i = 0; i < samplers.size(); ++i)
        {
            GLint location = glGetUniformLocation(name, samplers[i].c_str());
            if (location >= 0)
            {
                glUniform1i(location, static_cast<GLint>(i));
            }
        }
        m_state.programs[{vs, ps}] = {name};
        return name;
    }

    // Binds program, constants, textures, samplers, vertex attributes and index buffer for one
    // draw; false, with nothing drawn, when a shader is missing.
    bool prepare(uint32_t startInstance)
    {
        if (!m_vertexShader || !m_pixelShader)
        {
            return false;
        }
        glUseProgram(program());
        // Vertex constant slot i goes to uniform binding i and pixel constant slot i to binding
        // kConstantSlots + i; empty slots bind buffer 0.
        for (uint32_t slot = 0; slot < kConstantSlots; ++slot)
        {
            glBindBufferBase(GL_UNIFORM_BUFFER, slot,
                             m_vertexConstants[slot] ? m_vertexConstants[slot]->m_name : 0);
            glBindBufferBase(GL_UNIFORM_BUFFER, kConstantSlots + slot,
                             m_pixelConstants[slot] ? m_pixelConstants[slot]->m_name : 0);
        }
        // Every texture unit is bound again at each draw, and empty slots unbind both texture and
        // sampler.
        for (uint32_t unit = 0; unit < kTextureSlots; ++unit)
        {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, m_textures[unit] ? m_textures[unit]->texture()->m_name : 0);
            glBindSampler(unit, m_samplers[unit] ? m_samplers[unit]->m_name : 0);
        }
        glActiveTexture(GL_TEXTURE0);

        if (!m_layout)
        {
            glBindVertexArray(m_state.emptyVertexArray);
        }
        else
        {
            glBindVertexArray(m_layout->m_vertexArray);
            for (const InputLayout::Attribute& attribute : m_layout->attributes())
            {
                const InputElement& element = attribute.element;
                const VertexBinding& binding = m_vertexBuffers[element.slot];
                // An attribute whose slot has no buffer is disabled, so the shader reads GL's
                // current attribute value instead.
                if (!binding.buffer)
                {
                    glDisableVertexAttribArray(attribute.location);
                    continue;
                }
                const GlAttribFormat format = glAttribFormat(element.format);
                size_t offset = size_t{binding.offset} + element.byteOffset;
                GLuint divisor = 0;
                if (binding.stride == 0)
                {
                    // A stride of 0 repeats the first element for every vertex; GL reads
                    // the same element for all vertices of an instance with a divisor.
                    divisor = 0x7FFFFFFF;
                }
                else if (element.perInstance)
                {
                    divisor = std::max<uint32_t>(1, element.stepRate);
                    offset += size_t{binding.stride} * (startInstance / divisor);
                }
                glBindBuffer(GL_ARRAY_BUFFER, binding.buffer->m_name);
                glEnableVertexAttribArray(attribute.location);
                glVertexAttribPointer(attribute.location, format.components, format.type, format.normalized,
                                      static_cast<GLsizei>(binding.stride),
                                      reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
                glVertexAttribDivisor(attribute.location, divisor);
            }
            // The array binding is only used to capture each attribute's buffer, so it can be
            // cleared afterwards.
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        // The element array binding belongs to the bound vertex array, so it is set after the
        // vertex array is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer ? m_indexBuffer->m_name : 0);
        return true;
    }

    DeviceState& m_state;
    // The current colour and depth texture names, used by restoreAfterClear to return to the
    // recorded targets.
    GLuint m_colour = 0;
    GLuint m_depth = 0;
    BlendDesc m_blend;
    DepthStencilDesc m_depthState;
    RasterizerDesc m_rasterizer;
    InputLayoutPtr m_layout;
    VertexBinding m_vertexBuffers[kVertexSlots];
    BufferPtr m_indexBuffer;
    // R16Uint by default, so an index buffer set without a 32-bit format reads 16-bit indices.
    Format m_indexFormat = Format::R16Uint;
    uint32_t m_indexOffset = 0;
    Topology m_topology = Topology::Undefined;
    VertexShaderPtr m_vertexShader;
    PixelShaderPtr m_pixelShader;
    BufferPtr m_vertexConstants[kConstantSlots];
    BufferPtr m_pixelConstants[kConstantSlots];
    ShaderResourceViewPtr m_textures[kTextureSlots];
    SamplerStatePtr m_samplers[kTextureSlots];
};

// Immutable maps to static, Dynamic to stream, and every other usage to dynamic draw.
GLenum bufferUsage(Usage usage)
{
    switch (usage)
    {
    case Usage::Immutable:
        return GL_STATIC_DRAW;
    case Usage::Dynamic:
        return GL_STREAM_DRAW;
    default:
        return GL_DYNAMIC_DRAW;
    }
}

// Copies rows of a given pitch into a tightly packed block.
std::vector<uint8_t> packRows(const void* data, uint32_t pitch, size_t row, uint32_t rows)
{
    // Row r is copied from byte r * stride of the source. A 40-byte row with pitch 64 over 3 rows
    // copies from 0, 64 and 128 into a 120-byte block; a pitch of 0 means the rows are already
    // packed.
    std::vector<uint8_t> packed(row * rows);
    const auto* source = static_cast<const uint8_t*>(data);
    const size_t stride = pitch != 0 ? pitch : row;
    for (uint32_t r = 0; r < rows; ++r)
    {
        std::memcpy(packed.data() + r * row, source + r * stride, row);
    }
    return packed;
}

// Creates one mip level, with its data or undefined contents.
void uploadLevel(const Texture2DDesc& desc, uint32_t level, const uint8_t* packed, size_t size)
{
    // Level sizes halve and stop at 1: width 10 gives 5 at level 1, 2 at level 2 and 1 from level
    // 3 on.
    const uint32_t width = std::max<uint32_t>(1, desc.width >> level);
    const uint32_t height = std::max<uint32_t>(1, desc.height >> level);
    const GlFormat format = glTextureFormat(desc.format);
    // Compressed levels pass their byte size; the other path passes a null pointer when there is
    // no data, leaving the level's contents undefined.
    if (isCompressed(desc.format))
    {
        glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), format.internal,
                               static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                               static_cast<GLsizei>(size), packed);
    }
    else
    {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(format.internal),
                     static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, format.format, format.type,
                     packed);
    }
}

// Replaces a box of one mip level of the bound texture with tightly packed rows.
void uploadBox(const Texture2DDesc& desc, uint32_t level, const TextureBox& box, const uint8_t* packed,
               size_t size)
{
    // Binds nothing itself; the caller binds the texture first.
    const GlFormat format = glTextureFormat(desc.format);
    if (isCompressed(desc.format))
    {
        glCompressedTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(box.left),
                                  static_cast<GLint>(box.top), static_cast<GLsizei>(box.width),
                                  static_cast<GLsizei>(box.height), format.internal, static_cast<GLsizei>(size),
                                  packed);
    }
    else
    {
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(box.left),
                        static_cast<GLint>(box.top), static_cast<GLsizei>(box.width),
                        static_cast<GLsizei>(box.height), format.format, format.type, packed);
    }
}

// The GL library that SDL loads is closed again when the last video user quits, and
// with it the driver modules it opened. A driver unloaded while the process still runs
// leaves its own allocations without an owner (and code addresses that no longer map).
// Once a context has been made, every driver module loaded so far is kept until exit.
int pinDriverModule(dl_phdr_info* info, size_t, void*)
{
    // Matches modules by path fragments of Mesa's drivers and LLVM; other modules are left alone.
    const char* path = info->dlpi_name;
    if (path != nullptr && (std::strstr(path, "_dri.so") != nullptr || std::strstr(path, "libLLVM") != nullptr ||
                            std::strstr(path, "libEGL_mesa") != nullptr || std::strstr(path, "libGLX_mesa") != nullptr))
    {
        // RTLD_NOLOAD takes a reference to the module already mapped; RTLD_NODELETE keeps it.
        dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    // Returning 0 continues the iteration over every loaded module.
    return 0;
}

// Runs once per successful create, after a context exists, so the driver modules that context
// loaded are among those pinned.
void pinDriverModules()
{
    dl_iterate_phdr(pinDriverModule, nullptr);
}
} // namespace

// ---------------------------------------------------------------------------------
// Device

Device::Device() : m_state(std::make_shared<DeviceState>()) {}

// Tears down under the device lock so no section runs while the context goes away.
Device::~Device()
{
    DeviceState& state = *m_state;
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    std::vector<std::function<void()>> pending;
    {
        std::lock_guard<std::mutex> queueGuard(state.queueLock);
        // From here on, releases from resources that outlive the device queue nothing; their names
        // die with the context.
        state.alive = false;
        pending.swap(state.pending);
        // Queued deletions are dropped rather than run, because deleting the context frees those
        // objects.
        state.deletions.clear();
    }
    // Dropped outside the queue lock: an operation may hold the last reference to an
    // object whose release takes that lock.
    pending.clear();
    // Deleting the context deletes every GL object it still holds.
    SDL_GL_MakeCurrent(state.window, nullptr);
    SDL_GL_DeleteContext(state.context);
    SDL_DestroyWindow(state.window);
    // Balances the initSdlSubsystem call made in create.
    platform::quitSdlSubsystem(SDL_INIT_VIDEO);
    state.context = nullptr;
    state.window = nullptr;
}

// Brings up SDL video, a hidden window and a GL 3.3 core context, and returns kUnsupported after
// undoing whatever it had set up when any step fails.
Result Device::create(std::shared_ptr<Device>* device)
{
    device->reset();
    if (platform::initSdlSubsystem(SDL_INIT_VIDEO) != 0)
    {
        return kUnsupported;
    }
    // Context attributes apply to contexts made afterwards, so they are set before the window and
    // context are created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The 1x1 hidden window gives the context a drawable when no window has been presented to.
    SDL_Window* window = SDL_CreateWindow("gpu", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr)
    {
        platform::quitSdlSubsystem(SDL_INIT_VIDEO);
        return kUnsupported;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr)
    {
        SDL_DestroyWindow(window);
        platform::quitSdlSubsystem(SDL_INIT_VIDEO);
        return kUnsupported;
    }
    // The device needs GL 3.3 and S3TC compression for the BC formats; epoxy reports version 3.3
    // as 33.
    if (epoxy_gl_version() < 33 || !epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc"))
    {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        platform::quitSdlSubsystem(SDL_INIT_VIDEO);
        return kUnsupported;
    }
    pinDriverModules();
    std::shared_ptr<Device> created(new Device());
    DeviceState& state = *created->m_state;
    state.window = window;
    state.context = context;
    state.creator = SDL_ThreadID();
    state.alive = true;
    // The context is current here because SDL makes a new context current on its window.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    state.description = std::string("OpenGL ") + (version ? version : "") + ", " + (renderer ? renderer : "");
    // Alignment 1 lets uploads and reads use tightly packed rows of any byte width, as packRows
    // produces.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGenVertexArrays(1, &state.emptyVertexArray);
    // The context is released at the end of create so that the first Section on any thread can
    // make it current.
    SDL_GL_MakeCurrent(window, nullptr);
    *device = std::move(created);
    return kOk;
}

const std::string& Device::description() const
{
    return m_state->description;
}

std::recursive_mutex& Device::lock()
{
    return m_state->lock;
}

// The buffer must have a size, at least one vertex, index or constant binding and no other;
// immutable buffers need initial data and no CPU writes; CPU writes need Dynamic usage; constant
// buffers need a multiple of 16 bytes, so a 20-byte constant buffer is refused.
Result Device::createBuffer(const BufferDesc& desc, const void* initialData, BufferPtr* buffer)
{
    buffer->reset();
    const uint32_t bindings = kBindVertexBuffer | kBindIndexBuffer | kBindConstantBuffer;
    if (desc.byteSize == 0 || (desc.bindFlags & bindings) == 0 || (desc.bindFlags & ~bindings) != 0 ||
        (desc.usage == Usage::Immutable && (initialData == nullptr || desc.cpuWrite)) ||
        (desc.cpuWrite && desc.usage != Usage::Dynamic) ||
        ((desc.bindFlags & kBindConstantBuffer) != 0 && desc.byteSize % 16 != 0))
    {
        return kInvalidArg;
    }
    auto created = std::make_shared<Buffer>(m_state, desc);
    // Dynamic buffers keep a shadow copy of their bytes, which map hands out and unmap copies from
    // into a recorded write.
    if (desc.usage == Usage::Dynamic)
    {
        created->m_shadow.assign(desc.byteSize, 0);
        if (initialData != nullptr)
        {
            std::memcpy(created->m_shadow.data(), initialData, desc.byteSize);
        }
    }
    std::vector<uint8_t> contents;
    if (initialData != nullptr)
    {
        const auto* bytes = static_cast<const uint8_t*>(initialData);
        contents.assign(bytes, bytes + desc.byteSize);
    }
    // The closure holds the buffer by shared_ptr and the bytes by value, so both live until the
    // next section creates the GL buffer.
    m_state->enqueue(
        [created, contents = std::move(contents)]
        {
            glGenBuffers(1, &created->m_name);
            glBindBuffer(GL_COPY_WRITE_BUFFER, created->m_name);
            glBufferData(GL_COPY_WRITE_BUFFER, created->desc().byteSize,
                         contents.empty() ? nullptr : contents.data(), bufferUsage(created->desc().usage));
            glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        });
    *buffer = std::move(created);
    return kOk;
}

// Returns kInvalidArg without queueing anything when the description or initial data breaks a
// rule; otherwise the texture gets its GL name at the next section.
Result Device::createTexture2D(const Texture2DDesc& desc, const SubresourceData* initialData,
                               Texture2DPtr* texture)
{
    texture->reset();
    const GlFormat format = glTextureFormat(desc.format);
    const bool depth = desc.format == Format::D24UnormS8Uint;
    // Sides must be 1..16384, with 1..15 levels that the largest side can still halve into: 256x64
    // allows 9 levels (256 >> 8 = 1) but not 10. Immutable needs data, Dynamic is refused, the
    // depth format goes with the depth-stencil flag and no other, and compressed formats cannot be
    // render targets.
    if (desc.width == 0 || desc.height == 0 || desc.width > 16384 || desc.height > 16384 ||
        format.internal == 0 || desc.mipLevels == 0 || desc.mipLevels > 15 ||
        (std::max(desc.width, desc.height) >> (desc.mipLevels - 1)) == 0 ||
        (desc.usage == Usage::Immutable && initialData == nullptr) || desc.usage == Usage::Dynamic ||
        (depth != ((desc.bindFlags & kBindDepthStencil) != 0)) ||
        (isCompressed(desc.format) && (desc.bindFlags & kBindRenderTarget) != 0) ||
        (desc.bindFlags & ~(kBindShaderResource | kBindRenderTarget | kBindDepthStencil)) != 0)
    {
        return kInvalidArg;
    }
    if (initialData != nullptr)
    {
        // With initial data, every level needs a pointer and a pitch of 0 or at least one packed
        // row.
        for (uint32_t level = 0; level < desc.mipLevels; ++level)
        {
            const size_t row = rowBytes(desc.format, std::max<uint32_t>(1, desc.width >> level));
            if (initialData[level].data == nullptr ||
                (initialData[level].rowPitch != 0 && initialData[level].rowPitch < row))
            {
                return kInvalidArg;
            }
        }
    }
    auto created = std::make_shared<Texture2D>(m_state, desc);
    std::vector<std::vector<uint8_t>> levels(desc.mipLevels);
    for (uint32_t level = 0; level < desc.mipLevels; ++level)
    {
        const size_t row = rowBytes(desc.format, std::max<uint32_t>(1, desc.width >> level));
        const uint32_t rows = rowCount(desc.format, std::max<uint32_t>(1, desc.height >> level));
        // Compressed levels without data get zero bytes of the right size; uncompressed ones stay
        // empty and are created with undefined contents.
        if (initialData != nullptr)
        {
            levels[level] = packRows(initialData[level].data, initialData[level].rowPitch, row, rows);
        }
        else if (isCompressed(desc.format))
        {
            levels[level].assign(row * rows, 0);
        }
    }
    m_state->enqueue(
        [created, levels = std::move(levels)]
        {
            const Texture2DDesc& d = created->desc();
            glGenTextures(1, &created->m_name);
            glBindTexture(GL_TEXTURE_2D, created->m_name);
            // The level range is limited to the levels created, and nearest filtering is the
            // texture's own default; samplers bound at draw time set their own filters.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(d.mipLevels - 1));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            for (uint32_t level = 0; level < d.mipLevels; ++level)
            {
                uploadLevel(d, level, levels[level].empty() ? nullptr : levels[level].data(),
                            levels[level].size());
            }
            glBindTexture(GL_TEXTURE_2D, 0);
        });
    *texture = std::move(created);
    return kOk;
}

namespace
{

// A view of a texture made with the bind flag the view needs.
template <typename View>
Result createView(const Texture2DPtr& texture, uint32_t bindFlag, std::shared_ptr<View>* view)
{
    // The view is refused unless the texture was created with the bind flag it needs, so a
    // render-target view of a texture without kBindRenderTarget fails.
    view->reset();
    if (!texture || (texture->desc().bindFlags & bindFlag) == 0)
    {
        return kInvalidArg;
    }
    *view = std::make_shared<View>(texture);
    return kOk;
}

// A shader of its source; it compiles on the GL thread with the next queued work.
template <typename Shader>
Result createShader(const std::shared_ptr<DeviceState>& device, GLenum type, const void* source, size_t length,
                    std::shared_ptr<Shader>* shader)
{
    // Any source that is not null and not empty is accepted here; compile errors show up as a
    // noted error at the next execution or flush.
    shader->reset();
    if (source == nullptr || length == 0)
    {
        return kInvalidArg;
    }
    auto created = std::make_shared<Shader>(device, std::string(static_cast<const char*>(source), length));
    device->enqueue([created, type, state = device.get()]
                    { created->m_name = compileShader(*state, type, created->source()); });
    *shader = std::move(created);
    return kOk;
}

} // namespace

Result Device::createShaderResourceView(const Texture2DPtr& texture, ShaderResourceViewPtr* view)
{
    return createView(texture, kBindShaderResource, view);
}

Result Device::createRenderTargetView(const Texture2DPtr& texture, RenderTargetViewPtr* view)
{
    return createView(texture, kBindRenderTarget, view);
}

Result Device::createDepthStencilView(const Texture2DPtr& texture, DepthStencilViewPtr* view)
{
    return createView(texture, kBindDepthStencil, view);
}

Result Device::createVertexShader(const void* source, size_t length, VertexShaderPtr* shader)
{
    return createShader(m_state, GL_VERTEX_SHADER, source, length, shader);
}

Result Device::createPixelShader(const void* source, size_t length, PixelShaderPtr* shader)
{
    return createShader(m_state, GL_FRAGMENT_SHADER, source, length, shader);
}

// Each element must name an input the shader declares, use a slot below kVertexSlots and have an
// attribute format; the vertex array itself is made at the next section.
Result Device::createInputLayout(const InputElement* elements, size_t count, const VertexShaderPtr& shader,
                                 InputLayoutPtr* layout)
{
    layout->reset();
    if (!shader || (count != 0 && elements == nullptr))
    {
        return kInvalidArg;
    }
    std::vector<InputLayout::Attribute> attributes;
    for (size_t i = 0; i < count; ++i)
    {
        const InputElement& element = elements[i];
        const int location = shader->findInput(element.semantic, element.semanticIndex);
        if (location < 0 || element.slot >= kVertexSlots || glAttribFormat(element.format).components == 0)
        {
            return kInvalidArg;
        }
        attributes.push_back({element, static_cast<uint32_t>(location)});
    }
    auto created = std::make_shared<InputLayout>(m_state, std::move(attributes));
    m_state->enqueue([created] { glGenVertexArrays(1, &created->m_vertexArray); });
    *layout = std::move(created);
    return kOk;
}

// Takes any descriptor; the min filter always samples mipmaps, choosing nearest or linear within
// and between levels.
Result Device::createSamplerState(const SamplerDesc& desc, SamplerStatePtr* state)
{
    auto created = std::make_shared<SamplerState>(m_state, desc);
    m_state->enqueue(
        [created]
        {
            const SamplerDesc& d = created->desc();
            glGenSamplers(1, &created->m_name);
            const GLuint name = created->m_name;
            GLint minFilter = 0;
            if (d.minFilter == Filter::Linear)
            {
                minFilter =
                    d.mipFilter == Filter::Linear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
            }
            else
            {
                minFilter =
                    d.mipFilter == Filter::Linear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
            }
            glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, minFilter);
            glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER,
                                d.magFilter == Filter::Linear ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(name, GL_TEXTURE_WRAP_S, glAddress(d.addressU));
            glSamplerParameteri(name, GL_TEXTURE_WRAP_T, glAddress(d.addressV));
            glSamplerParameteri(name, GL_TEXTURE_WRAP_R, glAddress(d.addressW));
            glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, d.minLod);
            glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, d.maxLod);
        });
    *state = std::move(created);
    return kOk;
}

// Blend, depth-stencil and rasterizer states make no GL objects; replay applies their descriptors.
Result Device::createBlendState(const BlendDesc& desc, BlendStatePtr* state)
{
    *state = std::make_shared<BlendState>(desc);
    return kOk;
}

Result Device::createDepthStencilState(const DepthStencilDesc& desc, DepthStencilStatePtr* state)
{
    *state = std::make_shared<DepthStencilState>(desc);
    return kOk;
}

Result Device::createRasterizerState(const RasterizerDesc& desc, RasterizerStatePtr* state)
{
    *state = std::make_shared<RasterizerState>(desc);
    return kOk;
}

// The context records only, and needs no GL work until its list is executed.
Result Device::createDeferredContext(DeferredContextPtr* context)
{
    *context = std::make_shared<DeferredContext>();
    return kOk;
}

// Runs the queued work and the whole list in one section, then reports the first noted error, or
// kFail when GL raised one.
Result Device::executeCommandList(const CommandList& list)
{
    Section section(*m_state);
    if (!section.current())
    {
        return kDeviceRemoved;
    }
    {
        // Scoped so the replay's destructor resets bindings before the error state is read.
        Replay replay(*m_state);
        for (const Command& command : list.commands())
        {
            std::visit(replay, command);
        }
    }
    // The noted error is cleared once returned, so each failure is reported once.
    Result result = m_state->error;
    m_state->error = kOk;
    if (glGetError() != GL_NO_ERROR && result == kOk)
    {
        result = kFail;
    }
    return result;
}

// Replaces a whole level: level 2 of a 10x6 texture is a 2x1 box.
Result Device::updateTexture(const Texture2DPtr& texture, uint32_t mipLevel, const void* data,
                             uint32_t rowPitch)
{
    if (!texture || mipLevel >= texture->desc().mipLevels)
    {
        return kInvalidArg;
    }
    const Texture2DDesc& desc = texture->desc();
    const TextureBox whole{0, 0, std::max<uint32_t>(1, desc.width >> mipLevel),
                           std::max<uint32_t>(1, desc.height >> mipLevel)};
    return updateTextureRegion(texture, mipLevel, whole, data, rowPitch);
}

// Checks the box against the level, packs the rows at once and queues the upload for the next
// section.
Result Device::updateTextureRegion(const Texture2DPtr& texture, uint32_t mipLevel, const TextureBox& box,
                                   const void* data, uint32_t rowPitch)
{
    if (!texture || data == nullptr || mipLevel >= texture->desc().mipLevels ||
        texture->desc().usage != Usage::Default || texture->desc().format == Format::D24UnormS8Uint)
    {
        return kInvalidArg;
    }
    const Texture2DDesc& desc = texture->desc();
    const uint32_t levelWidth = std::max<uint32_t>(1, desc.width >> mipLevel);
    const uint32_t levelHeight = std::max<uint32_t>(1, desc.height >> mipLevel);
    // The box must be non-empty and inside the level: with level width 10, left 8 and width 3 is
    // refused because 3 > 10 - 8.
    if (box.width == 0 || box.height == 0 || box.left > levelWidth || box.width > levelWidth - box.left ||
        box.top > levelHeight || box.height > levelHeight - box.top)
    {
        return kInvalidArg;
    }
    // Compressed boxes start on 4-pixel boundaries and span whole blocks unless they reach the
    // level's edge: left 8, width 2 on a 10-wide level is accepted.
    if (isCompressed(desc.format) &&
        (box.left % 4 != 0 || box.top % 4 != 0 || (box.width % 4 != 0 && box.left + box.width != levelWidth) ||
         (box.height % 4 != 0 && box.top + box.height != levelHeight)))
    {
        return kInvalidArg;
    }
    const size_t row = rowBytes(desc.format, box.width);
    const uint32_t rows = rowCount(desc.format, box.height);
    if (rowPitch != 0 && rowPitch < row)
    {
        return kInvalidArg;
    }
    std::lock_guard<std::recursive_mutex> guard(m_state->lock);
    m_state->enqueue(
        [texture, mipLevel, box, packed = packRows(data, rowPitch, row, rows)]
        {
            glBindTexture(GL_TEXTURE_2D, texture->m_name);
            uploadBox(texture->desc(), mipLevel, box, packed.data(), packed.size());
            glBindTexture(GL_TEXTURE_2D, 0);
            // A box the driver refuses is reported by the next execution or flush.
            if (glGetError() != GL_NO_ERROR && texture->m_device)
                texture->m_device->noteError(kFail);
        });
    return kOk;
}

// Runs the queued creations, uploads and deletions now, and returns the first noted error, then
// cleared.
Result Device::flushPending()
{
    Section section(*m_state);
    if (!section.current())
    {
        return kDeviceRemoved;
    }
    Result result = m_state->error;
    m_state->error = kOk;
    return result;
}

// Reads a rectangle of an 8-bit RGBA or BGRA texture as 4 bytes a pixel, bytes in the texture's
// own channel order; rows come out from texture row y upwards, which is the image's top since
// rendering flips y.
Result Device::readPixels(const Texture2DPtr& texture, uint32_t x, uint32_t y, uint32_t width,
                          uint32_t height, std::vector<uint8_t>* pixels)
{
    pixels->clear();
    if (!texture)
    {
        return kInvalidArg;
    }
    const Texture2DDesc& desc = texture->desc();
    // Bounds are checked by subtraction so large values cannot wrap: x 8, width 3 on an 10-wide
    // texture fails as 3 > 2.
    if ((desc.format != Format::R8G8B8A8Unorm && desc.format != Format::B8G8R8A8Unorm) || x > desc.width ||
        y > desc.height || width > desc.width - x || height > desc.height - y)
    {
        return kInvalidArg;
    }
    Section section(*m_state);
    if (!section.current())
    {
        return kDeviceRemoved;
    }
    pixels->assign(size_t{width} * height * 4, 0);
    // The texture's cached framebuffer: making and deleting one for each read costs
    // the driver a framebuffer validation every time.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_state->framebuffer(texture->m_name, 0));
    glReadPixels(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), glTextureFormat(desc.format).format, GL_UNSIGNED_BYTE,
                 pixels->data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR ? kOk : kFail;
}

namespace
{
// Makes the device's context current on `window` for the life of the object, then
// current on the section's drawable again (the caller holds a Section); nothing moves
// when the section is already on that window.
class WindowCurrent
{
  public:
    // Moves the context only when the target window differs from the section's drawable; current()
    // is false when that move fails.
    WindowCurrent(DeviceState& state, SDL_Window* window) : m_state(state), m_moved(window != state.sectionDrawable)
    {
        m_current = !m_moved || SDL_GL_MakeCurrent(window, state.context) == 0;
    }
    ~WindowCurrent()
    {
        if (m_moved)
        {
            SDL_GL_MakeCurrent(m_state.sectionDrawable, m_state.context);
        }
    }
    WindowCurrent(const WindowCurrent&) = delete;
    WindowCurrent& operator=(const WindowCurrent&) = delete;
    bool current() const { return m_current; }

  private:
    DeviceState& m_state;
    bool m_moved;
    bool m_current = false;
};
} // namespace

// Copies a render-target texture onto the window's back buffer, scaled to the drawable, and swaps;
// the window must have been made with SDL_WINDOW_OPENGL.
Result Device::present(SDL_Window* window, const Texture2DPtr& backBuffer, uint32_t interval)
{
    if (window == nullptr || !backBuffer || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0)
    {
        return kInvalidArg;
    }
    const Texture2DDesc& desc = backBuffer->desc();
    if ((desc.bindFlags & kBindRenderTarget) == 0)
    {
        return kInvalidArg;
    }
    Section section(*m_state);
    if (!section.current())
    {
        return kDeviceRemoved;
    }
    // A back buffer still without a GL name after the queue ran gives the first noted error, or
    // kFail when none was noted.
    if (backBuffer->m_name == 0)
    {
        return m_state->error != kOk ? m_state->error : kFail;
    }
    // Looked up before the context moves, while the section's drawable is current; framebuffer
    // objects belong to the context, so the name stays usable on the window.
    const GLuint source = m_state->framebuffer(backBuffer->m_name, 0);
    WindowCurrent onWindow(*m_state, window);
    if (!onWindow.current())
    {
        return kDeviceRemoved;
    }
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLint width = static_cast<GLint>(desc.width);
    const GLint height = static_cast<GLint>(desc.height);
    // An equal size copies pixels exactly; a different size scales with linear filtering.
    const bool sameSize = width == drawableWidth && height == drawableHeight;
    // The texture's row 0 is the top of the image; the window's row 0 is its bottom.
    glBlitFramebuffer(0, 0, width, height, 0, drawableHeight, drawableWidth, 0, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (glGetError() != GL_NO_ERROR)
    {
        return kFail;
    }
    // Not every display can wait for the vertical blank: without it the swap is immediate.
    if (SDL_GL_SetSwapInterval(static_cast<int>(std::min<uint32_t>(interval, 4))) != 0 && interval != 0)
    {
        SDL_GL_SetSwapInterval(0);
    }
    SDL_GL_SwapWindow(window);
    // Only the creating thread records the window, because drawableForSection uses it only on that
    // thread.
    if (SDL_ThreadID() == m_state->creator)
    {
        m_state->presentedWindow = SDL_GetWindowID(window);
    }
    m_state->presents.fetch_add(1, std::memory_order_relaxed);
    return kOk;
}

// Reads a rectangle of the window's back buffer, with y counted from the top, into 4-byte RGBA
// pixels in top-down order.
Result Device::readWindowPixels(SDL_Window* window, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                std::vector<uint8_t>* pixels)
{
    pixels->clear();
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0)
    {
        return kInvalidArg;
    }
    Section section(*m_state);
    if (!section.current())
    {
        return kDeviceRemoved;
    }
    WindowCurrent onWindow(*m_state, window);
    if (!onWindow.current())
    {
        return kDeviceRemoved;
    }
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    const uint32_t fullWidth = static_cast<uint32_t>(std::max(drawableWidth, 0));
    const uint32_t fullHeight = static_cast<uint32_t>(std::max(drawableHeight, 0));
    // Bounds use the drawable size and subtraction, so width > fullWidth - x rejects rectangles
    // running off the right edge without wrapping.
    if (x > fullWidth || y > fullHeight || width > fullWidth - x || height > fullHeight - y)
    {
        return kInvalidArg;
    }
    std::vector<uint8_t> rows(size_t{width} * height * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // GL counts rows from the bottom: with a 600-row drawable, y 10 and height 100 read from GL
    // row 600 - 10 - 100 = 490.
    glReadPixels(static_cast<GLint>(x), static_cast<GLint>(fullHeight - y - height), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (glGetError() != GL_NO_ERROR)
    {
        return kFail;
    }
    // GL rows run from the bottom: turn them over.
    pixels->resize(rows.size());
    const size_t pitch = size_t{width} * 4;
    for (uint32_t row = 0; row < height; ++row)
    {
        std::memcpy(pixels->data() + row * pitch, rows.data() + (height - 1 - row) * pitch, pitch);
    }
    return kOk;
}

namespace
{
// The baseline vertex shader goes straight to GL without the clip wrapper, so it negates y itself;
// the first three instance rows are dotted with the position to give x, y and z, and w is 1.
const char kBaselineVertex[] = R"(#version 330 core
layout(location = 0) in vec3 POSITION;
layout(location = 1) in vec2 TEXCOORD;
layout(location = 2) in vec4 XFM0;
layout(location = 3) in vec4 XFM1;
layout(location = 4) in vec4 XFM2;
layout(location = 5) in vec4 COLOUR;
out vec2 vTexCoord;
out vec4 vColour;
void main()
{
    vec4 p = vec4(POSITION, 1.0);
    gl_Position = vec4(dot(p, XFM0), -dot(p, XFM1), dot(p, XFM2), 1.0);
    vTexCoord = TEXCOORD;
    vColour = COLOUR;
}
)";

// Samples the bound texture and multiplies by the instance colour; with the 1x1 white texture the
// result is the colour itself.
const char kBaselinePixel[] = R"(#version 330 core
uniform sampler2D gTexture;
in vec2 vTexCoord;
in vec4 vColour;
out vec4 target;
void main()
{
    target = texture(gTexture, vTexCoord) * vColour;
}
)";

// Compile status is not read; makeBaseline links whatever results.
GLuint baselineShader(GLenum type, const char* source)
{
    GLuint name = glCreateShader(type);
    glShaderSource(name, 1, &source, nullptr);
    glCompileShader(name);
    return name;
}

// Builds the baseline program, a unit quad with its indices, a vertex array with the per-instance
// attributes enabled, and a 1x1 white texture, all left in the context until it is deleted.
void makeBaseline(DeviceState::Baseline& b)
{
    b.program = glCreateProgram();
    const GLuint vs = baselineShader(GL_VERTEX_SHADER, kBaselineVertex);
    const GLuint ps = baselineShader(GL_FRAGMENT_SHADER, kBaselinePixel);
    glAttachShader(b.program, vs);
    glAttachShader(b.program, ps);
    glLinkProgram(b.program);
    glDeleteShader(vs);
    glDeleteShader(ps);
    // Each vertex is x, y, z, u, v: 20 bytes, with the texture coordinate at byte 12, matching the
    // two attribute pointers below.
    const float quad[4][5] = {{0, 0, 0, 0, 1}, {0, 1, 0, 0, 0}, {1, 0, 0, 1, 1}, {1, 1, 0, 1, 0}};
    // Two triangles, 0-1-2 and 2-1-3, cover the quad.
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    glGenVertexArrays(1, &b.vertexArray);
    glBindVertexArray(b.vertexArray);
    glGenBuffers(1, &b.quad);
    glBindBuffer(GL_ARRAY_BUFFER, b.quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(uintptr_t{12}));
    glGenBuffers(1, &b.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    glGenBuffers(1, &b.instances);
    // Locations 2 to 5 advance once per instance; their pointers into the instance buffer are set
    // for each batch in drawBaselineQuads.
    for (GLuint location = 2; location <= 5; ++location)
    {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    const uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &b.white);
    glBindTexture(GL_TEXTURE_2D, b.white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glBindTexture(GL_TEXTURE_2D, 0);
}
} // namespace

// Draws count instanced quads into a render-target texture from 56-byte instance records, outside
// any command list, with blending, depth, culling and scissor off.
Result Device::drawBaselineQuads(const Texture2DPtr& target, const void* instances, uint32_t count)
{
    if (!target || (target->desc().bindFlags & kBindRenderTarget) == 0 || (instances == nullptr && count != 0))
    {
        return kInvalidArg;
    }
    Section section(*m_state);
    if (!section.current())
    {
        return kDeviceRemoved;
    }
    DeviceState::Baseline& b = m_state->baseline;
    // The baseline objects are built on first use and kept for the life of the context.
    if (b.program == 0)
    {
        makeBaseline(b);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_state->framebuffer(target->m_name, 0));
    glViewport(0, 0, static_cast<GLsizei>(target->desc().width), static_cast<GLsizei>(target->desc().height));
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(b.program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, b.white);
    glBindSampler(0, 0);
    glBindVertexArray(b.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, b.instances);
    // The instance buffer is given fresh storage and all records each call; each record holds
    // three float rows at bytes 0, 16 and 32 and a 4-byte colour at byte 52.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size_t{count} * 56), instances, GL_STREAM_DRAW);
    // Instances go in batches of at most 2048, the pointers moving first * 56 bytes each time:
    // 5000 instances draw as 2048, 2048 and 904.
    for (uint32_t first = 0; first < count; first += 2048)
    {
        const uintptr_t base = uintptr_t{first} * 56;
        for (GLuint row = 0; row < 3; ++row)
            glVertexAttribPointer(2 + row, 4, GL_FLOAT, GL_FALSE, 56, reinterpret_cast<const void*>(base + row * 16));
        glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, 56, reinterpret_cast<const void*>(base + 52));
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(std::min<uint32_t>(2048, count - first)));
    }
    uint8_t pixel[4];
    // Reading a pixel into memory returns only once the draws before it have finished, so the call
    // returns after the GPU has done the work.
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR ? kOk : kFail;
}

// Relaxed load of the counter that present increments.
uint64_t Device::presentCount() const
{
    return m_state->presents.load(std::memory_order_relaxed);
}

} // namespace platform::gpu
