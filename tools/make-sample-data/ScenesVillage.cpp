#include "tools/datakit/NpcScriptWriter.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/Synth.h"
#include "tools/make-sample-data/VillageRooms.h"

#include <string>

namespace sample_data
{
namespace
{

constexpr const char* kScenesLevel = "LHI_SCENES";
constexpr uint8_t kNameDisplay = 250;
// (247 is the story room's tutorial trigger.)
constexpr uint8_t kSceneNpc = 253;
constexpr uint8_t kCountdownNpc = 252;
constexpr uint8_t kCreditsNpc = 248;
constexpr uint8_t kCeremonyNpc = 249;
constexpr uint8_t kTrader = 251;
// The area the name display announces: "WharrowTown", under story flag 47.
constexpr uint8_t kArea = 199;
// The story flags the scene NPC sets after each of its actions.
constexpr uint8_t kAfterJingle = 156;
constexpr uint8_t kAfterCountdown = 157;
constexpr uint8_t kAfterFlash = 158;
// The name display's story flag of the town.
constexpr uint8_t kTownNamed = 47;
// Its actions: the reveal jingle, the wait for the shared countdown, the screen flash.
constexpr uint8_t kJingle = 3;
constexpr uint8_t kWaitCountdown = 118;
constexpr uint8_t kScenesFlash = 144;
constexpr uint8_t kSetCountdown = 28;
constexpr uint8_t kCredits = 130;
constexpr uint8_t kCeremony = 140;
// The ceremony keeper's question is an item quest conversation, and its paying answer
// that quest's success key: the keys are those the NPCs know as such.
constexpr const char* kCeremonyQuestion = "Inkwright";
constexpr const char* kCeremonyPaid = "inkwrightYes";
// The trader's trade: three ginger gears (loot kind 11) in one backpack slot.
constexpr uint8_t kGingerGear = 11;
constexpr uint8_t kGearsTraded = 3;
constexpr uint8_t kBackpackItemTrigger = 3;
// The scene NPCs start once she comes this near.
constexpr uint8_t kStartRadius = 4;
// The name display speaks once she is this near: where she arrives.
constexpr uint8_t kArrivalRadius = 6;

// The characters' places, left to right from her start (x 3).
constexpr float kNameDisplayX = 4.0f;
constexpr float kCreditsX = 8.0f;
constexpr float kCeremonyX = 14.0f;
constexpr float kTraderX = 20.0f;
constexpr float kCountdownX = 26.0f;
constexpr float kSceneX = 29.0f;

// ---- The ceremony's keeper: a robed figure who raises a heart over its head, 32 x 96
// frames standing on the frame's middle ----

const Rgba kScenesRobe = rgb(0x7A2E5C);
const Rgba kScenesSkin = rgb(0xE8BFA0);
const Rgba kHeart = rgb(0xE0304A);
const Rgba kHeartGlow = rgb(0xFFB0C0);

// Lift 0 stands; 1 holds the heart at the top.
void keeper(Canvas& c, float lift, bool glow)
{
    const float base = 48.0f;
    c.fillPolygon({{9.0f, base - 1.0f}, {23.0f, base - 1.0f}, {20.0f, base - 26.0f}, {12.0f, base - 26.0f}},
                  kScenesRobe);
    c.fillCircle(16.0f, base - 30.0f, 5.0f, kScenesSkin);
    const float heartY = base - 22.0f - 22.0f * lift;
    c.line({12.0f, base - 22.0f}, {14.0f, heartY}, 2.0f, kScenesSkin);
    c.line({20.0f, base - 22.0f}, {18.0f, heartY}, 2.0f, kScenesSkin);
    if (glow) c.fillCircle(16.0f, heartY, 7.0f, kHeartGlow);
    c.fillCircle(14.0f, heartY, 3.0f, kHeart);
    c.fillCircle(18.0f, heartY, 3.0f, kHeart);
    c.fillPolygon({{11.0f, heartY + 1.0f}, {21.0f, heartY + 1.0f}, {16.0f, heartY + 7.0f}}, kHeart);
}

std::vector<ClipArt> keeperClips()
{
    return {
        {"Idle", 2, [](Canvas& c, int f, int) { keeper(c, 0.0f, f == 1); }},
        // The ceremony: the heart rises over 53 frames, shakes there, flashes from
        // frame 64 and comes down again; 70 frames in all.
        {"Ceremony", 70,
         [](Canvas& c, int f, int)
         {
             const float lift = f < 53 ? float(f) / 53.0f : f < 66 ? 1.0f : float(69 - f) / 4.0f;
             keeper(c, lift, f >= 64 && f < 66);
         }},
    };
}


datakit::NpcScriptRoutine routineOf(std::vector<datakit::NpcScriptStep> steps)
{
    datakit::NpcScriptRoutine routine;
    routine.steps = std::move(steps);
    return routine;
}

Bytes scenesScript(std::vector<datakit::NpcScriptStep> steps, datakit::NpcScriptExtra extra)
{
    datakit::NpcScriptFile file;
    file.routines = {routineOf(std::move(steps))};
    file.extra = std::move(extra);
    return datakit::writeNpcScript(file);
}

// The steps run once she comes near, and never again once they set the story flag:
// a routine chosen by the flag then stands in their place.
Bytes onceScript(std::vector<datakit::NpcScriptStep> steps, uint8_t doneFlag, datakit::NpcScriptExtra extra)
{
    datakit::NpcScriptRoutine done = routineOf({villageStep(0, doneFlag)});
    done.triggers = {{0, doneFlag}};
    steps.insert(steps.begin(), villageStep(7));
    steps.push_back(villageStep(0, doneFlag));
    datakit::NpcScriptFile file;
    file.routines = {done, routineOf(std::move(steps))};
    file.extra = std::move(extra);
    return datakit::writeNpcScript(file);
}

// A quiet villager that starts nothing itself.
datakit::NpcScriptExtra bystander()
{
    datakit::NpcScriptExtra extra = figureExtra("Folk.anim");
    extra.showPrompt = 0;
    extra.facesHeroine = 0;
    return extra;
}

// NPC 250: invisible; once she is near (she arrives beside it) it names the town.
Bytes nameDisplayScript()
{
    datakit::NpcScriptExtra extra;
    extra.showPrompt = 0;
    return onceScript({villageStep(3, kArea)}, kTownNamed, extra);
}

// NPC 252: stands by; NPC 253 has it set the shared countdown.
Bytes countdownScript()
{
    return scenesScript({villageStep(32, 0)}, bystander());
}

// NPC 253: has NPC 252 set the shared countdown, then plays the reveal jingle, waits
// for the countdown to run out and flashes the screen, each action followed by its
// story flag.
Bytes sceneScript()
{
    datakit::NpcScriptStep countdown = villageStep(54, kSetCountdown);
    countdown.param2 = 3;
    countdown.word4 = kCountdownNpc;
    return onceScript({countdown, villageStep(3, kJingle), villageStep(0, kAfterJingle),
                       villageStep(3, kWaitCountdown), villageStep(0, kAfterCountdown),
                       villageStep(3, kScenesFlash)},
                      kAfterFlash, bystander());
}

// NPC 248: a talk that ends in the fade to the credits.
Bytes scenesCreditsScript()
{
    return scenesScript({villageStep(5, 0, "scenesCredits"), villageStep(3, kCredits)},
                        figureExtra("Folk.anim"));
}

// NPC 249: asks four heart squids for a heart container, then holds the ceremony. Only
// the paid answer counts as the quest's success; when she has too few squids or
// declines, the talk ends on another key and the routine starts over instead of going
// on to the ceremony.
Bytes ceremonyScript()
{
    datakit::NpcScriptExtra extra = figureExtra("Keeper.anim");
    extra.anims = {{"Ceremony", 1, 4}};
    return scenesScript({villageStep(5, 0, kCeremonyQuestion), villageStep(3, kCeremony)}, extra);
}

// NPC 251: offers a pie for three ginger gears while one backpack slot holds them (a
// trigger for each gear); without them it only asks for them.
Bytes traderScript()
{
    datakit::NpcScriptRoutine offer = routineOf({villageStep(5, 0, "treeTrunksPie")});
    offer.triggers.assign(kGearsTraded, {kBackpackItemTrigger, kGingerGear});
    datakit::NpcScriptFile file;
    file.routines = {offer, routineOf({villageStep(5, 0, "scenesTraderNoGears")})};
    file.extra = figureExtra("Folk.anim");
    return datakit::writeNpcScript(file);
}

Bytes swordShing()
{
    // "enemy_attack_sword_shing": a bright ringing scrape.
    return makeWave(mixTones({tone(0, 0.35f, 2600, Timbre::Bell, 0.35f, 3400), tone(0, 0.08f, 5000, Timbre::Noise, 0.2f)},
                             0.4f));
}

std::vector<ArenaTalkLine> roomTalks()
{
    return {
        arenaLine("scenesCredits0", "Villager", "And so the tale ends. Roll the credits!",
                  "Ainsi s’achève l’histoire. Place au générique !", "Así termina la historia. ¡Créditos!",
                  "So endet die Geschichte. Abspann!", "Così finisce la storia. Titoli di coda!"),
        cellLine(arenaLine("Inkwright0", "", "Four heart squids for a heart container?",
                           "Quatre calmars-cœurs pour un réceptacle ?", "¿Cuatro calamares por un corazón?",
                           "Vier Herzkalmare für ein Herz?", "Quattro calamari per un cuore?"),
                 "Keeper", "Option"),
        cellLine(
            arenaLine("InkwrightOption0", "", "Here they are", "Les voici", "Aquí están", "Hier", "Eccoli"),
            kCeremonyPaid, ""),
        cellLine(arenaLine("InkwrightOption1", "", "Not now", "Pas maintenant", "Ahora no", "Jetzt nicht",
                           "Non ora"),
                 "scenesCeremonyNo", ""),
        cellLine(arenaLine("inkwrightYes0", "", "Hold still!", "Ne bouge pas !", "¡Quieta!", "Still halten!",
                           "Ferma!"),
                 "-1", "scenesCeremonyPoor"),
        arenaLine("scenesCeremonyPoor0", "Keeper", "You have too few heart squids.",
                  "Tu n’as pas assez de calmars.", "No tienes bastantes calamares.",
                  "Du hast zu wenige Kalmare.", "Hai troppo pochi calamari."),
        arenaLine("scenesCeremonyNo0", "Keeper", "Another time, then.", "Une autre fois.", "Otra vez será.",
                  "Ein andermal.", "Un’altra volta."),
        cellLine(arenaLine("treeTrunksPie0", "", "A tree-trunk pie for three ginger gears?",
                           "Une tourte pour trois engrenages ?", "¿Un pastel por tres engranajes?",
                           "Ein Kuchen für drei Zahnräder?", "Una torta per tre ingranaggi?"),
                 "Villager", "Option"),
        cellLine(arenaLine("treeTrunksPieOption0", "", "Trade", "Échanger", "Cambiar", "Tauschen", "Scambia"),
                 "treeTrunksPieYes", ""),
        cellLine(arenaLine("treeTrunksPieOption1", "", "No, thanks", "Non, merci", "No, gracias",
                           "Nein, danke", "No, grazie"),
                 "treeTrunksPieNo", ""),
        arenaLine("treeTrunksPieYes0", "Villager", "A fine trade!", "Bel échange !", "¡Buen trato!",
                  "Ein guter Tausch!", "Un buon affare!"),
        arenaLine("treeTrunksPieNo0", "Villager", "Suit yourself.", "Comme tu veux.", "Como quieras.",
                  "Wie du willst.", "Come vuoi."),
        arenaLine(
            "scenesTraderNoGears0", "Villager", "Bring me three ginger gears, and a tree-trunk pie is yours.",
            "Apporte-moi trois engrenages, et une tourte est à toi.",
            "Tráeme tres engranajes y tendrás un pastel.", "Bring mir drei Zahnräder, dann gibt es Kuchen.",
            "Portami tre ingranaggi e avrai una torta."),
    };
}

// A blank anim that the area-name characters' records preload.
std::vector<ClipArt> blankClips()
{
    return {{"Idle", 1, [](Canvas&, int, int) {}}};
}

} // namespace

VillageGroup scenesVillage()
{
    VillageGroup group;
    group.room = foeRoom(kScenesLevel,
                         "story scenes: the town's name card, a credits teller, a heart-container ceremony, an "
                         "item trader, and a villager playing a jingle, a countdown and a flash as she nears",
                         plainFoeMap());
    group.room.objects = {
        figure("NAME_DISPLAY_NPC_OBJ", kNameDisplay, kNameDisplayX, kArrivalRadius),
        figure("GENERIC_NPC_OBJ", kCreditsNpc, kCreditsX),
        figure("GENERIC_NPC_OBJ", kCeremonyNpc, kCeremonyX),
        figure("ITEM_TRADER_NPC_OBJ", kTrader, kTraderX),
        figure("GENERIC_NPC_OBJ", kCountdownNpc, kCountdownX),
        figure("GENERIC_NPC_OBJ", kSceneNpc, kSceneX, kStartRadius),
    };
    group.files = {
        {"250.kxnb", nameDisplayScript},
        {"253.kxnb", sceneScript},
        {"252.kxnb", countdownScript},
        {"248.kxnb", scenesCreditsScript},
        {"249.kxnb", ceremonyScript},
        {"251.kxnb", traderScript},
        {"Keeper.anim", [] { return enemyAnim(32, 96, keeperClips()); }},
        {"Keeper.kxab", [] { return enemyCollision(keeperClips(), kFigureBoxes); }},
        {"enemy_attack_sword_shing.wave", swordShing},
    };
    group.mix = {{"enemy_attack_sword_shing", 0.8f, 0.05f}};
    group.talks = roomTalks();
    group.volumes = {animVolume("Blank", 16, 16, blankClips(), BoxSet{})};
    return group;
}

} // namespace sample_data
