/*
 * Builds a speaker's portrait from image files and slides it between an off-screen and an
 * on-screen spot at one screen edge. place loads the layers, stacking each under the one before,
 * and works out both spots from the screen size and the base image. slideIn or slideOut restarts
 * the tween and plays a sound. update, run every frame by the process node, moves only layer 0
 * along the tween and fades every layer with it; while kPlaced it steps the tween but moves
 * nothing.
 */
#include "game/conversation/ConversationPortrait.h"

#include "engine/Core/File.h"
#include "game/app/AppContext.h"
#include "game/sound/Snd.h"
#include "game/widgets/UiResources.h"

namespace
{

constexpr float kTick = 1.0f / 60.0f;
// Each layer's draw parameter is this times its index, so the third layer gets -8.
constexpr float kLayerDepthStep = -4.0f;

std::string layerName(const std::string& speaker, int layer)
{
    // For example, speaker "hero" with layer 2 gives "hero_LYR2.image".
    return speaker + "_LYR" + std::to_string(layer) + ".image";
}

} // namespace

ConversationPortrait::ConversationPortrait(ConversationManager* manager, Zentrel::Ui::Control* parent,
                                           const char* speaker, int32_t side)
    : Control(parent), m_manager(manager), m_side(side),
      m_node(getProcess(), Zentrel::makeDelegate<&ConversationPortrait::update>(this))
{
    place(speaker);
}

ConversationPortrait::~ConversationPortrait()
{
    // Innermost first, so that no layer outlives the node it hangs under.
    while (!m_layers.empty())
        m_layers.pop_back();
}

// Not every speaker has a picture: one without talks without a portrait.
bool ConversationPortrait::exists(const std::string& speaker)
{
    return !speaker.empty() &&
           (Zentrel::File::exists((speaker + ".image").c_str()) || Zentrel::File::exists(layerName(speaker, 1).c_str()));
}

void ConversationPortrait::loadLayers(const std::string& speaker)
{
    m_layers.clear();
    std::vector<std::string> names;
    // A layered portrait's pictures are numbered from 1; the first number missing ends them.
    if (Zentrel::File::exists(layerName(speaker, 1).c_str()))
        for (int layer = 1; Zentrel::File::exists(layerName(speaker, layer).c_str()); ++layer)
            names.push_back(layerName(speaker, layer));
    else
        names.push_back(speaker + ".image");
    Zentrel::Ui::Visible* parent = getVisible();
    for (const std::string& name : names)
    {
        auto layer = std::make_unique<Zentrel::Ui::VisibleImage>(parent, loadUiImage(name.c_str()).get(),
                                                                 Zentrel::Ui::Transform());
        // The index is the size before the push, so layer 0 gets 0.
        layer->setDrawParamValue(kLayerDepthStep * float(m_layers.size()));
        // The next layer becomes a child of this one, so moving the base moves the whole stack.
        parent = layer.get();
        m_layers.push_back(std::move(layer));
    }
}

void ConversationPortrait::place(const char* speaker)
{
    loadLayers(speaker ? speaker : "");
    m_slideState = kPlaced;
    // Only side 0 counts as left; sides 1 and 2 both slide from the right.
    const float s = m_side == 0 ? -1.0f : 1.0f;
    const float screenWidth = AppContext::getVirtualWidth();
    const float screenHeight = AppContext::getVirtualHeight();
    // m_layers is never empty here, because loadLayers always adds at least one name; a missing
    // image gives width and height 0.
    Zentrel::Ui::VisibleImage& base = *m_layers.front();
    const Zentrel::Ui::ImageSource* image = base.getImage();
    const float width = image ? image->getFloatWidth() : 0.0f;
    const float height = image ? image->getFloatHeight() : 0.0f;
    base.setLinear(m_side == 0 ? 1.0f : -1.0f, 0.0f, 0.0f, 1.0f);
    // With screen width 1280 and image width 200 on the left: edge -640, shownX -540 (fully on
    // screen, touching the edge), hiddenX -740 (just outside it).
    const float edge = s * screenWidth / 2.0f;
    m_shownX = edge - s * width / 2.0f;
    m_hiddenX = edge + s * width / 2.0f;
    // Y is the same in both spots, so the slide is purely horizontal.
    m_shownY = m_hiddenY = height / 2.0f - screenHeight / 2.0f;
    // The portrait starts hidden; it only shows after slideIn.
    base.setPosition(m_hiddenX, m_hiddenY);
}

void ConversationPortrait::startSlide(int32_t state, uint32_t easing, float seconds)
{
    m_slide.setDuration(seconds, true);
    m_slide.setEasing(easing, true);
    m_slideState = state;
    Snd::playOnce(state == kSlidingIn ? kSlideInSound : kSlideOutSound, 15);
}

void ConversationPortrait::setLayerAlpha(float alpha)
{
    for (const auto& layer : m_layers)
        layer->setAlpha(alpha);
}

void ConversationPortrait::update()
{
    // The step is fixed, so 60 updates make one second whatever the real frame time.
    m_slide.update(kTick);
    const float v = m_slide.getValue();
    Zentrel::Ui::VisibleImage& base = *m_layers.front();
    if (m_slideState == kSlidingIn)
    {
        // At v 0.5 in the left example, x is halfway between -740 and -540, that is -640, with
        // alpha 0.5.
        base.setPosition(m_hiddenX + (m_shownX - m_hiddenX) * v, m_hiddenY + (m_shownY - m_hiddenY) * v);
        setLayerAlpha(v);
    }
    else if (m_slideState == kSlidingOut)
    {
        base.setPosition(m_shownX + (m_hiddenX - m_shownX) * v, m_shownY + (m_hiddenY - m_shownY) * v);
        setLayerAlpha(1.0f - v);
    }
}
