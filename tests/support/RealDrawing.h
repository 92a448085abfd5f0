// Under CTest most test binaries run with the software rasteriser's no-op driver
// (GALLIUM_NOOP=1): devices, resources and draws are made and bound as always, but
// nothing is rasterised, which is most of a drawing test's time. A fixture whose tests
// read back the pixels they drew lists this as its first base class, so that real
// drawing is asked for before any member makes the process's device: the driver reads
// the setting once, when the first display opens.
#pragma once

#include "platform/Env.h"

namespace zentrel_test
{
struct RealDrawing
{
    RealDrawing() { platform::setEnv("GALLIUM_NOOP", "0"); }
};
} // namespace zentrel_test
