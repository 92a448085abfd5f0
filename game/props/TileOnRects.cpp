/*
 * Drives a statue that rises out of the floor to act as a platform. The constructor places it
 * kTravel tiles below its raised height, in the lowered state. The per-object tick watches the
 * global switch whose id comes from record p0. On a change it sets targetY and a vertical velocity
 * and enters the moving state, and it snaps to the target on arrival. InitState does the entry
 * work of each state: sound, tile clearing and unregistering the platform as a move starts, and
 * re-registering and stopping at rest. The Global puzzle byte holds one bit per switch id below
 * eight. That bit is set when rising begins and cleared in the lowered state.
 */
#include "game/props/TileOnRects.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

constexpr uint16_t kTileOnRectsCategory = 64;
// Each sample point is moved slightly right and down from a whole-tile corner, so a box edge on an
// integer line falls in the cell the box covers: a top edge of 10.0 samples at 9.96875 and
// truncates to row 9.
constexpr float kHalfPixel = 1.0f / 32.0f;
constexpr float kTileOnRectsShake = 0.1f;
// While the statue moves, the camera shake is added only on frames whose count is a multiple of
// this.
constexpr uint32_t kShakePeriod = 3;
constexpr uint32_t kPuzzleBits = 8;

} // namespace

// Variants 2 to 4 have their own files. Every other value, including 0 (no record) and 1, gets the
// first file.
const char* TileOnRects::animFileOf(uint8_t variant)
{
    switch (variant)
    {
    case 2:
        return "PlatformPVStatue02.anim";
    case 3:
        return "PlatformPVStatue03.anim";
    case 4:
        return "PlatformPVStatue04.anim";
    default:
        return "PlatformPVStatue01.anim";
    }
}

// raisedY is the spawn height less 1/16 tile, and the statue starts kTravel below it. For example,
// spawn y 40 gives raisedY 39.9375 and a start at 13.9375. loweredPosition is read only after that
// setPosition, so the lowered state always snaps back to this start point.
TileOnRects::TileOnRects(Plane* plane, Position position, AutoStart* record)
    : DungeonPlatform(plane, position, record),
      m_statueTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&TileOnRects::tick>(this))
{
    disableGravity();
    setEntityType(kEntityType);
    // Without a record, both the variant and the switch id are 0.
    variant = record ? record->p1 : 0;
    loadAnim(animFileOf(variant), {}, AnimSequencer::StateFactory::bind<&TileOnRects::animStateFactory>(this), {});
    hp = 20;
    despawns = 0;
    setCollisionCategory(kTileOnRectsCategory);
    setCollisionMask(0);
    raisedY = position.y - 0.0625f;
    switchId = record ? record->p0 : 0;
    setPosition({position.x, raisedY - kTravel});
    setDepth(kDepth);
    setState(kStateLowered, false);
    loweredPosition = getPosition();
    registerPlatform(kModeTopLanding);
}

TileOnRects::~TileOnRects()
{
    Global::setSwitch(switchId, false);
    Global::setPuzzleState(0);
}

void TileOnRects::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new TileOnRects(spawn.plane, spawn.position, &spawn.record);
    });
}

void TileOnRects::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.05f, -1), 0);
        break;
    case kAnimOn:
        sequencer->addSegment(AnimSegment(getAnim(), "On", 0.25f, -1), 0);
        break;
    case kAnimInert:
        sequencer->addSegment(AnimSegment(getAnim(), "Inert", 0.25f, -1), 0);
        break;
    default:
        break;
    }
}

// Read-modify-write of the shared byte. Switch id 3 gives bit 0x08, so a byte of 0x05 becomes 0x0D
// when turned on and goes back to 0x05 when turned off. Bits of other statues are left as they
// were.
void TileOnRects::setPuzzleBit(bool on) const
{
    // The byte has eight bits: a higher id names none.
    if (switchId >= kPuzzleBits)
        return;
    const uint8_t bit = uint8_t(1u << switchId);
    const uint8_t byte = Global::getPuzzleState();
    Global::setPuzzleState(on ? uint8_t(byte | bit) : uint8_t(byte & ~bit));
}

// tick calls this every frame, so a request is issued only when the sequencer's state differs from
// the wanted one.
void TileOnRects::showAnim(int32_t anim)
{
    if (getAnimSequencer().getState() != anim)
        getAnimSequencer().requestState(anim, 0);
}

void TileOnRects::InitState()
{
    switch (getState())
    {
    // The animation follows the sign of targetY, just as in tick.
    case kStateMoving:
    {
        getAnimSequencer().requestState(targetY > 0.0f ? kAnimOn : kAnimIdle, 0);
        Snd::VoiceHandle voice = 0;
        Snd::playSoundAt(&voice, getPosition().x, getPosition().y, "env_huge_object_slide", 5, 1, 1.0f, -1.0f);
        // Cells under all kBoxes collision boxes are emptied only when the statue's y is above 0,
        // and before the platform is unregistered.
        if (getPosition().y > 0.0f)
            for (uint32_t box = 0; box < kBoxes; ++box)
                clearTilesUnderBox(box);
        // While moving it is no platform. Both rest states register it again.
        unregisterPlatform();
        break;
    }
    case kStateRaised:
        registerPlatform(kModeTopLanding);
        getAnimSequencer().requestState(kAnimOn, 0);
        setVelocityY(0.0f);
        break;
    case kStateLowered:
        registerPlatform(kModeTopLanding);
        getAnimSequencer().requestState(kAnimIdle, 0);
        setVelocityY(0.0f);
        // The bit set when rising began stays set while the statue is raised and while it
        // descends, and it is cleared only here.
        setPosition(loweredPosition);
        setPuzzleBit(false);
        break;
    default:
        break;
    }
}

// The box is the collision box of the current frame. An empty box, or no tilemap, changes nothing.
// Rows go down from the top and columns go right from the left, one tile apart. A box from 4 to 6
// and from 8 to 10 clears cells (4,9), (5,9), (4,8) and (5,8). int32_t truncates toward zero,
// which equals flooring only for positive coordinates.
void TileOnRects::clearTilesUnderBox(uint32_t box)
{
    Rect r;
    getCollisionBox(r, box);
    if (r.left == r.right || r.top == r.bottom)
        return;
    const Zentrel::IntrusivePtr<Tilemap>* ref = getTilemapRef();
    Tilemap* map = ref ? ref->get() : nullptr;
    if (!map)
        return;
    for (float y = r.top; y > r.bottom; y -= 1.0f)
        for (float x = r.left; x < r.right; x += 1.0f)
            map->setTile(int32_t(x + kHalfPixel), int32_t(y - kHalfPixel), 0);
}

void TileOnRects::tick()
{
    // Until bit 0 of the slot's progress word is set, the statue shows Inert and returns before
    // the state switch, so no switch is read.
    if ((SaveData::getCurrentSlot().u32(SaveSlot::ProgressFlags) & kProgressBit) == 0)
    {
        showAnim(kAnimInert);
        return;
    }
    switch (getState())
    {
    case kStateLowered:
        showAnim(kAnimIdle);
        // A lowered statue whose switch is on heads for raisedY at +kSpeed and takes its puzzle
        // bit immediately.
        if (Global::isSwitchOn(switchId))
        {
            targetY = raisedY;
            setVelocityY(kSpeed);
            setPuzzleBit(true);
            setState(kStateMoving, false);
        }
        break;
    case kStateRaised:
        if (!Global::isSwitchOn(switchId))
        {
            // The target when lowering is raisedY - kTravel, the same height as loweredPosition.
            targetY = raisedY - kTravel;
            setVelocityY(-kSpeed);
            setState(kStateMoving, false);
        }
        break;
    case kStateMoving:
        // Each shaking frame adds 0.1 to both shake axes.
        if (Global::getFrameCount() % kShakePeriod == 0)
            if (CameraShake* shake = getWorld()->getCameraShake())
            {
                shake->dx += kTileOnRectsShake;
                shake->dy += kTileOnRectsShake;
            }
        showAnim(targetY > 0.0f ? kAnimOn : kAnimIdle);
        // Within kArrival of the target, the statue stops and is placed exactly on it. The rest
        // state is then chosen from the sign of targetY.
        if (std::fabs(targetY - getPosition().y) < kArrival)
        {
            setVelocityY(0.0f);
            setPosition({getPosition().x, targetY});
            setState(targetY > 0.0f ? kStateRaised : kStateLowered, false);
        }
        break;
    default:
        break;
    }
}
