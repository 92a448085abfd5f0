// The magic a defeated cursed bat leaves behind: a cloud of sparks that the heroine
// draws in with her lamp. Collected, it marks its bat's magic in the save slot (its
// cloud id is that bit; 0: a plain cloud that only vanishes) and gives the magic
// counter. A dissolving cloud lets its sparks die out and goes without being
// collected. Good-magic clouds hover in a row above their home point and are never
// collected by the end of a tick alone.
#pragma once

#include "game/effects/SparkCloud.h"
#include "game/sound/Snd.h"

#include <cstdint>

class MagicCloud : public SparkCloud
{
  public:
    static constexpr uint32_t kFirstSparks = 40;
    static constexpr uint32_t kFirstGoodSparks = 10;
    static constexpr int32_t kFlatDepth = 4000;
    static constexpr float kFlatSortKey = 4001.0f;
    // Good magic steers at most this far per axis per tick.
    static constexpr float kHoverStep = 0.03125f;
    // The cloud whose bit is this one follows level marker 2 during a cutscene and
    // resets the frame countdown when collected.
    static constexpr uint16_t kMarkerCloudId = 2;
    static constexpr int32_t kFollowedMarker = 2;

    // ignored is a value the creators pass that the cloud does not use.
    MagicCloud(Plane* plane, float x, float y, AutoStart* record, uint16_t cloudId, int32_t ignored,
               bool goodMagic);
    // Stops the idle sound.
    ~MagicCloud() override;

    // The particle visible moves with the cloud too.
    void setPosition(const Position& position) override;

    uint16_t getCloudId() const { return cloudId; }
    bool isGoodMagic() const { return goodMagic; }
    bool isTight() const { return tightCloud; }
    bool isFlat() const { return flatCloud; }
    const Position& getHome() const { return home; }
    Snd::VoiceHandle getIdleVoice() const { return idleVoice; }

    // Set by other objects: the sparks die out and the cloud goes, uncollected.
    bool dissolveRequest = false;
    // The place of a good-magic cloud in its row; -1 none.
    int32_t formationIndex = -1;

  private:
    void tickParticles() override;
    void collect() override;
    void initSpark(CloudSpark& spark, bool burst) override;
    void hover();
    void followMarker();

    uint16_t cloudId;
    bool tightCloud;
    bool flatCloud;
    bool idleInRoom;
    Snd::VoiceHandle idleVoice = 0;
    Position home;
    bool goodMagic;
};
