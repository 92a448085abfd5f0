// The modal questions built on the message box, and the exit confirmation.
#include "engine/Ui/Visible.h"
#include "game/app/AppContext.h"
#include "game/app/Text.h"
#include "game/app/Transition.h"
#include "game/sound/Snd.h"
#include "game/widgets/MessageBox.h"

namespace
{

struct ButtonTexts
{
    const char* button0;
    const char* button1;
    bool keysActive;
};

ButtonTexts buttonSet(int set)
{
    switch (set)
    {
    case MessageBoxDialog::kOk: return {Text::getString("ok"), nullptr, true};
    case MessageBoxDialog::kOkCancel: return {Text::getString("ok"), Text::getString("cancel"), true};
    case MessageBoxDialog::kYesNo: return {Text::getString("yes"), Text::getString("no"), true};
    case MessageBoxDialog::kOkCancelKeysInactive: return {Text::getString("ok"), Text::getString("cancel"), false};
    default: return {nullptr, nullptr, true};
    }
}

} // namespace

int32_t MessageBoxDialog::runModal(AppContext& app, Zentrel::ExpiryTracker& tracker, Zentrel::Ui::Visible* parent,
                                   const char* message, const char* button0, const char* button1, bool keysActive,
                                   bool slideSound, bool unlockStyle, bool bareLayout)
{
    auto box = std::make_shared<MessageBoxDialog>(app.getProcesses(), parent, message, button0, button1,
                                                  unlockStyle, bareLayout);
    tracker.watch(box);
    if (slideSound)
        Snd::playOnce("menu_text_box_slides_up_01", 4);
    box->slideIn(-kSlideDistance, 0.0f, 0);
    if (!keysActive)
    {
        box->setPlayTapOnChoose(false);
        box->setAcceptKeyActivates(false);
    }
    const int32_t index = Dialog::runModal(app, tracker, *box);
    if (slideSound)
        Snd::playOnce("menu_text_box_slides_up_01", 4);
    box->slideOut(kSlideDistance, 0.0f, 5);
    return index;
}

int32_t MessageBoxDialog::askUnder(AppContext& app, Zentrel::ExpiryTracker& tracker, Zentrel::Ui::Visible* parent,
                                   const char* message, int set, bool slideSound, bool unlockStyle, bool bareLayout)
{
    const ButtonTexts texts = buttonSet(set);
    const int32_t index = runModal(app, tracker, parent, message, texts.button0, texts.button1, texts.keysActive,
                                   slideSound, unlockStyle, bareLayout);
    return index == 0 ? 1 : 0;
}

int32_t MessageBoxDialog::ask(AppContext& app, Zentrel::ExpiryTracker& tracker, const char* message, int set,
                              bool slideSound, bool unlockStyle, bool bareLayout)
{
    return askUnder(app, tracker, app.getUiVisibleObjects()->getRoot(), message, set, slideSound, unlockStyle,
                    bareLayout);
}

int32_t MessageBoxDialog::runCustom(AppContext& app, Zentrel::ExpiryTracker& tracker, const char* message,
                                    const char* button0, const char* button1, bool keysActive, int, bool slideSound,
                                    bool unlockStyle, bool bareLayout)
{
    return runModal(app, tracker, app.getUiVisibleObjects()->getRoot(), message, button0, button1, keysActive,
                    slideSound, unlockStyle, bareLayout);
}

int32_t Dialog::confirmExitGame(AppContext& app, Zentrel::ExpiryTracker& tracker, bool loseProgress)
{
    const char* text = Text::getDesktopString(loseProgress ? "exit_game_confirm_lose_progress" : "exit_game_confirm");
    if (!MessageBoxDialog::ask(app, tracker, text, MessageBoxDialog::kOkCancel))
        return 0;
    Transition::fadeOut();
    while (!Transition::isFadedOut())
    {
        Snd::fadeOutMusic();
        app.stepFrame();
    }
    throwThreadCancellation(0);
}
