// A cloud of stink. Drawn in by the heroine's lamp (or absorbed where another object
// asks for it), it gives the ham smell the first time only, or, in its musk variant,
// the manly musk every time.
#pragma once

#include "game/effects/SparkCloud.h"

#include <cstdint>

class HamSmell : public SparkCloud
{
  public:
    static constexpr uint32_t kFirstSparks = 40;
    static constexpr int kStoryFlagHamSmell = 43;
    // Flag bit 0: the musk variant.
    static constexpr uint32_t kFlagMusk = 1;

    // ignored is a value the creators pass that the cloud does not use.
    HamSmell(Plane* plane, float x, float y, AutoStart* record, int32_t ignored, const char* texture,
             uint32_t flags);

    // Set by other objects to have the cloud absorbed where it is.
    bool absorbRequest = false;
    bool useMuskTreasure = false;

  private:
    void tickParticles() override;
    void collect() override;
    void initSpark(CloudSpark& spark, bool burst) override;
};
