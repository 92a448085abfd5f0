// The heroine as the sample game has her, in a boss arena of the bosses' wing: the
// arena's volume, the wing's run-wide files and music, its talks and every arena's
// title card, with the boss creators registered.
#pragma once

#include "game/app/GameControls.h"
#include "game/bosses/BossRegistry.h"
#include "game/npc/NpcRegistry.h"
#include "game/world/EntityFactory.h"
#include "tests/game/conversation/ConversationFiles.h"
#include "tests/game/session/IslandRoomFiles.h"
#include "tests/game/session/SampleHeroineFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/datakit/VolumeWriter.h"
#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/ConversationArt.h"
#include "tools/make-sample-data/EffectArt.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/Pictures.h"
#include "tools/make-sample-data/ProjectileArt.h"
#include "tools/make-sample-data/SampleData.h"
#include "tools/make-sample-data/VillageRooms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace session_test
{

// The pad's direction along the floor from x toward the target; none within the slack.
inline uint32_t padToward(float x, float target, float slack)
{
    if (x < target - slack)
        return GameControls::PadRight;
    if (x > target + slack)
        return GameControls::PadLeft;
    return 0;
}

class ArenaRoomTest : public SampleHeroineTest
{
protected:
    explicit ArenaRoomTest(const char* room) : m_room(room) {}

    void SetUp() override
    {
        SampleHeroineTest::SetUp();
        registerBossCreators();
        writeSampleRoom(m_room);
        for (const sample_data::SampleVolume& volume : sample_data::arenaVolumes())
            writeSampleVolume(resourceDir, volume);
        std::vector<sample_data::SampleFile> shared;
        sample_data::appendArenaFiles(shared);
        for (const sample_data::SampleFile& file : shared)
            sample_test::writeFile(resourceDir.path(), sample_test::kGlobalVolume, file);
        writeRunWideEffects();
        std::vector<npc_test::Row> rows = npc_test::sampleRows();
        for (const sample_data::ArenaTalkLine& talk : sample_data::arenaTalks())
            rows.push_back({talk.text.key, talk.text.text[0]});
        const frontend_test::ResourceFiles files(resourceDir.path());
        files.write("Conversations.text", npc_test::conversationSheet(rows));
        datakit::TextSheetSource cards;
        cards.columns = {"English", "red", "green", "blue"};
        for (const sample_data::ArenaCard& card : sample_data::arenaCards())
        {
            const std::string red = std::to_string(card.fill >> 16 & 0xFF);
            const std::string green = std::to_string(card.fill >> 8 & 0xFF);
            const std::string blue = std::to_string(card.fill & 0xFF);
            cards.rows.push_back({card.key + "_Name", {card.name[0], red, green, blue}});
            cards.rows.push_back({card.key + "_Desc", {card.description[0], red, green, blue}});
        }
        files.write("BossInfo.text", datakit::writeTextSheet(cards));
        files.font("BossName.font", 20);
        files.font("BossDesc.font", 20);
    }

    // The pad's direction toward x from where she stands; none within a third of a tile.
    static uint32_t walkTo(const Tavessa& her, float x) { return padToward(her.getPosition().x, x, 0.3f); }

    // The pad's direction that brings her between nearest and farthest tiles from x,
    // facing it; none once she stands there facing it.
    static uint32_t keepAtReach(const Tavessa& her, float x, float nearest, float farthest)
    {
        const float dx = x - her.getPosition().x;
        const uint32_t toward = dx > 0.0f ? GameControls::PadRight : GameControls::PadLeft;
        const uint32_t away = dx > 0.0f ? GameControls::PadLeft : GameControls::PadRight;
        if (std::fabs(dx) < nearest)
            return away;
        if (std::fabs(dx) > farthest || her.getFacing() * dx < 0.0f)
            return toward;
        return 0;
    }

    // The voices of the wave started so far.
    size_t started(const char* wave) const
    {
        size_t count = 0;
        const std::string prefix = std::string(wave) + ".";
        for (const auto& [handle, voice] : audio.voices)
            count += voice.wave.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    // The slimes the eye plant drips are the cellar's: their volume, which the plant's
    // record preloads, and their run-wide drops.
    void writeDrippedSlimes()
    {
        for (const sample_data::FoeGroup& group : sample_data::foeGroups())
        {
            for (const sample_data::SampleFile& file : group.files)
                if (file.name.rfind("Slime_", 0) == 0 || file.name.rfind("FX_slime", 0) == 0)
                    sample_test::writeFile(resourceDir.path(), sample_test::kGlobalVolume, file);
            for (const sample_data::SampleVolume& volume : group.volumes)
                if (volume.name == "ANIM_Slime.vol")
                    writeSampleVolume(resourceDir, volume);
        }
    }

    // The run-wide effects a fight shows (explosions, puffs, shots and their boxes),
    // without the sounds and without the foes' rooms' own files.
    void writeRunWideEffects()
    {
        std::set<std::string> foeFiles;
        for (const sample_data::FoeGroup& group : sample_data::foeGroups())
            for (const sample_data::SampleFile& file : group.files)
                foeFiles.insert(file.name);
        std::vector<sample_data::SampleFile> effects;
        sample_data::appendEffectFiles(effects);
        sample_data::appendEnemyFiles(effects);
        for (const sample_data::SampleFile& file : effects)
            if (file.name.find(".wave") == std::string::npos && !foeFiles.count(file.name))
                sample_test::writeFile(resourceDir.path(), sample_test::kGlobalVolume, file);
    }

    const char* m_room;
};

// The bosses' hall, which she enters from the hub, with its characters: the lamp's spirit
// and the shopkeeper (its figure, its list's art, fonts and sounds, the game's texts and
// the island's own conversation sheet).
class BossesHallTest : public ArenaRoomTest
{
protected:
    static constexpr const char* kHall = "LHI_ARENAS";
    // The hall has no player start: she comes in from the hub by its door 1.
    static constexpr int32_t kFromTheHub = 1;

    BossesHallTest() : ArenaRoomTest(kHall) {}

    void SetUp() override
    {
        ArenaRoomTest::SetUp();
        registerNpcCreators();
        resourceDir.write("ControllerButtons.anim", sample_data::controllerButtonsAnim());
        std::vector<sample_data::SampleFile> shared;
        sample_data::appendVillageFiles(shared);
        sample_data::appendConversationFiles(shared);
        for (const sample_data::SampleFile& file : shared)
            sample_test::writeFile(resourceDir.path(), sample_test::kGlobalVolume, file);
        for (const sample_data::SampleVolume& volume : sample_data::villageVolumes())
            writeSampleVolume(resourceDir, volume);
        for (const char* font : {"UiNormal.font", "UiSmall.font", "UiSmall4.font", "UiSmall5.font"})
            resourceDir.write(font, sample_data::pixelFont(3));
        for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
            for (const sample_data::SampleFile& file : volume.files)
                if (file.name == "Conversations.text")
                    sample_test::writeFile(resourceDir.path(), volume.name, file);
    }

    // Plays the hall from her arrival by the hub's door.
    int32_t playFromTheHub() { return play(kHall, kFromTheHub); }
};

} // namespace session_test
