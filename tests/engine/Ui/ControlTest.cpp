/*
 * Exercises UI controls that move on a Process tick and draw through a VisibleTree: slide
 * animations, parent and child links and what teardown does to them, button face choice and hit
 * testing, and how image, text and animation nodes pass transform, colour, alpha and flags to
 * their sources. FakeImage, FakeAnim and CountingSink replace real pictures and glyph output,
 * recording each draw and counting references so the tests can read back what the tree sent.
 * Positions and flag-driven faces are read after process->run(), and recorded draws appear only
 * after tree->draw().
 */
#include "engine/Ui/Control.h"
#include "engine/Ui/Button.h"

#include "engine/text/GlyphTexture.h"
#include "tests/engine/text/TextFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Zentrel;
using namespace Zentrel::Ui;

namespace
{

// A picture with a size and an origin that records its draws.
class FakeImage : public ImageSource
{
  public:
    FakeImage(float width, float height, float originX = 0.0f, float originY = 0.0f)
        : m_width(width), m_height(height), m_originX(originX), m_originY(originY)
    {
    }
    // Reference counting only adjusts refs, so a holder that adds and releases in balance leaves
    // it at 0, which the tests check.
    void addRef() override { ++refs; }
    void release() override { --refs; }
    float getFloatOriginX() const override { return m_originX; }
    float getFloatOriginY() const override { return m_originY; }
    float getFloatWidth() const override { return m_width; }
    float getFloatHeight() const override { return m_height; }
    // Keeps only the translation of the transform, with colour, alpha and flip; the linear part is
    // dropped, so tests can check where a draw landed but not its scale.
    void draw(const Text::Transform2x3& transform, uint32_t colour, uint32_t alpha, uint32_t flip) override
    {
        draws.push_back({transform.tx, transform.ty, colour, alpha, flip});
    }

    struct Draw
    {
        float x, y;
        uint32_t colour, alpha, flip;
    };
    std::vector<Draw> draws;
    int refs = 0;

  private:
    float m_width, m_height, m_originX, m_originY;
};

// owner is declared first so it is built before process copies its raw pointer; the IntrusivePtr
// keeps the process alive for the fixture's lifetime.
struct ProcessHandle
{
    IntrusivePtr<Process> owner = Process::create();
    Process* process = owner.get();
};

struct TreeHandle
{
    VisibleTree* tree = VisibleTree::create();
    // Releases the created tree when the fixture is torn down.
    ~TreeHandle() { tree->release(); }
};

class ControlTest : public ::testing::Test
{
  protected:
    // Read the translation of the control's visible node, which setPosition and the slides move.
    float positionY(const Control& control) const { return control.getVisible()->getTransform().ty; }
    float positionX(const Control& control) const { return control.getVisible()->getTransform().tx; }

    ProcessHandle list;
    // Declared after list, so the tree is released before the process it was used with.
    TreeHandle holder;
};

} // namespace

TEST_F(ControlTest, SlideInWaitsRisesWithoutOvershootAndArrivesExactly)
{
    Control control(list.process, holder.tree->getRoot());
    control.setPosition(100.0f, 200.0f);
    list.process->run();
    EXPECT_EQ(positionY(control), 200.0f); // slides start finished

    // A -300 offset puts the control at 200 - 300 = -100, and it holds there for the five delay
    // ticks before moving.
    control.slideIn(0.0f, -300.0f, 5);
    EXPECT_FALSE(control.isSlideInNearlyDone());
    for (int tick = 0; tick < 5; ++tick)
    {
        list.process->run();
        EXPECT_EQ(positionY(control), -100.0f) << tick;
    }
    float previous = -100.0f;
    float previousStep = 0.0f;
    bool nearlyDone = false;
    int ticks = 0;
    // The 1000-tick cap stops the loop if the slide never lands exactly on 200.
    for (; ticks < 1000 && positionY(control) != 200.0f; ++ticks)
    {
        list.process->run();
        const float y = positionY(control);
        // Each tick must move toward the target, never backward and never past it.
        ASSERT_LE(y, 200.0f) << "overshoot at tick " << ticks;
        ASSERT_GE(y, previous);
        if (ticks < 3) // accelerating by 1.6666667 per tick at first
        {
            EXPECT_GT(y - previous, previousStep);
        }
        previousStep = y - previous;
        previous = y;
        if (control.isSlideInNearlyDone() && !nearlyDone)
        {
            nearlyDone = true;
            // The first nearly-done report must come within the last fifth of the distance: 200 -
            // 0.2 * 300 = 140, less 0.01 for float error.
            EXPECT_GT(y, 200.0f - 0.2f * 300.0f - 0.01f);
        }
    }
    EXPECT_EQ(positionY(control), 200.0f);
    EXPECT_TRUE(nearlyDone);
    EXPECT_LT(ticks, 1000);
    // The slide's x offset was 0, so x stays where setPosition put it.
    EXPECT_EQ(positionX(control), 100.0f);
}

TEST_F(ControlTest, SlideOutReachesTheFullOffsetAfter25Ticks)
{
    Control control(list.process, holder.tree->getRoot());
    // No delay: the 24 runs below leave it short, and the 25th lands exactly on the 500 offset.
    control.slideOut(500.0f, 0.0f, 0);
    for (int tick = 0; tick < 24; ++tick)
        list.process->run();
    EXPECT_FALSE(control.isSlideOutDone());
    list.process->run();
    EXPECT_TRUE(control.isSlideOutDone());
    EXPECT_EQ(positionX(control), 500.0f);

    Control delayed(list.process, holder.tree->getRoot());
    delayed.slideOut(0.0f, 100.0f, 3);
    for (int tick = 0; tick < 3; ++tick)
        list.process->run();
    EXPECT_EQ(positionY(delayed), 0.0f);
    list.process->run();
    // After three delay ticks the first moving tick covers 4 of 100, one twenty-fifth, matching
    // the 25 ticks the undelayed slide took.
    EXPECT_FLOAT_EQ(positionY(delayed), 4.0f);
}

TEST_F(ControlTest, ChildrenAndDestruction)
{
    auto parent = std::make_unique<Control>(list.process, holder.tree->getRoot());
    // Constructing with a parent links the child to it and to the parent's process; children are
    // listed in construction order.
    Control first(parent.get());
    Control second(parent.get());
    second.setId(7);
    EXPECT_EQ(parent->getChildCount(), 2u);
    EXPECT_EQ(parent->findChild(7), &second);
    EXPECT_EQ(parent->findChild(8), nullptr);
    // A control with no id set reports 0xFFFFFFFF.
    EXPECT_EQ(first.getId(), 0xFFFFFFFFu);
    EXPECT_EQ(first.getProcess(), list.process);
    Control* children[4] = {};
    EXPECT_EQ(parent->getChildren(children, 4), 2u);
    EXPECT_EQ(children[0], &first);
    // getChildren writes no more than the given capacity and returns how many it wrote.
    EXPECT_EQ(parent->getChildren(children, 1), 1u);

    // Destroying the parent clears each child's parent link, and their visible nodes end up under
    // the tree root.
    parent.reset();
    EXPECT_EQ(first.getParent(), nullptr);
    EXPECT_EQ(second.getParent(), nullptr);
    EXPECT_EQ(first.getVisible()->getParent(), holder.tree->getRoot());
    EXPECT_EQ(second.getVisible()->getParent(), holder.tree->getRoot());

    Control other(list.process, holder.tree->getRoot());
    other.addChild(&first);
    EXPECT_EQ(first.getParent(), &other);
    EXPECT_EQ(first.getVisible()->getParent(), holder.tree->getRoot()); // the node stays
    other.removeChild(&first);
    EXPECT_EQ(other.getChildCount(), 0u);
    // Three controls remain alive here, first, second and other, and the count after the parent's
    // destruction is 3.
    EXPECT_EQ(list.process->getCount(), 3u);
}

TEST_F(ControlTest, ButtonFacesFollowTheFlags)
{
    FakeImage normal(10, 10), highlighted(10, 10), disabled(10, 10);
    // Images are given as normal, highlighted, disabled; with no flags set the normal face shows.
    Button button(list.process, holder.tree->getRoot(), {&normal, &highlighted, &disabled});
    EXPECT_EQ(button.getFace().getImage(), &normal);

    // With both flags set the highlighted face wins over the disabled one.
    button.setEnabled(false);
    button.setHighlighted(true);
    list.process->run();
    EXPECT_EQ(button.getFace().getImage(), &highlighted);
    button.setHighlighted(false);
    list.process->run();
    EXPECT_EQ(button.getFace().getImage(), &disabled);

    // Clearing the disabled image falls back to normal at once, without a run, and drops the
    // button's references to it, leaving refs at 0.
    button.setDisabledImage(nullptr);
    EXPECT_EQ(button.getFace().getImage(), &normal);
    EXPECT_EQ(disabled.refs, 0);

    // Missing highlighted and disabled images leave the normal face showing even with both flags
    // set.
    Button plain(list.process, holder.tree->getRoot(), {&normal, nullptr, nullptr});
    plain.setHighlighted(true);
    plain.setEnabled(false);
    list.process->run();
    EXPECT_EQ(plain.getFace().getImage(), &normal);
}

TEST_F(ControlTest, ButtonHitTestUsesTheFaceImage)
{
    // At position (100, 50) with origin (20, 10), the 40 by 20 image covers x from 80 to 120 and y
    // from 40 to 60, closed at the low ends and open at the high ends.
    FakeImage image(40, 20, 20, 10); // origin at its centre
    Button button(list.process, holder.tree->getRoot(), {&image, nullptr, nullptr});
    button.setPosition(100, 50);
    list.process->run();
    EXPECT_TRUE(button.hitTest(100, 50));
    EXPECT_TRUE(button.hitTest(80, 40));   // left and bottom edges hit
    EXPECT_FALSE(button.hitTest(120, 50)); // right edge misses
    EXPECT_FALSE(button.hitTest(100, 60)); // top edge misses
    EXPECT_TRUE(button.hitTest(119.9f, 59.9f));

    // Scaled by the tree: hit tests work in the root's space.
    Visible scaled(holder.tree->getRoot(), Delegate<>());
    scaled.setLinear(2, 0, 0, 2);
    // Under the node scaled by 2 the same box covers x 160 to 240 and y 80 to 120 in root space,
    // so (238, 118) is inside and x 241 is past the right edge.
    button.setVisibleParent(&scaled);
    list.process->run();
    EXPECT_TRUE(button.hitTest(238, 118));
    EXPECT_FALSE(button.hitTest(241, 100));

    // Without a face image nothing is hit: neither a plain Control nor an imageless Button reports
    // a hit at (0, 0).
    Control base(list.process, holder.tree->getRoot());
    EXPECT_FALSE(base.hitTest(0, 0));
    Button faceless(list.process, holder.tree->getRoot(), {});
    EXPECT_FALSE(faceless.hitTest(0, 0));
}

TEST_F(ControlTest, NodesDrawWithTheirWorldTransformColourAndAlpha)
{
    FakeImage image(8, 8);
    // The control's node carries the (30, 40) translation, which reaches the image as its draw
    // position.
    StaticImage picture(list.process, holder.tree->getRoot(), &image, Transform::translation(30, 40));
    picture.getVisible()->setColour(0x336699);
    picture.setFlip(1);
    list.process->run();
    holder.tree->draw();
    ASSERT_EQ(image.draws.size(), 1u);
    EXPECT_EQ(image.draws[0].x, 30.0f);
    EXPECT_EQ(image.draws[0].y, 40.0f);
    // Alpha starts fully opaque at 255 and flip passes through unchanged.
    EXPECT_EQ(image.draws[0].alpha, 255u);
    EXPECT_EQ(image.draws[0].flip, 1u);
    // The image node keeps its own colour; the control's node carries the transform.
    EXPECT_EQ(image.draws[0].colour, 0xFFFFFFu);

    picture.setAlpha(0.5f);
    holder.tree->draw();
    // 0.5 gives 127, so 0.5 * 255 = 127.5 is not rounded up.
    EXPECT_EQ(image.draws.back().alpha, 127u);
    picture.setAlpha(0.0f);
    holder.tree->draw();
    EXPECT_EQ(image.draws.size(), 2u); // nothing at alpha 0
}

namespace
{

class CountingSink : public Text::GlyphSink
{
  public:
    // Installs itself as the global glyph sink for its lifetime and puts the previous sink back
    // when destroyed, so nested sinks unwind in reverse order.
    CountingSink() : m_previous(Text::setGlyphSink(this)) {}
    ~CountingSink() { Text::setGlyphSink(m_previous); }
    void drawGlyph(Text::GlyphTexture&, const Corner corners[4], bool, uint32_t) override
    {
        // Records only the x of each glyph's first corner, enough to count glyphs and see their
        // spacing.
        xs.push_back(corners[0].x);
    }
    void retain(Text::GlyphTexture&) override {}
    std::vector<float> xs;

  private:
    Text::GlyphSink* m_previous;
};

} // namespace

TEST_F(ControlTest, TextNodesInTypingModeShowNothingUntilTheLimitRises)
{
    text_test::FontHandle font(text_test::monoSource());
    Text::Format format;
    Text::layoutText("abc", -1, -1, font.get(), 0, -1, 0, 1 + 8, format);

    CountingSink sink;
    // The node is translated by 5, so glyph x positions start at 5.
    VisibleText text(holder.tree->getRoot(), Text::Format(), Transform::translation(5, 0));
    text.setTyping(true);
    text.setFormat(format);
    holder.tree->draw();
    // Typing mode with no limit raised draws no glyphs at all.
    EXPECT_TRUE(sink.xs.empty());
    text.setGlyphLimit(2);
    holder.tree->draw();
    // Two glyphs draw, 10 apart, the first at the node's translation of 5.
    EXPECT_EQ(sink.xs, (std::vector<float>{5.0f, 15.0f}));

    sink.xs.clear();
    text.setTyping(false);
    text.setFormat(format);
    text.setOutline(0, 0); // the font has no variants: only the plain glyphs draw
    holder.tree->draw();
    EXPECT_EQ(sink.xs.size(), 3u);

    // A button's label draws over its face.
    FakeImage face(10, 10);
    Button button(list.process, holder.tree->getRoot(), {&face, nullptr, nullptr});
    button.setText(format);
    // setText puts the label right after the face among siblings, so it draws on top.
    EXPECT_EQ(button.getFace().getNextSibling(), &button.getLabel());
    sink.xs.clear();
    holder.tree->draw();
    // Six glyphs: three from the earlier text node still in the tree plus three from the button's
    // label; the face draws once.
    EXPECT_EQ(sink.xs.size(), 6u);
    EXPECT_EQ(face.draws.size(), 1u);
}

namespace
{

// Records each frame number and the arguments of the last draw, counting references like
// FakeImage.
class FakeAnim : public AnimSource
{
  public:
    void addRef() override { ++refs; }
    void release() override { --refs; }
    void drawFrame(uint32_t frame, const Text::Transform2x3& transform, uint32_t colour, uint32_t alpha,
                   uint32_t flags) override
    {
        frames.push_back(frame);
        lastX = transform.tx;
        lastColour = colour;
        lastAlpha = alpha;
        lastFlags = flags;
    }
    std::vector<uint32_t> frames;
    int refs = 0;
    float lastX = 0;
    uint32_t lastColour = 0, lastAlpha = 0, lastFlags = 0;
};

} // namespace

TEST_F(ControlTest, AnimNodesDrawTheirFrame)
{
    FakeAnim anim;
    {
        // The group is offset by 7 in x; with the node's own translation of 1 the frame draws at
        // world x 8.
        Visible group(holder.tree->getRoot(), Delegate<>(), 7.0f, 0.0f);
        // Frame 3 given at construction is drawn first, then frame 4 after setFrame.
        VisibleAnim node(&group, &anim, 3, Transform::translation(1, 0));
        node.setColour(0xFF0000);
        node.setAlpha(0.25f);
        node.setFlags(4);
        holder.tree->draw();
        node.setFrame(4);
        EXPECT_EQ(node.getFrame(), 4u);
        holder.tree->draw();
        EXPECT_EQ(anim.frames, (std::vector<uint32_t>{3, 4}));
        EXPECT_EQ(anim.lastX, 8.0f);
        EXPECT_EQ(anim.lastColour, 0xFF0000u);
        // 0.25 * 255 = 63.75 arrives as 63.
        EXPECT_EQ(anim.lastAlpha, 63u);
        EXPECT_EQ(anim.lastFlags, 4u);
        EXPECT_EQ(anim.refs, 1);
    }
    // Leaving the scope destroys the node, which releases the one reference it held.
    EXPECT_EQ(anim.refs, 0);
}
