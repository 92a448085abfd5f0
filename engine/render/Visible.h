// Visibles and visible lists: every sprite and custom drawing of the game world is a
// visible linked into a list; drawing the list culls its visibles against the
// sorter's camera, sorts the survivors by depth and lets each queue its drawing as
// fragments of the sorter.
#pragma once

#include "engine/Core/Delegate.h"
#include "engine/Core/Lifetime.h"
#include "engine/render/FragmentSorter.h"

#include <atomic>
#include <cstdint>

namespace Zentrel::Render
{

class Visible;

class VisibleList
{
public:
    // A new list with count 0, scale 1 and one reference (the caller's).
    static void create(IntrusivePtr<VisibleList>& out);

    void addRef() { m_refCount.fetch_add(1); }
    void release();

    void setScale(float scale) { m_scale = scale; }
    float getScale() const { return m_scale; }
    uint32_t getCount() const { return m_count; }
    Visible* getFirst() const { return m_first; }
    uint32_t getRefCount() const { return m_refCount.load(); }

    // Culls against the sorter's camera, sorts by ascending depth and calls each
    // surviving visible's draw delegate with the sorter.
    void draw(IntrusivePtr<FragmentSorter> sorter);

private:
    friend class Visible;
    VisibleList() = default;

    std::atomic<uint32_t> m_refCount{1};
    uint32_t m_count = 0;
    Visible* m_first = nullptr;
    Visible* m_last = nullptr;
    float m_scale = 1.0f;
};

struct VisibleTransform
{
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
};

class Visible
{
public:
    using DrawDelegate = Delegate<void(FragmentSorter*)>;

    Visible() = default;
    ~Visible();
    Visible(const Visible&) = delete;
    Visible& operator=(const Visible&) = delete;

    // Links into the list and stores transform, radius and delegate; colour, alpha
    // and depth go back to white, 1 and 0 (the draw parameter stays).
    void init(VisibleList* list, const VisibleTransform& transform, float radius, DrawDelegate draw);
    // Moves the visible to the tail of another list (or out of any with null).
    void setList(VisibleList* list);
    VisibleList* getList() const { return m_list; }
    Visible* getNext() const { return m_next; }

    void setTransform(float a, float b, float c, float d, float tx, float ty) { m_transform = {a, b, c, d, tx, ty}; }
    void setLinear(float a, float b, float c, float d)
    {
        m_transform.a = a, m_transform.b = b, m_transform.c = c, m_transform.d = d;
    }
    void setPosition(float tx, float ty) { m_transform.tx = tx, m_transform.ty = ty; }
    void setColour(uint32_t rgb) { m_colour = rgb; }
    void setAlpha(float alpha) { m_alpha = alpha; }
    void setDepth(int32_t depth) { m_depth = depth; }
    void setDrawParam(float value) { m_drawParam = value; }
    void setRadius(float radius) { m_radius = radius; }
    void setDrawDelegate(DrawDelegate draw) { m_draw = draw; }

    const VisibleTransform& getTransform() const { return m_transform; }
    float getRadius() const { return m_radius; }
    uint32_t getColour() const { return m_colour; }
    float getAlpha() const { return m_alpha; }
    int32_t getDepth() const { return m_depth; }
    float getDrawParam() const { return m_drawParam; }
    const DrawDelegate& getDrawDelegate() const { return m_draw; }

    // Flag bits: 0 mirrors x, 1 mirrors y, 2 additive blending, 3 the silhouette shader.
    void setFlip(uint32_t bits) { m_flags = (m_flags & ~3u) | (bits & 3u); }
    uint32_t getFlip() const { return m_flags & 3u; }
    void setFlagBit3() { m_flags |= 8u; }
    void clearFlagBit3() { m_flags &= ~8u; }
    void setFlags(uint32_t flags) { m_flags = flags; }
    uint32_t getFlags() const { return m_flags; }

private:
    void unlink();

    VisibleList* m_list = nullptr;
    Visible* m_next = nullptr;
    Visible* m_prev = nullptr;
    VisibleTransform m_transform;
    float m_radius = 0.0f;
    float m_drawParam = 0.0f;
    uint32_t m_colour = 0xFFFFFF;
    float m_alpha = 1.0f;
    int32_t m_depth = 0;
    DrawDelegate m_draw;

protected:
    uint32_t m_flags = 0;
};

// A visible whose drawing is a user delegate, called with the sorter's camera when
// the sorter runs its fragment.
class CustomVisible : public Visible
{
public:
    using UserDelegate = Delegate<void(const Camera2&)>;

    CustomVisible() = default;
    explicit CustomVisible(VisibleList* list);
    CustomVisible(VisibleList* list, const VisibleTransform& transform, float radius, UserDelegate user);

    void setUserDelegate(UserDelegate user) { m_user = user; }

private:
    void drawCustom(FragmentSorter* sorter);
    static void runFragment(const Camera2& camera, void* parameters);

    UserDelegate m_user;
};

} // namespace Zentrel::Render
