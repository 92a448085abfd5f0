#include "engine/Ui/Visible.h"

#include "engine/gfx/Context.h"
#include "tests/engine/gfx/GfxFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Zentrel;
using namespace Zentrel::Ui;

namespace
{

// The draw parameter lives in the thread's graphics context, which needs a display.
[[maybe_unused]] auto* const s_display = ::testing::AddGlobalTestEnvironment(new GfxTest::HeadlessDisplay);

float currentDrawParam()
{
    const Gfx::RenderTargetDesc* desc = Gfx::getCurrentRenderTargetDesc();
    return desc ? desc->drawParam : 0.0f;
}

struct VisibleTreeHandle
{
    VisibleTree* tree = VisibleTree::create();
    ~VisibleTreeHandle() { tree->release(); }
};

// A node that writes its name into a shared log when drawn.
struct LoggingNode
{
    LoggingNode(std::string name, std::vector<std::string>& log, Visible* parent)
        : name(std::move(name)), log(log), node(parent, makeDelegate<&LoggingNode::draw>(this))
    {
    }
    void draw()
    {
        log.push_back(name + (currentDrawParam() != 0.0f ? "@" + std::to_string(currentDrawParam()) : ""));
    }

    std::string name;
    std::vector<std::string>& log;
    Visible node;
};

std::vector<Visible*> childrenOf(const Visible& node)
{
    std::vector<Visible*> children;
    for (Visible* child = node.getFirstChild(); child; child = child->getNextSibling())
        children.push_back(child);
    return children;
}

} // namespace

TEST(VisibleTree, DrawsDepthFirstParentsBeforeChildren)
{
    Gfx::Context::Ref context;
    VisibleTreeHandle holder;
    std::vector<std::string> log;
    LoggingNode a("a", log, holder.tree->getRoot());
    LoggingNode b("b", log, holder.tree->getRoot());
    Visible group(&a.node, Delegate<>()); // a pure grouping node
    LoggingNode a1("a1", log, &group);
    LoggingNode a2("a2", log, &a.node);
    LoggingNode b1("b1", log, &b.node);
    b1.node.setDrawParamValue(2.5f);

    holder.tree->draw();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a1", "a2", "b", "b1@2.500000"}));
    EXPECT_EQ(currentDrawParam(), 0.0f);

    // Moving a node takes its subtree to the end of the new parent's children.
    log.clear();
    a.node.setParent(&b.node);
    holder.tree->draw();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "b1@2.500000", "a", "a1", "a2"}));
}

TEST(VisibleTree, CountsNodesAndLivesWhileTheyAreAttached)
{
    VisibleTree* tree = VisibleTree::create();
    std::vector<std::unique_ptr<Visible>> nodes;
    for (int i = 0; i < 10; ++i)
        nodes.push_back(std::make_unique<Visible>(tree->getRoot(), Delegate<>()));
    EXPECT_EQ(tree->getNodeCount(), 10u);
    EXPECT_EQ(tree->getRefCount(), 11u);
    for (int i = 0; i < 3; ++i)
        nodes[size_t(i)]->setParent(nullptr);
    EXPECT_EQ(tree->getNodeCount(), 7u);
    EXPECT_EQ(nodes[0]->getTree(), nullptr);

    // Only the moved node changes trees; its descendants keep theirs.
    Visible child(nodes[5].get(), Delegate<>());
    EXPECT_EQ(child.getTree(), tree);
    EXPECT_EQ(tree->getNodeCount(), 8u);
    nodes[5]->setParent(nodes[0].get());
    EXPECT_EQ(nodes[5]->getTree(), nullptr);
    EXPECT_EQ(child.getTree(), tree);
    EXPECT_EQ(tree->getNodeCount(), 7u);

    tree->release(); // the owner lets go; the attached nodes keep it
    EXPECT_EQ(tree->getRefCount(), 7u);
    child.setParent(nullptr);
    nodes.clear(); // the last attached node frees the tree (checked by the sanitizer)
}

TEST(VisibleTree, DestroyingANodeHandsItsChildrenToItsParent)
{
    VisibleTreeHandle holder;
    Visible* root = holder.tree->getRoot();
    Visible first(root, Delegate<>());
    auto middle = std::make_unique<Visible>(root, Delegate<>());
    Visible last(root, Delegate<>());
    Visible c1(middle.get(), Delegate<>());
    Visible c2(middle.get(), Delegate<>());
    middle.reset();
    EXPECT_EQ(childrenOf(*root), (std::vector<Visible*>{&first, &last, &c1, &c2}));
    EXPECT_EQ(c1.getParent(), root);

    // Without a parent the children are detached.
    auto lone = std::make_unique<Visible>();
    Visible orphan(lone.get(), Delegate<>());
    lone.reset();
    EXPECT_EQ(orphan.getParent(), nullptr);
}

TEST(VisibleTree, TransformsAndTheirInverses)
{
    VisibleTreeHandle holder;
    Visible parent(holder.tree->getRoot(), Delegate<>(), 100.0f, 50.0f);
    parent.setLinear(0.0f, 2.0f, -2.0f, 0.0f); // rotate a quarter turn and scale by 2
    Visible node(&parent, Delegate<>(), 3.0f, 4.0f);

    Transform world;
    node.getWorldTransform(world);
    float x = 0, y = 0;
    world.apply(1.0f, 1.0f, x, y);
    EXPECT_FLOAT_EQ(x, 100.0f - 2.0f * 5.0f);
    EXPECT_FLOAT_EQ(y, 50.0f + 2.0f * 4.0f);

    Transform inverse;
    node.getInverseWorldTransform(inverse);
    float bx = 0, by = 0;
    inverse.apply(x, y, bx, by);
    EXPECT_NEAR(bx, 1.0f, 1e-4);
    EXPECT_NEAR(by, 1.0f, 1e-4);

    // Equal values leave the cache clean; a change refreshes it on the next use.
    node.setPosition(3.0f, 4.0f);
    EXPECT_FALSE(node.isInverseDirty());
    node.setPosition(10.0f, 4.0f);
    EXPECT_TRUE(node.isInverseDirty());
    node.setPosition(10.0f, 4.0f);
    node.getInverseWorldTransform(inverse);
    EXPECT_FALSE(node.isInverseDirty());
    node.getWorldTransform(world);
    world.apply(0.0f, 0.0f, x, y);
    inverse.apply(x, y, bx, by);
    EXPECT_NEAR(bx, 0.0f, 1e-4);
    EXPECT_NEAR(by, 0.0f, 1e-4);
    EXPECT_EQ(node.getPositionPtr()[0], 10.0f);
}
