// The second form's weapons, drawn from shapes: the cannonball, the falling sword and
// the orbiting pistol, each an "Idle" clip whose attack box is its only box, and the
// sounds they make that no other group makes.
#include "tools/make-sample-data/ArenaRooms.h"

#include <cmath>

namespace sample_data
{
namespace
{

const Rgba kWeaponIron = rgb(0x22223B);
const Rgba kWeaponIronLight = rgb(0x6C6F93);
const Rgba kGloamGlow = rgb(0x9D4EDD);
const Rgba kWeaponBlade = rgb(0xDEE2E6);
const Rgba kBladeEdge = rgb(0xF8F9FA);
const Rgba kGrip = rgb(0x5A189A);
const Rgba kWeaponWood = rgb(0x7F4F24);

// ---- The cannonball: 48 x 48, the anchor at its centre ----

std::vector<ClipArt> ballClips()
{
    return {{"Idle", 4, [](Canvas& c, int f, int n) {
                 c.fillCircle(24, 24, 16, withAlpha(kGloamGlow, 90));
                 c.fillCircle(24, 24, 13, kWeaponIron);
                 const float a = kTurn * float(f) / float(n);
                 c.fillCircle(24 + 6 * std::cos(a), 24 + 6 * std::sin(a), 3.5f, kWeaponIronLight);
             }}};
}

// ---- The sword: 32 x 96, the anchor at the centre where the blade meets the guard;
// the blade hangs below it, point down ----

std::vector<ClipArt> swordClips()
{
    return {{"Idle", 4, [](Canvas& c, int f, int) {
                 c.fillPolygon({{12, 48}, {20, 48}, {19, 82}, {16, 90}, {13, 82}}, kWeaponBlade);
                 c.line({16, 50}, {16, 84}, 1.0f, kBladeEdge);
                 c.fillRect(6, 44, 20, 4, kOldGold);
                 c.fillRect(14, 30, 4, 14, kGrip);
                 c.fillCircle(16, 28, 3.5f, kOldGold);
                 // A glint running down the blade.
                 c.fillCircle(16, 54.0f + 8.0f * float(f), 2.0f, withAlpha(kBladeEdge, 220));
             }}};
}

// ---- The pistol: 48 x 48, the anchor at its centre; the barrel points along +x ----

std::vector<ClipArt> pistolClips()
{
    return {{"Idle", 2, [](Canvas& c, int f, int) {
                 c.fillRect(22, 20, 22, 6, kWeaponIronLight);
                 c.fillRect(18, 19, 10, 9, kWeaponIron);
                 c.fillPolygon({{18, 26}, {26, 26}, {22, 38}, {14, 36}}, kWeaponWood);
                 c.fillCircle(44, 23, 2.0f + float(f), withAlpha(kGloamGlow, 200));
             }}};
}

std::vector<ArenaSound> weaponSounds()
{
    return {
        // The sword fading in: a low electric hum.
        {"env_energy_lowhum",
         {tone(0, 0.5f, 70, Timbre::Square, 0.15f, 75), tone(0, 0.5f, 140, Timbre::Sine, 0.2f)}, 0.6f},
        // The sword letting go: a sharp slap.
        {"gesture_faceslap2", {tone(0, 0.05f, 3000, Timbre::Noise, 0.4f, 800), tone(0, 0.05f, 300, Timbre::Sine, 0.2f)},
         0.15f},
        // The sword fading out: a soft crackle of energy.
        {"impact_energy_med",
         {tone(0, 0.3f, 600, Timbre::Triangle, 0.25f, 150), tone(0, 0.3f, 2500, Timbre::Noise, 0.1f, 500)}, 0.4f},
        // A pistol thrown out into the carousel: a hollow falling pop.
        {"enemy_lobs_out_4",
         {tone(0, 0.25f, 420, Timbre::Sine, 0.3f, 160), tone(0, 0.06f, 1800, Timbre::Noise, 0.15f, 600)}, 0.3f},
    };
}

} // namespace

void addGloamWeapons(ArenaGroup& group)
{
    addArenaAnim(group, "GloamlordBall", 48, 48, ballClips(),
                 [](const std::string&) { return BoxSet{{}, {-13, 13, 13, -13}, {}}; });
    addArenaAnim(group, "GloamlordSword", 32, 96, swordClips(),
                 [](const std::string&) { return BoxSet{{}, {-4, 4, 4, -42}, {}}; });
    addArenaAnim(group, "GloamlordPistol", 48, 48, pistolClips(),
                 [](const std::string&) { return BoxSet{{}, {-10, 20, 6, -10}, {}}; });
    addArenaSounds(group, weaponSounds());
}

} // namespace sample_data
