/*
 * Runs a three-slot puzzle controller that spawns its own pieces and unlocks a door when all of
 * them are right. The constructor reads the door id from the record, marks the puzzle solved if
 * the save already has that door open, and builds the pieces stacked above it. Each tick checks
 * the pieces once a piece is held. solve() shakes the camera, sets the switch, saves the door,
 * starts a cutscene and a reveal sound, and when that sound ends tick restores the music once.
 */
#include "game/props/SpinningPuzzle.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/props/SpinningPuzzlePiece.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{

constexpr uint32_t kSpinningPuzzleHurtCategory = 0x20;
constexpr uint16_t kSpinningPuzzleCategory = 0x40;
// The blocks of slots 3, 2 and 1 stand this far above the controller.
constexpr float kPieceRise[3] = {0.5f, 1.5f, 2.5f};

} // namespace

SpinningPuzzle::SpinningPuzzle(Plane* plane, float x, float y, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      m_puzzleTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SpinningPuzzle::tick>(this))
{
    disableGravity();
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&SpinningPuzzle::animStateFactory>(this), {});
    setState(0, false);
    setAlpha(0.0f);
    hurtCategory |= kSpinningPuzzleHurtCategory;
    setCollisionCategory(kSpinningPuzzleCategory);
    setCollisionMask(0);
    hp = 20;
    slopesEnabled = 1;
    despawns = 0;
    // The door id is the low byte of record p4; with no record it is 0.
    doorId = record ? uint8_t(record->p4 & 0xFF) : 0;
    const bool unlocked = SaveData::getCurrentSlot().isDoorUnlocked(doorId);
    solved = solvedAtLoad = unlocked ? 1 : 0;
    for (uint8_t i = 0; i < 3; ++i)
    {
        // Index 0 is slot 3 at y + 0.5, and index 2 is slot 1 at y + 2.5; an unlocked door gives
        // each piece value −1 instead of its placed piece.
        const uint8_t slot = uint8_t(3 - i);
        const int32_t value = unlocked ? -1 : SaveData::getCurrentSlot().getPlacedPuzzlePiece(slot);
        pieces[i] = new SpinningPuzzlePiece(plane, {x, y + kPieceRise[i]}, nullptr, value, slot);
    }
}

SpinningPuzzle::~SpinningPuzzle() = default;

void SpinningPuzzle::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new SpinningPuzzle(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

void SpinningPuzzle::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    // Any other state gets no segment.
    if (state == 0 || state == 1)
        sequencer->addSegment(AnimSegment(getAnim(), "Spin", 0.25f, -1), 0);
}

SpinningPuzzlePiece* SpinningPuzzle::getPiece(uint8_t slot) const
{
    if (slot < 1 || slot > 3)
        return nullptr;
    // Slot 1 maps to pieces[2] and slot 3 to pieces[0]; slots outside 1–3 give null.
    return getWorld()->isObjectAlive(pieces[3 - slot]);
}

void SpinningPuzzle::solve()
{
    World* world = getWorld();
    if (CameraShake* shake = world->getCameraShake())
    {
        shake->dx += kShake;
        shake->dy += kShake;
    }
    solved = 1;
    Global::setSwitch(doorId, true);
    Snd::VoiceHandle unlock = 0;
    Snd::playSound(&unlock, "treasure_chest_unlock", 25, 1, 1.0f, 0.0f, -1.0f);
    savedMusic = Snd::getMusicIndex();
    Snd::PlayMusic(-1, kMusicFade);
    world->setCutsceneActive(true);
    Snd::playSound(&revealVoice, "m_dungeon_reveal", 30, 1, 1.0f, 0.0f, -1.0f);
    SaveData::getCurrentSlot().setDoorUnlocked(doorId, true);
    for (uint8_t slot = 1; slot <= 3; ++slot)
        if (SpinningPuzzlePiece* piece = getPiece(slot))
            piece->removeFromHitList();
}

void SpinningPuzzle::tick()
{
    if (!solved && SaveData::getCurrentSlot().getHeldPuzzlePiece(1) != 0)
    {
        bool allCorrect = true;
        for (uint8_t slot = 1; slot <= 3; ++slot)
        {
            const SpinningPuzzlePiece* piece = getPiece(slot);
            // A missing piece counts as wrong.
            allCorrect = allCorrect && piece && piece->isCorrect();
        }
        if (allCorrect)
            solve();
    }
    const bool revealPlaying = Snd::exists() && Snd::audio().isVoicePlaying(&revealVoice);
    // Runs only for a solve made this session, once, after the reveal voice stops or when no audio
    // exists.
    if (!revealPlaying && solved && !solvedAtLoad && !musicRestored)
    {
        Snd::PlayMusic(savedMusic, kMusicFade);
        musicRestored = 1;
        if (getWorld()->cutsceneCount != 0)
            getWorld()->setCutsceneActive(false);
    }
}
