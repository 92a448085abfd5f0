#include "engine/Core/Exception.h"
#include "game/app/GameMain.h"
#include "tests/support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

TEST(GameMain, RunsGuardedAndInstallsTheThrowHook)
{
    zentrel_test::MessageBoxRecorder recorder;
    EXPECT_EQ(Zentrel::runGuarded(&gameMain), 0);
    EXPECT_TRUE(recorder.calls().empty());
    // The hook is in place and lets exceptions pass.
    EXPECT_THROW(Zentrel::throwException("after start-up"), Zentrel::Exception);
    Zentrel::setThrowHook(nullptr);
}
