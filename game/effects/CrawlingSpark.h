// What BotSpark and OctoBomb share: a small harmful object that falls, splits in two
// when it lands, and whose halves crawl in opposite directions along floors, walls
// and ceilings, turning round corners, until their lifetime runs out. Each leaves a
// trail of sparks and tells its owner (if any) when it goes.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class CrawlingSpark : public DungeonCollidable
{
public:
    enum CrawlMode : int32_t
    {
        kModeFalling = 0,
        kModeLanding = 1,
        kModeLeft = 2,
        kModeRight = 3,
        kModeUp = 4,
        kModeDown = 5,
    };
    // Corner bits of the probes around the position.
    static constexpr uint32_t kTopLeft = 1;
    static constexpr uint32_t kTopRight = 2;
    static constexpr uint32_t kBottomLeft = 4;
    static constexpr uint32_t kBottomRight = 8;
    static constexpr float kProbe = 0.3125f;
    static constexpr float kCrawlSpeed = 0.1875f;
    static constexpr float kSlowSpeed = 0.0625f;
    static constexpr float kGrid = 0.0625f;
    // The slide after a turn gives up after this many 1/16-tile steps.
    static constexpr int32_t kMaxSlideSteps = 16;
    static constexpr uint16_t kFadeTicks = 15;

    // How the two classes differ.
    struct Style
    {
        const char* animFile;
        const char* className;
        const char* clips[3]; // anim states 0 (fall), 1 (land) and 2 (crawl)
        uint32_t emitterColour;
        const char* landSound; // null: silent
        // BotSpark: the sprite turns to its surface, it goes when nothing solid is
        // near, and its split copy and new trail ignore the room's tint.
        bool clings;
    };

    // Tells the owner, when it still has one.
    ~CrawlingSpark() override;

    bool moveAndCollide() override;
    void detachOwner() override { owner = nullptr; }

    void stateFactory(AnimSequencer* sequencer, int32_t state);

    // The probes of the tick.
    uint32_t cornerBits() const;
    bool isSolid(float x, float y) const;
    bool touchesSideways();
    bool touchesVertically();

    int32_t getCrawlMode() const { return crawlMode; }
    int32_t getForbiddenMode() const { return forbiddenMode; }
    DungeonCollidable* getOwner() const { return owner; }

    // Ticks left to live (180 to 299 at construction).
    uint16_t lifetime;
    int32_t crawlMode;
    int32_t forbiddenMode;
    Position pinnedPosition;

protected:
    CrawlingSpark(Plane* plane, float x, float y, int32_t mode, DungeonCollidable* owner, const Style& style);
    // A copy of the same class crawling towards +x, with no owner.
    virtual CrawlingSpark* makeCopy(float x, float y) = 0;

private:
    void sparkTick();
    void startTrail();
    void splitOnLanding();
    // The turn table of the crawl modes.
    void crawl(uint32_t corners);
    void turnTo(int32_t mode, int32_t forbidden, Position slide, bool vertical);
    void turnToSurface();
    bool touches(float growX, float growY);

    const Style& m_style;
    DungeonCollidable* owner;
    Zentrel::Process::Node m_tick;
};
