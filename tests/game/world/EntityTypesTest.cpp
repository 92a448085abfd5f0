/*
 * Tests the two entity-type lookups against fixed tables. EntityIndexFromVeskoName must match
 * editor object names exactly and answers kEntityType_Unknown for anything else.
 * EntityTypes::nameFromIndex turns a number back into its enumerator's name and gives a not-found
 * text for numbers with none. kEntityType_Unknown, and kEntityType_Invalid when the second
 * argument is false, end the process with exit code 1.
 */
#include "game/world/EntityTypes.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

// Matching is exact. A lowercase spelling, a trailing space or a missing suffix each give
// kEntityType_Unknown, and several names may share one type, as both player names do.
TEST(EntityTypes, EditorNamesMapExactly)
{
    const struct
    {
        const char* name;
        int32_t type;
    } cases[] = {
        {"ENEMY_ROCK_OBJ", kEntityType_Rock},
        {"enemy_rock_obj", kEntityType_Unknown},
        {"ENEMY_ROCK_OBJ ", kEntityType_Unknown},
        {"ENEMY_ROCK", kEntityType_Unknown},
        {"", kEntityType_Unknown},
        {"TEST_OBJ", kEntityType_Player},
        {"PLAYER_START_OBJ", kEntityType_Player},
        {"TILE_BREAKABLE_OBJ", kEntityType_Invalid},
        {"TILE_FIRE_OBJ", kEntityType_Invalid},
        {"TILE_DEATHPIT_OBJ", kEntityType_Invalid},
        {"AMBIENT_SOUND_OBJ", 1},
        {"CHEST_PICKUPSPAWN_OBJ", 2},
        {"NAME_DISPLAY_NPC_OBJ", 9},
        {"ENEMY_CRAB_OBJ", 11},
        {"ENEMY_BUG_OBJ", 83},
        {"DESERT_ROPE_OBJ", 86},
        {"SWITCH_EYEPLAT_OBJ", 108},
        {"BOSS_GLOAMLORD_OBJ", 114},
        {"PV_STATUE_OBJ", kEntityType_TileOnRects},
        {"PATH_TR_OBJ", 211},
        {"ENEMY_FACTORY_OBJ", 231},
        {"RANDOM_ENEMY_OBJ", 232},
        {"LEVEL_MARKER_OBJ", 249},
        {"DASHSPAWN_HEARTSQUID_OBJ", kEntityType_Last},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntityIndexFromVeskoName(c.name), c.type) << '"' << c.name << '"';
    // A null name gets the same answer as an unmatched one.
    EXPECT_EQ(EntityIndexFromVeskoName(nullptr), kEntityType_Unknown);
    // Pins this enumerator's number, so the statue name's expected type is fixed as a number too.
    EXPECT_EQ(kEntityType_TileOnRects, 219);
}

TEST(EntityTypes, NamesOfTypes)
{
    const struct
    {
        int32_t type;
        const char* name;
    } cases[] = {
        {0, "kEntityType_Player"},
        {9, "kEntityType_NameDisplayNpc"},
        {11, "kEntityType_Crab"},
        {83, "kEntityType_Bug"},
        {85, "kEntityType_ZombieHead"},
        {104, "kEntityType_SquidVarlotShockwave"},
        {106, "kEntityType_EyePlant"},
        {198, "kEntityType_WarpStatue"},
        {236, "kEntityType_AfterImage"},
        {238, "kEntityType_Projectile"},
        {245, "kEntityType_ControllerButton"},
        {247, "kEntityType_Environment"},
        {256, "kEntityType_DashSpawnerHeartSquid"},
        // Unused numbers and values outside the enumeration are not fatal.
        {10, "Entity Type not found"},
        {84, "Entity Type not found"},
        {105, "Entity Type not found"},
        {237, "Entity Type not found"},
        {246, "Entity Type not found"},
        {257, "Entity Type not found"},
        {-3, "Entity Type not found"},
        {INT_MIN, "Entity Type not found"},
        {INT_MAX, "Entity Type not found"},
    };
    // For these numbers the second argument changes nothing. It matters only for the invalid type,
    // which gets its name with true but exits with false.
    for (const auto& c : cases)
    {
        EXPECT_STREQ(EntityTypes::nameFromIndex(c.type, false), c.name) << c.type;
        EXPECT_STREQ(EntityTypes::nameFromIndex(c.type, true), c.name) << c.type;
    }
    EXPECT_STREQ(EntityTypes::nameFromIndex(kEntityType_Invalid, true), "kEntityType_Invalid");

    // Every used number has a name of its own.
    std::set<std::string> names;
    // 253 distinct strings over 0 through kEntityType_Last means 252 different names, plus the
    // not-found text shared by every unused number.
    for (int32_t type = 0; type <= kEntityType_Last; ++type)
        names.insert(EntityTypes::nameFromIndex(type, false));
    EXPECT_EQ(names.size(), 253u); // 252 names and the not-found text
}

TEST(EntityTypesDeathTest, UnknownAndLoudInvalidTypesAreFatal)
{
    // The binary's other threads may hold the allocator's lock at a fork: the child starts
    // afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is a regular expression, so its parentheses and full stops are escaped.
    EXPECT_EXIT(
        EntityTypes::nameFromIndex(kEntityType_Unknown, true), testing::ExitedWithCode(1),
        "World::EntityNameFromIndex\\( -2 \\); Entity type is kEntityType_Unknown\\.\nIf this is a new "
        "entity, make sure its Vesko OBJ has been listed in the\nEntityIndexFromVeskoName\\(\\) function "
        "in World\n\nn/a \\[devMenu to:n/a\\] Rev:471949");
    // With false the unknown type still exits. Only the type name is matched in its output.
    EXPECT_EXIT(EntityTypes::nameFromIndex(kEntityType_Unknown, false), testing::ExitedWithCode(1),
                "kEntityType_Unknown");
    // This message lacks the hint about the editor name list that the unknown type's message
    // carries.
    EXPECT_EXIT(EntityTypes::nameFromIndex(kEntityType_Invalid, false), testing::ExitedWithCode(1),
                "World::EntityNameFromIndex\\( -1 \\); Entity type is kEntityType_Invalid\\.\n\nn/a "
                "\\[devMenu to:n/a\\] Rev:471949");
}
