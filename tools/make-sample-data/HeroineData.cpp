/*
 * Builds the heroine's files that are not pictures: a one-row footstep table, a list of sound
 * names and a synthesized wave for each name. heroineSoundNames assembles that list once from four
 * sources: the island footsteps, any generic footsteps not already present, each voice base
 * expanded into numbered variants, and the state sounds. withHeroineMix and appendHeroineFiles
 * both walk the same list, so each sound name gets one mix row and one file entry. Each file entry
 * holds a lambda that calls heroineSound, which chooses the sound's shape from the name's prefix.
 */
#include "tools/make-sample-data/HeroineData.h"

#include "engine/Core/Format.h"
#include "tools/datakit/TextSheetWriter.h"
#include "tools/make-sample-data/HeroineArt.h"
#include "tools/make-sample-data/Synth.h"

#include <algorithm>
#include <functional>

namespace sample_data
{

namespace
{

// The twelve column names pair one to one with kIslandFootsteps, so Normal1 gets footstep_sand_01
// and Slippery3 gets footstep_reed_03. Both arrays must keep the same length and order.
const char* const kFootstepColumns[] = {"Normal1", "Normal2", "Normal3", "Alt1",      "Alt2",      "Alt3",
                                        "Soft1",   "Soft2",   "Soft3",   "Slippery1", "Slippery2", "Slippery3"};

// The first room's surfaces: sand on the blocks, planks on the quay, grass, reeds.
const char* const kIslandFootsteps[] = {"footstep_sand_01",  "footstep_sand_02",  "footstep_sand_03",
                                        "footstep_plank_01", "footstep_plank_02", "footstep_plank_03",
                                        "footstep_grass_01", "footstep_grass_02", "footstep_grass_03",
                                        "footstep_reed_01",  "footstep_reed_02",  "footstep_reed_03"};

// The generic names of levels without a row.
const char* const kGenericFootsteps[] = {"footstep_grass", "footstep_gravel", "footstep_wood", "footstep_leaves"};

// Her voice clips: the base name and its number of variants.
const struct
{
    // Prefix of each file name; each variant adds a two-digit number starting at 01.
    const char* base;
    // How many numbered names the base expands to; e.g. vo_t_jump with 6 gives vo_t_jump_01 to
    // vo_t_jump_06.
    int variants;
} kVoices[] = {
    {"vo_t_hurt", 12},           {"vo_t_jump", 6},        {"vo_t_throw_heavy", 3},        {"vo_t_ha", 3},
    {"vo_t_pain_large", 6},      {"vo_t_lift_heavy", 2},  {"vo_t_exert_attack_large", 5}, {"vo_t_exert_mm", 3},
    {"vo_t_death", 3},           {"vo_t_death_fall", 1},  {"vo_t_drowning", 1},           {"vo_t_attack", 4},
    {"vo_t_attack_eat_this", 2}, {"vo_t_charge", 2},      {"vo_a_total_restoration", 2},
    {"vo_t_oh_yeah", 3},
    {"vo_t_land", 5},            {"vo_t_gasp_scared", 1},
    // The consumables and the pirate flare.
    {"vo_t_drink", 3}, {"vo_t_eat", 5}, {"vo_t_power_up", 4}, {"vo_a_monster_milk", 3}, {"vo_a_bubble", 2},
    {"vo_a_pike_ball", 2}, {"vo_a_super_pike_ball", 3}, {"vo_a_pirate_flare", 5},
};

// The sounds of her states and animation events.
const char* const kStateSounds[] = {
    "chain_grab",           "woosh_turbo",         "player_handspring",      "player_lamp_charge",
    "player_lamp_end",      "player_iceslide",     "player_give_item_to_npc", "collect_magic_small",
    "player_swim_underwater", "player_hat",        "player_crawl_squeaky",   "player_descend_rope",
    "player_quicksand_walk", "player_quicksand_land", "player_swim_surface",
    "explode_small_flange", "cannon_blast",        "explode_jet",            "gesture_drippy",
    "foley_splash_med",     "tub_trap",            "tavessa_main_attack_02", "tavessa_main_attack_03",
    "player_death_explode", // "heart_small" comes with the pickups
    "player_pistol_fire",   "player_climb_rope",   "player_back_dash",       "player_downthrust",
    "SFX_MAKE_CHOICE",
    "player_bubble_02",     "explode_brief",
};

// A short sound whose character follows its name: footsteps are soft noise taps,
// voices a gliding vowel-like tone, the rest a small blip.
Bytes heroineSound(const std::string& name)
{
    // The name's hash, reduced to 0 to 96, offsets every pitch value below. Different names
    // therefore land on different pitches, while one name always gets the same pitch within one
    // build.
    std::vector<Tone> t;
    // Only the final else branch keeps this default length.
    float seconds = 0.25f;
    // A stable pitch per name.
    const float seed = float(std::hash<std::string>{}(name) % 97u);
    // rfind from position 0 only matches the prefix at the start. A footstep is a 0.12-second
    // noise tap over a short sine; with seed 50 the noise value is 1100 and the sine's is 170.
    if (name.rfind("footstep_", 0) == 0)
    {
        t = {tone(0, 0.02f, 600.0f + seed * 10.0f, Timbre::Noise, 0.3f),
             tone(0, 0.03f, 120.0f + seed, Timbre::Sine, 0.3f, 80.0f)};
        seconds = 0.12f;
    }
    else if (name.rfind("vo_", 0) == 0)
    {
        // Voices last 0.35 seconds: a vibrato triangle given 330 + 2·seed and 260 + seed, layered
        // with a quieter sine at twice the first value (660 + 4·seed).
        Tone voice = tone(0, 0.18f, 330.0f + seed * 2.0f, Timbre::Triangle, 0.4f, 260.0f + seed);
        voice.vibrato = 0.3f;
        t = {voice, tone(0, 0.18f, 660.0f + seed * 4.0f, Timbre::Sine, 0.12f)};
        seconds = 0.35f;
    }
    else
    {
        // Any other name is a square blip scaled by the seed plus a fixed noise burst.
        t = {tone(0, 0.05f, 400.0f + seed * 8.0f, Timbre::Square, 0.3f, 250.0f + seed * 4.0f),
             tone(0, 0.06f, 900.0f, Timbre::Noise, 0.15f)};
    }
    return makeWave(mixTones(t, seconds));
}

} // namespace

Bytes footstepSheet()
{
    // One row keyed by the first room's level file; its strings fill the columns in order.
    datakit::TextSheetSource source;
    source.columns.assign(std::begin(kFootstepColumns), std::end(kFootstepColumns));
    datakit::TextRow row{"LHI_01.kxlb", {}};
    row.strings.assign(std::begin(kIslandFootsteps), std::end(kIslandFootsteps));
    source.rows.push_back(row);
    return datakit::writeTextSheet(source);
}

const std::vector<std::string>& heroineSoundNames()
{
    // A function-local static, built on the first call and returned by reference, so every caller
    // walks the same order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out(std::begin(kIslandFootsteps), std::end(kIslandFootsteps));
        for (const char* base : kGenericFootsteps)
            for (int variant = 1; variant <= 3; ++variant)
            {
                const std::string name = Zentrel::format("%s_%02d", base, variant);
                // Only the generic footsteps are checked for duplicates. footstep_grass_01 to _03
                // already come from the island list, so grass adds nothing, and gravel, wood and
                // leaves add three names each.
                if (std::find(out.begin(), out.end(), name) == out.end())
                    out.push_back(name);
            }
        // Voices and state sounds are appended with no duplicate check.
        for (const auto& voice : kVoices)
            for (int variant = 1; variant <= voice.variants; ++variant)
                out.push_back(Zentrel::format("%s_%02d", voice.base, variant));
        out.insert(out.end(), std::begin(kStateSounds), std::end(kStateSounds));
        return out;
    }();
    return names;
}

// Takes the rows by value and returns them with one row appended per sound, in heroineSoundNames
// order.
std::vector<MixRow> withHeroineMix(std::vector<MixRow> rows)
{
    for (const std::string& name : heroineSoundNames())
    {
        const bool step = name.rfind("footstep_", 0) == 0;
        const bool voice = name.rfind("vo_", 0) == 0;
        // Values chosen by prefix: footsteps get 0.6 and 0.1, voices 1.0 and 0.05, and every other
        // sound 0.8 and 0.05.
        rows.push_back({name, step ? 0.6f : (voice ? 1.0f : 0.8f), step ? 0.1f : 0.05f});
    }
    return rows;
}

void appendHeroineFiles(std::vector<SampleFile>& files)
{
    // The picture entries use the HeroineArt functions themselves as generators.
    files.push_back({"Tavessa.anim", heroineAnim});
    files.push_back({"Tavessa.kxab", heroineCollision});
    files.push_back({"Tavessa_Charge.anim", heroineChargeAnim});
    files.push_back({"Fireworks.anim", fireworksAnim});
    files.push_back({"FootStepSoundInfo.text", footstepSheet});
    // Each lambda captures its own copy of name, so it stays valid after the loop and makes the
    // wave only when it is called.
    for (const std::string& name : heroineSoundNames())
        files.push_back({name + ".wave", [name] { return heroineSound(name); }});
}

} // namespace sample_data
