// Texture files load into the headless display's device.
#include "tests/engine/gfx/GfxFixture.h"

namespace
{
[[maybe_unused]] auto* const s_display = ::testing::AddGlobalTestEnvironment(new GfxTest::HeadlessDisplay);
}
