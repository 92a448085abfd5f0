// A room for the block tests: the enemy tests' room (collision map, heroine, sound)
// with a decal layer (24), a fresh save slot, block-memory areas the test lays and the
// anims of the blocks, each a clip "Idle" of two frames.
#pragma once

#include "game/app/SaveSlot.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/EnemyFixture.h"
#include "tools/datakit/ImageWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace block_test
{

class BlockTest : public enemy_test::EnemyTest
{
protected:
    static constexpr int kDecalPlane = 24;

    BlockTest()
    {
        SaveData::getCurrentSlot() = SaveSlot();
        addDecalPlane();
        const enemy_test::Boxes tile{box(0, 16, 16, 0), {}, box(0, 16, 16, 0)};
        const enemy_test::Boxes twoTiles{box(0, 32, 32, 0), {}, box(0, 32, 32, 0)};
        const enemy_test::Boxes fourTiles{box(0, 64, 64, 0), {}, box(0, 64, 64, 0)};
        for (const char* file : {"SteelBlock.anim", "WhipBlock.anim", "MagicTile.anim", "RespawnBlock.anim",
                                 "WhipExistsBlock.anim"})
            writeAnim(file, {{"Idle", 2}}, tile);
        writeAnim("SkullBlock.anim", {{"Idle", 2}}, twoTiles);
        writeAnim("WhipBlock32.anim", {{"Idle", 2}}, twoTiles);
        writeAnim("SkullBlock64.anim", {{"Idle", 2}}, fourTiles);
    }
    ~BlockTest() override { SaveData::getCurrentSlot() = SaveSlot(); }

    // A fresh room of the named level in place of the fixture's (her with it).
    void useLevel(const std::string& level, bool withDecalPlane = true)
    {
        world.reset();
        heroine = nullptr;
        world = std::make_unique<World>(nullptr, level + ".kxlb", level, nullptr);
        world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
        main = world->getMainPlane();
        map = &makeMap(60, 30);
        if (withDecalPlane)
            addDecalPlane();
    }
    void addDecalPlane() { world->setPlaneAt(kDecalPlane, std::make_unique<Plane>(world.get(), kDecalPlane)); }
    Plane& decalPlane() const { return *world->getPlane(kDecalPlane); }

    // A scene rectangle of the kind over the tiles, edges included.
    void area(float left, float right, float bottom, float top, uint16_t kind = 32)
    {
        auto rect = std::make_unique<SceneRect>();
        rect->left = left, rect->right = right, rect->bottom = bottom, rect->top = top;
        rect->data[0] = kind;
        world->sceneRects.push_back(std::move(rect));
    }

    // A record of the type at (x, y) with the index the world gives it.
    AutoStart& record(int32_t type, float x, float y)
    {
        return AutoStart::create(*world, type, x, y, World::kMainPlane, false);
    }

    // A 16 x 16 picture under the full file name.
    void writeDecal(const std::string& fileName)
    {
        datakit::ImageDesc desc = datakit::pageImage(7, std::vector<datakit::Rgba>(128 * 128), 16, 16);
        write(fileName, datakit::writeImage(desc));
    }

    // A hit of the kind with the flags, from the attacker type, with a knockback.
    static HitInfo hitOf(int32_t damage, int32_t kind, uint32_t flags, int32_t attackerType,
                         Drawable::Position knockback = {0.25f, 0.5f})
    {
        HitInfo hit{60, damage, kind, 0x2E, flags, attackerType, {0.0f, 0.0f}, knockback, 0, 0, -1};
        hit.attackId = Collidable::nextAttackId();
        return hit;
    }

    uint8_t cell(int32_t x, int32_t y) const { return map->getTile(x, y); }
    // Every cell of the square is the code.
    bool square(int32_t x, int32_t y, int32_t size, uint8_t code) const
    {
        for (int32_t dy = 0; dy < size; ++dy)
            for (int32_t dx = 0; dx < size; ++dx)
                if (cell(x + dx, y + dy) != code)
                    return false;
        return true;
    }
    // Frames until the object is deleted, at most limit (limit + 1 when it lives on).
    int framesUntilGone(Object* object, int limit)
    {
        return framesUntil(limit, [&] { return !alive(object); });
    }
};

} // namespace block_test
