/*
 * Keeps visibles on intrusive doubly linked lists, with each visible holding one reference to its
 * list. A list is drawn by culling its visibles, sorting them by depth and calling each one's draw
 * delegate with a fragment sorter. CustomVisible's delegate queues a fragment that carries a byte
 * copy of its user delegate. When the sorter runs that fragment, the user delegate is called with
 * the camera.
 */
#include "engine/render/Visible.h"

#include "engine/Core/DataStack.h"
#include "engine/Core/IntrusiveLinks.h"
#include "engine/Core/Profiler.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Zentrel::Render
{

void VisibleList::create(IntrusivePtr<VisibleList>& out)
{
    out = IntrusivePtr<VisibleList>::adopt(new VisibleList);
}

void VisibleList::release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (m_refCount.fetch_sub(1) == 1)
        delete this;
}

namespace
{

void drawSorted(Visible** kept, size_t count, FragmentSorter* sorter)
{
    // std::sort is not stable, so visibles of equal depth come out in no set order.
    std::sort(kept, kept + count, [](const Visible* a, const Visible* b) { return a->getDepth() < b->getDepth(); });
    for (size_t i = 0; i < count; ++i)
        kept[i]->getDrawDelegate()(sorter);
}

} // namespace

void VisibleList::draw(IntrusivePtr<FragmentSorter> sorter)
{
    ProfileZone zone(0xa0);
    const Camera2& camera = sorter->getCamera();
    // Skips visibles with no draw delegate and those whose circle around (tx, ty) the camera
    // reports as outside; the array has m_count slots, so every linked visible fits.
    auto collect = [&](Visible** kept) {
        size_t count = 0;
        for (Visible* v = m_first; v; v = v->getNext())
        {
            if (v->getDrawDelegate().isEmpty())
                continue;
            const VisibleTransform& t = v->getTransform();
            if (camera.testCircle({t.tx, t.ty}, v->getRadius()) != Camera2::kOutside)
                kept[count++] = v;
        }
        return count;
    };
    // The per-frame array comes from the scratch stack when it fits there.
    if (m_count > 0 && size_t(m_count) * sizeof(Visible*) <= DataStack::getAvailable(alignof(Visible*)))
    {
        ScratchArray<Visible*> kept(m_count);
        drawSorted(kept.data(), collect(kept.data()), sorter.get());
    }
    else if (m_count > 0)
    {
        std::vector<Visible*> kept(m_count);
        drawSorted(kept.data(), collect(kept.data()), sorter.get());
    }
}

Visible::~Visible()
{
    // Unlinks from its list and drops the reference it held on it.
    setList(nullptr);
}

void Visible::init(VisibleList* list, const VisibleTransform& transform, float radius, DrawDelegate draw)
{
    setList(list);
    m_transform = transform;
    m_radius = radius;
    m_draw = draw;
    // m_drawParam and m_flags are left as they were.
    m_colour = 0xFFFFFF;
    m_alpha = 1.0f;
    m_depth = 0;
}

void Visible::unlink()
{
    // m_list must be non-null here; setList only calls this when it is.
    listRemove(m_list->m_first, m_list->m_last, this, &Visible::m_next, &Visible::m_prev);
    m_next = m_prev = nullptr;
    --m_list->m_count;
}

void Visible::setList(VisibleList* list)
{
    if (list == m_list)
        return;
    VisibleList* old = m_list;
    // Unlinking comes before old->release, which may delete the list whose first, last and count
    // fields unlink touches.
    if (old)
        unlink();
    if (list)
        list->addRef();
    m_list = list;
    if (old)
        old->release();
    if (list)
    {
        // Appends at the tail, so a visible moved to a list is visited last in the cull loop.
        listAppend(list->m_first, list->m_last, this, &Visible::m_next, &Visible::m_prev);
        ++list->m_count;
    }
}

CustomVisible::CustomVisible(VisibleList* list) : CustomVisible(list, VisibleTransform{}, 0.0f, UserDelegate{}) {}

CustomVisible::CustomVisible(VisibleList* list, const VisibleTransform& transform, float radius, UserDelegate user)
    : m_user(user)
{
    init(list, transform, radius, DrawDelegate::bind<&CustomVisible::drawCustom>(this));
}

void CustomVisible::drawCustom(FragmentSorter* sorter)
{
    if (m_user.isEmpty())
        return;
    // The integer depth becomes the sorter's float key; when add returns null nothing is queued
    // for this visible.
    void* block = sorter->add(float(getDepth()), &CustomVisible::runFragment, sizeof(UserDelegate));
    if (block)
        std::memcpy(block, static_cast<const void*>(&m_user), sizeof(UserDelegate));
}

void CustomVisible::runFragment(const Camera2& camera, void* parameters)
{
    UserDelegate user;
    // The delegate is rebuilt from the raw bytes drawCustom copied into the sorter's block.
    std::memcpy(static_cast<void*>(&user), parameters, sizeof(UserDelegate));
    user(camera);
}

} // namespace Zentrel::Render
