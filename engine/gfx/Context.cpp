/*
 * Builds and runs one graphics context per thread: a deferred device context, two display lists
 * that alternate between recording and submission, and stacks of render targets, viewports and
 * drawing descriptions whose bottom entries the context owns. Scopes and free setters push and pop
 * entries or edit the top one. Each change that alters the bound targets, the viewport rectangle
 * or an automatic projection records a bind or a projection into the current list. flush executes
 * that list through the handler table, submits the resulting command list under the device lock,
 * then swaps lists. The free queries return zero sizes when the thread has no context.
 */
#include "engine/gfx/Context.h"

#include "engine/Core/SystemTime.h"
#include "engine/Core/Thread.h"
#include "engine/Core/ThreadContext.h"
#include "engine/Core/Profiler.h"
#include "engine/gfx/BasicDrawHandler.h"
#include "engine/gfx/Frame.h"
#include "engine/gfx/FrameWindow.h"
#include "engine/gfx/PostHandler.h"
#include "engine/gfx/StockQuads.h"
#include "engine/gfx/StockText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gpu = platform::gpu;

namespace Zentrel::Gfx
{

namespace
{
// Per-thread holder behind every Ref and thread reference below; getIfBuilt reads it without
// counting.
thread_local ThreadLocalHolder<Context> t_context;

Matrix43 viewFrom2D(const float t[6])
{
    Matrix43 m;
    // Maps {a, b, c, d, tx, ty} into 4x3 rows: the 2D linear part in the first two rows, z passed
    // through by the third, and the translation in the last with zero z.
    const float rows[4][3] = {{t[0], t[1], 0.0f}, {t[2], t[3], 0.0f}, {0.0f, 0.0f, 1.0f}, {t[4], t[5], 0.0f}};
    std::memcpy(m.m, rows, sizeof rows);
    return m;
}

template <typename T> void eraseEntry(std::vector<T*>& stack, T* entry)
{
    auto found = std::find(stack.begin(), stack.end(), entry);
    // Index 0 holds the context's own bottom entry, so it is never erased, and an entry not on the
    // stack is ignored. Entries are found by address, so a scope can pop out of order.
    if (found != stack.end() && found != stack.begin())
    {
        stack.erase(found);
    }
}
} // namespace

// ---------------------------------------------------------------------------------
// Acquisition

Context::Ref::Ref() : m_context(t_context.acquire()) {}

Context::Ref::~Ref()
{
    t_context.release();
}

// Copying takes a fresh count instead of sharing the source's, so each Ref releases once in its
// destructor.
Context::Ref::Ref(const Ref&) : m_context(t_context.acquire()) {}

Context* Context::getIfBuilt()
{
    return t_context.instance();
}

Context* Context::addThreadReference()
{
    return t_context.acquire();
}

void Context::releaseThreadReference()
{
    t_context.release();
}

DisplayList* getCurrentDisplayList()
{
    Context* context = Context::getIfBuilt();
    return context != nullptr ? context->getCurrentDisplayList() : nullptr;
}

// ---------------------------------------------------------------------------------
// Construction

Context::Context()
{
    m_ownerThread = getCurrentThreadId();
    m_pump = MessagePump::acquireThreadContext();
    m_nullHandler.attach(this, "<null>", nullptr, nullptr, nullptr, nullptr, nullptr);
    m_renderTargetHandler.attach(this, "RenderTarget", nullptr, nullptr, nullptr,
                                 &Context::executeRenderTarget, this);
    // Seeding each stack with a bottom entry keeps currentTarget, currentViewport and currentDesc
    // valid, since they read back() without checking.
    m_targets.push_back(&m_bottomTarget);
    m_viewports.push_back(&m_bottomViewport);
    m_descs.push_back(&m_bottomDesc);
    m_clock.frequency = static_cast<uint64_t>(getPerformanceFrequency());
    m_clock.frequencyF = static_cast<double>(m_clock.frequency);
    m_clock.lastStamp = static_cast<uint64_t>(getPerformanceCounter());
    m_clock.windowStart = m_clock.lastStamp;
    m_lists[0] = DisplayList::create();
    m_lists[1] = DisplayList::create();
    const gpu::Result result = m_device->getDevice()->createDeferredContext(&m_deviceContext);
    // On failure the steps above are undone in reverse before throwing, because a constructor that
    // throws gets no destructor call; the device's context count is raised only after this point.
    if (gpu::failed(result))
    {
        m_lists[0]->release();
        m_lists[1]->release();
        m_renderTargetHandler.detach();
        m_nullHandler.detach();
        MessagePump::releaseThreadContext();
        throwDxException("Context : CreateDeferredContext() failed", result);
    }
    CriticalSectionLock lock(m_device->getDeviceLock());
    ++m_device->contextCount;
}

Context::~Context()
{
    // The modules are given this context when built, so they are destroyed before the handlers and
    // lists below.
    m_stockText.reset();
    m_post.reset();
    m_basicDraw.reset();
    m_stockMeshes.reset();
    m_renderTargetHandler.detach();
    m_nullHandler.detach();
    m_lists[0]->release();
    m_lists[1]->release();
    {
        CriticalSectionLock lock(m_device->getDeviceLock());
        --m_device->contextCount;
    }
    m_deviceContext.reset();
    m_bottomTarget = {};
    m_boundColour.reset();
    m_boundDepth.reset();
    // Requests that outlive the context see a null context pointer instead of a dangling one.
    for (FrameRateRequest* request : m_frameRates)
    {
        request->m_context = nullptr;
    }
    MessagePump::releaseThreadContext();
}

// ---------------------------------------------------------------------------------
// Drawing modules

BasicDrawHandler& Context::getBasicDraw()
{
    // Each module is built on first request from device-wide resources and then kept;
    // BasicDrawResources is acquired again for the stock meshes.
    if (!m_basicDraw)
        m_basicDraw = std::make_unique<BasicDrawHandler>(*this, BasicDrawResources::acquire(m_device->getDevice()));
    return *m_basicDraw;
}

PostHandler& Context::getPost()
{
    if (!m_post)
        m_post = std::make_unique<PostHandler>(*this, PostResources::acquire(m_device->getDevice()));
    return *m_post;
}

StockText& Context::getStockText()
{
    if (!m_stockText)
        m_stockText = std::make_unique<StockTextModule>(*this, StockFontResources::acquire(m_device->getDevice()));
    return m_stockText->text();
}

const std::shared_ptr<StockMeshSet>& Context::getStockMeshes()
{
    if (!m_stockMeshes)
        m_stockMeshes = StockMeshSet::acquire(BasicDrawResources::acquire(m_device->getDevice()));
    return m_stockMeshes;
}

void Context::acquireModules()
{
    getBasicDraw();
    getPost();
    getStockText();
    getStockMeshes();
}

// ---------------------------------------------------------------------------------
// Handlers and windows

void Context::linkHandler(DisplayList::Handler* handler)
{
    // Appends to the doubly linked handler chain; an empty chain makes the handler both first and
    // last.
    handler->previous = m_lastHandler;
    handler->next = nullptr;
    if (m_lastHandler != nullptr)
        m_lastHandler->next = handler;
    else
        m_firstHandler = handler;
    m_lastHandler = handler;
}

void Context::unlinkHandler(DisplayList::Handler* handler)
{
    // Either neighbour may be absent, in which case the chain's first or last pointer moves
    // instead; the handler ends with both links null.
    if (handler->previous != nullptr)
        handler->previous->next = handler->next;
    else
        m_firstHandler = handler->next;
    if (handler->next != nullptr)
        handler->next->previous = handler->previous;
    else
        m_lastHandler = handler->previous;
    handler->previous = handler->next = nullptr;
}

void Context::addWindow(FrameWindow* window)
{
    m_windows.push_back(window);
    applyFrameSettings();
}

void Context::removeWindow(FrameWindow* window)
{
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
    // Forgetting the removed window makes targetWindow fall back to the first window left, or to
    // null.
    if (m_targetWindow == window) m_targetWindow = nullptr;
    applyFrameSettings();
}

FrameWindow* Context::targetWindow() const
{
    if (m_targetWindow != nullptr) return m_targetWindow;
    return m_windows.empty() ? nullptr : m_windows.front();
}

void Context::bindWindowTarget(FrameWindow* window)
{
    // A window that has not joined the list is ignored and the default target stays as it was.
    if (std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end()) return;
    m_targetWindow = window;
    resetDefaultTarget();
}

// ---------------------------------------------------------------------------------
// Flush

void Context::flush()
{
    ProfileZone zone(0xFFFF00);
    DisplayList* list = m_lists[m_listIndex];
    list->sort();
    list->execute(m_handlerTable.data(), m_handlerTable.size());
    gpu::CommandListPtr commands;
    gpu::Result result = m_deviceContext->finishCommandList(&commands);
    if (gpu::failed(result))
    {
        // A failed finish throws before the swap, so the same list stays current and is not
        // cleared.
        throwDxException("Context : FinishCommandList() failed", result);
    }
    zone.setColour(0x7000C0);
    {
        CriticalSectionLock lock(m_device->getDeviceLock());
        // Submission takes the device lock, the same lock that guards contextCount, because every
        // context shares the one device.
        result = m_device->getDevice()->executeCommandList(*commands);
    }
    // The lists swap and the new current one is cleared before the submit result is checked, so
    // recording resumes on an empty list even when the submit failed.
    m_listIndex = 1 - m_listIndex;
    m_lists[m_listIndex]->clear();
    if (gpu::failed(result))
    {
        throwDxException("Context : ExecuteCommandList() failed", result);
    }
}

void Context::executeRenderTarget(void* user, const uint32_t* stateWords, uint8_t* const* records,
                                  uint32_t count)
{
    auto* context = static_cast<Context*>(user);
    const gpu::DeferredContextPtr& device = context->m_deviceContext;
    // Only the batch's last record is applied: state word 0 marks binds recorded by recordBind,
    // where the latest binding wins, and 1 marks clears from addClearCommand, where only the last
    // clear runs.
    const uint8_t* last = records[count - 1];
    if (stateWords[0] == 0)
    {
        const auto& bind = *reinterpret_cast<const BindCommand*>(last);
        device->setRenderTargets(bind.colour ? bind.colour->getView() : nullptr,
                                 bind.depth ? bind.depth->getView() : nullptr);
        gpu::Viewport viewport;
        viewport.topLeftX = bind.x0;
        // Flips y: the viewport's top edge is targetHeight - y1, so targetHeight 600, y0 100 and
        // y1 300 give a top of 300 and a height of 200.
        viewport.topLeftY = bind.targetHeight - (bind.y0 + (bind.y1 - bind.y0));
        viewport.width = bind.x1 - bind.x0;
        viewport.height = bind.y1 - bind.y0;
        viewport.minDepth = 0.0f;
        viewport.maxDepth = 1.0f;
        device->setViewport(viewport);
    }
    else if (stateWords[0] == 1)
    {
        const auto& clear = *reinterpret_cast<const ClearCommand*>(last);
        // addClearCommand leaves skip set, so a clear its caller never filled is dropped here.
        if ((clear.skip & 0xFF) != 0)
        {
            return;
        }
        gpu::RenderTargetViewPtr colour;
        gpu::DepthStencilViewPtr depth;
        // Clears whatever targets the device context has bound at this point, which is the last
        // bind executed before it.
        device->getRenderTargets(colour, depth);
        const float rgba[4] = {clear.red, clear.green, clear.blue, clear.alpha};
        if (colour) device->clearRenderTarget(colour, rgba);
        if (depth) device->clearDepthStencil(depth, clear.depth, 0);
    }
}

// ---------------------------------------------------------------------------------
// Render state

void Context::pushTarget(TargetEntry* entry)
{
    m_targets.push_back(entry);
    applyRenderTarget();
}

void Context::popTarget(TargetEntry* entry)
{
    eraseEntry(m_targets, entry);
    applyRenderTarget();
}

void Context::pushViewport(ViewportEntry* entry)
{
    m_viewports.push_back(entry);
    applyViewport();
}

void Context::popViewport(ViewportEntry* entry)
{
    eraseEntry(m_viewports, entry);
    applyViewport();
}

void Context::pushDesc(DescEntry* entry)
{
    m_descs.push_back(entry);
    // A pushed description gets its projection from the target size, and both its matrices go into
    // the current list at once.
    updateProjection(*entry, m_targetSize.widthF, m_targetSize.heightF);
    pushDescMatrices(*entry);
}

void Context::popDesc(DescEntry* entry)
{
    eraseEntry(m_descs, entry);
    DescEntry& current = currentDesc();
    // After the pop, the description now on top is recomputed and its matrices are pushed again,
    // so drawing returns to it.
    updateProjection(current, m_targetSize.widthF, m_targetSize.heightF);
    pushDescMatrices(current);
}

void Context::pushDescMatrices(const DescEntry& entry)
{
    DisplayList* list = m_lists[m_listIndex];
    list->pushProjection(entry.desc.projection);
    list->pushView(entry.desc.view);
}

void Context::recordBind()
{
    DisplayList* list = m_lists[m_listIndex];
    const uint32_t state = 0;
    auto* bind = reinterpret_cast<BindCommand*>(
        list->addRecord(true, m_renderTargetHandler, &state, 1, sizeof(BindCommand)));
    *bind = {m_boundColour.get(), m_boundDepth.get(), m_targetSize.widthF, m_targetSize.heightF,
             m_viewportRectF[0],  m_viewportRectF[1], m_viewportRectF[2],  m_viewportRectF[3]};
    // The bind record keeps raw pointers, so the list retains both targets until it is cleared.
    if (m_boundColour) list->retain(m_boundColour->counted());
    if (m_boundDepth) list->retain(m_boundDepth->counted());
}

void Context::applyRenderTarget()
{
    TargetEntry& entry = currentTarget();
    // An unchanged pair of targets records nothing.
    if (entry.colour == m_boundColour && entry.depth == m_boundDepth)
    {
        return;
    }
    m_boundColour = entry.colour;
    m_boundDepth = entry.depth;
    if (m_boundColour)
    {
        // The target size comes from the colour target, else from the depth target, else it is
        // zero.
        m_targetSize = {m_boundColour->getWidth(), m_boundColour->getHeight(), m_boundColour->getWidthF(),
                        m_boundColour->getHeightF()};
    }
    else if (m_boundDepth)
    {
        m_targetSize = {m_boundDepth->getWidth(), m_boundDepth->getHeight(), m_boundDepth->getSizeF()->width,
                        m_boundDepth->getSizeF()->height};
    }
    else
    {
        m_targetSize = {};
    }
    recordBind();
    // Applying the viewport afterwards lets a whole-target viewport follow the new size.
    applyViewport();
}

void Context::applyViewport()
{
    ViewportEntry& entry = currentViewport();
    int32_t rect[4];
    // A whole-target entry writes the computed rectangle back into itself, so its fields track the
    // current target.
    if (entry.wholeTarget)
    {
        rect[0] = 0;
        rect[1] = 0;
        rect[2] = static_cast<int32_t>(m_targetSize.width);
        rect[3] = static_cast<int32_t>(m_targetSize.height);
        entry.x0 = rect[0];
        entry.y0 = rect[1];
        entry.x1 = rect[2];
        entry.y1 = rect[3];
    }
    else
    {
        rect[0] = entry.x0;
        rect[1] = entry.y0;
        rect[2] = entry.x1;
        rect[3] = entry.y1;
    }
    // An unchanged rectangle records no bind and leaves the projection alone.
    if (std::memcmp(rect, m_viewportRect, sizeof rect) == 0)
    {
        return;
    }
    std::memcpy(m_viewportRect, rect, sizeof rect);
    for (int i = 0; i < 4; ++i)
    {
        m_viewportRectF[i] = static_cast<float>(rect[i]);
    }
    // Sizes are x1 - x0 and y1 - y0; a rectangle of {10, 20, 110, 70} gives 100 by 50.
    m_viewportSize.width = static_cast<uint32_t>(rect[2] - rect[0]);
    m_viewportSize.height = static_cast<uint32_t>(rect[3] - rect[1]);
    m_viewportSize.widthF = m_viewportRectF[2] - m_viewportRectF[0];
    m_viewportSize.heightF = m_viewportRectF[3] - m_viewportRectF[1];
    recordBind();
    DescEntry& desc = currentDesc();
    // Only a changed automatic projection is pushed; the view matrix is not pushed again.
    if (updateProjection(desc, m_viewportSize.widthF, m_viewportSize.heightF))
    {
        m_lists[m_listIndex]->pushProjection(desc.desc.projection);
    }
}

bool Context::updateProjection(DescEntry& entry, float width, float height)
{
    RenderTargetDesc& desc = entry.desc;
    // A manual projection, as set by setModelMatrix, is left as it is.
    if (!desc.automaticProjection)
    {
        return false;
    }
    // The cache holds the width, height, nearZ and farZ the projection was last built from; its
    // starting value of -3.4028235e38 matches no real size, so the first call always builds.
    if (entry.cache[0] == width && entry.cache[1] == height && entry.cache[2] == desc.nearZ &&
        entry.cache[3] == desc.farZ)
    {
        return false;
    }
    entry.cache[0] = width;
    entry.cache[1] = height;
    entry.cache[2] = desc.nearZ;
    entry.cache[3] = desc.farZ;
    Matrix44 m = Matrix44::zero();
    // A zero width or height, or nearZ equal to farZ, leaves the all-zero matrix.
    if (width * height != 0.0f && desc.nearZ != desc.farZ)
    {
        // Width 800 gives left -400 and an x offset of -(-800 + 800) / 800 = 0; width 801 gives
        // left -401 and an x offset of -(-802 + 801) / 801 = 1/801.
        const float left = std::floor(-0.5f * width);
        const float bottom = std::floor(-0.5f * height);
        m.m[0][0] = 2.0f / width;
        m.m[1][1] = 2.0f / height;
        // With nearZ 0 and farZ 1, depth passes through unchanged.
        m.m[2][2] = 1.0f / (desc.farZ - desc.nearZ);
        m.m[3][0] = -(2.0f * left + width) / width;
        m.m[3][1] = -(2.0f * bottom + height) / height;
        m.m[3][2] = desc.nearZ / (desc.farZ - desc.nearZ);
        m.m[3][3] = 1.0f;
    }
    desc.projection = m;
    desc.projection2 = m;
    return true;
}

void Context::resetDefaultTarget()
{
    // The bottom entries are always rebuilt, but the bound targets and the target size change only
    // when no pushed target sits above the bottom one.
    const bool atBottom = targetAtBottom();
    IntrusivePtr<RenderTarget> colour;
    IntrusivePtr<DepthTarget> depth;
    if (FrameWindow* window = targetWindow())
    {
        colour = IntrusivePtr<RenderTarget>(window->getBackBuffer());
        depth = IntrusivePtr<DepthTarget>(window->getDepthTarget());
        if (atBottom)
        {
            m_targetSize = colour ? TargetSize{colour->getWidth(), colour->getHeight(), colour->getWidthF(),
                                               colour->getHeightF()}
                                  : TargetSize{};
        }
        windowTargetFlag = 1;
    }
    else
    {
        if (atBottom) m_targetSize = {};
        windowTargetFlag = 0;
    }
    m_bottomTarget.colour = colour;
    m_bottomTarget.depth = depth;
    if (atBottom)
    {
        m_boundColour = colour;
        m_boundDepth = depth;
    }

    // The bottom viewport always covers the whole target: wholeTarget 1 and the rectangle 0, 0,
    // width, height.
    m_bottomViewport = {1, 0, 0, static_cast<int32_t>(m_targetSize.width),
                        static_cast<int32_t>(m_targetSize.height)};
    if (viewportAtBottom())
    {
        m_viewportRect[0] = 0;
        m_viewportRect[1] = 0;
        m_viewportRect[2] = static_cast<int32_t>(m_targetSize.width);
        m_viewportRect[3] = static_cast<int32_t>(m_targetSize.height);
        m_viewportRectF[0] = 0.0f;
        m_viewportRectF[1] = 0.0f;
        m_viewportRectF[2] = m_targetSize.widthF;
        m_viewportRectF[3] = m_targetSize.heightF;
        m_viewportSize = m_targetSize;
    }

    // The bottom description is reset to an automatic projection with nearZ 0 and farZ 1. Then
    // whichever description is on top is recomputed against the viewport size and pushed.
    m_bottomDesc.desc.automaticProjection = 1;
    m_bottomDesc.desc.nearZ = 0.0f;
    m_bottomDesc.desc.farZ = 1.0f;
    m_bottomDesc.desc.drawParam = 0.0f;
    DescEntry& current = currentDesc();
    updateProjection(current, m_viewportSize.widthF, m_viewportSize.heightF);
    pushDescMatrices(current);

    // With any target bound, the frame opens with a bind and a clear to black with alpha 1, depth
    // 1 and skip 0.
    if (m_boundColour || m_boundDepth)
    {
        recordBind();
        ClearCommand* command = addClearCommand();
        *command = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0};
    }
}

// ---------------------------------------------------------------------------------
// Scopes

BindTargetScope::BindTargetScope(RenderTarget* colour, DepthTarget* depth)
    : m_entry{IntrusivePtr<RenderTarget>(colour), IntrusivePtr<DepthTarget>(depth)}
{
    m_context->pushTarget(&m_entry);
}

BindTargetScope::~BindTargetScope()
{
    m_context->popTarget(&m_entry);
    // Resetting the entry drops its references to the targets once it is off the stack.
    m_entry = {};
}

ViewportScope::ViewportScope(uint8_t wholeTarget, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    : m_entry{wholeTarget, x0, y0, x1, y1}
{
    m_context->pushViewport(&m_entry);
}

ViewportScope::~ViewportScope()
{
    m_context->popViewport(&m_entry);
}

RenderTargetScope::RenderTargetScope(const RenderTargetDesc& desc)
{
    m_entry.desc = desc;
    m_context->pushDesc(&m_entry);
}

RenderTargetScope::~RenderTargetScope()
{
    m_context->popDesc(&m_entry);
}

// ---------------------------------------------------------------------------------
// Setters and queries

void setModelMatrix(const Matrix44& matrix)
{
    Context::Ref context;
    Context::DescEntry& entry = context->currentDesc();
    entry.desc.automaticProjection = 0;
    entry.desc.projection = matrix;
    entry.desc.projection2 = matrix;
    // Resetting the cache forces a rebuild if this description later returns to an automatic
    // projection.
    std::fill(std::begin(entry.cache), std::end(entry.cache), -3.4028235e38f);
    context->getCurrentDisplayList()->pushProjection(matrix);
}

void setModelTransform2D(const float t[6], float nearZ, float farZ)
{
    // With nearZ 2 and farZ 10, s is 0.125, so the z row scales z by 1/8 and the last row adds 2 *
    // 0.125 = 0.25.
    const float s = 1.0f / (farZ - nearZ);
    Matrix44 m;
    const float rows[4][4] = {
        {t[0], t[1], 0, 0}, {t[2], t[3], 0, 0}, {0, 0, s, 0}, {t[4], t[5], s * nearZ, 1}};
    std::memcpy(m.m, rows, sizeof rows);
    setModelMatrix(m);
}

void setViewTransform(const Matrix43& view)
{
    Context::Ref context;
    Context::DescEntry& entry = context->currentDesc();
    entry.desc.view = view;
    entry.desc.view2 = view;
    // Unlike the automatic projection, the view is pushed as given, with no cache check.
    context->getCurrentDisplayList()->pushView(view);
}

void setViewTransform2D(const float transform[6])
{
    setViewTransform(viewFrom2D(transform));
}

void setDrawParam(float value)
{
    Context::Ref context;
    context->currentDesc().desc.drawParam = value;
}

const RenderTargetDesc* getCurrentRenderTargetDesc()
{
    Context* context = Context::getIfBuilt();
    return context != nullptr ? &context->currentDesc().desc : nullptr;
}

void setCurrentTargets(RenderTarget* colour, DepthTarget* depth)
{
    Context::Ref context;
    Context::TargetEntry& entry = context->currentTarget();
    // Edits the top entry in place, which is the context's bottom entry when nothing is pushed,
    // and then rebinds.
    entry.colour = IntrusivePtr<RenderTarget>(colour);
    entry.depth = IntrusivePtr<DepthTarget>(depth);
    context->applyRenderTarget();
}

namespace
{
const TargetSize kNoSize{};

const TargetSize& targetSizeOfThread()
{
    Context* context = Context::getIfBuilt();
    // Falls back to a static all-zero size, so callers always get a valid reference.
    return context != nullptr ? context->targetSize() : kNoSize;
}

const TargetSize& viewportSizeOfThread()
{
    Context* context = Context::getIfBuilt();
    return context != nullptr ? context->viewportSize() : kNoSize;
}
} // namespace

float getTargetWidthF()
{
    return targetSizeOfThread().widthF;
}
float getTargetHeightF()
{
    return targetSizeOfThread().heightF;
}
const uint32_t* getViewportSize()
{
    // Points into the thread context's viewport size or the static zero size, so it stays valid
    // while that context lives.
    return &viewportSizeOfThread().width;
}
const float* getViewportSizeF()
{
    return &viewportSizeOfThread().widthF;
}
uint32_t getViewportWidth()
{
    return viewportSizeOfThread().width;
}
uint32_t getViewportHeight()
{
    return viewportSizeOfThread().height;
}
float getViewportWidthF()
{
    return viewportSizeOfThread().widthF;
}
float getViewportHeightF()
{
    return viewportSizeOfThread().heightF;
}

void clear(uint32_t colour)
{
    ClearCommand* command = addClearCommand();
    // Takes 0xRRGGBB: 0x336699 gives red 0x33 / 255 = 0.2, green 0.4 and blue 0.6; bits above the
    // low 24 are ignored.
    command->red = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    command->green = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    command->blue = static_cast<float>(colour & 0xFF) / 255.0f;
    command->alpha = 1.0f;
    command->depth = 1.0f;
    command->skip = 0;
}

ClearCommand* addClearCommand()
{
    Context::Ref context;
    // State word 1 marks a clear for executeRenderTarget, and the record is a barrier like the
    // bind.
    const uint32_t state = 1;
    auto* command = reinterpret_cast<ClearCommand*>(context->getCurrentDisplayList()->addRecord(
        true, context->renderTargetHandler(), &state, 1, sizeof(ClearCommand)));
    *command = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1};
    return command;
}

} // namespace Zentrel::Gfx
