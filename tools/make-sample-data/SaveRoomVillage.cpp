#include "tools/datakit/NpcScriptWriter.h"
#include "tools/datakit/SaveWriter.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/Synth.h"
#include "tools/make-sample-data/VillageRooms.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{

constexpr const char* kRoom = "ST_SAVEROOM";
// The story flag the innkeeper sets once she has given her gems and the key.
constexpr uint8_t kInnGivenFlag = 159;
constexpr uint8_t kInnGems = 100;
constexpr uint8_t kRoyalGateKey = 14;
constexpr uint8_t kInnkeeper = 244;
constexpr uint8_t kSaveMan = 100;
constexpr uint8_t kPotionVendor = 95;
constexpr uint8_t kRoyalGate = 16;
// The royal gate's number in the slot's unlocked doors.
constexpr uint16_t kRoyalGateDoor = 1;
// The rectangle a game continued from this room's save point arrives at.
constexpr uint8_t kSaveManRect = 50;
constexpr float kOnTheFloor = 3.0f;
constexpr float kSaveManX = 22.0f;

// The characters' places, left to right from her start (x 3).
constexpr float kInnkeeperX = 8.0f;
constexpr float kVendorX = 13.0f;
constexpr float kGateX = 29.0f;

// ---- The save point character: a hooded scribe with a glowing quill, 32 x 96 frames
// standing on the frame's middle ----

const Rgba kRobe = rgb(0x3B4B8C);
const Rgba kHood = rgb(0x2A3566);
const Rgba kFace = rgb(0xE2B48C);
const Rgba kQuill = rgb(0xF4F1DE);
const Rgba kGlow = rgb(0x9BE7FF);

void scribe(Canvas& c, float sway, float glow)
{
    const float base = 48.0f;
    c.fillPolygon({{8.0f + sway, base - 1.0f}, {24.0f + sway, base - 1.0f}, {20.0f + sway, base - 28.0f},
                   {12.0f + sway, base - 28.0f}},
                  kRobe);
    c.fillCircle(16.0f + sway, base - 32.0f, 6.5f, kHood);
    c.fillCircle(17.0f + sway, base - 31.0f, 4.0f, kFace);
    c.fillCircle(18.5f + sway, base - 31.5f, 0.9f, kInk);
    c.line({21.0f + sway, base - 20.0f}, {26.0f + sway, base - 30.0f}, 1.5f, kQuill);
    c.fillCircle(26.0f + sway, base - 30.0f, 1.5f + 1.5f * glow, mix(kQuill, kGlow, glow));
}

std::vector<ClipArt> saveManClips()
{
    return {{"Idle", 6, [](Canvas& c, int f, int n) {
                 const float phase = 6.2831853f * float(f) / float(n);
                 scribe(c, 0.6f * std::sin(phase), 0.5f + 0.5f * std::sin(phase));
             }}};
}

// ---- The royal gate: a barred gate 32 x 64 over the middle of a 32 x 128 frame, shut
// (Idle) or raised (Open) ----

const Rgba kBars = rgb(0x8D99AE);
const Rgba kGold = rgb(0xE9C46A);

void gate(Canvas& c, float raised)
{
    const float lift = 46.0f * raised;
    c.fillRect(0, 0, 32, 4, kGold);
    for (int bar = 0; bar < 5; ++bar)
        c.fillRect(3 + bar * 6, 4, 3, int(60.0f - lift), kBars);
    c.fillRect(1, int(30.0f - lift * 0.5f), 30, 3, kGold);
}

std::vector<ClipArt> gateClips()
{
    return {{"Idle", 1, [](Canvas& c, int, int) { gate(c, 0.0f); }},
            {"Open", 1, [](Canvas& c, int, int) { gate(c, 1.0f); }}};
}

const BoxSet kFigureBoxes{{-7, 7, 36, 0}, {}, {-7, 7, 36, 0}};
const BoxSet kGateBoxes{{-16, 16, 64, 0}, {}, {}};

// The prompt over the heads, the box reaching a tile and a half up (her position stands
// a tile above her feet), facing her.
datakit::NpcScriptExtra figureExtra(const char* anim)
{
    datakit::NpcScriptExtra extra;
    extra.animFile = anim;
    extra.promptY = 40;
    extra.showPrompt = 1;
    extra.facesHeroine = 1;
    extra.talkHalfHeight = 24;
    return extra;
}

Bytes script(std::vector<datakit::NpcScriptRoutine> routines, datakit::NpcScriptExtra extra)
{
    datakit::NpcScriptFile file;
    file.routines = std::move(routines);
    file.extra = std::move(extra);
    return datakit::writeNpcScript(file);
}

datakit::NpcScriptRoutine talk(const char* key)
{
    datakit::NpcScriptRoutine routine;
    routine.steps = {villageStep(5, 0, key)};
    return routine;
}

// NPC 244: once flag 159 is set, a greeting; before, a talk that gives 100 gems and the
// royal gate's key and sets the flag.
Bytes innkeeperScript()
{
    datakit::NpcScriptRoutine thanks = talk("innThanks");
    thanks.triggers = {{0, kInnGivenFlag}};
    datakit::NpcScriptRoutine gifts;
    gifts.steps = {villageStep(5, 0, "innGems"), villageStep(55, kInnGems), villageStep(1, kRoyalGateKey),
                   villageStep(0, kInnGivenFlag)};
    return script({thanks, gifts}, figureExtra("Folk.anim"));
}

// NPC 100: its routine asks the question itself (never a branch of another talk).
Bytes saveManScript()
{
    return script({talk("saveManTest")}, figureExtra("SaveMan.anim"));
}

// NPC 95: a master potion for 10 gems.
Bytes vendorScript()
{
    return script({talk("masterPotion")}, figureExtra("Folk.anim"));
}

// NPC 16: with the key she is asked whether to use it; without, the gate is locked.
Bytes gateScript()
{
    datakit::NpcScriptRoutine ask = talk("royalGate");
    ask.triggers = {{1, kRoyalGateKey}};
    datakit::NpcScriptExtra extra = figureExtra("RoyalGate.anim");
    extra.facesHeroine = 0;
    extra.anims = {{"Open", 255, 4}};
    return script({ask, talk("royalGateLocked")}, extra);
}

datakit::LevelObject figure(const char* className, uint8_t npcId, float x)
{
    datakit::LevelObject object = placedObject(className, x, kOnTheFloor);
    object.p0 = npcId;
    return object;
}

Bytes saveList()
{
    return datakit::writeSaveList({{kRoom, 0}});
}

const std::vector<ArenaSound>& roomSounds()
{
    static const std::vector<ArenaSound> sounds = {
        {"save_env_electric_field",
         {tone(0, 0.6f, 2400, Timbre::Noise, 0.2f, 1200), tone(0, 0.6f, 180, Timbre::Square, 0.1f, 240)},
         0.7f},
        {"pickup_gem_large_2",
         {tone(0, 0.08f, 1320, Timbre::Bell, 0.35f), tone(0.07f, 0.12f, 1760, Timbre::Bell, 0.35f)},
         0.3f},
    };
    return sounds;
}

// A line whose cells are its own: a question ("Option"), an answer's branch, a price.
ArenaTalkLine cellLine(ArenaTalkLine line, std::string left, std::string right, std::string refusal = {})
{
    line.left = std::move(left);
    line.right = std::move(right);
    line.refusal = std::move(refusal);
    return line;
}

std::vector<ArenaTalkLine> roomTalks()
{
    return {
        arenaLine("innGems0", "Mira", "Welcome to the inn! Take these gems, and the key to the royal gate.",
                  "Bienvenue à l’auberge ! Prends ces gemmes et la clé de la porte royale.",
                  "¡Bienvenida a la posada! Toma estas gemas y la llave de la puerta real.",
                  "Willkommen im Gasthaus! Nimm diese Edelsteine und den Schlüssel zum Königstor.",
                  "Benvenuta alla locanda! Prendi queste gemme e la chiave del cancello reale."),
        arenaLine("innGems1", "Tavessa", "How kind of you!", "C’est très gentil !", "¡Qué amable!",
                  "Wie freundlich!", "Che gentile!"),
        arenaLine("innThanks0", "Mira", "Rest well, traveller.", "Repose-toi bien, voyageuse.",
                  "Descansa bien, viajera.", "Ruh dich gut aus, Reisende.", "Riposa bene, viaggiatrice."),
        // The save point character's question and its answers.
        cellLine(arenaLine("saveManTest0", "", "Shall I write down your journey?", "Dois-je noter ton voyage ?",
                           "¿Anoto tu viaje?", "Soll ich deine Reise aufschreiben?", "Annoto il tuo viaggio?"),
                 "Mira", "Option"),
        cellLine(arenaLine("saveManTestOption0", "", "Yes, please.", "Oui, merci.", "Sí, por favor.", "Ja, bitte.",
                           "Sì, grazie."),
                 "saveYes", ""),
        cellLine(arenaLine("saveManTestOption1", "", "Not now.", "Pas maintenant.", "Ahora no.", "Jetzt nicht.",
                           "Non ora."),
                 "saveNo", ""),
        cellLine(arenaLine("saveYes0", "", "Hold still while I write...", "Ne bouge pas, j’écris...",
                           "Quieta mientras escribo...", "Halt still, ich schreibe...", "Ferma, sto scrivendo..."),
                 "Mira", "Option"),
        cellLine(arenaLine("saveYesOption0", "", "Thank you.", "Merci.", "Gracias.", "Danke.", "Grazie."),
                 "saveManComplete", ""),
        arenaLine("saveManComplete0", "Mira", "Your journey is safely written down.", "Ton voyage est bien noté.",
                  "Tu viaje está bien anotado.", "Deine Reise ist sicher notiert.", "Il tuo viaggio è annotato."),
        arenaLine("saveNo0", "Mira", "Come back any time.", "Reviens quand tu veux.", "Vuelve cuando quieras.",
                  "Komm jederzeit wieder.", "Torna quando vuoi."),
        // The master potions: one for 10 gems, refused without them.
        cellLine(arenaLine("masterPotion0", "", "A master potion for 10 gems?",
                           "Une potion de maître pour 10 gemmes ?", "¿Una poción maestra por 10 gemas?",
                           "Ein Meistertrank für 10 Edelsteine?", "Una pozione maestra per 10 gemme?"),
                 "Mira", "Option"),
        cellLine(arenaLine("masterPotionOption0", "", "Buy one", "En acheter une", "Comprar una", "Einen kaufen",
                           "Comprane una"),
                 "masterPotionOne", ""),
        cellLine(arenaLine("masterPotionOption1", "", "No, thanks", "Non, merci", "No, gracias", "Nein, danke",
                           "No, grazie"),
                 "masterPotionNo", ""),
        cellLine(arenaLine("masterPotionOne0", "", "Drink it when you are hurt!", "Bois-la quand tu es blessée !",
                           "¡Bébela cuando estés herida!", "Trink ihn, wenn du verletzt bist!",
                           "Bevila quando sei ferita!"),
                 "10", "masterPotionPoor"),
        arenaLine("masterPotionPoor0", "Mira", "You need 10 gems for that.", "Il te faut 10 gemmes.",
                  "Necesitas 10 gemas.", "Dafür brauchst du 10 Edelsteine.", "Ti servono 10 gemme."),
        arenaLine("masterPotionNo0", "Mira", "Maybe another time.", "Une autre fois, peut-être.",
                  "Quizá en otro momento.", "Vielleicht ein andermal.", "Magari un’altra volta."),
        // The royal gate.
        cellLine(arenaLine("royalGate0", "", "The royal gate. Use the key?", "La porte royale. Utiliser la clé ?",
                           "La puerta real. ¿Usar la llave?", "Das Königstor. Den Schlüssel benutzen?",
                           "Il cancello reale. Usare la chiave?"),
                 "Option", "Tavessa"),
        cellLine(arenaLine("royalGateOption0", "", "Use the key", "Utiliser la clé", "Usar la llave",
                           "Schlüssel benutzen", "Usa la chiave"),
                 "royalGateKeyYes", ""),
        cellLine(arenaLine("royalGateOption1", "", "Leave it", "Laisser", "Dejarlo", "Lassen", "Lascia stare"),
                 "royalGateKeyNo", ""),
        arenaLine("royalGateKeyYes0", "", "The gate rises!", "La porte se lève !", "¡La puerta se alza!",
                  "Das Tor hebt sich!", "Il cancello si alza!"),
        arenaLine("royalGateKeyNo0", "Tavessa", "Later, maybe.", "Plus tard, peut-être.", "Quizá luego.",
                  "Später vielleicht.", "Magari dopo."),
        arenaLine("royalGateLocked0", "Tavessa", "It is locked tight.", "Elle est bien fermée.",
                  "Está bien cerrada.", "Es ist fest verschlossen.", "È ben chiuso."),
    };
}

} // namespace

VillageGroup saveRoomVillage()
{
    VillageGroup group;
    group.room = foeRoom(kRoom,
                         "the save room: an innkeeper giving gems and the royal gate's key once, a master-potion "
                         "vendor, the save point character (where a continued file arrives) and the royal gate",
                         plainFoeMap());
    group.room.objects = {
        figure("GENERIC_NPC_OBJ", kInnkeeper, kInnkeeperX),
        figure("VENDOR_NPC_OBJ", kPotionVendor, kVendorX),
        figure("SAVEMAN_NPC_OBJ", kSaveMan, kSaveManX),
    };
    datakit::LevelObject royalGate = figure("NPC_DOOR_OBJ", kRoyalGate, kGateX);
    royalGate.p4 = kRoyalGateDoor;
    group.room.objects.push_back(royalGate);
    // A continued file arrives at the save point character.
    group.doors = {{kRoom, kSaveManRect, kSaveManX - 1.0f, kSaveManX + 1.0f, 2.0f, 5.0f, kPlainDoor, "", 0}};
    group.files = {
        {"244.kxnb", innkeeperScript},
        {"100.kxnb", saveManScript},
        {"95.kxnb", vendorScript},
        {"16.kxnb", gateScript},
        {"RoyalGate.anim", [] { return enemyAnim(32, 128, gateClips()); }},
        {"RoyalGate.kxab", [] { return enemyCollision(gateClips(), kGateBoxes); }},
        {"savelist", saveList},
    };
    for (const ArenaSound& sound : roomSounds())
    {
        const ArenaSound made = sound;
        group.files.push_back(
            {std::string(sound.name) + ".wave", [made] { return makeWave(mixTones(made.tones, made.seconds)); }});
        group.mix.push_back({sound.name, 0.8f, 0.05f});
    }
    group.talks = roomTalks();
    group.volumes = {animVolume("SaveMan", 32, 96, saveManClips(), kFigureBoxes)};
    return group;
}

} // namespace sample_data
