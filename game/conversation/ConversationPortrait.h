// The speaker of a conversation line: a stack of layered images that slides in from
// the left or the right screen edge and out again. A child control of the manager's
// bubble layer, held by a shared pointer; its tween steps 1/60 s per update.
#pragma once

#include "engine/Core/Process.h"
#include "engine/Ui/Control.h"
#include "engine/Ui/Nodes.h"
#include "game/app/Tween.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ConversationManager;

class ConversationPortrait : public Zentrel::Ui::Control
{
public:
    enum SlideState : int32_t
    {
        kSlidingIn = 0,
        kSlidingOut = 1,
        kPlaced = 2,
    };

    static constexpr const char* kSlideInSound = "menu_portrait_slides_in";
    static constexpr const char* kSlideOutSound = "menu_portrait_slides_out";

    // side 0 left, 1 right (mirrored).
    ConversationPortrait(ConversationManager* manager, Zentrel::Ui::Control* parent, const char* speaker,
                         int32_t side);
    ~ConversationPortrait() override;

    // Loads the speaker's layers and puts them off screen, standing still.
    void place(const char* speaker);
    void slideIn(uint32_t easing, float seconds) { startSlide(kSlidingIn, easing, seconds); }
    void slideOut(uint32_t easing, float seconds) { startSlide(kSlidingOut, easing, seconds); }
    bool isSlideDone() const { return m_slide.elapsed >= m_slide.duration; }

    // Whether the speaker has a portrait: "<speaker>.image" or "<speaker>_LYR1.image".
    static bool exists(const std::string& speaker);

    int32_t getSlideState() const { return m_slideState; }
    int32_t getSide() const { return m_side; }
    size_t getLayerCount() const { return m_layers.size(); }
    Zentrel::Ui::VisibleImage& getLayer(size_t i) const { return *m_layers[i]; }
    float getShownX() const { return m_shownX; }
    float getShownY() const { return m_shownY; }
    float getHiddenX() const { return m_hiddenX; }
    float getHiddenY() const { return m_hiddenY; }

private:
    void startSlide(int32_t state, uint32_t easing, float seconds);
    void loadLayers(const std::string& speaker);
    void update();
    void setLayerAlpha(float alpha);

    int32_t m_slideState = kPlaced;
    Tween m_slide;
    ConversationManager* m_manager;
    int32_t m_side;
    // Layer i hangs under layer i - 1, so every layer moves with layer 0.
    std::vector<std::unique_ptr<Zentrel::Ui::VisibleImage>> m_layers;
    float m_shownX = 0.0f;
    float m_shownY = 0.0f;
    float m_hiddenX = 0.0f;
    float m_hiddenY = 0.0f;
    Zentrel::Process::Node m_node;
};
