// The tank's arena: the tank at the right of a sealed room, its driver, its balls, the
// outro's characters, the fight's sounds and music, its talks and its title card.
#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/Sounds.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{

// She stops 10 tiles left of the tank before the fight; its charges stop short of
// her there (they end 1.8 tiles and a body's width before the wall), so only its
// shots reach her where she stands.
constexpr float kTankX = 15.0f;
constexpr float kTankFloorY = 2.0f;

const Rgba kTankHull = rgb(0x6B7F3A);
const Rgba kHullDark = rgb(0x4A5A28);
const Rgba kTread = rgb(0x333333);
const Rgba kTankSkin = rgb(0x7FB2D9);

// ---- The tank: 176 x 112, its feet on the middle line, its cannon to the right ----

void tank(Canvas& c, float bob, float tilt, Rgba hull, bool empty)
{
    const float ground = 56.0f, cx = 88.0f;
    c.fillRoundRect(cx - 42, ground - 12, 84, 12, 6, kTread);
    for (int w = 0; w < 5; ++w)
        c.fillCircle(cx - 32 + 16.0f * float(w), ground - 6, 4, kGrey);
    c.fillRoundRect(cx - 38, ground - 34 - bob, 76, 24, 6, hull);
    c.fillRoundRect(cx - 18, ground - 48 - bob, 36, 16, 6, kHullDark);
    c.line({cx + 16, ground - 40 - bob}, {cx + 72, ground - 36 - bob - tilt}, 6, kHullDark);
    if (!empty)
        c.fillCircle(cx, ground - 50 - bob, 5, kTankSkin);
}

std::vector<ClipArt> tankClips()
{
    const auto wave = [](int f, int n) { return std::sin(kTurn * float(f) / float(n)); };
    return {
        {"Idle", 2, [](Canvas& c, int f, int) { tank(c, float(f), 0, kTankHull, false); }},
        {"Dead_Idle", 2, [](Canvas& c, int f, int) { tank(c, 0, -4.0f + float(f), rgb(0x3C3C3C), true); }},
        {"Walk", 4, [wave](Canvas& c, int f, int n) { tank(c, 1.0f + wave(f, n), 0, kTankHull, false); }},
        {"Backup", 4, [wave](Canvas& c, int f, int n) { tank(c, 1.0f - wave(f, n), 0, kTankHull, false); }},
        // The shot leaves on frame 4: from the first frame the barrel rises and glows, a
        // warning to jump, and it drops back after the shot.
        {"Rev_Up", 8,
         [](Canvas& c, int f, int)
         {
             const float bob = float(f % 2) * 2.0f;
             const float tilt = float(f <= 4 ? f : 8 - f) * 2.0f;
             tank(c, bob, tilt, kTankHull, false);
             if (f <= 4)
                 c.fillCircle(88.0f + 72.0f, 56.0f - 36.0f - bob - tilt, 3.0f + float(f), kGold);
         }},
        {"Empty", 2, [](Canvas& c, int f, int) { tank(c, float(f), 0, kHullDark, true); }},
        {"IdleRev", 2, [](Canvas& c, int f, int) { tank(c, float(f) * 2.0f, 2, kTankHull, false); }},
    };
}

// ---- The driver: 48 x 80, a blue imp two tiles tall, its feet on the middle line ----
// He stands as high as her hair whip swings (a tile and a half to two and a quarter
// above her feet), so that a standing blow finds him as well as a ducking one.

void imp(Canvas& c, float squash, float arms, float lean)
{
    const float ground = 40.0f, cx = 24.0f + lean;
    const float sink = squash * 8.0f;
    // Legs, belly, head with horns, arms.
    c.line({cx - 4, ground - 8}, {cx - 5, ground}, 3, kTankSkin);
    c.line({cx + 4, ground - 8}, {cx + 5, ground}, 3, kTankSkin);
    c.fillEllipse(cx, ground - 14 + sink * 0.5f, 10 + squash * 3, 9 - squash * 2, kTankSkin);
    const float head = ground - 27 + sink;
    c.line({cx - 5, head - 4}, {cx - 8, head - 9}, 2, kInk);
    c.line({cx + 5, head - 4}, {cx + 8, head - 9}, 2, kInk);
    c.fillCircle(cx, head, 7, kTankSkin);
    c.line({cx - 9, ground - 17 + sink * 0.5f}, {cx - 14, ground - 21 - arms + sink * 0.5f}, 2, kTankSkin);
    c.line({cx + 9, ground - 17 + sink * 0.5f}, {cx + 14, ground - 21 - arms + sink * 0.5f}, 2, kTankSkin);
    c.fillCircle(cx + 3, head - 1, 1.5f, kInk);
    c.fillCircle(cx - 3, head - 1, 1.5f, kInk);
}

std::vector<ClipArt> impClips()
{
    return {
        {"Idle", 2, [](Canvas& c, int f, int) { imp(c, 0, float(f), 0); }},
        {"Flop", 18, [](Canvas& c, int f, int n) { imp(c, float(f) / float(n), 4.0f - float(f % 4), 0); }},
        {"Tantrum", 8, [](Canvas& c, int f, int) { imp(c, 0.2f, f % 2 ? 8.0f : -2.0f, f % 2 ? 2.0f : -2.0f); }},
        {"Brush", 4, [](Canvas& c, int f, int) { imp(c, 0, float(f % 2) * 3.0f, 0); }},
        {"Walk", 4, [](Canvas& c, int f, int) { imp(c, 0, 2, float(f % 2) * 2.0f); }},
        {"Walk2", 4, [](Canvas& c, int f, int) { imp(c, 0, 1, float(f % 2)); }},
        {"Jump", 2, [](Canvas& c, int f, int) { imp(c, -0.3f, 8, float(f)); }},
    };
}

// ---- The balls: 32 x 32 round on the centre; the dud grey and cracked ----

std::vector<ClipArt> tankBallClips()
{
    return {
        {"Idle", 2, [](Canvas& c, int f, int) { c.fillCircle(16, 16, 7.0f + float(f) * 0.5f, kInk); }},
        {"Dud", 2,
         [](Canvas& c, int f, int)
         {
             c.fillCircle(16, 16, 7.0f + float(f) * 0.5f, kGrey);
             c.line({12, 12}, {19, 19}, 1, kInk);
         }},
        {"Impact", 4,
         [](Canvas& c, int f, int) { c.ring(16, 16, 4.0f + 3.0f * float(f), 2.0f + 3.0f * float(f), kGold); }},
    };
}

std::vector<ClipArt> explosionClips()
{
    return {{"Idle", 6, [](Canvas& c, int f, int n) {
                 const float t = float(f + 1) / float(n);
                 c.fillCircle(24, 24, 4.0f + 16.0f * t, mix(rgb(0xFFF3B0), rgb(0xE76F51), t));
             }}};
}

// ---- The outro's people: 48 x 64, feet on the middle line ----

void person(Canvas& c, Rgba coat, Rgba hat, float step, bool guard)
{
    const float ground = 32.0f, cx = 24.0f;
    c.line({cx - 3, ground - 10}, {cx - 3 - step, ground}, 3, kInk);
    c.line({cx + 3, ground - 10}, {cx + 3 + step, ground}, 3, kInk);
    c.fillRoundRect(cx - 7, ground - 24, 14, 15, 4, coat);
    c.fillCircle(cx, ground - 28, 5, rgb(0xE8C39E));
    c.fillRect(int(cx - 6), int(ground - 35), 12, 4, hat);
    if (guard)
        c.line({cx + 9, ground - 36}, {cx + 9, ground}, 2, kGrey);
}

std::vector<ClipArt> personClips(Rgba coat, Rgba hat, bool guard = false)
{
    return {
        {"Walk", 8, [=](Canvas& c, int f, int n) { person(c, coat, hat, 3.0f * std::sin(kTurn * float(f) / float(n)), guard); }},
        {"Idle", 2, [=](Canvas& c, int, int) { person(c, coat, hat, 0, guard); }},
    };
}

// ---- Sounds ----

Bytes tankSound(const std::string& name)
{
    std::vector<Tone> t;
    float seconds = 0.4f;
    if (name == "explode_screen_clear")
    {
        t = {tone(0, 0.9f, 900, Timbre::Noise, 0.5f, 80), tone(0, 0.8f, 90, Timbre::Sine, 0.5f, 40)};
        seconds = 1.0f;
    }
    else if (name == "impact_machine_slam")
        t = {tone(0, 0.3f, 300, Timbre::Noise, 0.5f, 60), tone(0, 0.25f, 70, Timbre::Square, 0.3f, 40)};
    else if (name == "explode_cannon_blast" || name == "SFX_BOMBGUY_EXPLODE")
        t = {tone(0, 0.3f, 700, Timbre::Noise, 0.45f, 100), tone(0, 0.2f, 120, Timbre::Sine, 0.4f, 50)};
    else if (name == "boss_squidvarlot_bounce")
        t = {tone(0, 0.12f, 180, Timbre::Sine, 0.35f, 420)};
    else if (name == "gesture_confused")
        t = {tone(0, 0.15f, 520, Timbre::Triangle, 0.25f, 380), tone(0.15f, 0.15f, 380, Timbre::Triangle, 0.25f, 560)};
    else if (name == "foley_stomp_med")
        t = {tone(0, 0.12f, 140, Timbre::Noise, 0.35f, 60)};
    else // "enemy_move_small_scurry": quick taps
        t = {tone(0, 0.04f, 900, Timbre::Noise, 0.2f), tone(0.08f, 0.04f, 900, Timbre::Noise, 0.2f),
             tone(0.16f, 0.04f, 900, Timbre::Noise, 0.2f)};
    return makeWave(mixTones(t, seconds));
}

// "explode_cannon_blast" comes with the works' switches room.
constexpr const char* kSounds[] = {"explode_screen_clear",    "impact_machine_slam", "SFX_BOMBGUY_EXPLODE",
                                   "boss_squidvarlot_bounce", "gesture_confused",    "foley_stomp_med",
                                   "enemy_move_small_scurry"};

// ---- Talks: each line in the five languages ----

std::vector<ArenaTalkLine> tankTalks()
{
    return {
        arenaLine("ammoIntroBoss0", "", "A tank rolls out, a little imp at its hatch!",
                  "Un tank surgit, un petit diablotin à l’écoutille !",
                  "¡Sale un tanque con un diablillo en la escotilla!",
                  "Ein Panzer rollt heran, ein kleiner Kobold an der Luke!",
                  "Arriva un carro armato, con un folletto al portello!"),
        arenaLine("ammoIntroBoss1", "Tavessa", "Strike its slow shots back at it!",
                  "Renvoie-lui ses tirs lents !", "¡Devuélvele sus disparos lentos!",
                  "Schlag die langsamen Kugeln zurück!", "Rimandagli indietro i colpi lenti!"),
        arenaLine("TankBoss_PreFriends0", "", "The smoke clears over the wreck.",
                  "La fumée se dissipe sur l’épave.", "El humo se disipa sobre los restos.",
                  "Der Rauch über dem Wrack verzieht sich.", "Il fumo si dirada sul relitto."),
        arenaLine("TankBossComplete_PreGuardIntro0", "Villager", "Well done! The palace guards are coming.",
                  "Bravo ! Les gardes du palais arrivent.", "¡Bien hecho! Vienen los guardias.",
                  "Gut gemacht! Die Palastwachen kommen.", "Ben fatto! Arrivano le guardie."),
        arenaLine("TankBossComplete_GiveSummons0", "Villager", "Take these summons, with our thanks.",
                  "Prends cette convocation, avec nos remerciements.", "Toma esta citación, con gratitud.",
                  "Nimm diese Vorladung, mit unserem Dank.", "Prendi questa convocazione, con gratitudine."),
        arenaLine("TankBossComplete0", "Tavessa", "Thank you all!", "Merci à tous !", "¡Gracias a todos!",
                  "Danke euch allen!", "Grazie a tutti!"),
        arenaLine("TankBossComplete_Ammo0", "Villager", "And you, little driver, off you go!",
                  "Et toi, petit pilote, file !", "¡Y tú, pequeño piloto, fuera!",
                  "Und du, kleiner Fahrer, ab mit dir!", "E tu, piccolo pilota, vattene!"),
        arenaLine("TankBossComplete_Tobbin0", "Villager", "Tobbin has to go home now.", "Tobbin doit rentrer.",
                  "Tobbin tiene que volver a casa.", "Tobbin muss jetzt heim.",
                  "Tobbin deve tornare a casa."),
        arenaLine("TankBossComplete_Mayor0", "Villager", "The Mayor is off to his hall.",
                  "Le maire retourne à la mairie.", "El alcalde vuelve al ayuntamiento.",
                  "Der Bürgermeister geht ins Rathaus.", "Il sindaco torna in municipio."),
        arenaLine("TankBossComplete_Turvik0", "Villager", "Turvik waves goodbye.", "Turvik dit au revoir.",
                  "Turvik se despide.", "Turvik winkt zum Abschied.", "Turvik saluta."),
        arenaLine("TankBossComplete_Ondrel0", "Villager", "Ondrel leaves last.", "Ondrel part en dernier.",
                  "Ondrel se va el último.", "Ondrel geht als Letzter.", "Ondrel se ne va per ultimo."),
        arenaLine("TankBossComplete_TavessaLament0", "Tavessa", "Alone again... on to the next isle.",
                  "Seule à nouveau... vers l’île suivante.", "Sola otra vez... a la próxima isla.",
                  "Wieder allein... auf zur nächsten Insel.", "Di nuovo sola... verso la prossima isola."),
    };
}

} // namespace

ArenaGroup tankArena()
{
    ArenaGroup group;
    // The arena between the walls' faces (x 2 and 27) is a screen wide. The walls are two
    // tiles thick and the sealed rect takes in their inner tiles and the floor, so the
    // view shows a wall beside her wherever the tank pushes her and the floor under her;
    // the seal itself lies on the walls' outer tiles.
    std::vector<std::string> map(17, "##" + std::string(25, '.') + "##");
    map.front() = map[15] = map[16] = std::string(29, '#');
    group.room =
        foeRoom("LHI_TANK",
                "the tank's arena: the tank waits at the right, the fight starts as she arrives, and its "
                "defeat plays the scene with her friends and the palace guards",
                map);
    datakit::LevelObject boss = placedObject("BOSS_TANK_OBJ", kTankX, kTankFloorY);
    boss.mirrorX = 1; // it faces left, toward her
    group.room.objects = {boss};
    // The outro's places: the guards' gate and posts at the right, the friends' entrance
    // and posts between her and the tank, each post more than 2.5 from the entrance.
    const float places[8] = {22.5f, 21.0f, 19.5f, 5.0f, 8.0f, 10.0f, 12.35f, 14.0f};
    for (uint8_t i = 0; i < 8; ++i)
        group.room.objects.push_back(arenaMarker(i, places[i], kTankFloorY));
    datakit::LevelSceneRect arena = sceneRectOverTiles(254, 1, 28, 0, 16);
    arena.index = 254;
    group.room.sceneRects = {arena};

    const BoxSet tankBoxes{{-40, 40, 48, 0}, {-40, 40, 48, 0}, {-40, 40, 48, 0}, {56, 72, 40, 28}};
    const BoxSet impBoxes{{-10, 10, 34, 0}, {}, {-10, 10, 34, 0}};
    // A ball ends as it touches her body, which is 2 pixels wider than her hurt box on
    // every side: across, its attack reaches a full step of its flight and those 2 past
    // its body, so that a shot meets her hurt box no later than it meets her body; up and
    // down only 3, so that a jump that clears the ball's body clears its attack too.
    const BoxSet ballBoxes{{-8, 8, 8, -8}, {-18, 18, 11, -11}, {-8, 8, 8, -8}};
    // Where a ball ends, its burst hurts as far as its ring is drawn.
    const BoxSet burstBoxes{{-8, 8, 8, -8}, {-13, 13, 13, -13}, {}};
    const BoxSet personBoxes{{-8, 8, 32, 0}, {}, {}};
    const auto add = [&group](const std::string& anim, int w, int h, std::vector<ClipArt> clips, BoxSet boxes) {
        group.files.push_back({anim + ".anim", [=] { return enemyAnim(w, h, clips); }});
        group.files.push_back({anim + ".kxab", [=] { return enemyCollision(clips, boxes); }});
    };
    add("Tank", 176, 112, tankClips(), tankBoxes);
    add("Varlot", 48, 80, impClips(), impBoxes);
    addArenaAnim(group, "CannonballBig", 32, 32, tankBallClips(),
                 [=](const std::string& clip) { return clip == "Impact" ? burstBoxes : ballBoxes; });
    add("Ondrel", 48, 64, personClips(rgb(0x2A9D8F), rgb(0x264653)), personBoxes);
    add("Turvik", 48, 64, personClips(rgb(0xE76F51), rgb(0x6D2E46)), personBoxes);
    add("Tobbin", 48, 64, personClips(rgb(0xF4A261), rgb(0x8D5524)), personBoxes);
    add("Mayor", 48, 64, personClips(rgb(0x5E548E), rgb(0x0B0B14)), personBoxes);
    add("PalaceGuard", 48, 64, personClips(rgb(0xB23A48), rgb(0xF4D35E), true), personBoxes);
    group.files.push_back({"bossExplosion.anim", [] { return enemyAnim(48, 48, explosionClips()); }});
    for (const char* name : kSounds)
    {
        const std::string sound = name;
        group.files.push_back({sound + ".wave", [sound] { return tankSound(sound); }});
        group.mix.push_back({sound, 0.8f, 0.05f});
    }
    // The fight's music and the stage-clear tune play the sample tunes again.
    addArenaMusic(group, "m_boss_battle", "m_title");
    addArenaMusic(group, "m_stage_clear", "m_fileselect");
    group.talks = tankTalks();
    group.cards = {{"Tank",
                    {"Ammo Varlot", "Ammo Varlot", "Ammo Varlot", "Ammo Varlot", "Ammo Varlot"},
                    {"Tank of the Imp", "Le tank du diablotin", "El tanque del diablillo", "Der Koboldpanzer",
                     "Il carro del folletto"},
                    0xE9C46A}};
    group.config = "\n; The tank's arena\n";
    return group;
}

} // namespace sample_data
