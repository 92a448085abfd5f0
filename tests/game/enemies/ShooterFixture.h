// The enemy room for the classes that shoot: a floor three tiles deep, the shot and
// effect anims they launch, anims whose frames also carry box 3 (where shots leave),
// and a look-up of the live objects of a class.
#pragma once

#include "game/world/Object.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <vector>

namespace enemy_test
{

class ShooterTest : public EnemyTest
{
protected:
    static constexpr float kFloorTop = 3.0f;

    ShooterTest()
    {
        fillCells(*map, 0, 60, 0, static_cast<int32_t>(kFloorTop), kTile_Block);
        const Boxes shotBoxes{box(-2, 2, 2, -2), box(-2, 2, 2, -2), box(-2, 2, 2, -2)};
        writeAnim("Arrow.anim", {{"Idle", 1}, {"Impact", 2}}, shotBoxes);
        writeAnim("ArrowDeflect.anim", {{"Idle", 2}}, {});
        writeAnim("Soldier_Bullet.anim", {{"Idle", 2}}, shotBoxes);
        writeAnim("Flukeworm_Projectile.anim", {{"Idle", 2}}, shotBoxes);
        writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
    }

    // An anim like writeAnim's, whose frames also carry box 3.
    void writeShooterAnim(const std::string& file, const std::vector<Clip>& clips, const Boxes& boxes,
                          datakit::CollisionBox muzzle)
    {
        writeAnim(file, clips, boxes);
        std::vector<datakit::CollisionClip> collision;
        datakit::CollisionFrame frame{};
        frame[0] = boxes.body;
        frame[1] = boxes.attack;
        frame[2] = boxes.hurt;
        frame[3] = muzzle;
        for (const Clip& clip : clips)
            collision.push_back({clip.name, std::vector<datakit::CollisionFrame>(clip.frames, frame), 0});
        write(file.substr(0, file.size() - 4) + "kxab", datakit::writeAnimCollision(collision));
    }

    // The live objects of the class, oldest first.
    template <typename T>
    std::vector<T*> objectsOf() const
    {
        std::vector<T*> out;
        for (Object* o = world->getFirstObject(); o; o = o->getObjectNext())
            if (T* t = dynamic_cast<T*>(o); t && !o->isKilled())
                out.push_back(t);
        return out;
    }
};

} // namespace enemy_test
