// The ship-sailing ending: a ship sails away from a lighthouse coast, shrinking,
// rising and gently rocking while two scrolling layers drift right, with seagull
// calls and the surf. It cannot be skipped; it ends when the ship has shrunk to
// three quarters of its size, about five seconds in.
#pragma once

#include "engine/Core/Process.h"
#include "engine/Ui/Nodes.h"
#include "game/sound/Snd.h"
#include "game/widgets/Dialog.h"

#include <array>
#include <cstdint>
#include <memory>

class AppContext;

class ShipSailingDialog : public Dialog
{
public:
    enum Layer : int
    {
        Layer6,
        ScrollLayer5A,
        ScrollLayer5B,
        ScrollLayer4A,
        ScrollLayer4B,
        Layer3,
        Layer2,
        Layer1,
        Ship,
        kLayerCount,
    };
    static constexpr uint16_t kCountdown = 512;
    static constexpr float kScaleStep = 0.0025f;
    static constexpr float kEndScale = 0.75f;
    static constexpr float kRiseStep = 0.025f;
    static constexpr float kScrollStep = 0.5f;
    static constexpr const char* kGullCalls[3] = {"ambience_lighthouse_seagull1", "ambience_lighthouse_seagull2",
                                                  "ambience_lighthouse_seagull3"};
    static constexpr const char* kSurf = "ambience_lighthouse_surf";

    explicit ShipSailingDialog(AppContext& app);
    ~ShipSailingDialog() override;

    void update();
    // Keeps b beside a (on the side they move away from) and moves both by dx.
    static void scrollPair(Zentrel::Ui::VisibleImage& a, Zentrel::Ui::VisibleImage& b, float dx);

    Zentrel::Ui::VisibleImage& getLayer(int layer) const { return *m_layers[size_t(layer)]; }
    uint16_t getCountdown() const { return m_countdown; }
    float getShipScale() const { return m_shipScale; }
    float getRockAngle() const { return m_rockAngle; }
    uint8_t getGullDelay() const { return m_gullDelay; }
    uint8_t getGullIndex() const { return m_gullIndex; }

private:
    Zentrel::Process::Node m_node;
    std::array<std::unique_ptr<Zentrel::Ui::VisibleImage>, kLayerCount> m_layers;
    uint16_t m_countdown = kCountdown;
    uint16_t m_rockFrame = 0;
    float m_shipScale = 1.0f;
    float m_rockAngle = 0.0f;
    uint8_t m_gullDelay = 0;
    uint8_t m_gullIndex = 0;
    Snd::VoiceHandle m_gullVoice = 0;
    Snd::VoiceHandle m_surfVoice = 0;
};

// Plays the scene and its fade-out; returns 0.
int32_t RunShipSailingEnding(AppContext& app);
