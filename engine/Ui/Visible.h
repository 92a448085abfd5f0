// UI scene trees: nodes with a local 2x3 transform relative to their parent, a
// colour, an alpha and an optional draw delegate, drawn depth first (parents before
// children, children first to last). A tree holder owns the root and counts the
// nodes attached to it.
#pragma once

#include "engine/Core/Delegate.h"
#include "engine/text/Transform.h"

#include <cstdint>

namespace Zentrel::Ui
{

using Transform = Text::Transform2x3;

class VisibleTree;

class Visible
{
  public:
    // A parentless node without delegate, identity transform.
    Visible();
    Visible(Visible* parent, Delegate<> drawDelegate);
    // Translated by (offsetX, offsetY).
    Visible(Visible* parent, Delegate<> drawDelegate, float offsetX, float offsetY);
    // Hands each child, first to last, to this node's parent (or detaches it), then
    // detaches this node.
    ~Visible();
    Visible(const Visible&) = delete;
    Visible& operator=(const Visible&) = delete;

    // Re-parents the node and sets the delegate, identity transform, colour
    // 0xFFFFFF, alpha 1 and draw parameter 0.
    void reset(Visible* parent, Delegate<> drawDelegate);
    // Moves the node with its subtree to the end of the new parent's children.
    void setParent(Visible* parent);
    Visible* getParent() const { return m_parent; }
    Visible* getFirstChild() const { return m_firstChild; }
    Visible* getLastChild() const { return m_lastChild; }
    Visible* getNextSibling() const { return m_next; }
    VisibleTree* getTree() const { return m_tree; }

    void setDelegate(Delegate<> drawDelegate) { m_delegate = drawDelegate; }
    const Delegate<>& getDelegate() const { return m_delegate; }

    // The setters store and mark the cached inverse dirty only when a value changes.
    void setTransform(const Transform& transform);
    void setLinear(float a, float b, float c, float d);
    void setPosition(float x, float y);
    const float* getPositionPtr() const { return &m_transform.tx; }
    const Transform& getTransform() const { return m_transform; }
    bool isInverseDirty() const { return m_inverseDirty; }

    void setColour(uint32_t colour) { m_colour = colour; }
    uint32_t getColour() const { return m_colour; }
    void setAlpha(float alpha) { m_alpha = alpha; }
    float getAlpha() const { return m_alpha; }
    void setDrawParamValue(float value) { m_drawParam = value; }
    float getDrawParamValue() const { return m_drawParam; }

    // The local transform followed by each ancestor's: world = parent world after local.
    void getWorldTransform(Transform& result) const;
    // Maps a point of the root's space into the node's space.
    void getInverseWorldTransform(Transform& result) const;

  private:
    friend class VisibleTree;
    void unlinkFromParent();
    const Transform& getInverse() const;

    VisibleTree* m_tree = nullptr;
    Visible* m_parent = nullptr;
    Visible* m_next = nullptr;
    Visible* m_prev = nullptr;
    Visible* m_firstChild = nullptr;
    Visible* m_lastChild = nullptr;
    Delegate<> m_delegate;
    Transform m_transform;
    mutable bool m_inverseDirty = false;
    mutable Transform m_inverse;
    uint32_t m_colour = 0xFFFFFF;
    float m_alpha = 1.0f;
    float m_drawParam = 0.0f;
};

class VisibleTree
{
  public:
    // A new holder with a new root; the caller owns one reference.
    static VisibleTree* create();
    void addRef();
    // At zero the root's children are detached and the root and holder freed.
    void release();
    uint32_t getRefCount() const;

    // Visits the root and then every node depth first, calling the delegates.
    void draw();

    Visible* getRoot() { return &m_root; }
    uint32_t getNodeCount() const { return m_nodeCount; }

  private:
    friend class Visible;
    VisibleTree();
    ~VisibleTree();
    static void drawNode(Visible& node);

    uint32_t m_refCount = 1;
    uint32_t m_nodeCount = 0;
    Visible m_root;
};

} // namespace Zentrel::Ui
