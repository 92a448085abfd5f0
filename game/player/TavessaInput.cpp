// Her input history, the transitions every state shares and the stick helpers.
#include "game/player/Tavessa.h"

#include "game/world/Plane.h"
#include "game/world/Tilemap.h"

#include <cmath>

void Tavessa::setInput(Position move, bool jump, bool attack, bool hat, bool scimitar, bool shoot, bool lamp)
{
    (void)jump;
    (void)attack;
    (void)hat;
    (void)scimitar;
    (void)shoot;
    (void)lamp;
    stickX = move.x;
    stickY = move.y;
}

void Tavessa::updateInputWord(bool down, int16_t* word)
{
    (void)down;
    (void)word;
}

int16_t Tavessa::input(InputWord word) const
{
    return inputBack(word, 0);
}

int16_t Tavessa::inputBack(InputWord word, int32_t framesBack) const
{
    const int32_t back = framesBack % kInputHistoryFrames;
    const int32_t index = ((inputIndex - back) % kInputHistoryFrames + kInputHistoryFrames) % kInputHistoryFrames;
    return inputHistory[index][word];
}

bool Tavessa::applyCommonTransitions()
{
    return false;
}

void Tavessa::steerAndFace(bool turn)
{
    (void)turn;
}

float Tavessa::getStickDirection() const
{
    const float magnitude = std::fabs(stickX);
    if (magnitude > tunables.StickRun || magnitude >= tunables.StickWalk)
        return stickX > 0.0f ? 1.0f : (stickX < 0.0f ? -1.0f : 0.0f);
    return 0.0f;
}

float Tavessa::getStickRunVelocity() const
{
    const float v = getStickDirection() * runSpeed;
    return inWater ? v * 0.5f : v;
}

void Tavessa::resetRunSpeed()
{
    runSpeed = tunables.RunSpeed;
    chargeRampValue = 0.0f;
    chargeRampTicks = 101;
}

bool Tavessa::canStandUp()
{
    Zentrel::Render::Anim* anim = getAnim();
    Tilemap* map = getPlane()->getTilemap();
    if (!anim || !map || anim->findClip("Standing_Idle") < 0)
        return true;
    uint32_t first = 0;
    uint32_t end = 0;
    anim->getClipFrames(static_cast<uint32_t>(anim->getClipIndex("Standing_Idle")), first, end);
    Rect box;
    getAnimSequencer().getBoxAtFrame(first, 0, box);
    if (!box.hasArea())
        return true;
    const Position& p = getPosition();
    const Position centre{p.x + (box.left + box.right) * 0.5f, p.y + (box.top + box.bottom) * 0.5f};
    const Position half{std::fabs(box.right - box.left) * 0.5f, std::fabs(box.top - box.bottom) * 0.5f};
    TileHit hit;
    return !Tilemap::collideBox(map, {1.0f, 1.0f}, 0x8F3DB22u, 0x480u, centre, half, centre, half, hit);
}

bool Tavessa::isCrawlGapAhead()
{
    return false;
}

bool Tavessa::isHeadBlocked()
{
    return false;
}

bool Tavessa::isFrontBlocked()
{
    return false;
}

bool Tavessa::isStateChangePending() const
{
    return false;
}
