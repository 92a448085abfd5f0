/*
 * Keeps each node in its parent's intrusive child list and in step with the tree holder it hangs
 * under. setParent unlinks the node and appends it at the end of the new parent's list. When the
 * tree changes, it moves one node count and one holder reference from the old tree to the new, so
 * a holder stays alive while nodes are attached to it. Inverse transforms are cached and
 * recomputed lazily after a setter changes the local transform. Drawing walks depth first from the
 * root.
 */
#include "engine/Ui/Visible.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/IntrusiveLinks.h"
#include "engine/Core/Sync.h"
#include "engine/gfx/Context.h"

namespace Zentrel::Ui
{

// --- Visible --------------------------------------------------------------------

Visible::Visible() = default;

Visible::Visible(Visible* parent, Delegate<> drawDelegate) : m_delegate(drawDelegate)
{
    setParent(parent);
}

Visible::Visible(Visible* parent, Delegate<> drawDelegate, float offsetX, float offsetY)
    : m_delegate(drawDelegate), m_transform(Transform::translation(offsetX, offsetY)),
      m_inverse(Transform::translation(-offsetX, -offsetY))
{
    setParent(parent);
}

Visible::~Visible()
{
    // Each setParent call removes the current first child from this list, so the loop ends;
    // grandchildren move along inside their own parent.
    while (m_firstChild)
        m_firstChild->setParent(m_parent);
    setParent(nullptr);
}

void Visible::reset(Visible* parent, Delegate<> drawDelegate)
{
    setParent(parent);
    m_delegate = drawDelegate;
    m_transform = Transform();
    m_inverse = Transform();
    m_inverseDirty = false;
    m_colour = 0xFFFFFF;
    m_alpha = 1.0f;
    m_drawParam = 0.0f;
}

void Visible::unlinkFromParent()
{
    if (!m_parent) return;
    listRemove(m_parent->m_firstChild, m_parent->m_lastChild, this, &Visible::m_next, &Visible::m_prev);
    m_parent = m_next = m_prev = nullptr;
}

void Visible::setParent(Visible* parent)
{
    if (parent == m_parent) return;
    unlinkFromParent();
    // A node left without a parent belongs to no tree, so detaching it drops its count and its
    // reference.
    VisibleTree* tree = nullptr;
    if (parent)
    {
        m_parent = parent;
        listAppend(parent->m_firstChild, parent->m_lastChild, this, &Visible::m_next, &Visible::m_prev);
        tree = parent->m_tree;
    }
    if (tree != m_tree)
    {
        VisibleTree* old = m_tree;
        m_tree = tree;
        // The new tree takes its count and reference before the old tree's reference is released.
        if (tree)
        {
            ++tree->m_nodeCount;
            tree->addRef();
        }
        if (old)
        {
            --old->m_nodeCount;
            old->release();
        }
    }
}

void Visible::setTransform(const Transform& transform)
{
    if (transform == m_transform) return;
    m_transform = transform;
    m_inverseDirty = true;
}

void Visible::setLinear(float a, float b, float c, float d)
{
    if (a == m_transform.a && b == m_transform.b && c == m_transform.c && d == m_transform.d) return;
    m_transform.a = a;
    m_transform.b = b;
    m_transform.c = c;
    m_transform.d = d;
    m_inverseDirty = true;
}

void Visible::setPosition(float x, float y)
{
    if (x == m_transform.tx && y == m_transform.ty) return;
    m_transform.tx = x;
    m_transform.ty = y;
    m_inverseDirty = true;
}

const Transform& Visible::getInverse() const
{
    if (m_inverseDirty)
    {
        // The inverse is computed only on demand, after a setter has marked it dirty, so repeated
        // lookups between changes cost nothing.
        m_inverse = m_transform.inverse();
        m_inverseDirty = false;
    }
    return m_inverse;
}

void Visible::getWorldTransform(Transform& result) const
{
    result = m_transform;
    for (const Visible* node = m_parent; node; node = node->m_parent)
        result = node->m_transform.after(result);
}

void Visible::getInverseWorldTransform(Transform& result) const
{
    result = getInverse();
    // The inverse of the world transform is the local inverse applied after each ancestor's
    // inverse. For example, a node at (10,0) under a parent at (5,0) gets a result that maps root
    // point (15,0) to (0,0).
    for (const Visible* node = m_parent; node; node = node->m_parent)
        result = result.after(node->getInverse());
}

// --- VisibleTree ----------------------------------------------------------------

VisibleTree::VisibleTree()
{
    m_root.m_tree = this; // the root counts in no tree and holds no reference
}

VisibleTree::~VisibleTree()
{
    // Nodes attached here hold references, so only nodes of other trees can remain.
    while (Visible* child = m_root.m_firstChild)
        child->setParent(nullptr);
    m_root.m_tree = nullptr;
}

VisibleTree* VisibleTree::create()
{
    sourceFileTag(__FILE__);
    return new VisibleTree();
}

void VisibleTree::addRef()
{
    atomicIncrement(m_refCount);
}

void VisibleTree::release()
{
    // At zero, the destructor detaches any remaining root children before the holder is freed.
    if (atomicDecrement(m_refCount) == 0) delete this;
}

uint32_t VisibleTree::getRefCount() const
{
    return atomicLoad(m_refCount);
}

void VisibleTree::drawNode(Visible& node)
{
    if (node.m_delegate)
    {
        // A non-zero draw parameter is set only around this node's own delegate and reset to 0
        // before its children draw, so it does not carry into the subtree.
        if (node.m_drawParam != 0.0f)
        {
            Gfx::setDrawParam(node.m_drawParam);
            node.m_delegate();
            Gfx::setDrawParam(0.0f);
        }
        else
            node.m_delegate();
    }
    for (Visible* child = node.m_firstChild; child;)
    {
        // Reads the next sibling before drawing, so the walk can go on even if drawing the child
        // unlinks it.
        Visible* next = child->m_next;
        drawNode(*child);
        child = next;
    }
}

void VisibleTree::draw()
{
    drawNode(m_root);
}

} // namespace Zentrel::Ui
