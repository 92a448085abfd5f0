// The graphics context of a drawing thread: its deferred device context, two display
// lists recorded and submitted in turn, the display-list handler table, the thread's
// windows, the stacks of render state (targets, viewports, drawing descriptions,
// frame-rate requests) and the frame clock.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/MessagePump.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/DisplayList.h"
#include "engine/gfx/GfxMath.h"
#include "engine/gfx/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zentrel::Gfx
{

class FrameWindow;
class FrameCallback;
class FrameRateRequest;
class BasicDrawHandler;
class PostHandler;
class StockText;
class StockTextModule;
class StockMeshSet;

// The drawing description.
struct RenderTargetDesc
{
    uint8_t automaticProjection = 1;
    float nearZ = 0.0f;
    float farZ = 1.0f;
    Matrix44 projection;
    Matrix44 projection2;
    Matrix43 view;
    Matrix43 view2;
    float drawParam = 0.0f;
};

struct TargetSize
{
    uint32_t width = 0;
    uint32_t height = 0;
    float widthF = 0.0f;
    float heightF = 0.0f;
};

class Context
{
  public:
    // A counted reference to the calling thread's context, built on first use.
    class Ref
    {
      public:
        Ref();
        ~Ref();
        Ref(const Ref& other);
        Ref& operator=(const Ref&) = delete;
        Context* operator->() const { return m_context; }
        Context& operator*() const { return *m_context; }
        Context* get() const { return m_context; }

      private:
        Context* m_context;
    };

    static Ref acquire() { return Ref(); }
    // One more reference to the calling thread's context (built on first use), and
    // the release of one; for holders that keep a reference without a Ref.
    static Context* addThreadReference();
    static void releaseThreadReference();
    // The calling thread's context without counting; null when it has none.
    static Context* getIfBuilt();

    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Submits the current display list and swaps the two lists.
    void flush();

    DisplayList* getCurrentDisplayList() const { return m_lists[m_listIndex]; }
    const platform::gpu::DeferredContextPtr& getDeviceContext() const { return m_deviceContext; }
    DeviceGlobal& getDeviceGlobal() { return *m_device; }

    // The thread's drawing modules (basic drawing, post pass, stock text) and the stock
    // mesh set, each built on first use and kept until the context goes.
    BasicDrawHandler& getBasicDraw();
    PostHandler& getPost();
    StockText& getStockText();
    const std::shared_ptr<StockMeshSet>& getStockMeshes();
    // Builds whatever of the four the context does not hold yet.
    void acquireModules();

    // Handlers.
    std::vector<DisplayList::Handler*>& handlerTable() { return m_handlerTable; }
    void linkHandler(DisplayList::Handler* handler);
    void unlinkHandler(DisplayList::Handler* handler);
    const DisplayList::Handler& renderTargetHandler() const { return m_renderTargetHandler; }

    // Windows, in the order they joined; the first one paces presentation.
    void addWindow(FrameWindow* window);
    void removeWindow(FrameWindow* window);
    const std::vector<FrameWindow*>& windows() const { return m_windows; }
    // The window whose targets are the default ones: the one last bound as the default
    // target while it is in the list, else the first.
    FrameWindow* targetWindow() const;
    // Makes a window of the list the default target and resets the default target to it.
    void bindWindowTarget(FrameWindow* window);

    // Render state (the scopes and setters below use these).
    struct TargetEntry
    {
        IntrusivePtr<RenderTarget> colour;
        IntrusivePtr<DepthTarget> depth;
    };
    struct ViewportEntry
    {
        uint8_t wholeTarget = 1;
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    struct DescEntry
    {
        RenderTargetDesc desc;
        float cache[4] = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    };

    void pushTarget(TargetEntry* entry);
    void popTarget(TargetEntry* entry);
    void pushViewport(ViewportEntry* entry);
    void popViewport(ViewportEntry* entry);
    void pushDesc(DescEntry* entry);
    void popDesc(DescEntry* entry);
    TargetEntry& currentTarget() { return *m_targets.back(); }
    ViewportEntry& currentViewport() { return *m_viewports.back(); }
    DescEntry& currentDesc() { return *m_descs.back(); }
    bool targetAtBottom() const { return m_targets.size() == 1; }
    bool viewportAtBottom() const { return m_viewports.size() == 1; }

    void applyRenderTarget();
    void applyViewport();
    // Recomputes the automatic projection of an entry; true when it changed.
    static bool updateProjection(DescEntry& entry, float width, float height);
    void pushDescMatrices(const DescEntry& entry);
    void recordBind();

    const TargetSize& targetSize() const { return m_targetSize; }
    const TargetSize& viewportSize() const { return m_viewportSize; }
    const float* viewportRect() const { return m_viewportRectF; }
    RenderTarget* boundColour() const { return m_boundColour.get(); }
    DepthTarget* boundDepth() const { return m_boundDepth.get(); }

    // Frame state (see Frame.h).
    struct FrameClock
    {
        uint32_t swapInterval = 0;
        float frameRate = 0.0f;
        uint64_t frequency = 0;
        double frequencyF = 0.0;
        uint64_t lastStamp = 0;
        uint64_t carry = 0;
        double fps = 0.0;
        double duration = 0.0;
        float fpsF = 0.0f;
        float durationF = 0.0f;
        uint64_t windowStart = 0;
        uint32_t framesInWindow = 0;
        float averageFps = 0.0f;
        float refreshRate = 0.0f;
        float nominalFrameTime = 0.0f;
        uint32_t frameNumber = 0;
    };
    FrameClock& clock() { return m_clock; }
    void applyFrameSettings();
    // Resets the bottom entries of the stacks to the target window's targets (or none)
    // and records the bind and clear that open a frame.
    void resetDefaultTarget();
    uint8_t windowTargetFlag = 0;

    // Frame-rate requests, bottom entry first.
    std::vector<FrameRateRequest*>& frameRateRequests() { return m_frameRates; }

    // Frame callbacks.
    struct CallbackList
    {
        FrameCallback* first = nullptr;
        FrameCallback* last = nullptr;
        FrameCallback* cursor = nullptr; // the record the running iteration visits next
    };
    CallbackList startCallbacks;
    CallbackList endCallbacks;

    // The frame-rate request the context keeps at the bottom.
    struct BottomRate
    {
        uint32_t swapInterval = 0;
        float frameRate = 0.0f;
    };

  private:
    static void executeRenderTarget(void* user, const uint32_t* stateWords, uint8_t* const* records,
                                    uint32_t count);

    DeviceRef m_device;
    uint32_t m_ownerThread = 0;
    MessagePump* m_pump = nullptr;

    DisplayList::Handler* m_firstHandler = nullptr;
    DisplayList::Handler* m_lastHandler = nullptr;
    std::vector<DisplayList::Handler*> m_handlerTable;
    DisplayList::Handler m_nullHandler;
    DisplayList::Handler m_renderTargetHandler;

    std::vector<FrameWindow*> m_windows;
    FrameWindow* m_targetWindow = nullptr;

    TargetEntry m_bottomTarget;
    std::vector<TargetEntry*> m_targets;
    IntrusivePtr<RenderTarget> m_boundColour;
    IntrusivePtr<DepthTarget> m_boundDepth;
    TargetSize m_targetSize;

    ViewportEntry m_bottomViewport;
    std::vector<ViewportEntry*> m_viewports;
    int32_t m_viewportRect[4] = {};
    float m_viewportRectF[4] = {};
    TargetSize m_viewportSize;

    DescEntry m_bottomDesc;
    std::vector<DescEntry*> m_descs;

    std::vector<FrameRateRequest*> m_frameRates;
    FrameClock m_clock;

    uint32_t m_listIndex = 0;
    DisplayList* m_lists[2] = {};
    platform::gpu::DeferredContextPtr m_deviceContext;

    std::unique_ptr<BasicDrawHandler> m_basicDraw;
    std::unique_ptr<PostHandler> m_post;
    std::unique_ptr<StockTextModule> m_stockText;
    std::shared_ptr<StockMeshSet> m_stockMeshes;
};

// Holds the calling thread's context with its drawing modules and the stock mesh set
// for the holder's lifetime (the game's main function, each window).
class ContextRef
{
  public:
    ContextRef() { m_ref->acquireModules(); }
    Context* get() const { return m_ref.get(); }
    Context* operator->() const { return m_ref.get(); }
    Context& operator*() const { return *m_ref; }

  private:
    Context::Ref m_ref;
};

// The list the calling thread records into; null when the thread has no context.
DisplayList* getCurrentDisplayList();

// Render-state scopes: constructed and destroyed in reverse order on the owning thread.
class BindTargetScope
{
  public:
    BindTargetScope(RenderTarget* colour, DepthTarget* depth);
    ~BindTargetScope();
    BindTargetScope(const BindTargetScope&) = delete;
    BindTargetScope& operator=(const BindTargetScope&) = delete;

  private:
    Context::Ref m_context;
    Context::TargetEntry m_entry;
};

class ViewportScope
{
  public:
    ViewportScope(uint8_t wholeTarget, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    ~ViewportScope();
    ViewportScope(const ViewportScope&) = delete;
    ViewportScope& operator=(const ViewportScope&) = delete;

  private:
    Context::Ref m_context;
    Context::ViewportEntry m_entry;
};

class RenderTargetScope
{
  public:
    explicit RenderTargetScope(const RenderTargetDesc& desc);
    ~RenderTargetScope();
    RenderTargetScope(const RenderTargetScope&) = delete;
    RenderTargetScope& operator=(const RenderTargetScope&) = delete;

  private:
    Context::Ref m_context;
    Context::DescEntry m_entry;
};

void setModelMatrix(const Matrix44& matrix);
// {a, b, c, d, tx, ty}
void setModelTransform2D(const float transform[6], float nearZ, float farZ);
void setViewTransform(const Matrix43& view);
void setViewTransform2D(const float transform[6]);
void setDrawParam(float value);
// Null when the thread has no context.
const RenderTargetDesc* getCurrentRenderTargetDesc();

void setCurrentTargets(RenderTarget* colour, DepthTarget* depth);
// Queries of the calling thread's context; all zero when it has none.
float getTargetWidthF();
float getTargetHeightF();
const uint32_t* getViewportSize();
const float* getViewportSizeF();
uint32_t getViewportWidth();
uint32_t getViewportHeight();
float getViewportWidthF();
float getViewportHeightF();

// Payloads of the render-target handler's commands.
struct BindCommand
{
    RenderTarget* colour;
    DepthTarget* depth;
    float targetWidth;
    float targetHeight;
    float x0, y0, x1, y1;
};
struct ClearCommand
{
    float red, green, blue, alpha;
    float depth;
    uint32_t skip; // low byte: 1 skips the clear
};

// Records a clear of the bound targets to 0xRRGGBB, alpha 1, depth 1.
void clear(uint32_t colour);
// Records a clear with every value 0 and the skip flag set; the caller may fill it.
ClearCommand* addClearCommand();

} // namespace Zentrel::Gfx
