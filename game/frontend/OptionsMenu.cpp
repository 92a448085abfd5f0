/*
 * Runs the options screen: screen mode, resolution, music and sound volume, plus Configure, Apply
 * and Back. OptionsDialog copies the current display settings and volumes into pending values,
 * lets the selectors and sliders change them, and apply pushes them to the app and sound system
 * and saves. Its process node calls update every frame, which fades the background, slides every
 * part away in proportion to m_slide, relays the volume labels and moves the bracket.
 * RunOptionsMenu drives updateInput each frame, asks before leaving with unapplied changes, and
 * slides the dialog out while the controls screen runs.
 */
#include "game/frontend/OptionsMenu.h"

#include "engine/Core/Expirable.h"
#include "game/app/Analytics.h"
#include "game/app/GameControls.h"
#include "game/app/Text.h"
#include "game/sound/Snd.h"
#include "game/widgets/FrontEndScreens.h"
#include "game/widgets/MessageBox.h"
#include "game/widgets/UiResources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using Zentrel::Text::Format;
using Zentrel::Ui::Transform;

namespace
{

// At full slide d is 1200: the diagram moves 1200 left, while each other part moves 1200 × √2 ≈
// 1697 along both x and y, toward its own corner.
constexpr float kOptionsMenuSqrt2 = 1.4142135f;
constexpr float kSlideDistance = 1200.0f;
constexpr float kTitleHome[2] = {-900.0f, 500.0f};
constexpr float kPanelHome[2] = {450.0f, 100.0f};
constexpr float kDiagramHome[2] = {-510.0f, -20.0f};
constexpr float kConfigureHome[2] = {250.0f, -400.0f};
constexpr float kApplyHome[2] = {650.0f, -400.0f};
constexpr float kBackHome[2] = {-810.0f, -400.0f};
// The third and fourth labels show the volumes and are laid out afresh on every update.
enum LabelIndex : size_t
{
    kMusicLabel = 2,
    kSfxLabel = 3,
};

// Two modes match only when every listed field matches; hasUnappliedChanges uses this for the
// fullscreen choice.
bool sameMode(const Zentrel::Gfx::DisplayMode& a, const Zentrel::Gfx::DisplayMode& b)
{
    return a.width == b.width && a.height == b.height && a.refreshNumerator == b.refreshNumerator &&
           a.refreshDenominator == b.refreshDenominator && a.format == b.format &&
           a.scanlineOrdering == b.scanlineOrdering && a.scaling == b.scaling;
}

int32_t toPercent(float volume)
{
    // Rounds to the nearest percent within 0 to 100: 0.456 gives floor(46.1) = 46, and 1.2 gives
    // 120, clamped to 100.
    return std::clamp(static_cast<int32_t>(std::floor(volume * 100.0f + 0.5f)), 0, 100);
}

std::string sizeText(uint32_t width, uint32_t height)
{
    char text[32];
    // For example "1280 x 720".
    std::snprintf(text, sizeof text, "%u x %u", width, height);
    return text;
}

} // namespace

OptionsDialog::OptionsDialog(AppContext& app)
    : Dialog(app.getProcesses(), app.getUiVisibleObjects()->getRoot()), m_app(&app),
      m_node(app.getProcesses(), Zentrel::makeDelegate<&OptionsDialog::update>(this)),
      m_labelFont(loadFont("UiNormalSmaller3.font"))
{
    const SizePair area = getFullScreenArea(app.getAdapter());
    m_windowedSizes = buildWindowedSizeList(area.width, area.height);
    buildFullscreenModeLists(m_fullscreenModes, app.getAdapter());
    app.getDisplaySettings(m_current);
    // The pending window size is the list entry nearest the current windowed size, so it is one of
    // the offered sizes.
    m_pendingWindowSize = m_windowedSizes[findNearestSizeIndex(m_windowedSizes.data(), m_windowedSizes.size(),
                                                               m_current.windowedWidth, m_current.windowedHeight)];
    m_pendingMode = m_current.fullscreenMode;
    // Without any modes for the first monitor, the current fullscreen mode stays pending as it is.
    if (const auto* modes = firstMonitorModes())
        m_pendingMode = (*modes)[findNearestModeIndex(modes->data(), modes->size(), m_current.fullscreenMode)];
    m_musicPercent = toPercent(Snd::getMusicVolume());
    m_sfxPercent = toPercent(Snd::getSfxVolume());

    {
        const Zentrel::Ui::ImageRef background = loadUiImage("File_Select_BG_0.image");
        m_background.reset(getVisible(), background.get(), Transform());
        // The background starts transparent; update fades it in.
        m_background.setAlpha(0.0f);
    }

    m_panel.setParent(getVisible());
    m_panel.setDelegate(Zentrel::makeDelegate<&OptionsDialog::drawPanel>(this));
    makeWindowFrame(m_frame, FrameRect{-300, -290, 300, 290});

    // The title: its left and bottom edges at its home.
    Format title;
    {
        const Zentrel::Text::FontRef font = loadFont("FileSelectBanner.font");
        Zentrel::Text::layoutText(Text::getString("options"), -1, -1, font.get(), 0, -1, 0, 1 | 4, title);
    }
    m_title.reset(getVisible(), title, Transform::translation(kTitleHome[0], kTitleHome[1]));
    m_title.setOutline(0, 0);

    m_diagram = std::make_unique<ControllerDiagram>(getVisible(), kDiagramHome[0], kDiagramHome[1]);

    m_labelsNode.setParent(&m_panel);
    m_labelsNode.setDelegate(Zentrel::makeDelegate<&OptionsDialog::drawLabels>(this));
    const struct
    {
        const char* text;
        float x;
        float y;
    } labels[4] = {{Text::getDesktopString("screen_mode"), -300.0f, 295.0f},
                   {Text::getDesktopString("resolution"), -300.0f, 120.0f},
                   {"", -300.0f, -55.0f},
                   {"", -300.0f, -210.0f}};
    // The volume labels start empty; update lays them out with their values.
    for (const auto& label : labels)
    {
        m_labels.push_back(Label{Format(), label.x, label.y});
        Zentrel::Text::layoutText(label.text, -1, -1, m_labelFont.get(), 0, -1, 0, 1, m_labels.back().format);
    }

    m_screenMode = std::make_shared<SelectorBox>(this);
    m_screenMode->addOption(Text::getDesktopString("screen_mode_windowed"));
    m_screenMode->addOption(Text::getDesktopString("screen_mode_fullscreen"));
    m_resolution = std::make_shared<SelectorBox>(this);
    m_music = std::make_shared<Slider>(this, 100.0f, 1.0f, float(m_musicPercent));
    m_sfx = std::make_shared<Slider>(this, 100.0f, 1.0f, float(m_sfxPercent));
    const float positions[4][2] = {{0.0f, 220.0f}, {0.0f, 45.0f}, {0.0f, -120.0f}, {0.0f, -275.0f}};
    Zentrel::Ui::Control* values[4] = {m_screenMode.get(), m_resolution.get(), m_music.get(), m_sfx.get()};
    // Ids 0 to 3 follow the order of values and positions, and each is registered with
    // addNonActivatingId.
    for (int32_t id = 0; id < 4; ++id)
    {
        values[id]->setId(static_cast<uint32_t>(id));
        values[id]->setVisibleParent(&m_panel);
        values[id]->setPosition(positions[id][0], positions[id][1]);
        addNonActivatingId(id);
    }

    makeConfigureButton(m_configureButton, this);
    m_configureButton->setId(kConfigureId);
    makeApplyButton(m_applyButton, this);
    m_applyButton->setId(kApplyId);
    // Apply starts disabled; update and updateInput enable it only while hasUnappliedChanges
    // holds.
    m_applyButton->setEnabled(false);
    makeBackButton(m_backButton, this);

    // The four value controls form a column that wraps through Apply, while Configure, Apply and
    // Back lead to each other and to the column's ends.
    setNeighbours(kScreenModeId, kApplyId, kResolutionId, kScreenModeId, kScreenModeId);
    setNeighbours(kResolutionId, kScreenModeId, kMusicId, kResolutionId, kResolutionId);
    setNeighbours(kMusicId, kResolutionId, kSfxId, kMusicId, kMusicId);
    setNeighbours(kSfxId, kMusicId, kApplyId, kSfxId, kSfxId);
    setNeighbours(kConfigureId, kSfxId, kScreenModeId, kBackId, kApplyId);
    setNeighbours(kApplyId, kSfxId, kScreenModeId, kConfigureId, kBackId);
    setNeighbours(kBackId, kSfxId, kScreenModeId, kApplyId, kConfigureId);

    m_bracket = std::make_unique<SelectionBracket>(app.getProcesses(), getVisible());

    // rebuildResolutionList picks its list by isWindowedChoice, so the mode is selected first.
    m_screenMode->select(m_current.windowed ? 0 : 1);
    rebuildResolutionList();
}

OptionsDialog::~OptionsDialog() = default;

const std::vector<Zentrel::Gfx::DisplayMode>* OptionsDialog::firstMonitorModes() const
{
    // Only the first monitor's modes are offered; null when there is no monitor list or it has no
    // modes.
    if (m_fullscreenModes.empty() || m_fullscreenModes.front().modes.empty())
        return nullptr;
    return &m_fullscreenModes.front().modes;
}

bool OptionsDialog::hasUnappliedChanges() const
{
    // A display change counts when the windowed or fullscreen choice differs from the current one,
    // or the pending size or mode does; otherwise the sliders are compared with the stored
    // percents.
    if (isWindowedChoice())
    {
        if (!m_current.windowed || m_pendingWindowSize.width != m_current.windowedWidth ||
            m_pendingWindowSize.height != m_current.windowedHeight)
            return true;
    }
    else if (m_current.windowed || !sameMode(m_pendingMode, m_current.fullscreenMode))
        return true;
    return m_musicPercent != m_music->getValue() || m_sfxPercent != m_sfx->getValue();
}

void OptionsDialog::rebuildResolutionList()
{
    // The list is refilled for the current choice; with fullscreen and no modes it stays empty.
    m_resolution->clearOptions();
    if (isWindowedChoice())
    {
        for (const SizePair& size : m_windowedSizes)
            m_resolution->addOption(sizeText(size.width, size.height));
        m_resolution->select(static_cast<int32_t>(findNearestSizeIndex(
            m_windowedSizes.data(), m_windowedSizes.size(), m_pendingWindowSize.width, m_pendingWindowSize.height)));
    }
    else if (const auto* modes = firstMonitorModes())
    {
        for (const Zentrel::Gfx::DisplayMode& mode : *modes)
            m_resolution->addOption(sizeText(mode.width, mode.height));
        m_resolution->select(static_cast<int32_t>(findNearestModeIndex(modes->data(), modes->size(), m_pendingMode)));
    }
    // Storing the selection back turns a nearest match into an exact list entry as the pending
    // value.
    storePendingResolution();
}

void OptionsDialog::storePendingResolution()
{
    // A negative index converts to a huge size_t, fails the bounds checks and leaves the pending
    // values as they were.
    const auto index = static_cast<size_t>(m_resolution->getIndex());
    if (isWindowedChoice())
    {
        if (index < m_windowedSizes.size())
            m_pendingWindowSize = m_windowedSizes[index];
    }
    else if (const auto* modes = firstMonitorModes(); modes && index < modes->size())
        m_pendingMode = (*modes)[index];
}

void OptionsDialog::apply()
{
    AppContext::DisplaySettings settings;
    // With no fullscreen mode list, settings.monitor keeps its default.
    if (!m_fullscreenModes.empty())
        settings.monitor = m_fullscreenModes.front().monitor;
    settings.fullscreenMode = m_pendingMode;
    settings.windowedWidth = m_pendingWindowSize.width;
    settings.windowedHeight = m_pendingWindowSize.height;
    settings.windowed = isWindowedChoice();
    m_app->applyDisplaySettings(settings);
    // The applied settings become the current ones, so hasUnappliedChanges compares against them
    // from now on.
    m_current = settings;

    // Each volume is pushed only when its slider moved; storing the new percent makes it count as
    // applied again.
    if (m_music->getValue() != m_musicPercent)
    {
        Snd::setMusicVolume(m_music->getValue() / 100.0f);
        m_musicPercent = static_cast<int32_t>(m_music->getValue());
    }
    if (m_sfx->getValue() != m_sfxPercent)
    {
        Snd::setSfxVolume(m_sfx->getValue() / 100.0f);
        m_sfxPercent = static_cast<int32_t>(m_sfx->getValue());
    }
    m_app->saveOptions();
}

void OptionsDialog::updateInput()
{
    // Input is ignored while the dialog is slid more than 0.2 away or a result is waiting.
    if (m_slide.value() > 0.2f || getResult() != -1)
        return;
    m_applyButton->setEnabled(hasUnappliedChanges());
    updateMenuInput(m_bracket->isNearTarget());
    switch (getFocusId())
    {
    case kScreenModeId:
        if (m_screenMode->handleInput())
        {
            // A handled mode change rebuilds the resolution list and skips the result checks this
            // frame.
            rebuildResolutionList();
            return;
        }
        break;
    case kResolutionId:
        if (m_resolution->handleInput())
        {
            storePendingResolution();
            return;
        }
        break;
    case kMusicId:
    case kSfxId:
    {
        Slider& slider = getFocusId() == kMusicId ? *m_music : *m_sfx;
        AppContext* app = m_app;
        // The slider gets a callback that steps the app one frame, for it to call while handling
        // its own input.
        slider.handleInput([app] { app->stepFrame(); });
        break;
    }
    default: break;
    }
    // Apply is handled here and cleared so the loop keeps going; Back only blinks its button and
    // leaves the result for RunOptionsMenu.
    if (getResult() == kApplyId)
    {
        apply();
        clearResult();
    }
    else if (getResult() == kBackId)
        blinkControl(*m_app, *m_backButton);
}

void OptionsDialog::layoutVolumeLabel(Label& label, const char* key, float value)
{
    char text[256];
    // The value is rounded half up: a slider at 56.6 shows the key's text followed by ": 57".
    std::snprintf(text, sizeof text, "%s: %d", Text::getString(key), static_cast<int32_t>(std::floor(value + 0.5f)));
    label.format.clear();
    Zentrel::Text::layoutText(text, -1, -1, m_labelFont.get(), 0, -1, 0, 1, label.format);
}

void OptionsDialog::update()
{
    // The background's alpha moves 0.1 per frame toward 1, or toward 0 when closing, so each full
    // fade takes 10 frames.
    const float alphaTarget = m_closing ? 0.0f : 1.0f;
    if (m_backgroundAlpha < alphaTarget)
        m_backgroundAlpha = std::min(alphaTarget, m_backgroundAlpha + 0.1f);
    else
        m_backgroundAlpha = std::max(alphaTarget, m_backgroundAlpha - 0.1f);
    m_background.setAlpha(m_backgroundAlpha);

    // The dialog expires only when closing, fully slid out and fully faded.
    if (m_slide.target() == 1.0f && m_slide.value() > 0.99f && m_backgroundAlpha == 0.0f && m_closing)
        expire();

    const float before = m_slide.value();
    m_slide.step(30.0f, 14.0f);
    // The slide-in sound plays on the frame the slide value drops through 0.3.
    if (before > 0.3f && m_slide.value() <= 0.3f)
        Snd::playOnce("menu_portrait_slides_in", 15);

    const float d = m_slide.value() * kSlideDistance;
    const float diagonal = d * kOptionsMenuSqrt2;
    m_title.setPosition(kTitleHome[0] - diagonal, kTitleHome[1] + diagonal);
    m_panel.setPosition(kPanelHome[0] + diagonal, kPanelHome[1] + diagonal);
    m_diagram->getNode().setPosition(kDiagramHome[0] - d, kDiagramHome[1]);
    m_configureButton->setPosition(kConfigureHome[0] + diagonal, kConfigureHome[1] - diagonal);
    m_applyButton->setPosition(kApplyHome[0] + diagonal, kApplyHome[1] - diagonal);
    m_backButton->setPosition(kBackHome[0] - diagonal, kBackHome[1] - diagonal);

    layoutVolumeLabel(m_labels[kMusicLabel], "slider_musicvolume", m_music->getValue());
    layoutVolumeLabel(m_labels[kSfxLabel], "slider_sfxvolume", m_sfx->getValue());

    const int32_t focus = getFocusId();
    // A negative focus id means nothing is focused, which hides the bracket.
    Zentrel::Ui::Control* focused = focus >= 0 ? findChild(static_cast<uint32_t>(focus)) : nullptr;
    if (focused)
    {
        Transform world;
        focused->getVisible()->getWorldTransform(world);
        // The bracket's size follows the kind of control; the last branch covers Configure and
        // Apply.
        if (focus == kScreenModeId || focus == kResolutionId)
            m_bracket->setTarget(world.tx, world.ty, 560.0f, 80.0f);
        else if (focus == kMusicId || focus == kSfxId)
            m_bracket->setTarget(world.tx, world.ty, 600.0f, 80.0f);
        else if (focus == kBackId)
            m_bracket->setTarget(world.tx - 8.0f, world.ty - 8.0f, 120.0f, 120.0f);
        else
            m_bracket->setTarget(world.tx, world.ty + 8.0f, 320.0f, 80.0f);
        m_bracket->setVisible(!m_closing);
    }
    else
        m_bracket->setVisible(false);
    // While slid even slightly away, the bracket snaps to its target instead of moving toward it.
    if (m_slide.value() > 0.01f)
        m_bracket->snapToTarget();

    // Apply's state is refreshed here as well, since updateInput returns early while sliding.
    m_applyButton->setEnabled(hasUnappliedChanges());
}

void OptionsDialog::drawPanel()
{
    Transform world;
    m_panel.getWorldTransform(world);
    m_frame->draw(world, 0xFFFFFF, 255);
}

void OptionsDialog::drawLabels()
{
    Transform world;
    m_labelsNode.getWorldTransform(world);
    // Each label is drawn at its own offset from the labels node.
    for (const Label& label : m_labels)
        Format::drawPlain(world.movedTo(label.x, label.y), label.format, -1, 0xFFFFFF, 255);
}

void RunOptionsMenu(AppContext& app, Zentrel::ExpiryTracker& tracker)
{
    const AnalyticsScreen analytics("Options");
    // The three-argument overload runs the loop; this one creates the dialog and keeps the
    // analytics screen open for the whole run.
    RunOptionsMenu(app, tracker, std::make_shared<OptionsDialog>(app));
}

void RunOptionsMenu(AppContext& app, Zentrel::ExpiryTracker& tracker, std::shared_ptr<OptionsDialog> dialog)
{
    // The tracker watches the dialog, and expired entries are cleared each frame.
    tracker.watch(dialog);
    app.stepFrame();
    for (;;)
    {
        dialog->updateInput();
        const int32_t result = dialog->getResult();
        if (result == Dialog::kBackId)
        {
            // Back leaves at once without unapplied changes; otherwise a yes/no box decides, and a
            // no clears the result and stays.
            if (!dialog->hasUnappliedChanges() ||
                MessageBoxDialog::ask(app, tracker, Text::getString("unapplied_options_warning"),
                                      MessageBoxDialog::kYesNo))
                break;
            dialog->clearResult();
        }
        else if (result == OptionsDialog::kConfigureId)
        {
            // The slide-out sound plays only if the dialog was not already sliding out.
            if (dialog->getSlideTarget() == 0.0f)
                Snd::playOnce("menu_portrait_slides_out", 15);
            dialog->setSlideTarget(1.0f);
            // RunConfigControls is called while the dialog is slid out, and the dialog slides back
            // in once it returns.
            RunConfigControls(app, tracker);
            dialog->setSlideTarget(0.0f);
            dialog->clearResult();
        }
        app.stepFrame();
        tracker.clearExpired();
    }
    if (dialog->getSlideTarget() == 0.0f)
        Snd::playOnce("menu_portrait_slides_out", 15);
    dialog->setSlideTarget(1.0f);
    // After close one more frame is stepped; update expires the dialog once it is closing, slid
    // out and faded.
    dialog->close();
    app.stepFrame();
}

void registerOptionsMenu(FrontEndScreens& screens)
{
    // Registers the two-argument RunOptionsMenu as this screen's entry.
    screens.optionsMenu = [](AppContext& app, Zentrel::ExpiryTracker& tracker) { RunOptionsMenu(app, tracker); };
}
