// The island select's moving picture: the sea from the bow with the islands on the
// horizon, drifting and bobbing cloud and water strips, the boat's bow, and the
// wheel on the bottom screen. The islands hang on two invisible anchors 6000 units
// apart that leapfrog each other, so the sea wraps around.
#include "game/frontend/IslandSelect.h"

#include "engine/render/Anim.h"
#include "game/app/AppContext.h"
#include "game/app/SaveSlot.h"
#include "game/widgets/UiResources.h"

#include <cmath>

using Zentrel::Ui::Transform;
using Zentrel::Ui::Visible;
using Zentrel::Ui::VisibleImage;

namespace
{

// The two anchors stay this far apart: once one is within kAnchorReach of the middle (x = 0),
// wrapAnchors puts the other one span beyond it on the far side. For example, anchor 0 at -1500
// sends anchor 1 to 4500.
constexpr float kAnchorSpan = 6000.0f;
constexpr float kAnchorReach = 2000.0f;
// A strip piece this close to the middle becomes the pivot that lays out the other two pieces of
// its strip.
constexpr float kStripReach = 250.0f;
constexpr float kPieceX[3] = {0.0f, -1600.0f, 1600.0f};
constexpr float kAnchorY = -48.0f;
// Starting x of the second anchor; it holds only until wrapAnchors finds the first anchor off the
// middle but within reach, and moves the second one span away from it.
constexpr float kAnchorBY = 9600.0f;
constexpr float kPlaceholderY = 52.0f;
constexpr float kWheelY = -24.0f;
constexpr float kDegreesToRadians = 0.0174533f;

struct Strip
{
    const char* image;
    float y;
    float drawParam;
};
// Water strips 1 to 4, then cloud strips 1 to 4 (the order of the strip array).
constexpr Strip kStrips[8] = {
    {"Water_LYR1.image", -60, 2},  {"Water_LYR2.image", -20, 5},  {"Water_LYR3.image", -12, 8},
    {"Water_LYR4.image", -20, 10}, {"Clouds_LYR1.image", 0, 14},  {"Clouds_LYR2.image", 0, 14},
    {"Clouds_LYR3.image", 0, 14},  {"Clouds_LYR4.image", 0, 14},
};

// Loads the named image and makes a node for it under the parent at (x, y), handing ownership of
// the node to the caller.
std::unique_ptr<VisibleImage> makeImage(Visible* parent, const char* name, float x, float y, float drawParam)
{
    auto node = std::make_unique<VisibleImage>(parent, loadUiImage(name).get(), Transform::translation(x, y));
    node->setDrawParamValue(drawParam);
    return node;
}

void islandSelectPanoramaMoveBy(Visible& node, float dx, float dy)
{
    node.setPosition(node.getPositionPtr()[0] + dx, node.getPositionPtr()[1] + dy);
}

float xOf(const Visible& node)
{
    return node.getPositionPtr()[0];
}

// With the pivot within reach of the middle, puts `before` one width beyond the pivot
// on the pivot's own side of the middle and `after` one width on the other side, at
// the pivot's y. A pivot exactly in the middle places nothing.
void placeAround(const Visible& pivot, Visible& before, Visible& after, float width)
{
    const float x = xOf(pivot);
    const float y = pivot.getPositionPtr()[1];
    // Example: a pivot at x = -100 with width 1600 puts `before` at -1700 and `after` at 1500; a
    // pivot 250 or more from the middle leaves both alone.
    if (x > -kStripReach && x < 0.0f)
    {
        before.setPosition(x - width, y);
        after.setPosition(x + width, y);
    }
    else if (x > 0.0f && x < kStripReach)
    {
        before.setPosition(x + width, y);
        after.setPosition(x - width, y);
    }
}

} // namespace

void IslandDialog::buildPanorama(AppContext& app)
{
    Visible* root = getVisible();
    const bool fallen = SaveData::getCurrentSlot().getStoryFlag(kFallenWorldFlag);

    // Nodes go under the top root from the background forward: background, anchor 0, cloud strips
    // 4 to 1, far water, island set 0, anchor 1, island set 1, water strips 4 to 1, then the boat
    // front.
    m_background = makeImage(root, "topScreen_BG.image", 0.0f, 0.0f, 15.0f);
    m_anchors[0] = makeImage(root, "ISLANDS_MAP_WATER.image", 0.0f, kAnchorY, 0.0f);
    m_anchors[0]->setAlpha(0.0f);
    for (int strip = 7; strip >= 4; --strip)
        for (int piece = 0; piece < 3; ++piece)
            m_strips[size_t(strip)][size_t(piece)] =
                makeImage(root, kStrips[strip].image, kPieceX[piece], kStrips[strip].y, kStrips[strip].drawParam);
    m_farWater = makeImage(root, "Water_LYR5.image", 0.0f, 0.0f, 12.5f);
    for (int set = 0; set < 2; ++set)
    {
        if (set == 1)
        {
            m_anchors[1] = makeImage(root, "ISLANDS_MAP_WATER.image", kAnchorBY, kAnchorY, 0.0f);
            m_anchors[1]->setAlpha(0.0f);
        }
        for (int island : kImageOrder)
        {
            // The starting x (4 × offsetX) lasts only until placeIslands puts each island at its
            // anchor's x minus offsetX.
            m_islands[size_t(set)][size_t(island)] = makeImage(
                root, islandImageName(island), 4.0f * kIslands[island].offsetX, kPlaceholderY, 13.0f);
        }
    }
    for (int strip = 3; strip >= 0; --strip)
        for (int piece = 0; piece < 3; ++piece)
            m_strips[size_t(strip)][size_t(piece)] =
                makeImage(root, kStrips[strip].image, kPieceX[piece], kStrips[strip].y, kStrips[strip].drawParam);
    m_boatFront = makeImage(root, fallen ? "boatFront_NoKorvy.image" : "boatFront.image", 0.0f, -128.0f, 0.0f);

    // The collectables panel draws over the panorama.
    m_panel = std::make_unique<Visible>(root, Zentrel::makeDelegate<&IslandDialog::drawCollectables>(this));
    m_icons[0] = Zentrel::Render::Image::load("Magic_Collection.image");
    m_icons[1] = Zentrel::Render::Image::load("Magic_Collection_Empty.image");
    m_icons[2] = Zentrel::Render::Image::load("HeartSquid_Collection.image");
    m_icons[3] = Zentrel::Render::Image::load("HeartSquid_Collection_Empty.image");

    Visible* bottom = app.getBottomVisibleObjects()->getRoot();
    m_bottomBackground =
        makeImage(bottom, fallen ? "bottomscreen_noKorvy_BG.image" : "bottomScreen_BG.image", 0.0f, kWheelY, 0.0f);
    m_wheel = makeImage(bottom, "steeringWheel.image", 0.0f, kWheelY, 0.0f);
}

void IslandDialog::wrapAnchors()
{
    VisibleImage& a = *m_anchors[0];
    VisibleImage& b = *m_anchors[1];
    // Anchor 0 is checked first; with the anchors 6000 apart, when it is within 2000 of the middle
    // anchor 1 is at least 4000 away, so the second check does nothing.
    if (xOf(a) > -kAnchorReach && xOf(a) < 0.0f)
        b.setPosition(xOf(a) + kAnchorSpan, a.getPositionPtr()[1]);
    else if (xOf(a) > 0.0f && xOf(a) < kAnchorReach)
        b.setPosition(xOf(a) - kAnchorSpan, a.getPositionPtr()[1]);
    if (xOf(b) > -kAnchorReach && xOf(b) < 0.0f)
        a.setPosition(xOf(b) + kAnchorSpan, b.getPositionPtr()[1]);
    else if (xOf(b) > 0.0f && xOf(b) < kAnchorReach)
        a.setPosition(xOf(b) - kAnchorSpan, b.getPositionPtr()[1]);
}

void IslandDialog::placeIslands()
{
    // Islands ride on the far water's y plus each island's heightY, and on their own anchor's x.
    const float waterY = m_farWater->getPositionPtr()[1];
    for (int set = 0; set < 2; ++set)
        for (int island : kImageOrder)
            getIslandImage(set, island)
                .setPosition(xOf(*m_anchors[size_t(set)]) - kIslands[island].offsetX, waterY + kIslands[island].heightY);
}

void IslandDialog::scrollStrip(Visible& lead, Visible& second, Visible& third, float dx, float dy)
{
    const Zentrel::Ui::ImageSource* image = static_cast<VisibleImage&>(lead).getImage();
    // A lead piece without an image gives width 0, so any re-placement stacks the other pieces on
    // the pivot.
    const float width = image ? image->getFloatWidth() : 0.0f;
    // Each piece takes a turn as pivot; only one near the middle re-places the rest. Example:
    // width 1600 and lead at 100 put second at 1700 and third at -1500, neither within reach.
    placeAround(lead, second, third, width);
    placeAround(second, lead, third, width);
    placeAround(third, second, lead, width);
    for (Visible* piece : {&lead, &second, &third})
        islandSelectPanoramaMoveBy(*piece, dx, dy);
}

void IslandDialog::advancePanorama(float bob45, float bob30, float bob35, float bob40, float bobBoat)
{
    // The wheel turns 5 degrees per unit of m_wheelAngle: an angle of 2 gives 10 degrees, about
    // 0.1745 radians, fed into a 2×2 rotation.
    const float theta = m_wheelAngle * 5.0f * kDegreesToRadians;
    m_wheel->setLinear(std::cos(theta), -std::sin(theta), std::sin(theta), std::cos(theta));
    islandSelectPanoramaMoveBy(*m_boatFront, 0.0f, bobBoat);

    wrapAnchors();
    for (auto& anchor : m_anchors)
        anchor->setPosition(xOf(*anchor) + scrollStep, 4.0f * bob45 - 52.0f);
    islandSelectPanoramaMoveBy(*m_bottomBackground, 0.0f, bobBoat);
    islandSelectPanoramaMoveBy(*m_wheel, 0.0f, bobBoat);

    // Water strips 4 to 1, then cloud strips 4 to 1, each with its own drift.
    const struct
    {
        int strip;
        float drift;
        float dy;
    } steps[8] = {{3, 0.8f, bob30}, {2, 1.6f, bob35}, {1, 2.4f, bob40}, {0, 3.6f, bob45},
                  {7, 0.4f, 0.0f},  {6, 0.8f, 0.0f},  {5, 1.8f, 0.0f},  {4, 2.4f, 0.0f}};
    for (const auto& step : steps)
    {
        auto& pieces = m_strips[size_t(step.strip)];
        // Each strip moves by scrollStep plus its drift: with scrollStep 1, water strip 1 moves
        // 4.6 per advance and cloud strip 4 moves 1.4.
        scrollStrip(*pieces[0], *pieces[1], *pieces[2], scrollStep + step.drift, step.dy);
    }

    // Islands go last so they sit on the anchors as moved in this call.
    placeIslands();
}
