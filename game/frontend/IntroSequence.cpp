/*
 * Plays the opening intro as a dialog whose update runs once a frame. Scene 1 pans and scrolls its
 * layers and shows captions 0 and 1 with bolts, thunder and white flashes, then runs a short storm
 * of random bolts and crossfades into scene 2. Scene 2 pans, scrolls and shows captions 2 to 7,
 * then fades to black with the music. The constructor builds one node per kLayers entry in table
 * order, so a node's index is its row in that table. RunIntroSequence steps frames until the
 * dialog has a result or a skip request, then fades out.
 */
#include "game/frontend/IntroSequence.h"

#include "engine/Audio/Audio.h"
#include "engine/Core/Language.h"
#include "engine/Core/Random.h"
#include "engine/Ui/PictureSources.h"
#include "engine/render/Anim.h"
#include "engine/text/TextSheet.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/GameControls.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/sound/Snd.h"
#include "game/widgets/FrontEndScreens.h"
#include "game/widgets/UiResources.h"

#include <algorithm>
#include <cmath>
#include <string>

using Zentrel::Ui::Transform;

namespace
{

constexpr int32_t kOminousMusic = 24; // "m_ominous"
constexpr float kPi = 3.14159265f;

// Scene 1's clock starts here; the first caption comes 500 frames in.
constexpr uint16_t kFirstCaptionClock = 4500;
// Storm bolts can only fire on clock values divisible by 25; once the clock has stopped at 0, that
// test holds on every frame.
constexpr uint16_t kStormTickFrames = 25;
// Bolt ticks 0, 1 and 2 each fire a bolt, and tick 3 ends the storm.
constexpr uint8_t kStormBolts = 3;
// The number of frames after a scene-2 caption is fully revealed before the next one is shown.
constexpr uint16_t kCaptionDelay = 20;
// Each pan moves its scene 3 down per frame while its reference tile's y is above that scene's end
// value.
constexpr float kPanStep = -3.0f;
constexpr float kScene1PanEnd = -1732.0f;
constexpr float kScene2PanEnd = -832.0f;
// A bolt shown at alpha 1 fades out in 50 frames.
constexpr float kBoltFade = 0.02f;
// Scene 1 falls from 1 to 0 in 13 frames (1 - 12 × 0.08 = 0.04, then clamped to 0). Scene 2 would
// need 100 frames at its rise rate, so the crossfade sets it straight to 1 when scene 1 reaches 0.
constexpr float kScene1Fade = 0.08f;
constexpr float kScene2Rise = 0.01f;
// The countdown starts at 500, so the music is first faded at 495 and then every 15 frames; once
// the countdown rests at 0, it is faded on every frame.
constexpr uint16_t kMusicFadeFrames = 500;
constexpr uint16_t kMusicFadeInterval = 15;
// Frames of the running sequence and of the fades, in seconds.
constexpr float kOpeningFade = 2.0f;
constexpr float kSceneFade = 3.0f;
constexpr float kFlashFade = 0.5f;
// A flash resets the transition to this level, and updateScene1 fades it back in once the level is
// at or below it.
constexpr float kFlashLevel = 0.1f;

enum class Art : uint8_t
{
    Image,
    Flag,
};

// x and y place the node, and drawParam orders it. alpha is the starting alpha, which starts scene
// 2 hidden and scene 1 shown.
struct Layer
{
    const char* art;
    float x;
    float y;
    float drawParam;
    float alpha;
    Art kind = Art::Image;
    float scale = 1.0f; // flags only
};

// The scene, bottom to top. Pairs are two tiles of the same image.
constexpr Layer kLayers[IntroDialog::kNodeCount] = {
    // Scene 2.
    {"INTRO2_LYR10.image", 0, 80, 15, 0},
    {"INTRO2_LYR7.image", 0, 80, 13, 0},
    {"INTRO2_LYR7.image", 0, 80, 13, 0},
    {"INTRO2_LYR8.image", 0, 80, 11, 0},
    {"INTRO2_LYR8.image", 0, 80, 11, 0},
    {"INTRO2_LYR9.image", 0, 80, 10, 0},
    {"INTRO2_LYR9.image", 0, 80, 10, 0},
    {"INTRO2_LYR6.image", 0, 80, 7, 0},
    {"INTRO2_LYR6.image", -3032, 80, 7, 0},
    {"INTRO2_LYR5.image", 0, 80, 5, 0},
    {"tavessaFlag_Intro2.anim", 572, 1080, 5, 0, Art::Flag, 1.0f},
    {"INTRO2_LYR4.image", 0, 80, 4.5f, 0},
    {"INTRO2_LYR4.image", -3032, 80, 4.5f, 0},
    {"INTRO2_LYR3.image", 0, 80, 3, 0},
    {"INTRO2_LYR3.image", -3032, 80, 3, 0},
    {"INTRO2_LYR2.image", 0, 80, 1.5f, 0},
    {"INTRO2_LYR2.image", -3032, 80, 1.5f, 0},
    {"INTRO2_LYR1.image", 0, 80, 0, 0},
    {"INTRO2_LYR1.image", -3032, 80, 0, 0},
    // Scene 1, with the bolts among its layers.
    {"INTRO1_LYR10.image", 0, 24, 30, 1},
    {"INTRO1_LYR7.image", 0, 28, 27, 1},
    {"INTRO1_LYR7.image", 0, 28, 27, 1},
    {"INTRO1_LYR8.image", 0, 24, 25, 1},
    {"INTRO1_LYR8.image", 0, 24, 25, 1},
    {"INTRO1_LYR9.image", 0, 28, 21, 1},
    {"INTRO1_LYR9.image", 0, 28, 21, 1},
    {"intro_bolt001.image", 220, 0, 5, 0},
    {"intro_bolt002.image", 320, 0, 5, 0},
    {"intro_bolt003.image", -220, 0, 5, 0},
    {"intro_bolt004.image", -320, 0, 5, 0},
    {"INTRO1_LYR6.image", 0, 0, 21, 1},
    {"tavessaFlag_Intro1.anim", 192, 1892, 21, 1, Art::Flag, 0.75f},
    {"INTRO1_LYR5.image", 0, 0, 20, 1},
    {"INTRO1_LYR5.image", -6912, 0, 20, 1},
    {"INTRO1_LYR4.image", 0, 32, 15, 1},
    {"INTRO1_LYR4.image", -6912, 32, 15, 1},
    {"INTRO1_LYR3.image", 0, 0, 10, 1},
    {"INTRO1_LYR3.image", -6912, 0, 10, 1},
    {"INTRO1_LYR2.image", 0, -32, 5, 1},
    {"INTRO1_LYR2.image", -6912, -32, 5, 1},
    {"INTRO1_LYR1.image", 0, 0, 0, 1},
    {"INTRO1_LYR1.image", -6912, 0, 0, 1},
};

// The index of a pair's first tile, and how far both tiles move horizontally each frame; a step of
// 0 leaves the pair still.
struct TilePair
{
    int first;
    float step;
};

// Scrolled in this order, the second tile of each pair at first + 1.
constexpr TilePair kScene1Pairs[] = {{32, 2.0f},  {34, 4.0f},   {36, 8.0f},   {38, 20.0f},
                                     {40, 0.0f},  {20, -12.8f}, {22, -10.0f}, {24, -11.2f}};
constexpr TilePair kScene2Pairs[] = {{7, 4.0f},   {11, 8.0f},  {13, 4.0f},   {15, 2.0f},
                                     {17, 4.0f},  {1, -12.8f}, {3, -10.0f},  {5, -11.2f}};

// Captions 3 to 7 of scene 2, in order, and the bit each sets.
constexpr struct
{
    // Bit 0 is set by the crossfade for caption 2, and these bits are taken in table order.
    int caption;
    uint8_t bit;
} kScene2Captions[] = {{3, 1u << 1}, {4, 1u << 2}, {5, 1u << 3}, {6, 1u << 4}, {7, 1u << 6}};
// The bit of caption 7; once it is set and the caption is revealed, the ending starts.
constexpr uint8_t kLastCaptionBit = 1u << 6;

void thunder()
{
    Snd::VoiceHandle voice = 0;
    // The voice handle is local and is dropped after the call.
    Snd::playRandomSound(&voice, "rainstorm_thunder", 2, 15, 1, 1.0f, 0.0f, -1.0f);
}

void moveBy(Zentrel::Ui::Visible& node, float dx, float dy)
{
    node.setPosition(node.getPositionPtr()[0] + dx, node.getPositionPtr()[1] + dy);
}

// The node is cast to an image node. Every index in the pair tables is an image row of kLayers,
// never a flag. A node without an image counts as width 0.
float imageWidth(const Zentrel::Ui::Visible& node)
{
    const Zentrel::Ui::ImageSource* image = static_cast<const Zentrel::Ui::VisibleImage&>(node).getImage();
    return image ? image->getFloatWidth() : 0.0f;
}

} // namespace

// Image layers fill m_images in turn, and flag layers load their anim. Each flag gets a rotation
// by -π/20 scaled by its layer's scale; for example, at 0.75 the diagonal terms are 0.75 ×
// cos(-π/20) ≈ 0.741.
IntroDialog::IntroDialog(AppContext& app)
    : Dialog(app.getProcesses(), app.getVisibleObjects()->getRoot()),
      m_node(app.getProcesses(), Zentrel::makeDelegate<&IntroDialog::update>(this))
{
    Zentrel::Ui::Visible* root = app.getVisibleObjects()->getRoot();
    size_t images = 0;
    for (int i = 0; i < kNodeCount; ++i)
    {
        const Layer& layer = kLayers[i];
        const Transform place = Transform::translation(layer.x, layer.y);
        if (layer.kind == Art::Flag)
        {
            // The flag slot is 0 for the scene-1 flag and 1 for the other.
            const size_t f = i == kScene1Flag ? 0 : 1;
            m_flagAnims[f] = Zentrel::Render::Anim::load(layer.art);
            m_flags[f] = std::make_unique<Zentrel::Ui::VisibleAnim>(
                root, Zentrel::Ui::AnimPicture::create(m_flagAnims[f]).get(), 0, place);
            const float t = -kPi / 20.0f;
            const float k = layer.scale;
            m_flags[f]->setLinear(k * std::cos(t), -k * std::sin(t), k * std::sin(t), k * std::cos(t));
            m_nodes[size_t(i)] = m_flags[f].get();
        }
        else
        {
            m_images[images] = std::make_unique<Zentrel::Ui::VisibleImage>(root, loadUiImage(layer.art).get(), place);
            m_nodes[size_t(i)] = m_images[images++].get();
        }
        m_nodes[size_t(i)]->setDrawParamValue(layer.drawParam);
        m_nodes[size_t(i)]->setAlpha(layer.alpha);
    }

    // The transition starts at the flash level and fades in over the scene fade time.
    Transition::set(kFlashLevel, kFlashLevel);
    Transition::setDuration(kSceneFade);
    Transition::fadeIn();

    m_sheet = Zentrel::Text::TextSheet::load("Conversations.text");
    m_caption = std::make_shared<BottomIntroText>(app.getProcesses(), root, 0.0f, 0.0f);
}

IntroDialog::~IntroDialog()
{
    // The scene goes first, then the volumes. The sheet was taken by load and is released here by
    // hand.
    releaseScene();
    UnloadGameVolumes(true);
    Snd::unloadSpecialMusicVolumes(true);
    if (m_sheet)
        m_sheet->release();
}

Zentrel::Ui::VisibleAnim& IntroDialog::getFlag(int index) const
{
    return static_cast<Zentrel::Ui::VisibleAnim&>(getNode(index));
}

bool IntroDialog::isScene1Node(int index)
{
    // Bolts are excluded, so the crossfade's scene-1 alpha never touches them.
    return (index >= 19 && index < kFirstBolt) || (index >= kFirstBolt + kBoltCount && index < kNodeCount);
}

void IntroDialog::releaseScene()
{
    Transition::setColour(0x000000);
    // The node pointers are cleared before their owners are destroyed, so m_nodes never points at
    // freed nodes.
    m_nodes.fill(nullptr);
    for (std::unique_ptr<Zentrel::Ui::VisibleImage>& image : m_images)
        image.reset();
    for (std::unique_ptr<Zentrel::Ui::VisibleAnim>& flag : m_flags)
        flag.reset();
    for (Zentrel::IntrusivePtr<Zentrel::Render::Anim>& anim : m_flagAnims)
        anim.reset();
    m_caption.reset();
}

void IntroDialog::flash()
{
    // Only resets the level; the fade back in happens in updateScene1.
    if (mayFade())
        Transition::set(kFlashLevel, kFlashLevel);
}

std::string IntroDialog::captionText(const char* text, int index)
{
    // Captions 0 and the last one keep fewer than 64 bytes, and the others fewer than 128. A
    // longer caption is cut at buffer - 1, then moved back past UTF-8 continuation bytes (top bits
    // 10) so that no character is split. For example, with a 130-byte caption at index 3, end
    // starts at 127; if byte 127 continues a character, end steps back to that character's lead
    // byte, and the whole character is dropped.
    const size_t buffer = index == 0 || index == kCaptionCount - 1 ? 64 : 128;
    std::string caption(text);
    if (caption.size() < buffer)
        return caption;
    size_t end = buffer - 1;
    while (end > 0 && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80)
        --end;
    caption.resize(end);
    return caption;
}

void IntroDialog::showCaption(int index)
{
    // For example, index 3 looks up "IntroSequence3" in the current language.
    const std::string key = "IntroSequence" + std::to_string(index);
    m_caption->setText(captionText(m_sheet->getString(key.c_str(), Zentrel::Language::getName()), index).c_str());
}

void IntroDialog::moveScene(bool scene1, float dy)
{
    for (int i = 0; i < kNodeCount; ++i)
        if (scene1 ? isScene1Node(i) : isScene2Node(i))
            moveBy(getNode(i), 0.0f, dy);
}

// Cancel only records a request; the runner then calls setSkipping. After that, every update sets
// result 1 and a black colour.
void IntroDialog::update()
{
    if (!m_skipping)
    {
        if (GameControls::isCancelPressed())
            m_skipRequested = 1;
    }
    else
    {
        setResult(1);
        Transition::setColour(0x000000);
    }

    for (int b = 0; b < kBoltCount; ++b)
    {
        Zentrel::Ui::Visible& bolt = getNode(kFirstBolt + b);
        if (bolt.getAlpha() > 0.0f)
            bolt.setAlpha(std::max(0.0f, bolt.getAlpha() - kBoltFade));
    }

    // updateScene1 sets the crossfade flag while scene 1 stays running, so both can run in one
    // frame. Scene 2 updates only after both have ended.
    if (m_scene1Running)
        updateScene1();
    if (m_crossfading)
        crossfade();
    if (!m_crossfading && !m_scene1Running)
        updateScene2();
    advanceFlags();
}

void IntroDialog::updateScene1()
{
    // The clock counts down and stops at 0. Caption 0 fires once, on the frame the clock equals
    // kFirstCaptionClock.
    if (m_sceneClock > 0)
        --m_sceneClock;
    if (getNode(kScene1PanTile).getPositionPtr()[1] > kScene1PanEnd)
        moveScene(true, kPanStep);

    if (m_sceneClock == kFirstCaptionClock)
    {
        showCaption(0);
        if (mayFade())
        {
            Transition::setDuration(kFlashFade);
            Transition::setColour(0xFFFFFF);
        }
        flash();
        getNode(kFirstBolt).setAlpha(1.0f);
        thunder();
    }
    if (mayFade() && Transition::getLevel() <= kFlashLevel)
        Transition::fadeIn();

    const bool revealed = m_caption->isRevealed();
    // Caption 1 waits until caption 0 is fully revealed and m_text1Delay has run down.
    if (!m_text1Shown && revealed)
    {
        if (m_text1Delay > 0)
            --m_text1Delay;
        else
        {
            m_text1Shown = 1;
            showCaption(1);
            flash();
            getNode(kFirstBolt + 2).setAlpha(1.0f);
            thunder();
        }
    }
    if (m_text1Shown && m_caption->isRevealed())
        m_text1Revealed = 1;

    // The storm starts only after caption 1 has been shown and fully revealed.
    if (m_sceneClock % kStormTickFrames == 0 && m_text1Revealed && m_text1Shown && m_caption->isRevealed() &&
        !m_stormOver)
    {
        if (m_boltCount < kStormBolts)
        {
            const int32_t drawn = Zentrel::randomIntRange(0, kStormBolts);
            // A draw equal to the last bolt is moved to the next index, so the same bolt never
            // fires twice in a row.
            const int32_t bolt = drawn == m_lastBolt ? drawn + 1 : drawn;
            m_lastBolt = uint8_t(bolt);
            getNode(kFirstBolt + bolt).setAlpha(1.0f);
            thunder();
            flash();
        }
        else
        {
            // On the tick after the third bolt, the caption is blanked and the crossfade begins.
            m_caption->setText(" ");
            thunder();
            flash();
            m_stormOver = 1;
            m_crossfading = 1;
        }
        ++m_boltCount;
    }

    for (const TilePair& pair : kScene1Pairs)
        scrollTilePair(pair.first, pair.first + 1, pair.step);
}

void IntroDialog::crossfade()
{
    if (m_scene2Alpha < 1.0f)
        m_scene2Alpha += kScene2Rise;
    m_scene1Alpha = std::max(0.0f, m_scene1Alpha - kScene1Fade);
    for (int i = 0; i < kNodeCount; ++i)
    {
        if (isScene1Node(i))
            getNode(i).setAlpha(m_scene1Alpha);
        else if (isScene2Node(i))
            getNode(i).setAlpha(m_scene2Alpha);
    }
    if (m_scene1Alpha == 0.0f)
    {
        m_scene1Running = 0;
        m_crossfading = 0;
        for (int i = 0; i < kNodeCount; ++i)
            if (isScene2Node(i))
                getNode(i).setAlpha(1.0f);
        for (int b = 0; b < kBoltCount; ++b)
            getNode(kFirstBolt + b).setAlpha(0.0f);
        showCaption(2);
        // Bit 0 marks caption 2 as shown, and the 20-frame wait before caption 3 starts.
        m_scene2Texts |= 1u << 0;
        m_textDelay = kCaptionDelay;
    }
}

void IntroDialog::updateScene2()
{
    if (getNode(kScene2PanTile).getPositionPtr()[1] > kScene2PanEnd)
        moveScene(false, kPanStep);

    // Each revealed caption waits m_textDelay frames, then the first kScene2Captions entry whose
    // bit is still clear is shown.
    if (m_caption->isRevealed())
    {
        if (m_textDelay > 0)
            --m_textDelay;
        else
        {
            for (const auto& next : kScene2Captions)
            {
                if (m_scene2Texts & next.bit)
                    continue;
                m_scene2Texts |= next.bit;
                showCaption(next.caption);
                m_textDelay = kCaptionDelay;
                break;
            }
        }
    }

    for (const TilePair& pair : kScene2Pairs)
        scrollTilePair(pair.first, pair.first + 1, pair.step);

    if (m_caption->isRevealed() && (m_scene2Texts & kLastCaptionBit))
    {
        // The fade to black and the music countdown are armed only once.
        if (!m_ending)
        {
            if (mayFade())
            {
                Transition::setDuration(kSceneFade);
                Transition::setColour(0x000000);
                Transition::fadeOut();
            }
            m_ending = 1;
            m_musicFadeCountdown = kMusicFadeFrames;
        }
        if (m_musicFadeCountdown % kMusicFadeInterval == 0)
            Snd::fadeOutMusic();
        // Result 1 ends the runner's loop once the cover is complete.
        if (mayFade() && Transition::isFadedOut())
            setResult(1);
        if (m_musicFadeCountdown > 0)
            --m_musicFadeCountdown;
    }
}

void IntroDialog::scrollTilePair(int first, int second, float step)
{
    Zentrel::Ui::Visible& a = getNode(first);
    Zentrel::Ui::Visible& b = getNode(second);
    // w is the distance between the two tiles' centres. For a rightward step, whichever tile has x
    // in (0, 1000) gets the other placed w to its left; leftward steps mirror this, so the band
    // has no gap. For example, with two 2000-wide tiles, a step of 4 and a at 100, b goes to
    // -1900, and the moves then bring them to 104 and -1896.
    const float w = imageWidth(a) / 2.0f + imageWidth(b) / 2.0f;
    const float ax = a.getPositionPtr()[0];
    const float ay = a.getPositionPtr()[1];
    const float bx = b.getPositionPtr()[0];
    const float by = b.getPositionPtr()[1];
    if (step > 0.0f)
    {
        if (ax > 0.0f && ax < 1000.0f)
            b.setPosition(ax - w, ay);
        else if (bx > 0.0f && bx < 1000.0f)
            a.setPosition(bx - w, by);
    }
    else if (step < 0.0f)
    {
        if (ax > -1000.0f && ax < 0.0f)
            b.setPosition(ax + w, ay);
        else if (bx > -1000.0f && bx < 0.0f)
            a.setPosition(bx + w, by);
    }
    moveBy(a, step, 0.0f);
    moveBy(b, step, 0.0f);
}

void IntroDialog::advanceFlags()
{
    // The return advances only the first flag in this order that has alpha above 0, wrapping at
    // its frame count. During the crossfade, that is the scene-1 flag alone.
    for (int index : {kScene1Flag, kScene2Flag})
    {
        Zentrel::Ui::VisibleAnim& flag = getFlag(index);
        if (flag.getAlpha() <= 0.0f)
            continue;
        const uint32_t count = m_flagAnims[index == kScene1Flag ? 0 : 1]->getFrameCount();
        const uint32_t next = flag.getFrame() + 1;
        flag.setFrame(next >= count ? 0 : next);
        return;
    }
}

int32_t RunIntroSequence(AppContext& app)
{
    LoadGameVolume("IntroSequence.vol", false);
    AnalyticsScreen analytics("IntroSequence");
    Transition::setDuration(kOpeningFade);
    // The bars stay while the intro runs: the dialog goes first, then the bars, then the
    // analytics screen.
    LetterboxScope letterbox(app);
    Transition::fadeIn();

    IntroDialog dialog(app);
    // The loop ends on any non-negative result, so the result is cleared before it starts.
    dialog.clearResult();
    Snd::PlayMusic(kOminousMusic, 1.0f / 30.0f);
    Zentrel::Ui::Visible* root = app.getVisibleObjects()->getRoot();
    for (;;)
    {
        dialog.updateInput(true);
        // The root is put back at kRootOffsetY before each frame step, both here and in the
        // fade-out loop.
        root->setPosition(0.0f, IntroDialog::kRootOffsetY);
        app.stepFrame();
        // A skip ends the loop at once, even while a scene is mid-way.
        if (dialog.isSkipRequested())
        {
            dialog.setSkipping();
            break;
        }
        if (dialog.getResult() >= 0)
            break;
    }

    Transition::setDuration(kSceneFade);
    Transition::fadeOut();
    while (!Transition::isFadedOut())
    {
        // While the fade-out runs, the music drops by 1/180 each frame.
        if (Transition::isFadingOut())
            Snd::fadeOutMusicBy(1.0f / 180.0f);
        root->setPosition(0.0f, IntroDialog::kRootOffsetY);
        app.stepFrame();
    }
    Snd::stopMusic();
    app.stepFrame();
    Zentrel::Audio::stopAllVoices();
    app.stepFrame();
    return 0;
}

void registerIntroSequence(FrontEndScreens& screens)
{
    // The result of RunIntroSequence, always 0, is discarded.
    screens.intro = [](AppContext& app) { RunIntroSequence(app); };
}
