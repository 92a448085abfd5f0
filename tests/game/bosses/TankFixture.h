// A room for the tank and its driver: 60 x 30 cells with a floor at row 2 and a wall
// at column 4, the heroine on the floor, the level markers of the outro, and the anim
// files the tank, the driver, the balls, the puffs and the outro's characters play.
#pragma once

#include "game/app/Transition.h"
#include "game/bosses/AmmoVarlot.h"
#include "game/bosses/TankBoss.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/EnemySummon.h"
#include "game/world/GameCamera.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

namespace boss_test
{

constexpr float kTankX = 40.0f;
constexpr float kFloorY = 3.0f;

// The tank with its fight steps at hand.
class TestTank : public TankBoss
{
public:
    TestTank(Plane* plane, float x, float y) : TankBoss(plane, x, y, nullptr) {}
    using TankBoss::chooseAttack;
    using TankBoss::fire;
    using TankBoss::tick;
};

class TankTest : public enemy_test::EnemyTest
{
protected:
    TankTest()
    {
        Transition::create();
        fillCells(*map, 0, 60, 0, 3, kTile_Block);
        fillCells(*map, 0, 4, 0, 30, kTile_Block);
        // The tank's body is 5 tiles wide and 3 high; box 3 is its cannon's mouth, ahead
        // of it (the tank faces left).
        datakit::CollisionFrame tankFrame{};
        tankFrame[0] = box(-40, 40, 48, 0);
        tankFrame[2] = box(-40, 40, 48, 0);
        tankFrame[3] = box(56, 72, 40, 28);
        writeBoxed("Tank.anim",
                   {{"Idle", 2}, {"Dead_Idle", 2}, {"Walk", 4}, {"Backup", 4}, {"Rev_Up", 8}, {"Empty", 2},
                    {"IdleRev", 2}},
                   tankFrame);
        writeAnim("Varlot.anim",
                  {{"Idle", 2}, {"Flop", 18}, {"Tantrum", 8}, {"Brush", 4}, {"Walk", 4}, {"Walk2", 4}, {"Jump", 2}},
                  {box(-8, 8, 16, 0), {}, box(-8, 8, 16, 0)});
        writeAnim("CannonballBig.anim", {{"Idle", 2}, {"Dud", 2}, {"Impact", 2}},
                  {box(-8, 8, 16, 0), box(-8, 8, 16, 0), box(-8, 8, 16, 0)});
        for (const char* effect : {"RunPuff.anim", "PopcornExplosion.anim", "bossExplosion.anim"})
            writeAnim(effect, {{"Idle", 4}}, {});
        for (const char* character : {"Ondrel.anim", "Turvik.anim", "Tobbin.anim", "Mayor.anim", "PalaceGuard.anim"})
            writeAnim(character, {{"Walk", 4}, {"Idle", 2}}, {box(-8, 8, 32, 0), {}, {}});
        placeHeroine(kTankX - 12.0f, kFloorY);
        // The outro's places, on screen: the guards come from beside the tank, the
        // friends from her side, each post more than 2.5 from their entrance.
        const float markerX[8] = {34.0f, 31.5f, 30.2f, 17.0f, 20.0f, 22.0f, 24.35f, 26.0f};
        for (size_t i = 0; i < 8; ++i)
            world->levelMarkers[i] = {markerX[i], kFloorY};
    }

    // A camera showing x 16 to 41, from her to the tank: the summons live on screen,
    // and the creatures are kept inside it.
    void showCamera()
    {
        camera = std::make_unique<GameCamera>(world.get(), heroine, 16.0f, 0.0f, 16.0f + GameCamera::kViewWidth, 30.0f);
        camera->update();
        world->setCamera(camera.get());
    }

    // An anim whose every frame carries the four boxes.
    void writeBoxed(const std::string& file, const std::vector<enemy_test::Clip>& clips,
                    const datakit::CollisionFrame& frame)
    {
        std::vector<datakit::AnimClip> animClips;
        std::vector<datakit::CollisionClip> collision;
        uint32_t first = 0;
        for (const enemy_test::Clip& clip : clips)
        {
            animClips.push_back({clip.name, first, first + clip.frames});
            collision.push_back({clip.name, std::vector<datakit::CollisionFrame>(clip.frames, frame), 0});
            first += clip.frames;
        }
        write(file, entity_test::anim(first, animClips));
        write(file.substr(0, file.size() - 4) + "kxab", datakit::writeAnimCollision(collision));
    }

    // The tank at home in its fight, the heroine's heal flag aside.
    TestTank& fightingTank()
    {
        tank = new TestTank(main, kTankX, kFloorY);
        tank->setFacing(-1.0f);
        tank->setState(TankBoss::kStateIdle, false);
        frame();
        return *tank;
    }

    // The tank's fight state after the frame that enters it.
    void enter(int32_t state)
    {
        tank->setState(state, false);
        frame();
    }

    // Advances the game's random numbers until the next draw over [0, 100) is (or is
    // not) a multiple of 4.
    static void nextDrawMultipleOf4(bool multipleOf4)
    {
        for (int i = 0; i < 1000; ++i)
        {
            const Zentrel::Random before = Zentrel::globalRandom();
            if ((Zentrel::randomIntRange(0, 100) % 4 == 0) == multipleOf4)
            {
                Zentrel::globalRandom() = before;
                return;
            }
        }
        ADD_FAILURE() << "no such draw";
    }

    template <typename T>
    size_t count() const
    {
        return objectsOf<T>().size();
    }

    std::unique_ptr<GameCamera> camera;
    TestTank* tank = nullptr;
};

} // namespace boss_test
