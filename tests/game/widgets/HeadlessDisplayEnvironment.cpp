// The graphics device of the widgets' and the front end's tests draws into a headless display.
#include "tests/engine/gfx/GfxFixture.h"

namespace
{
[[maybe_unused]] auto* const s_display = ::testing::AddGlobalTestEnvironment(new GfxTest::HeadlessDisplay);
}
