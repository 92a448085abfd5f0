// Helpers of the dune enemies' tests: anims whose frames also carry a muzzle box
// (box 3), a stone floor, and a loot port that records each drop and can stand a
// real object in for the pickup.
#pragma once

#include "game/effects/EffectPlayer.h"
#include "game/entity/EntityServices.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <string>
#include <vector>

namespace dune_test
{

struct DuneLoot : EntityServices
{
    std::vector<uint8_t> kinds;
    // When set, each drop leaves a live object behind as the dropped pickup.
    bool leavesPickup = false;
    Drawable* spawnPickupByLootId(Plane* plane, float x, float y, uint8_t kind, Creature*) override
    {
        kinds.push_back(kind);
        if (!leavesPickup)
            return nullptr;
        return new EffectPlayer(plane, x, y, "SmallPoof.anim", 1, 1.0f, false, 0.25f, false);
    }
};

class DuneTest : public enemy_test::EnemyTest
{
protected:
    DuneTest() : scopedLoot(loot) {}

    // Like writeAnim, every frame also with the muzzle box.
    void writeMuzzleAnim(const std::string& file, const std::vector<enemy_test::Clip>& clips,
                         datakit::CollisionBox body, datakit::CollisionBox muzzle)
    {
        std::vector<datakit::AnimClip> animClips;
        std::vector<datakit::CollisionClip> collision;
        uint32_t first = 0;
        const datakit::CollisionFrame frame{body, body, body, muzzle};
        for (const enemy_test::Clip& clip : clips)
        {
            animClips.push_back({clip.name, first, first + clip.frames});
            collision.push_back({clip.name, std::vector<datakit::CollisionFrame>(clip.frames, frame), 0});
            first += clip.frames;
        }
        write(file, entity_test::anim(first, animClips));
        write(file.substr(0, file.size() - 4) + "kxab", datakit::writeAnimCollision(collision));
    }

    // Solid ground below y = 4 across the map.
    void layFloor() { fillCells(*map, 0, 60, 0, 4, kTile_Solid19); }

    DuneLoot loot;
    ScopedEntityServices scopedLoot;
};

} // namespace dune_test
