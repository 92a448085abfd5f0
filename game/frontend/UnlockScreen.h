// The rewards of a finished game: the file select's four top-screen art variants
// (unlocks 1 to 4) and New Game Plus. Each reward not earned before is announced with
// its picture on the top screen and an unlock message box, recorded in the save data
// shared by the three files, and saved once at the end.
#pragma once

#include "engine/Core/Process.h"
#include "engine/Ui/Nodes.h"
#include "game/widgets/Dialog.h"

#include <array>
#include <cstdint>
#include <memory>

class AppContext;

namespace Unlocks
{
// The play-time limits, in seconds, of the speed run and of the fast full clear.
inline constexpr uint32_t kSpeedRunSeconds = 7200;
inline constexpr uint32_t kFastClearSeconds = 12600;

struct Announcement
{
    const char* analyticsName;
    const char* achievement; // or null
    int variant;
    const char* messageKey;
};
} // namespace Unlocks

class UnlockDialog : public Dialog
{
public:
    static constexpr int kSlotCount = 5;
    static constexpr float kSlotDrawParams[kSlotCount] = {23.0f, 18.0f, 12.0f, 8.0f, 2.0f};

    explicit UnlockDialog(AppContext& app);
    ~UnlockDialog() override;

    // Shows the pictures of the variant (1 to 4: a file select art, 6: New Game Plus;
    // others nothing) in place of those shown.
    void showLayers(AppContext& app, int variant);
    void clearLayers();
    void update();

    Zentrel::Ui::VisibleImage* getLayer(int slot) const { return m_layers[size_t(slot)].get(); }

private:
    Zentrel::Process::Node m_node;
    std::array<std::unique_ptr<Zentrel::Ui::VisibleImage>, kSlotCount> m_layers;
};

// Announces and saves the rewards the current file has earned; returns 0.
int32_t RunUnlockScreens(AppContext& app);
