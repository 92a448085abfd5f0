// The title screen: the title picture with the logo whose two halves slide together,
// the version label and the start prompt. Start is taken once the logo has
// assembled; back asks whether to leave the game.
#pragma once

#include "engine/Core/Process.h"
#include "engine/Ui/Nodes.h"

class AppContext;

class TitleScreen
{
public:
    static constexpr float kSlideDistance = 1800.0f;
    static constexpr float kSlideSpeed = 60.0f;

    explicit TitleScreen(AppContext& app);
    ~TitleScreen();
    TitleScreen(const TitleScreen&) = delete;
    TitleScreen& operator=(const TitleScreen&) = delete;

    // One frame of the logo: the halves slide, then the logo assembles and flashes.
    void update();

    bool isAssembled() const { return m_slideDistance <= 0.0f; }
    float getSlideDistance() const { return m_slideDistance; }
    float getSlideSpeed() const { return m_slideSpeed; }
    // The start prompt's image: the highlighted one, or the normal one.
    void showStartPrompt(bool highlighted);

    Zentrel::Ui::VisibleImage& getLogoMid() { return m_logoMid; }
    Zentrel::Ui::VisibleImage& getLogoFront() { return m_logoFront; }
    Zentrel::Ui::VisibleImage& getLogo() { return m_logo; }
    Zentrel::Ui::VisibleImage& getLogoFlash() { return m_logoFlash; }
    Zentrel::Ui::VisibleImage& getStartPrompt() { return m_startPrompt; }

private:
    Zentrel::Ui::VisibleImage m_topBackground;
    Zentrel::Ui::VisibleImage m_bottomBackground;
    Zentrel::Process::Node m_node;
    Zentrel::Ui::VisibleImage m_logoBack;
    Zentrel::Ui::VisibleImage m_logoMid;
    Zentrel::Ui::VisibleImage m_logoFront;
    Zentrel::Ui::VisibleImage m_logo;
    Zentrel::Ui::VisibleImage m_logoFlash;
    Zentrel::Ui::VisibleImage m_subtitle;
    Zentrel::Ui::VisibleImage m_subtitleFlash;
    Zentrel::Ui::VisibleImage m_startPrompt;
    Zentrel::Ui::ImageRef m_promptNormal;
    Zentrel::Ui::ImageRef m_promptHighlight;
    float m_slideDistance = kSlideDistance;
    float m_slideSpeed = kSlideSpeed;
    bool m_assembled = false;
};

// Runs the title screen until the player has started and the screen has faded out.
void RunTitleScreen(AppContext& app);
