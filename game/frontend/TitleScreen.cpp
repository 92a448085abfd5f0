/*
 * Shows the title screen and waits for the player to start. RunTitleScreen loads the front-end
 * volume, starts the title music, builds a TitleScreen and a version label, then steps one frame
 * per loop pass until a confirm arrives after the logo has assembled. The TitleScreen's process
 * node calls update each frame: the two logo halves slide in from 1800 units on either side, are
 * swapped for the finished logo, and a flash fades off it. Back opens the exit confirmation at any
 * time except while fading out. After start, the screen fades out and is torn down.
 */
#include "game/frontend/TitleScreen.h"

#include "engine/Core/Expirable.h"
#include "engine/Core/Format.h"
#include "engine/Ui/Visible.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/Text.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/sound/Snd.h"
#include "game/widgets/Dialog.h"
#include "game/widgets/UiResources.h"

using Zentrel::Ui::Transform;

namespace
{

constexpr int32_t kTitleMusic = 28; // "m_title"

// Looks up the localized file name for name in a local buffer and loads that file as a UI picture.
Zentrel::Ui::ImageRef loadLocalizedImage(const char* name)
{
    std::string localized;
    return loadUiImage(Text::getLocalizedName(localized, name).c_str());
}

// An image node at the origin of the parent with the draw parameter.
void placeImage(Zentrel::Ui::VisibleImage& node, Zentrel::Ui::Visible* parent, const char* name, float drawParam)
{
    node.reset(parent, loadUiImage(name).get(), Transform());
    node.setDrawParamValue(drawParam);
}

} // namespace

TitleScreen::TitleScreen(AppContext& app)
    : m_node(app.getProcesses(), Zentrel::makeDelegate<&TitleScreen::update>(this)),
      m_promptNormal(loadLocalizedImage("Touch_to_Start_Normal.image")),
      m_promptHighlight(loadLocalizedImage("Touch_to_Start_Hilight.image"))
{
    placeImage(m_topBackground, app.getVisibleObjects()->getRoot(), "TitleScreen_Top_BG.image", 10.0f);
    placeImage(m_bottomBackground, app.getBottomVisibleObjects()->getRoot(), "touch_screen_to_start.image", 0.0f);
    placeImage(m_logoBack, &m_topBackground, "logo_anim_back.image", -5.0f);
    placeImage(m_logoMid, &m_topBackground, "logo_anim_mid.image", -5.0f);
    placeImage(m_logoFront, &m_topBackground, "logo_anim_front.image", -5.0f);
    placeImage(m_logo, &m_topBackground, "logo.image", -5.0f);
    placeImage(m_logoFlash, &m_topBackground, "logo_anim_fade00.image", -5.0f);
    placeImage(m_subtitle, &m_topBackground, "sub.image", -10.0f);
    placeImage(m_subtitleFlash, &m_topBackground, "sub_anim_fade00.image", -10.0f);
    m_startPrompt.reset(app.getBottomVisibleObjects()->getRoot(), m_promptNormal.get(), Transform());

    // The finished logo, its flash and the subtitle stay invisible until update assembles the
    // halves.
    for (Zentrel::Ui::VisibleImage* hidden : {&m_logo, &m_logoFlash, &m_subtitle, &m_subtitleFlash})
        hidden->setAlpha(0.0f);
    m_logoMid.setPosition(-kSlideDistance, 0.0f);
    m_logoFront.setPosition(kSlideDistance, 0.0f);
}

TitleScreen::~TitleScreen() = default;

void TitleScreen::showStartPrompt(bool highlighted)
{
    m_startPrompt.setImage(highlighted ? m_promptHighlight.get() : m_promptNormal.get());
}

void TitleScreen::update()
{
    if (m_slideDistance > 0.0f)
    {
        // The step shrinks by 0.1 each frame down to a floor of 4, so 1800 is covered on the 31st
        // frame (60 + 59.9 + … + 57 = 1813.5), overshooting to -13.5; the floor is never reached
        // in that span.
        m_slideDistance -= m_slideSpeed;
        if (m_slideSpeed > 4.0f)
            m_slideSpeed -= 0.1f;
        m_logoMid.setPosition(-m_slideDistance, 0.0f);
        m_logoFront.setPosition(m_slideDistance, 0.0f);
    }
    // Runs once: the snap to zero absorbs the overshoot, the assembled logo replaces the three
    // sliding pieces, and the announce voice plays.
    if (m_slideDistance <= 0.0f && !m_assembled)
    {
        m_assembled = true;
        m_logoMid.setPosition(0.0f, 0.0f);
        m_logoFront.setPosition(0.0f, 0.0f);
        for (Zentrel::Ui::VisibleImage* shown : {&m_logo, &m_logoFlash, &m_subtitle, &m_subtitleFlash})
            shown->setAlpha(1.0f);
        for (Zentrel::Ui::VisibleImage* hidden : {&m_logoBack, &m_logoFront, &m_logoMid})
            hidden->setAlpha(0.0f);
        Snd::playOnce("vo_f_title_announce", 15);
    }
    // The flash starts at full alpha on the assembly frame and loses 0.05 a frame, reaching zero
    // after about twenty frames, and the subtitle flash copies it; before assembly the flash is
    // already at zero and this stays in the else branch.
    if (m_logoFlash.getAlpha() > 0.05f)
    {
        m_logoFlash.setAlpha(m_logoFlash.getAlpha() - 0.05f);
        m_subtitleFlash.setAlpha(m_logoFlash.getAlpha());
    }
    else
    {
        m_logoFlash.setAlpha(0.0f);
        m_subtitleFlash.setAlpha(0.0f);
    }
}

void RunTitleScreen(AppContext& app)
{
    AnalyticsScreen analytics("Title");
    LoadGameVolume("FRONT_END.vol", false);
    Transition::fadeIn();
    Zentrel::ExpiryTracker tracker;
    Snd::PlayMusic(kTitleMusic, 1.0f / 30.0f);
    auto screen = std::make_unique<TitleScreen>(app);

    // "Ver. 1.03", its right edge at (870, -470).
    Zentrel::Text::Format format;
    {
        const Zentrel::Text::FontRef font = loadFont("VersionText.font");
        const std::string version = Zentrel::format("Ver. %d.%02d", 1, 3);
        Zentrel::Text::layoutText(version.c_str(), -1, -1, font.get(), 0, -1, 1, 2, format);
    }
    auto label = std::make_unique<Zentrel::Ui::VisibleText>(app.getVisibleObjects()->getRoot(), format,
                                                            Transform::translation(870.0f, -470.0f));
    label->setOutline(0, 0);
    label->setColour(0xD8EBFF);

    bool started = false;
    while (!started)
    {
        if (!Transition::isFadingOut() && GameControls::isMenuBackPressed())
        {
            Snd::playOnce("action_denied", 15);
            Dialog::confirmExitGame(app, tracker, false);
        }
        // Either branch advances exactly one frame: on start, the frame is stepped after the loop,
        // once the prompt has been switched to its highlighted image.
        if (GameControls::isClickOrConfirmPressed() && screen->isAssembled())
        {
            started = true;
            screen->showStartPrompt(true);
        }
        else
            app.stepFrame();
        Global::incrementFrameCount();
    }

    app.stepFrame();
    Snd::playOnce("menu_gamestart", 15);
    Transition::fadeOut();
    while (!Transition::isFadedOut())
    {
        if (Transition::getLevel() < 0.8f)
            screen->showStartPrompt(false);
        if (Transition::isFadingOut())
            Snd::fadeOutMusic();
        app.stepFrame();
    }
    label.reset();
    screen.reset();
    tracker.clear();
}
