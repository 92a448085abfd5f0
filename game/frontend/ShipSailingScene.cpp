/*
 * Plays the ending where a ship sails away over layered scenery. The dialog builds the layers from
 * the table and fades in. Each frame update shrinks, lifts and rocks the ship, scrolls two pairs
 * of repeating layers, and keeps the gull and surf sounds going. The result stays -1 while the
 * countdown runs and becomes 1 when it ends or the ship reaches kEndScale. RunShipSailingEnding
 * loads the scene's volume, runs the dialog and destroys it before returning, and the destructor
 * unloads the volumes.
 */
#include "game/frontend/ShipSailingScene.h"

#include "engine/Core/Random.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/frontend/EndingScreens.h"
#include "game/widgets/UiResources.h"

#include <cmath>

using Zentrel::Ui::Transform;

namespace
{

// One scene layer: its image, its starting translation and its draw parameter value.
struct LayerArt
{
    const char* image;
    float x;
    float y;
    float drawParam;
};

// In creation order, which is the drawing order.
constexpr LayerArt kShipSailingSceneLayers[ShipSailingDialog::kLayerCount] = {
    {"ENDING_LH_LYR6.image", 0, 0, 20},       {"ENDING_LH_SCRL_LYR5.image", 0, 0, 10},
    {"ENDING_LH_SCRL_LYR5.image", -256, 0, 10}, {"ENDING_LH_SCRL_LYR4.image", 0, 0, 13},
    {"ENDING_LH_SCRL_LYR4.image", -256, 0, 13}, {"ENDING_LH_LYR3.image", 0, 0, 7},
    {"ENDING_LH_LYR2.image", 0, 0, 5},        {"ENDING_LH_LYR1.image", 0, 0, 0},
    {"ENDING_LH_SHIP.image", 0, -70, 15},
};

float widthOf(const Zentrel::Ui::VisibleImage& node)
{
    // A layer with no image counts as zero wide.
    return node.getImage() ? node.getImage()->getFloatWidth() : 0.0f;
}

} // namespace

ShipSailingDialog::ShipSailingDialog(AppContext& app)
    : Dialog(app.getProcesses(), app.getVisibleObjects()->getRoot()),
      m_node(app.getProcesses(), Zentrel::makeDelegate<&ShipSailingDialog::update>(this))
{
    Zentrel::Ui::Visible* root = app.getVisibleObjects()->getRoot();
    // Layers are attached to the root in table order; their draw parameter values are set only
    // once every layer exists.
    for (int i = 0; i < kLayerCount; ++i)
        m_layers[size_t(i)] = std::make_unique<Zentrel::Ui::VisibleImage>(
            root, loadUiImage(kShipSailingSceneLayers[i].image).get(), Transform::translation(kShipSailingSceneLayers[i].x, kShipSailingSceneLayers[i].y));
    for (int i = 0; i < kLayerCount; ++i)
        m_layers[size_t(i)]->setDrawParamValue(kShipSailingSceneLayers[i].drawParam);

    // The duration of 3.0 replaces the 2.0 that RunShipSailingEnding set before building the
    // dialog.
    Transition::set(0.1f, 0.1f);
    Transition::setDuration(3.0f);
    Transition::fadeIn();
}

ShipSailingDialog::~ShipSailingDialog()
{
    // The layers are released before the game volumes and the special music volumes are unloaded.
    Transition::setColour(0x000000);
    for (auto& layer : m_layers)
        layer.reset();
    UnloadGameVolumes(true);
    Snd::unloadSpecialMusicVolumes(true);
}

void ShipSailingDialog::scrollPair(Zentrel::Ui::VisibleImage& a, Zentrel::Ui::VisibleImage& b, float dx)
{
    // While the pair moves, whichever copy sits inside (0, 250) for rightward motion, or (-250, 0)
    // for leftward, has its partner placed edge to edge behind it, so the two keep tiling. For
    // example, two copies 256 wide with a at 10 put b at -246 before both move by dx.
    const float halves = widthOf(a) / 2 + widthOf(b) / 2;
    const float ax = a.getPositionPtr()[0];
    const float bx = b.getPositionPtr()[0];
    if (dx > 0.0f)
    {
        if (ax > 0.0f && ax < 250.0f)
            b.setPosition(ax - halves, a.getPositionPtr()[1]);
        else if (bx > 0.0f && bx < 250.0f)
            a.setPosition(bx - halves, b.getPositionPtr()[1]);
    }
    else if (dx < 0.0f)
    {
        if (ax > -250.0f && ax < 0.0f)
            b.setPosition(ax + halves, a.getPositionPtr()[1]);
        else if (bx > -250.0f && bx < 0.0f)
            a.setPosition(bx + halves, b.getPositionPtr()[1]);
    }
    a.setPosition(a.getPositionPtr()[0] + dx, a.getPositionPtr()[1]);
    b.setPosition(b.getPositionPtr()[0] + dx, b.getPositionPtr()[1]);
}

void ShipSailingDialog::update()
{
    Zentrel::Ui::VisibleImage& ship = *m_layers[Ship];
    if (m_countdown != 0)
    {
        // The result stays -1 while counting. On each frame where the count after the decrement
        // divides by 3, the ship shrinks by kScaleStep and moves kRiseStep in y.
        --m_countdown;
        setResult(-1);
        if (m_countdown % 3 == 0)
        {
            m_shipScale -= kScaleStep;
            // A rotation by the rock angle, scaled uniformly by m_shipScale.
            const float c = std::cos(m_rockAngle) * m_shipScale;
            const float s = std::sin(m_rockAngle) * m_shipScale;
            ship.setLinear(c, -s, s, c);
            ship.setPosition(ship.getPositionPtr()[0], ship.getPositionPtr()[1] + kRiseStep);
        }
    }
    // The result becomes 1 as soon as the count runs out or the ship is small enough, whichever
    // comes first.
    if (m_countdown == 0 || m_shipScale <= kEndScale)
        setResult(1);

    scrollPair(*m_layers[ScrollLayer5A], *m_layers[ScrollLayer5B], kScrollStep);
    scrollPair(*m_layers[ScrollLayer4A], *m_layers[ScrollLayer4B], kScrollStep);

    ++m_rockFrame;
    // The ship rocks within ±0.07 radians, with a period of 2π / 0.02 ≈ 314 frames.
    m_rockAngle = 0.07f * std::sin(0.02f * float(m_rockFrame));

    // After each gull call ends, a delay drawn from randomIntRange(25, 40) counts down before the
    // next call, and the three calls are played in turn.
    if (!Snd::audio().isVoicePlaying(&m_gullVoice))
    {
        if (m_gullDelay > 0)
        {
            --m_gullDelay;
        }
        else
        {
            Snd::playOnce(kGullCalls[m_gullIndex], 15, -1.0f, &m_gullVoice);
            m_gullDelay = uint8_t(Zentrel::randomIntRange(25, 40));
            m_gullIndex = uint8_t((m_gullIndex + 1) % 3);
        }
    }
    // The surf is restarted whenever its voice has stopped.
    if (!Snd::audio().isVoicePlaying(&m_surfVoice))
        Snd::playOnce(kSurf, 15, -1.0f, &m_surfVoice);
}

int32_t RunShipSailingEnding(AppContext& app)
{
    LoadGameVolume("ShipSailEnding.vol", false);
    const AnalyticsScreen analytics("ShipSailingEnding");
    Transition::setDuration(2.0f);
    Transition::fadeIn();
    {
        ShipSailingDialog dialog(app);
        runEndingDialog(app, dialog);
    }
    return 0;
}
