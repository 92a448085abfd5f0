// The dialog operations that run application frames.
#include "game/app/AppContext.h"
#include "game/app/Global.h"
#include "game/widgets/Dialog.h"

// Steps one frame before the first check, so at least one frame runs even when the dialog already
// has a result; after that the loop goes on while the result is negative.
int32_t Dialog::runModal(AppContext& app, Zentrel::ExpiryTracker& tracker, Dialog& dialog)
{
    AppContext::PointerScope pointer(app, false);
    app.stepFrame();
    while (dialog.getResult() < 0)
    {
        // The pointer is held only on frames where the dialog is in pointer mode, and it is
        // released again before the result is returned.
        if (dialog.getPointerMode())
            pointer.hold();
        else
            pointer.release();
        app.update();
        dialog.updateInput(true);
        app.renderFrame();
        Global::incrementFrameCount();
        // Each pass updates the app, feeds the dialog its plain input, renders, advances the
        // global frame count and then drops expired objects.
        tracker.clearExpired();
    }
    pointer.release();
    return dialog.getResult();
}

void blinkControl(AppContext& app, Zentrel::Ui::Control& control)
{
    // Frames 0 to 2 are lit and 3 to 5 are dark, giving five blinks in 30 frames; frame 29 is
    // dark, so the control ends unhighlighted.
    for (int frame = 0; frame < 30; ++frame)
    {
        control.setHighlighted(frame % 6 < 3);
        app.stepFrame();
    }
}
