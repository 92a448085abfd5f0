// The machines' room for their tests: the enemy room with a floor whose top is at
// y = 5, walls on it, anims with a fourth box, and enemies made from their records.
#pragma once

#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "game/world/GameCamera.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <memory>
#include <vector>

namespace machine_test
{

class MachineTest : public enemy_test::EnemyTest
{
protected:
    static constexpr float kFloorY = 5.0f;

    MachineTest()
    {
        Global::loadConfigText("", 0);
        fillCells(*map, 0, 60, 0, 5, kTile_Block);
    }

    ~MachineTest() override { world->setCamera(nullptr); }

    // A camera over the room's first 40 x 20 tiles, so that what dies there is on
    // screen until its death clip ends.
    void useCamera()
    {
        camera = std::make_unique<GameCamera>(world.get(), heroine, 0.0f, 0.0f, 40.0f, 20.0f);
        camera->setBounds({0.0f, 0.0f}, {40.0f, 20.0f});
        world->setCamera(camera.get());
    }

    // A wall one tile wide in the column, three tiles tall on the floor.
    void wallAt(int32_t column) { fillCells(*map, column, column + 1, 5, 8, kTile_Block); }

    // Rewrites the anim's collision table with the weak spot (box 3) in every frame.
    void writeWithSpot(const std::string& file, const std::vector<enemy_test::Clip>& clips,
                       const enemy_test::Boxes& boxes, datakit::CollisionBox spot)
    {
        datakit::CollisionFrame frame{boxes.body, boxes.attack, boxes.hurt, spot};
        std::vector<datakit::CollisionClip> collision;
        for (const enemy_test::Clip& clip : clips)
            collision.push_back({clip.name, std::vector<datakit::CollisionFrame>(clip.frames, frame), 0});
        write(file.substr(0, file.size() - 4) + "kxab", datakit::writeAnimCollision(collision));
    }

    // Everything made so far goes, the heroine too, and the sounds are forgotten: the
    // next case of a table starts in an empty room.
    void clearRoom()
    {
        for (Object* o : objectsOf<Object>())
            if (o != heroine)
                delete o;
        delete heroine;
        heroine = nullptr;
        world->setPlayer(nullptr);
        endSounds();
        audio.playOrder.clear();
    }

    // The enemy its placed record makes at x on the floor.
    template <typename T>
    T* spawnFromRecord(AutoStart*& record, float x)
    {
        registerEnemyCreators();
        record = &AutoStart::create(*world, T::kEntityType, x, kFloorY, World::kMainPlane, false);
        record->spawn();
        return dynamic_cast<T*>(record->entity);
    }

    // A hit of the heroine's with the attack kind (2: a shot's).
    static HitInfo hitOfKind(int32_t damage, int32_t kind, float knockbackX = 0.25f)
    {
        HitInfo hit = heroineHit(damage);
        hit.attackKind = kind;
        hit.knockback.x = knockbackX;
        return hit;
    }

    std::unique_ptr<GameCamera> camera;
};

} // namespace machine_test
