// Under CTest most test binaries run with the software rasteriser's no-op driver
// (GALLIUM_NOOP=1): devices, resources and draws are made and bound as always, but
// nothing is rasterised, which is most of a drawing test's time. A test that reads back
// the pixels it drew calls this first, before anything in its process makes a device:
// the driver reads the setting once, when the first display opens.
#pragma once

#include "platform/Env.h"

namespace zentrel_test
{
inline void useRealDrawing()
{
    platform::setEnv("GALLIUM_NOOP", "0");
}
} // namespace zentrel_test
