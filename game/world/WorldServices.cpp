// The small services the world offers its entities: floating numbers, the count of
// scripted sequences, the talk target, warps by name, operations over one entity type
// and the endless spawner's spawn point.
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/entity/EntityServices.h"
#include "game/entity/TalkTarget.h"
#include "game/world/Collidable.h"
#include "game/world/Drawable.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/Heroine.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

constexpr int32_t kDamageNumberLifetime = 60;
constexpr float kDamageNumberRise = 0.0625f;
constexpr float kFloatingNumberDrag = 0.95f;

// The entity type as the type operations compare it: a 16-bit value against the
// signed entity type.
bool isOfType(const Drawable& drawable, int32_t type)
{
    return static_cast<int32_t>(static_cast<uint16_t>(type)) == drawable.entityType;
}

// The code of the cell holding the point; off the map (or a point no cell can hold)
// is open.
uint8_t cellAt(const Tilemap* map, float x, float y)
{
    if (!map)
        return kTile_Empty;
    const float cx = std::floor(x);
    const float cy = std::floor(y);
    constexpr float kLimit = 1.0e9f;
    if (!(std::fabs(cx) < kLimit && std::fabs(cy) < kLimit))
        return kTile_Empty;
    return map->getTile(static_cast<int32_t>(cx), static_cast<int32_t>(cy));
}

} // namespace

void World::addFloatingNumber(float x, float y, float vx, float vy, int32_t value, int32_t lifetime, uint32_t colour,
                              bool force)
{
    if (value == 0 && !force)
        return;
    m_floatingNumbers.push_back({x, y, value, colour, vx, vy, lifetime});
}

void World::addDamageNumber(float x, float y, int32_t value, bool critical)
{
    const uint32_t colour = critical ? 0xFF0000u : value >= 0 ? 0x00FF00u : 0xFFFFFFu;
    addFloatingNumber(x, y, 0.0f, kDamageNumberRise, value, kDamageNumberLifetime, colour, false);
}

void World::updateFloatingNumbers()
{
    for (FloatingNumber& number : m_floatingNumbers)
    {
        --number.lifetime;
        if (number.lifetime < 1)
            continue;
        number.x += number.vx;
        number.y += number.vy;
        number.vx *= kFloatingNumberDrag;
        number.vy *= kFloatingNumberDrag;
    }
    std::erase_if(m_floatingNumbers, [](const FloatingNumber& number) { return number.lifetime < 1; });
}

bool World::nextFloatingNumber(int32_t& cursor, Zentrel::Render::Vec2& position, int32_t& value,
                               uint32_t& colour) const
{
    const int64_t next = static_cast<int64_t>(cursor < 0 ? -1 : cursor) + 1;
    if (next >= static_cast<int64_t>(m_floatingNumbers.size()))
        return false;
    cursor = static_cast<int32_t>(next);
    const FloatingNumber& number = m_floatingNumbers[static_cast<size_t>(next)];
    position = {number.x, number.y};
    value = number.value;
    colour = number.colour;
    return true;
}

void World::setCutsceneActive(bool active)
{
    // The count neither wraps below 0 (an unbalanced end would leave the room in a
    // scripted sequence for good) nor above 255.
    if (active && cutsceneCount < UINT8_MAX)
        ++cutsceneCount;
    else if (!active && cutsceneCount > 0)
        --cutsceneCount;
}

void World::resetTalkTarget()
{
    m_talkTarget = nullptr;
    m_talkObject = nullptr;
    talkDistance = kTalkDistance;
    talkReserve = kTalkDistance;
    if (const uint8_t countdown = Global::getFrameCountdown(); countdown != 0)
        Global::setFrameCountdown(static_cast<uint8_t>(countdown - 1));
}

void World::offerTalkTarget(TalkTarget* npc, float distance, float reserve)
{
    if (!npc)
        return;
    if (getTalkTarget() && !(distance < talkDistance))
        return;
    m_talkTarget = npc;
    m_talkObject = &npc->getTalkObject();
    talkDistance = distance;
    talkReserve = reserve;
}

TalkTarget* World::getTalkTarget() const
{
    return m_talkTarget && isObjectAliveAs<TalkTarget>(m_talkObject) == m_talkTarget ? m_talkTarget : nullptr;
}

void World::updateTalkTarget()
{
    TalkTarget* npc = getTalkTarget();
    Heroine* heroine = isObjectAlive(m_heroine);
    if (!npc || !heroine)
        return;
    const uint16_t mode = npc->getTalkMode();
    if (mode == TalkTarget::kModeWaiting && npc->getTalkWait() != 0)
        return;
    if (mode == TalkTarget::kModeHeroineLeftOnly && npc->getTalkX() < heroine->getPosition().x)
        return;
    if (heroine->isInteractPressed())
        npc->beginTalk();
    else
        npc->updatePrompt();
}

bool World::requestWarp(const char* levelName)
{
    // The room loop leaves the game state's world when it takes the warp. A name too
    // long for the warp would be cut into another level's name: it is refused.
    if (warp.level[0] != '\0' || !levelName || levelName[0] == '\0' ||
        std::strlen(levelName) >= kLevelNameSize)
        return false;
    const int32_t index = findLevelIndex(levelName);
    return requestWarp(levelName, index, getMusicForLevel(index));
}

int32_t World::countDrawablesOfType(int32_t type) const
{
    int32_t count = 0;
    for (const Drawable* drawable = m_drawableFirst; drawable; drawable = drawable->getDrawableNext())
        count += isOfType(*drawable, type) ? 1 : 0;
    return count;
}

Drawable* World::findDrawableOfType(int32_t type) const
{
    for (Drawable* drawable = m_drawableFirst; drawable; drawable = drawable->getDrawableNext())
        if (isOfType(*drawable, type))
            return drawable;
    return nullptr;
}

int32_t World::countInHitListOfType(int32_t type) const
{
    int32_t count = 0;
    for (const Collidable* body = m_hitFirst; body; body = body->getHitListNext())
        count += isOfType(*body, type) ? 1 : 0;
    return count;
}

int32_t World::countDungeonCollidablesOfType(int32_t type) const
{
    int32_t count = 0;
    for (const DungeonCollidable* body = m_dungeonFirst; body; body = body->getDungeonNext())
        count += isOfType(*body, type) ? 1 : 0;
    return count;
}

template <typename Fn>
void World::forEachBodyOfType(int32_t type, Fn fn)
{
    // What one body does when it goes may delete others of the list: the bodies are
    // taken first and each is checked to be alive before its turn.
    std::vector<DungeonCollidable*> bodies;
    for (DungeonCollidable* body = m_dungeonFirst; body; body = body->getDungeonNext())
        if (isOfType(*body, type))
            bodies.push_back(body);
    for (DungeonCollidable* body : bodies)
        if (isObjectAlive(body))
            fn(*body);
}

void World::removeAllOfType(int32_t type, bool withEffect)
{
    forEachBodyOfType(type, [withEffect](Collidable& body) {
        if (withEffect)
        {
            // A body without a body box gives (x, x, y, y): its position.
            Rect box;
            body.getCollisionBox(box, Collidable::kBoxBody);
            EntityServices::get().makeEffectPlayer(body.getPlane(), (box.left + box.right) / 2.0f,
                                                   (box.top + box.bottom) / 2.0f, "PopcornExplosion.anim", 1,
                                                   body.getFacing(), true, 0.25f, false);
        }
        body.removeFromHitList();
        body.kill();
    });
}

void World::slayAllOfType(int32_t type)
{
    forEachBodyOfType(type, [](Collidable& body) { body.die(); });
}

void World::hideAfterImages()
{
    for (Drawable* drawable = m_drawableFirst; drawable; drawable = drawable->getDrawableNext())
        if (drawable->entityType == kEntityType_AfterImage)
            EntityServices::get().hideAfterImage(*drawable);
}

void World::findEndlessSpawnPoint(Zentrel::Render::Vec2& out, float x, float y, const SceneRect& rect,
                                  int32_t range, bool useArrivalSide) const
{
    float cy = std::floor(rect.top);
    int32_t side;
    int32_t k;
    if (useArrivalSide)
    {
        side = Global::getArrivalSide() == 1 ? 1 : -1;
        k = Zentrel::randomInt(12);
    }
    else
    {
        side = Zentrel::randomIntRange(0, 10) % 2 == 0 ? 1 : -1;
        k = Zentrel::randomInt(2);
    }
    const float dx = static_cast<float>((k + 15) * side);
    const Plane* main = getMainPlane();
    const Tilemap* map = main ? main->getTilemapRef().get() : nullptr;
    bool found = false;
    while (cy >= rect.bottom - 1.0f)
    {
        if (isTileInMask(cellAt(map, x + dx, cy), kTileMask_Solid) && Zentrel::randomIntRange(0, 100) % 2 == 0)
        {
            found = true;
            break;
        }
        const float lower = cy - 0.5f;
        if (lower == cy) // too far out for half steps: no cell there
            break;
        cy = lower;
    }
    if (range == 0)
    {
        const float outX = found ? x + dx : x + 15.0f * static_cast<float>(side);
        out = {outX, cy + 0.7f};
        return;
    }
    if (found)
    {
        const float rx = static_cast<float>(Zentrel::randomIntRange(side, range));
        out = {x + rx, y + static_cast<float>(Zentrel::randomIntRange(1, range))};
        return;
    }
    const float r1 = static_cast<float>(Zentrel::randomIntRange(1, range));
    const float r2 = static_cast<float>(Zentrel::randomIntRange(1, range));
    out = {x + r1 * static_cast<float>(side), y + r2};
}
