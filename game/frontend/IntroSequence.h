// The story scene that starts a new file: two painted parallax scenes that drift and
// pan, a caption line at the bottom of the screen, lightning with thunder and
// "m_ominous". Scene 1 is a storm at sea that ends in a crossfade after three bolts;
// scene 2 shows six more captions, after the last of which the screen fades out.
// Cancel skips: the run fades out at once while the scene goes on underneath.
//
// One dialog without controls drives it all from its per-frame update; the art comes
// from "IntroSequence.vol" and the captions from "Conversations.text".
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/Process.h"
#include "engine/Ui/Nodes.h"
#include "game/frontend/BottomIntroText.h"
#include "game/widgets/Dialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class AppContext;

namespace Zentrel::Render
{
class Anim;
}
namespace Zentrel::Text
{
class TextSheet;
}

class IntroDialog : public Dialog
{
public:
    // The scene nodes, in drawing order: scene 2 under scene 1, the four bolts among
    // scene 1's layers.
    static constexpr int kNodeCount = 42;
    static constexpr int kScene2Flag = 10;
    static constexpr int kScene2PanTile = 17; // the first "INTRO2_LYR1" tile
    static constexpr int kFirstBolt = 26;
    static constexpr int kBoltCount = 4;
    static constexpr int kScene1Flag = 31;
    static constexpr int kScene1PanTile = 32; // the first "INTRO1_LYR5" tile
    static constexpr int kCaptionCount = 8;
    static constexpr int kNoBolt = 5;
    // The whole scene is drawn this much higher while the intro runs.
    static constexpr float kRootOffsetY = 60.0f;

    explicit IntroDialog(AppContext& app);
    ~IntroDialog() override;

    // The per-frame update, from the process list.
    void update();
    // Keeps the second tile beside the first as the pair drifts by `step` a frame.
    void scrollTilePair(int first, int second, float step);
    // The flag on show (scene 1's while it is visible, else scene 2's) waves a frame on.
    void advanceFlags();

    // The run has left its loop for a skip: fades are left to it from now on.
    void setSkipping() { m_skipping = 1; }
    bool isSkipping() const { return m_skipping != 0; }
    bool isSkipRequested() const { return m_skipRequested != 0; }

    Zentrel::Ui::Visible& getNode(int index) const { return *m_nodes[size_t(index)]; }
    Zentrel::Ui::VisibleAnim& getFlag(int index) const;
    static bool isScene1Node(int index);
    static bool isScene2Node(int index) { return index >= 0 && index < 19; }
    BottomIntroText& getCaption() const { return *m_caption; }
    // The caption's text as its buffer holds it: at most 63 bytes for captions 0 and
    // 7, 127 for the others, cut before a character that would not fit whole.
    static std::string captionText(const char* text, int index);

    float getScene1Alpha() const { return m_scene1Alpha; }
    float getScene2Alpha() const { return m_scene2Alpha; }
    uint16_t getSceneClock() const { return m_sceneClock; }
    uint16_t getTextDelay() const { return m_textDelay; }
    uint8_t getText1Delay() const { return m_text1Delay; }
    uint8_t getBoltCount() const { return m_boltCount; }
    uint8_t getLastBolt() const { return m_lastBolt; }
    uint16_t getMusicFadeCountdown() const { return m_musicFadeCountdown; }
    bool isScene1Running() const { return m_scene1Running != 0; }
    bool isCrossfading() const { return m_crossfading != 0; }
    bool isText1Shown() const { return m_text1Shown != 0; }
    bool isText1Revealed() const { return m_text1Revealed != 0; }
    bool isStormOver() const { return m_stormOver != 0; }
    bool isEnding() const { return m_ending != 0; }
    uint8_t getScene2Texts() const { return m_scene2Texts; }

private:
    void updateScene1();
    void crossfade();
    void updateScene2();
    // Fades are the run's alone once a skip was asked for.
    bool mayFade() const { return m_skipping == 0 && m_skipRequested == 0; }
    // The screen at once 90 % covered by the fade colour.
    void flash();
    void showCaption(int index);
    void moveScene(bool scene1, float dy);
    void releaseScene();

    uint8_t m_skipping = 0;
    uint8_t m_skipRequested = 0;
    Zentrel::Process::Node m_node;
    // Every node by its place in the table, owned below as what it is.
    std::array<Zentrel::Ui::Visible*, kNodeCount> m_nodes{};
    std::array<std::unique_ptr<Zentrel::Ui::VisibleImage>, kNodeCount - 2> m_images;
    std::array<std::unique_ptr<Zentrel::Ui::VisibleAnim>, 2> m_flags;                // scene 1's, scene 2's
    std::array<Zentrel::IntrusivePtr<Zentrel::Render::Anim>, 2> m_flagAnims;
    Zentrel::Text::TextSheet* m_sheet = nullptr;
    float m_scene1Alpha = 1.0f;
    float m_scene2Alpha = 0.0f;
    uint16_t m_sceneClock = 5000;
    uint16_t m_textDelay = 0;
    uint8_t m_text1Delay = 30;
    uint8_t m_boltCount = 0;
    uint8_t m_lastBolt = kNoBolt;
    uint16_t m_musicFadeCountdown = 0;
    uint8_t m_scene1Running = 1;
    uint8_t m_crossfading = 0;
    uint8_t m_text1Shown = 0;
    uint8_t m_text1Revealed = 0;
    uint8_t m_stormOver = 0;
    uint8_t m_ending = 0;
    // Bits 0-4 and 6: captions 2 to 7 set.
    uint8_t m_scene2Texts = 0;
    std::shared_ptr<BottomIntroText> m_caption;
};

struct FrontEndScreens;

// Runs the intro to its end (or its skip) and the fade-out after it; returns 0.
int32_t RunIntroSequence(AppContext& app);
// Makes the front end's intro state run this intro.
void registerIntroSequence(FrontEndScreens& screens);
