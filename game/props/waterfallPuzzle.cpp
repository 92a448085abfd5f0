/*
 * Runs one waterfall section whose flow is kept as a save-slot switch per id. It reads rows named
 * "waterfallN" from a text sheet, with SwitchNum, Inverted and ChildK columns. updateFlowState
 * combines the stored bit, a Global switch and the parent section's stored bit, and setFlowing
 * passes a change down to the children. The visible stream is a chain of ChainObj pieces,
 * partnered upward from headPiece at the bottom to topPiece. tick stacks pieces at the source
 * while the bit is set, emits one Tail when it clears, and drops the head on ground or below the
 * camera.
 */
#include "game/props/waterfallPuzzle.h"

#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/app/NumberText.h"
#include "game/app/SaveSlot.h"
#include "game/effects/ChainObj.h"
#include "game/effects/EffectPlayer.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "game/world/Plane.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <cmath>
#include <cstdio>

namespace
{

constexpr uint32_t kWaterfallPuzzleHurtCategory = 0x20;
constexpr uint16_t kWaterfallPuzzleCategory = 0x40;
// IW_09 front and back depths and the plane for back waterfalls are set in the constructor. Every
// other level uses kDepthOtherLevels.
constexpr float kDepthOtherLevels = 5940.0f;
constexpr float kDepthIW09Front = 501.0f;
constexpr float kDepthIW09Back = 2501.0f;
constexpr int32_t kIW09BackPlane = 7;
constexpr int32_t kPieceLoops = 100;
constexpr float kPieceSpeed = 0.25f;
constexpr float kSplashDrop = 0.9f;
constexpr float kBuildStep = 0.1f;
// How much a Tail may overlap the top piece: it is emitted once the gap exceeds the top's height
// less this.
constexpr float kTailSlack = 0.1f;

// Output longer than 23 characters is cut off.
std::string formatted(const char* format, int32_t n)
{
    char text[24];
    std::snprintf(text, sizeof text, format, int(n));
    return text;
}

} // namespace

waterfallPuzzle::waterfallPuzzle(Plane* plane, float x, float y, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      m_waterfallTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&waterfallPuzzle::tick>(this))
{
    // Without a record, both waterfallId and parentSection are -1. The section row then reads
    // "waterfall-1".
    if (record)
    {
        waterfallId = record->p3;
        setsStoryFlag = record->p4 != 0;
    }
    else
    {
        waterfallId = -1;
        parentSection = -1;
    }
    disableGravity();
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&waterfallPuzzle::animStateFactory>(this), {});
    setState(0, false);
    World* world = getWorld();
    if (world->getDataFileName() == "IW_09.kxlb")
    {
        inLevelIW09 = true;
        // In IW_09 a waterfall within 2 tiles of x 15 is drawn in front. Any other is moved to
        // plane 7 at the back depth.
        if (std::fabs(x - 15.0f) < 2.0f)
            drawDepth = kDepthIW09Front;
        else
        {
            drawDepth = kDepthIW09Back;
            moveToPlane(world->getPlane(kIW09BackPlane));
        }
    }
    else
        drawDepth = kDepthOtherLevels;
    setAlpha(0.0f);
    setDepth(drawDepth);
    hurtCategory |= kWaterfallPuzzleHurtCategory;
    setCollisionCategory(kWaterfallPuzzleCategory);
    setCollisionMask(0);
    hp = 20;
    slopesEnabled = 1;
    despawns = 0;
    sheet = Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>::adopt(Zentrel::Text::TextSheet::load(kSheetFile));
    std::snprintf(sectionName, sizeof sectionName, "waterfall%d", int(waterfallId));
    // The MAXCHILDREN row sets how many ChildK columns each row has.
    maxChildren = uint8_t(cell("MAXCHILDREN", "Child1"));
    switchNumber = cell(sectionName, "SwitchNum");
    inverted = cell(sectionName, "Inverted") != 0;
    loadChildTable();
    flowing = updateFlowState();
    // Counts body clips named "1", "2", ... until one is missing, with at most 255.
    if (Zentrel::Render::Anim* anim = getAnim())
        while (bodyClipCount < 255 && anim->findClip(formatted("%d", bodyClipCount + 1).c_str()) >= 0)
            ++bodyClipCount;
    setFacing(1.0f);
    // A waterfall already flowing at spawn sets its story flag, and its whole column is built at
    // once.
    if (flowing)
    {
        SaveSlot& save = SaveData::getCurrentSlot();
        if (setsStoryFlag && !save.getStoryFlag(kStoryFlag))
            save.setStoryFlag(kStoryFlag, true);
        buildStream();
    }
}

waterfallPuzzle::~waterfallPuzzle()
{
    if (Snd::exists() && Snd::audio().isVoicePlaying(&voice))
        Snd::audio().stopVoice(&voice);
}

void waterfallPuzzle::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new waterfallPuzzle(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

void waterfallPuzzle::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state == 0)
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.25f, -1), 0);
}

// Gives 0 when there is no sheet or the row is absent. Otherwise it gives the leading integer of
// the cell text.
int32_t waterfallPuzzle::cell(const char* row, const char* column) const
{
    if (!sheet || !sheet->hasKey(row))
        return 0;
    return parseLeadingInt(sheet->getString(row, column));
}

bool waterfallPuzzle::stored(int32_t id) const { return SaveData::getCurrentSlot().isWaterfallSwitchOn(id); }

// Rows are read from waterfall1 upward, stopping at the first missing row or at kMaxSections.
// Index k - 1 holds section k.
void waterfallPuzzle::loadChildTable()
{
    childTable.clear();
    for (uint32_t k = 1; k <= kMaxSections && sheet && sheet->hasKey(formatted("waterfall%d", int32_t(k)).c_str()); ++k)
    {
        const std::string row = formatted("waterfall%d", int32_t(k));
        std::vector<uint8_t> children(maxChildren, 0);
        for (uint32_t j = 1; j <= maxChildren; ++j)
            children[j - 1] = uint8_t(cell(row.c_str(), formatted("Child%d", int32_t(j)).c_str()));
        childTable.push_back(std::move(children));
    }
    sectionCount = uint8_t(childTable.size());
}

// Returns a copy, or an empty list outside 1 to the table size.
std::vector<uint8_t> waterfallPuzzle::childrenOf(int32_t section) const
{
    if (section < 1 || section > int32_t(childTable.size()))
        return {};
    return childTable[size_t(section - 1)];
}

// A nonzero parentSection is used directly, including -1. When it is 0, the table is searched for
// the first row listing this id, and that row is kept. If none is found it stays 0, the result is
// false, and the search runs again on the next call.
bool waterfallPuzzle::isParentFlowing()
{
    if (parentSection != 0)
        return stored(parentSection);
    for (size_t k = 0; k < childTable.size(); ++k)
        for (const uint8_t child : childTable[k])
            if (int32_t(child) == waterfallId)
            {
                parentSection = int32_t(k + 1);
                return stored(parentSection);
            }
    return false;
}

// Section 1 flows whenever its bit is stored. A section without a switch follows its parent. With
// a switch, true comes only on the call that sets the stored bit.
bool waterfallPuzzle::updateFlowState()
{
    const bool s = stored(waterfallId);
    if (waterfallId == 1 && s)
    {
        setFlowing(1, true);
        return true;
    }
    if (switchNumber == 0)
    {
        if (s && isParentFlowing())
        {
            setFlowing(uint8_t(waterfallId), true);
            return true;
        }
        return false;
    }
    // Inverted flips the switch: it counts as on when g differs from i.
    const bool g = Global::isSwitchOn(switchNumber);
    const bool i = inverted;
    if (!s && g != i && isParentFlowing())
    {
        setFlowing(uint8_t(waterfallId), true);
        return true;
    }
    if (s && g == i && isParentFlowing())
        setFlowing(uint8_t(waterfallId), false);
    return false;
}

// Each change starts with an empty visited set.
void waterfallPuzzle::setFlowing(uint8_t id, bool on)
{
    std::array<bool, 256> visited{};
    setFlowingOnce(id, on, visited);
}

// A section with its own switch stores on only when that switch, after inversion, is on too.
// Children are visited only where their stored bit differs from the result. A row whose first
// child is 0 counts as having none. For example, section 2 with children {3, 4, 0} sets 3 and 4.
void waterfallPuzzle::setFlowingOnce(uint8_t id, bool on, std::array<bool, 256>& visited)
{
    // An id the slot cannot store never reads back as set: without this mark a row
    // listing itself, or a cycle of such rows, would recurse for ever.
    if (visited[id])
        return;
    visited[id] = true;
    const std::string row = formatted("waterfall%d", id);
    const int32_t w = cell(row.c_str(), "SwitchNum");
    const bool i = cell(row.c_str(), "Inverted") != 0;
    bool e = on;
    if (w != 0)
        e = on && Global::isSwitchOn(w) != i;
    SaveData::getCurrentSlot().setWaterfallSwitch(id, e);
    const std::vector<uint8_t> children = childrenOf(id);
    if (children.empty() || children[0] == 0)
        return;
    for (const uint8_t c : children)
        if (c != 0 && stored(c) != e)
            setFlowingOnce(c, e, visited);
}

// Callers treat a null result as a piece that is gone.
ChainObj* waterfallPuzzle::getHeadPiece() const
{
    return getWorld()->isObjectAlive(headPiece);
}

ChainObj* waterfallPuzzle::getTopPiece() const
{
    return getWorld()->isObjectAlive(topPiece);
}

// The tile code modulo 32 picks one bit of kGroundMask, so code 37 tests bit 5. Non-finite input,
// or no tilemap, gives false.
bool waterfallPuzzle::isGround(float x, float y) const
{
    const Zentrel::IntrusivePtr<Tilemap>* ref = getTilemapRef();
    const Tilemap* map = ref ? ref->get() : nullptr;
    if (!map || !std::isfinite(x) || !std::isfinite(y))
        return false;
    const uint8_t code = map->getTile(int32_t(std::floor(x)), int32_t(std::floor(y)));
    return (kGroundMask >> (code % 32) & 1u) != 0;
}

float waterfallPuzzle::cameraMinY() const
{
    // A world without a camera: the map's bottom row stands in.
    const GameCamera* camera = getWorld()->getCamera();
    return camera ? camera->getMinY() : 0.0f;
}

// The height of box 0 on the clip's first frame, or 0 with no animation or no such clip.
float waterfallPuzzle::boxHeightOfClip(const char* clip) const
{
    Zentrel::Render::Anim* anim = getAnim();
    const int32_t index = anim ? anim->findClip(clip) : -1;
    if (index < 0)
        return 0.0f;
    uint32_t first = 0;
    uint32_t end = 0;
    anim->getClipFrames(uint32_t(index), first, end);
    Rect box;
    getAnimSequencer().getBoxAtFrame(first, 0, box);
    return box.top - box.bottom;
}

// The piece takes the source's facing and draw depth and starts with fallSpeed as its vertical
// velocity.
ChainObj* waterfallPuzzle::emit(float x, float y, const char* clip, float fallSpeed)
{
    auto* piece = new ChainObj(getPlane(), x, y, kAnimFile, clip, kPieceLoops, getFacing(), nullptr, nullptr, 0, 1,
                               kPieceSpeed, 0);
    piece->setVelocityXY(0.0f, fallSpeed);
    piece->setDepth(drawDepth);
    return piece;
}

// Cycles through 1 to bodyClipCount. After a Tail sets the counter to -1, the next call gives 0
// and so "Head". With 3 body clips, the order is Head, 1, 2, 3, 1.
const char* waterfallPuzzle::nextBodyClip()
{
    ++clipCounter;
    if (clipCounter > int32_t(bodyClipCount))
        clipCounter = 1;
    if (clipCounter == 0)
        std::snprintf(clipName, sizeof clipName, "Head");
    else
        std::snprintf(clipName, sizeof clipName, "%d", int(clipCounter));
    return clipName;
}

// The new piece takes the old top's velocity, so the column falls as one. It becomes the old top's
// partner and the new top.
void waterfallPuzzle::emitAbove(const char* clip, float x, float y)
{
    ChainObj* top = getTopPiece();
    ChainObj* piece = emit(x, y, clip, top ? top->getVelocityY() : kFallSpeed);
    if (top)
        top->setPartner(piece);
    topPiece = piece;
}

// Walks down from the source in 0.1 steps until it finds ground or reaches the camera's lowest y.
// It starts half a tile above that point and stacks clips upward by their box heights until it
// reaches the source's y. The head goes first, then body clips from 1.
void waterfallPuzzle::buildStream()
{
    const Position& p = getPosition();
    const float x = p.x;
    float y = p.y;
    const float floorY = cameraMinY();
    while (!isGround(x, y) && y > floorY)
        y -= kBuildStep;
    y += 0.5f;
    while (y < p.y)
    {
        float h = 0.0f;
        if (!getHeadPiece())
        {
            headPiece = topPiece = emit(x, y, "Head", kFallSpeed);
            clipCounter = 1;
            h = boxHeightOfClip("Head");
        }
        else
        {
            if (clipCounter > int32_t(bodyClipCount))
                clipCounter = 1;
            if (clipCounter == 0)
                std::snprintf(clipName, sizeof clipName, "Head");
            else
                std::snprintf(clipName, sizeof clipName, "%d", int(clipCounter));
            h = boxHeightOfClip(clipName);
            emitAbove(clipName, x, y);
            ++clipCounter;
        }
        // A clip without a box would stand the whole column on one spot.
        if (!(h > 0.0f))
            break;
        y += h;
    }
}

void waterfallPuzzle::removeHead()
{
    ChainObj* old = getHeadPiece();
    if (!old)
        return;
    headPiece = old->getPartner();
    old->setPartner(nullptr);
    old->detach();
    if (!headPiece)
        topPiece = nullptr;
}

// Flow is re-evaluated on even frames only. The loop sound starts when flowing and silent; in
// IW_09 only the waterfall near x 14 plays it. Its priority, 10 - id % 5, lies between 6 and 10.
void waterfallPuzzle::tick()
{
    setFacing(1.0f);
    SaveSlot& save = SaveData::getCurrentSlot();
    if (Global::getFrameCount() % 2 == 0)
    {
        flowing = updateFlowState();
        if (flowing && setsStoryFlag && !save.getStoryFlag(kStoryFlag))
            save.setStoryFlag(kStoryFlag, true);
    }
    const Position& p = getPosition();
    const bool playing = Snd::exists() && Snd::audio().isVoicePlaying(&voice);
    if (flowing && !playing && (!inLevelIW09 || std::fabs(p.x - 14.0f) < 2.0f))
        Snd::playSound(&voice, kSound, 10 - int32_t(getId() % 5), -1, 1000.0f, 2.0f, -1.0f);

    // A stream whose pieces have gone is no stream.
    if (!getHeadPiece())
        headPiece = topPiece = nullptr;
    else if (!getTopPiece())
        topPiece = headPiece;
    ChainObj* top = getTopPiece();
    Rect box;
    float height = 0.0f;
    if (top)
    {
        top->getWorldBox(box, 0);
        height = box.top - box.bottom;
    }
    // While the bit is set, a missing stream gets a Head at the source, with the counter at 0 so
    // the first body clip is "1". Otherwise, once the top has fallen at least its own height, the
    // next clip is stacked on its box top.
    if (stored(waterfallId))
    {
        tailEmitted = false;
        if (!top)
        {
            headPiece = topPiece = emit(p.x, p.y, "Head", kFallSpeed);
            clipCounter = 0;
        }
        // A top piece without box 0 has no height to stack the next piece on.
        else if (!box.isZero() && std::fabs(top->getPosition().y - p.y) >= height)
            emitAbove(nextBodyClip(), p.x, box.top);
    }
    else if (top && !tailEmitted && std::fabs(top->getPosition().y - p.y) > height - kTailSlack)
    {
        // Only one Tail is emitted until the bit is set again.
        emitAbove("Tail", p.x, p.y);
        clipCounter = -1;
        tailEmitted = true;
    }
    if (ChainObj* head = getHeadPiece())
    {
        const float headY = head->getPosition().y;
        // Outside the level named IW_09, a head that reaches ground leaves a splash just below it
        // and is removed. Elsewhere, the head is removed once its top reaches the camera's lowest
        // y.
        if (getWorld()->getLevelName() != "IW_09" && isGround(p.x, headY))
        {
            auto* splash = new EffectPlayer(getPlane(), std::floor(p.x), std::floor(headY) + kSplashDrop,
                                            "WaterSplash.anim", 1, getFacing(), true, 0.25f, false);
            splash->setDepth(drawDepth + 1.0f);
            removeHead();
        }
        else
        {
            Rect headBox;
            head->getWorldBox(headBox, 0);
            // A piece without box 0 is its position.
            if ((headBox.isZero() ? headY : headBox.top) <= cameraMinY())
                removeHead();
        }
    }
    const Tavessa* heroine = getWorld()->getPlayer();
    // The waterfall sound is silenced while the heroine is getting an item or while any bit of the
    // puzzle byte is set.
    if (((heroine && heroine->getState() == kTavessaState_ItemGet) || Global::getPuzzleState() != 0) && Snd::exists() &&
        Snd::audio().isVoicePlaying(&voice))
        Snd::audio().stopVoice(&voice);
}
