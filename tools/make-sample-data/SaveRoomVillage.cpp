/*
 * Builds the save room's group of sample data: a walled room with an innkeeper, a potion vendor, a
 * shopkeeper, the save point scribe and the royal gate, plus every file those characters need.
 * saveRoomVillage is the one entry point. It fills the room's map and objects, sets the door a
 * continued file arrives through, and lists generators for the NPC scripts, the shop's text sheet
 * and panels, the gate's animation and collision, the save list and three synthesized sounds. The
 * talk keys in the scripts name conversations whose numbered lines come from saveRoomTalks, so a
 * key changed in one place must be changed in the other.
 */
#include "tools/datakit/ImageWriter.h"
#include "tools/datakit/NpcScriptWriter.h"
#include "tools/datakit/SaveWriter.h"
#include "tools/datakit/TextSheetWriter.h"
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

// The level's name, shared by the room, its arrival door and the first entry of the save list.
constexpr const char* kSaveRoomLevel = "ST_SAVEROOM";
// The story flag the innkeeper sets once she has given her gems and the key.
constexpr uint8_t kInnGivenFlag = 159;
// Given by the innkeeper's step 55 in her one-time talk.
constexpr uint8_t kInnGems = 100;
// The item the innkeeper gives with step 1; the gate's script uses the same number as the trigger
// that makes it offer the key.
constexpr uint8_t kRoyalGateKey = 14;
// The innkeeper's NPC number, which must match both her object in the room and her script's file
// name, "244.kxnb".
constexpr uint8_t kInnkeeper = 244;
// The vendor's NPC number, matching its object and "95.kxnb".
constexpr uint8_t kPotionVendor = 95;
// The shopkeeper's NPC number, matching its object and "245.kxnb".
constexpr uint8_t kShopkeeper = 245;
// The shopkeeper's custom action that opens the item list.
constexpr uint8_t kOpenShop = 131;
// The gate's NPC number, matching its object and "16.kxnb".
constexpr uint8_t kRoyalGate = 16;
// The royal gate's number in the slot's unlocked doors.
constexpr uint16_t kRoyalGateDoor = 1;
// The scribe's x, which also places the arrival door: it spans x 19.5 to 21.5, just left of him.
constexpr float kSaveRoomSaveManX = 22.0f;
// The height every figure stands at; the arrival door spans y 3 to 6 above it.
constexpr float kStandY = 3.0f;

// The characters' places, left to right from her start (x 3).
constexpr float kInnkeeperX = 8.0f;
// Five units right of the innkeeper.
constexpr float kVendorX = 13.0f;
// Four units right of the vendor and five left of the scribe.
constexpr float kShopX = 17.0f;
// The royal gate stands against the room's right wall, whose face is at x 31.
constexpr int kWallFace = 31;
// One unit left of the wall face, so the gate stands against the wall laid in from column 31.
constexpr float kGateX = 30.0f;
// The story flag the gate sets once it is open.
constexpr uint8_t kGateOpenFlag = 32;

// ---- The save point character: a hooded scribe with a glowing quill, 32 x 96 frames
// standing on the frame's middle ----

const Rgba kSaveRoomRobe = rgb(0x3B4B8C);
const Rgba kHood = rgb(0x2A3566);
const Rgba kFace = rgb(0xE2B48C);
const Rgba kQuill = rgb(0xF4F1DE);
// The colour the quill's tip blends towards as its glow rises.
const Rgba kSaveRoomGlow = rgb(0x9BE7FF);

// Draws one frame of the scribe in a 32 x 96 canvas, feet at y 48. sway moves the whole figure
// sideways, and glow (0 to 1) grows the quill's tip from radius 1.5 to 3 while blending its colour
// from quill white to glow blue.
void scribe(Canvas& c, float sway, float glow)
{
    // The frame's vertical middle; every shape is placed relative to it.
    const float base = 48.0f;
    // The robe is a trapezoid 16 pixels wide at the hem (y 47) that narrows to 8 at y 20, under
    // the hood.
    c.fillPolygon({{8.0f + sway, base - 1.0f},
                   {24.0f + sway, base - 1.0f},
                   {20.0f + sway, base - 28.0f},
                   {12.0f + sway, base - 28.0f}},
                  kSaveRoomRobe);
    // The hood, then the face set one pixel right and the eye further right, so the scribe looks
    // to the right.
    c.fillCircle(16.0f + sway, base - 32.0f, 6.5f, kHood);
    c.fillCircle(17.0f + sway, base - 31.0f, 4.0f, kFace);
    // The eye's colour, kInk, is not defined in this file.
    c.fillCircle(18.5f + sway, base - 31.5f, 0.9f, kInk);
    // The quill runs up and to the right from the hand at (21, 28) to its tip at (26, 18), where
    // the glowing circle is drawn last.
    c.line({21.0f + sway, base - 20.0f}, {26.0f + sway, base - 30.0f}, 1.5f, kQuill);
    c.fillCircle(26.0f + sway, base - 30.0f, 1.5f + 1.5f * glow, mix(kQuill, kSaveRoomGlow, glow));
}

// A six-frame idle loop. Sway and glow follow the same sine, so the quill glows brightest when the
// scribe leans furthest right.
std::vector<ClipArt> saveManClips()
{
    // This is the only clip; the scribe has no other animation.
    return {{"Idle", 6,
             [](Canvas& c, int f, int n)
             {
                 // f runs 0 to n-1, so the phase never reaches 2π and frame 0 follows the last
                 // frame without a repeat. With f 1 and n 6, the phase is about 1.047 and its sine
                 // 0.866, giving a sway of 0.52 and a glow of 0.93.
                 const float phase = 6.2831853f * float(f) / float(n);
                 scribe(c, 0.6f * std::sin(phase), 0.5f + 0.5f * std::sin(phase));
             }}};
}

// ---- The royal gate: an arch 32 x 64 in the wall, a portcullis over its dark passage,
// standing on the floor in the top half of a 32 x 128 frame; shut (Idle) or raised into
// the arch's lintel (Open) ----

const Rgba kBars = rgb(0x8D99AE);
const Rgba kArch = rgb(0x6B6F7A);
const Rgba kPassage = rgb(0x1B1B24);

// Draws the gate in the frame's top 64 rows. raised 0 puts the portcullis's foot on the floor at y
// 64; raised 1 lifts it to y 14, leaving only short stubs below the lintel.
void royalGate(Canvas& c, float raised)
{
    // The dark passage fills the arch's opening, from below the lintel down to the floor, so it
    // shows wherever the bars do not.
    c.fillRect(4, 6, 24, 58, kPassage);
    // The portcullis: bars and cross bars hanging from the lintel, spiked at the foot.
    const int foot = 64 - int(50.0f * raised);
    // Four bars, 3 pixels wide, at x 6, 12, 18 and 24. Each hangs from the lintel to the foot, and
    // a triangle adds a 3-pixel spike below it. When shut, the spikes reach y 67, just past the
    // floor.
    for (int bar = 0; bar < 4; ++bar)
    {
        const int x = 6 + bar * 6;
        c.fillRect(x, 6, 3, foot - 6, kBars);
        c.fillPolygon({{float(x), float(foot)}, {float(x + 3), float(foot)}, {float(x) + 1.5f, float(foot + 3)}}, kBars);
    }
    // The cross bars at 22 and 44 rise with the portcullis by 64 - foot. Open, that shift is 50,
    // which takes them to -28 and -6. The test drops any cross bar that would sit at or above y 6,
    // so none is drawn above the passage.
    for (const int row : {22, 44})
        if (row - (64 - foot) > 6)
            c.fillRect(4, row - (64 - foot), 24, 3, kOldGold);
    // The arch: two posts from the floor to the lintel.
    c.fillRect(0, 0, 4, 64, kArch);
    // The arch is drawn after the portcullis, so its posts and lintel cover the bars' ends.
    c.fillRect(28, 0, 4, 64, kArch);
    c.fillRect(0, 0, 32, 6, kArch);
    // A gold line inset in the lintel.
    c.fillRect(2, 2, 28, 2, kOldGold);
}

// Two single-frame clips: Idle with the gate shut and Open with it raised. The same list feeds
// both the animation and the collision file.
std::vector<ClipArt> royalGateClips()
{
    return {{"Idle", 1, [](Canvas& c, int, int) { royalGate(c, 0.0f); }},
            {"Open", 1, [](Canvas& c, int, int) { royalGate(c, 1.0f); }}};
}

// The boxes passed with the gate's clips to enemyCollision for "RoyalGate.kxab".
const BoxSet kGateBoxes{{-16, 16, 64, 0}, {}, {}};

// Puts the routines and the extra settings into one NPC script file and returns its written bytes;
// every script below ends here.
Bytes saveRoomScript(std::vector<datakit::NpcScriptRoutine> routines, datakit::NpcScriptExtra extra)
{
    datakit::NpcScriptFile file;
    file.routines = std::move(routines);
    file.extra = std::move(extra);
    return datakit::writeNpcScript(file);
}

// A routine with a single step 5 naming a talk key. Its lines are that key followed by 0, 1 and so
// on in saveRoomTalks; "innThanks", for example, becomes "innThanks0".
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
    // Listed first and triggered by the flag, so once the gifts have set it, this greeting answers
    // instead.
    datakit::NpcScriptRoutine thanks = talk("innThanks");
    thanks.triggers = {{0, kInnGivenFlag}};
    // Untriggered. It talks, gives the 100 gems (step 55) and the key (step 1), and then sets flag
    // 159 (step 0). That last step is what switches her to the thanks routine from then on.
    datakit::NpcScriptRoutine gifts;
    gifts.steps = {villageStep(5, 0, "innGems"), villageStep(55, kInnGems), villageStep(1, kRoyalGateKey),
                   villageStep(0, kInnGivenFlag)};
    return saveRoomScript({thanks, gifts}, figureExtra("Folk.anim"));
}

// NPC 100: its routine asks the question itself (never a branch of another talk). It
// shows its own prompt above its head, so its script asks for no other.
Bytes saveManScript()
{
    // The script reuses the figure's default extra settings and turns only the prompt off.
    datakit::NpcScriptExtra extra = figureExtra("SaveMan.anim");
    extra.showPrompt = 0;
    return saveRoomScript({talk("saveManTest")}, extra);
}

// NPC 95: a master potion for 10 gems.
Bytes vendorScript()
{
    return saveRoomScript({talk("masterPotion")}, figureExtra("Folk.anim"));
}

// NPC 16: with the key she is asked whether to use it; without, the gate is locked.
// Shut, it is a wall for her (step 59); once open it has nothing to say, and so shows
// no prompt, and lets her into its arch. The prompt stands above the arch.
Bytes gateScript()
{
    // Triggered by the open flag, this routine has no talk step, so an opened gate says nothing.
    // Its only step sets the same flag again.
    datakit::NpcScriptRoutine open;
    open.triggers = {{0, kGateOpenFlag}};
    open.steps = {villageStep(0, kGateOpenFlag)};
    // Builds a talk routine with step 59 placed before its talk, so a shut gate blocks her whether
    // it asks about the key or says it is locked.
    const auto shut = [](const char* key) {
        datakit::NpcScriptRoutine routine = talk(key);
        routine.steps.insert(routine.steps.begin(), villageStep(59));
        return routine;
    };
    datakit::NpcScriptRoutine ask = shut("royalGate");
    // Trigger kind 1 with the key item: only a holder of the key is asked whether to use it.
    ask.triggers = {{1, kRoyalGateKey}};
    datakit::NpcScriptExtra extra = figureExtra("RoyalGate.anim");
    // The gate keeps its facing instead of turning to her, and its prompt is raised to y 84, above
    // the 64-pixel arch.
    extra.facesHeroine = 0;
    extra.promptY = 84;
    extra.anims = {{"Open", 255, 4}};
    // The order runs from the opened gate, to a key in hand, to the untriggered locked talk. This
    // matches the innkeeper's pattern of a triggered routine before the untriggered one.
    return saveRoomScript({open, ask, shut("royalGateLocked")}, extra);
}

// NPC 245: a greeting, then the item list (step 23 with the open action).
Bytes shopkeeperScript()
{
    datakit::NpcScriptRoutine shop;
    // kOpenShop is the custom action passed with step 23.
    shop.steps = {villageStep(5, 0, "shopHello"), villageStep(23, kOpenShop)};
    return saveRoomScript({shop}, figureExtra("Folk.anim"));
}

// ---- The shop's list: its panels, page arrows and texts ----

const Rgba kPanel = rgb(0x1D2D50);
const Rgba kTrim = rgb(0xE9C46A);

// A panel of width x height units (two units a pixel).
Bytes shopPanel(int width, int height)
{
    Canvas c(width / 2, height / 2);
    c.fillRoundRect(2, 2, float(c.width() - 4), float(c.height() - 4), 12, withAlpha(kPanel, 235));
    c.strokeRoundRect(2, 2, float(c.width() - 4), float(c.height() - 4), 12, 3, kTrim);
    return datakit::writeImage(makeCentredImage(c, 2));
}

// A 28 x 16 triangle pointing up or down, written at two units a pixel like the panels.
Bytes pageArrow(bool up)
{
    Canvas c(28, 16);
    if (up)
        c.fillPolygon({{14, 1}, {1, 15}, {27, 15}}, kTrim);
    else
        c.fillPolygon({{14, 15}, {1, 1}, {27, 1}}, kTrim);
    return datakit::writeImage(makeCentredImage(c, 2));
}

// The shop's texts: key, then English, French, Spanish, German, Italian.
struct ShopRow
{
    const char* key;
    const char* text[kLanguageCount];
};

// The shop sheet's rows. Each item has a name, a description and usually an "_x3" bundle. The last
// four rows are the shop's sold-out, question, thanks and not-enough-gems messages.
const ShopRow kShopRows[] = {
    {"Shop_Potion", {"Major Potion", "Potion majeure", "Poción mayor", "Großer Trank", "Pozione maggiore"}},
    {"Shop_Potion_Desc",
     {"Heals a good part of your hearts.", "Soigne une bonne partie de tes cœurs.",
      "Cura buena parte de tus corazones.", "Heilt einen guten Teil deiner Herzen.",
      "Cura buona parte dei tuoi cuori."}},
    {"Shop_Potion_x3",
     {"Major Potion x3", "Potion majeure x3", "Poción mayor x3", "Großer Trank x3", "Pozione maggiore x3"}},
    {"Shop_Bulk_Buy",
     {"Three at a better price.", "Trois à meilleur prix.", "Tres a mejor precio.",
      "Drei zum besseren Preis.", "Tre a un prezzo migliore."}},
    {"Shop_Auto_Potion",
     {"Emergency Potion", "Potion d’urgence", "Poción de urgencia", "Nottrank", "Pozione d’emergenza"}},
    {"Shop_Auto_Pot_Desc",
     {"Drinks itself when you fall.", "Se boit toute seule quand tu tombes.", "Se bebe sola cuando caes.",
      "Trinkt sich selbst, wenn du fällst.", "Si beve da sola quando cadi."}},
    {"Shop_Auto_Potion_x3",
     {"Emergency Potion x3", "Potion d’urgence x3", "Poción de urgencia x3", "Nottrank x3",
      "Pozione d’emergenza x3"}},
    {"Shop_Pirate_Flare",
     {"Pirate Flare", "Fusée pirate", "Bengala pirata", "Piratenfackel", "Razzo pirata"}},
    {"Shop_Pirate_Flare_Desc",
     {"Calls the ship to the island's entry.", "Appelle le navire à l’entrée de l’île.",
      "Llama al barco a la entrada de la isla.", "Ruft das Schiff zum Inseleingang.",
      "Chiama la nave all’ingresso dell’isola."}},
    {"Shop_Pirate_Flare_x3",
     {"Pirate Flare x3", "Fusée pirate x3", "Bengala pirata x3", "Piratenfackel x3", "Razzo pirata x3"}},
    {"Shop_Pike_Ball", {"Pike Ball", "Boule à pics", "Bola de púas", "Stachelball", "Palla chiodata"}},
    {"Shop_Pike_Ball_Desc",
     {"A spiked ball to throw.", "Une boule à pics à lancer.", "Una bola de púas para lanzar.",
      "Ein Stachelball zum Werfen.", "Una palla chiodata da lanciare."}},
    {"Shop_Pike_Ball_x3",
     {"Pike Ball x3", "Boule à pics x3", "Bola de púas x3", "Stachelball x3", "Palla chiodata x3"}},
    {"Shop_Super_Pike_Ball", {"Super Pike Ball", "Super boule", "Súper bola", "Superball", "Super palla"}},
    {"Shop_Super_Pike_Ball_Desc",
     {"A bigger ball, a bigger bang.", "Plus grosse, plus de dégâts.", "Más grande, más daño.",
      "Größer, mehr Wumms.", "Più grande, più danni."}},
    {"Shop_Super_Pike_Ball_x3",
     {"Super Pike Ball x3", "Super boule x3", "Súper bola x3", "Superball x3", "Super palla x3"}},
    {"Shop_Bubble", {"Bubble Shield", "Bulle bouclier", "Escudo burbuja", "Blasenschild", "Scudo bolla"}},
    {"Shop_Bubble_Desc",
     {"Keeps one hit away.", "Arrête un coup.", "Detiene un golpe.", "Hält einen Treffer ab.",
      "Ferma un colpo."}},
    {"Shop_Bubble_x3",
     {"Bubble Shield x3", "Bulle bouclier x3", "Escudo burbuja x3", "Blasenschild x3", "Scudo bolla x3"}},
    {"Shop_Monster_Milk",
     {"Monster Milk", "Lait de monstre", "Leche de monstruo", "Monstermilch", "Latte di mostro"}},
    {"Shop_Monster_Milk_Desc",
     {"Hits harder for a while.", "Frappe plus fort un moment.", "Golpea más fuerte un rato.",
      "Schlägt eine Weile härter.", "Colpisci più forte per un po’."}},
    {"Shop_Monster_Milk_x3",
     {"Monster Milk x3", "Lait de monstre x3", "Leche de monstruo x3", "Monstermilch x3",
      "Latte di mostro x3"}},
    {"Shop_Super_Monster_Milk", {"Super Milk", "Super lait", "Súper leche", "Supermilch", "Super latte"}},
    {"Shop_Super_MM_Desc",
     {"Hits much harder for a while.", "Frappe bien plus fort un moment.", "Golpea mucho más fuerte.",
      "Schlägt viel härter.", "Colpisci molto più forte."}},
    {"Shop_Super_Monster_Milk_x3",
     {"Super Milk x3", "Super lait x3", "Súper leche x3", "Supermilch x3", "Super latte x3"}},
    {"Shop_Shampoo", {"Shampoo", "Shampooing", "Champú", "Shampoo", "Shampoo"}},
    {"Shop_Hair_Dmg_Desc",
     {"Your whip hits harder.", "Ton fouet frappe plus fort.", "Tu látigo golpea más fuerte.",
      "Deine Peitsche trifft härter.", "La tua frusta colpisce più forte."}},
    {"Shop_Silky_Cream", {"Silky Cream", "Crème soyeuse", "Crema sedosa", "Seidencreme", "Crema setosa"}},
    {"Shop_Hair_Speed_Desc",
     {"Your whip strikes faster.", "Ton fouet frappe plus vite.", "Tu látigo golpea más rápido.",
      "Deine Peitsche ist schneller.", "La tua frusta è più veloce."}},
    {"Shop_Pistol_Tune_Up",
     {"Pistol Tune-up", "Réglage du pistolet", "Ajuste de pistola", "Pistolenpflege", "Messa a punto"}},
    {"Shop_Pistol_Dmg_Desc",
     {"Your shots hit harder.", "Tes tirs frappent plus fort.", "Tus disparos pegan más.",
      "Deine Schüsse treffen härter.", "I tuoi colpi fanno più male."}},
    {"Shop_Scimitar_Polish",
     {"Scimitar Polish", "Lustrage du cimeterre", "Pulido de cimitarra", "Säbelpolitur", "Lucidatura"}},
    {"Shop_Scimitar_Dmg_Desc",
     {"Your scimitar cuts deeper.", "Ton cimeterre coupe mieux.", "Tu cimitarra corta más.",
      "Dein Säbel schneidet tiefer.", "La tua scimitarra taglia meglio."}},
    {"Shop_Backdash", {"Back Dash", "Esquive arrière", "Salto atrás", "Rückwärtssprung", "Scatto indietro"}},
    {"Shop_Backdash_Desc",
     {"Dash back out of harm's way.", "Esquive en arrière.", "Esquiva hacia atrás.",
      "Weiche nach hinten aus.", "Schiva all’indietro."}},
    {"Shop_Recover", {"Recover", "Rétablissement", "Recuperación", "Abfangen", "Recupero"}},
    {"Shop_Recover_Desc",
     {"Land on your feet when hit.", "Retombe sur tes pieds.", "Cae de pie al ser golpeada.",
      "Lande auf den Füßen.", "Atterra in piedi."}},
    {"Shop_Power_Kick", {"Power Kick", "Coup de pied", "Patada fuerte", "Kraftkick", "Calcio potente"}},
    {"Shop_Kick_Desc",
     {"A kick that breaks guards.", "Un coup qui brise les gardes.", "Una patada que rompe guardias.",
      "Ein Tritt, der Deckungen bricht.", "Un calcio che rompe le guardie."}},
    {"Shop_Sold_Out", {"Sold out", "Épuisé", "Agotado", "Ausverkauft", "Esaurito"}},
    {"Shop_Buy_Question",
     {"Buy this?", "Acheter ceci ?", "¿Comprar esto?", "Das kaufen?", "Comprare questo?"}},
    {"Shop_Buy_Thanks",
     {"Thank you kindly!", "Merci bien !", "¡Muchas gracias!", "Vielen Dank!", "Grazie mille!"}},
    {"Shop_No_Money",
     {"You need more gems.", "Il te faut plus de gemmes.", "Necesitas más gemas.",
      "Du brauchst mehr Edelsteine.", "Ti servono più gemme."}},
};

// Builds the sheet's columns from kLanguages and copies each row's texts into strings in the same
// order, so column and text stay aligned.
Bytes shopText()
{
    datakit::TextSheetSource source;
    for (const Language& language : kLanguages)
        source.columns.push_back(language.column);
    for (const ShopRow& row : kShopRows)
        source.rows.push_back({row.key, std::vector<std::string>(std::begin(row.text), std::end(row.text))});
    return datakit::writeTextSheet(source);
}

// Two entries, both with 0: this room and kOutroSaveRoom.
Bytes saveList()
{
    // And the last save room, after the final boss.
    return datakit::writeSaveList({{kSaveRoomLevel, 0}, {kOutroSaveRoom, 0}});
}

// Built once on first call. Each entry has a name, timed tones and the clip's length in seconds,
// which saveRoomVillage passes to mixTones.
const std::vector<ArenaSound>& roomSounds()
{
    static const std::vector<ArenaSound> sounds = {
        {"menu_text_box_slides_up_02", {tone(0, 0.18f, 300, Timbre::Triangle, 0.3f, 900)}, 0.25f},
        {"vo_t_indecisive",
         {tone(0, 0.15f, 520, Timbre::Triangle, 0.3f, 440),
          tone(0.18f, 0.2f, 440, Timbre::Triangle, 0.3f, 500)},
         0.45f},
        {"pickup_gem_large_2",
         {tone(0, 0.08f, 1320, Timbre::Bell, 0.35f), tone(0.07f, 0.12f, 1760, Timbre::Bell, 0.35f)},
         0.3f},
    };
    return sounds;
}

// The talks' lines. Question lines carry "Option" in a cell, and their answers are the key plus
// "Option0", "Option1". Each answer's cell names the talk that follows, such as "saveYes" or
// "saveNo", whose lines appear further down.
std::vector<ArenaTalkLine> saveRoomTalks()
{
    return {
        arenaLine("innGems0", "Innkeeper", "Welcome to the inn! Take these gems, and the key to the royal gate.",
                  "Bienvenue à l’auberge ! Prends ces gemmes et la clé de la porte royale.",
                  "¡Bienvenida a la posada! Toma estas gemas y la llave de la puerta real.",
                  "Willkommen im Gasthaus! Nimm diese Edelsteine und den Schlüssel zum Königstor.",
                  "Benvenuta alla locanda! Prendi queste gemme e la chiave del cancello reale."),
        arenaLine("innGems1", "Tavessa", "How kind of you!", "C’est très gentil !", "¡Qué amable!",
                  "Wie freundlich!", "Che gentile!"),
        arenaLine("innThanks0", "Innkeeper", "Rest well, traveller.", "Repose-toi bien, voyageuse.",
                  "Descansa bien, viajera.", "Ruh dich gut aus, Reisende.", "Riposa bene, viaggiatrice."),
        // The save point character's question and its answers.
        cellLine(arenaLine("saveManTest0", "", "Shall I write down your journey?",
                           "Dois-je noter ton voyage ?", "¿Anoto tu viaje?",
                           "Soll ich deine Reise aufschreiben?", "Annoto il tuo viaggio?"),
                 "Scribe", "Option"),
        cellLine(arenaLine("saveManTestOption0", "", "Yes, please.", "Oui, merci.", "Sí, por favor.",
                           "Ja, bitte.", "Sì, grazie."),
                 "saveYes", ""),
        cellLine(arenaLine("saveManTestOption1", "", "Not now.", "Pas maintenant.", "Ahora no.",
                           "Jetzt nicht.", "Non ora."),
                 "saveNo", ""),
        cellLine(arenaLine("saveYes0", "", "Hold still while I write...", "Ne bouge pas, j’écris...",
                           "Quieta mientras escribo...", "Halt still, ich schreibe...",
                           "Ferma, sto scrivendo..."),
                 "Scribe", "Option"),
        cellLine(arenaLine("saveYesOption0", "", "Thank you.", "Merci.", "Gracias.", "Danke.", "Grazie."),
                 "saveManComplete", ""),
        arenaLine("saveManComplete0", "Scribe", "Your journey is safely written down.",
                  "Ton voyage est bien noté.", "Tu viaje está bien anotado.",
                  "Deine Reise ist sicher notiert.", "Il tuo viaggio è annotato."),
        arenaLine("shopHello0", "Shopkeeper", "Have a look at my wares!", "Jette un œil à ma marchandise !",
                  "¡Echa un vistazo a mis productos!", "Schau dir meine Waren an!",
                  "Dai un’occhiata alla merce!"),
        arenaLine("saveNo0", "Scribe", "Come back any time.", "Reviens quand tu veux.",
                  "Vuelve cuando quieras.", "Komm jederzeit wieder.", "Torna quando vuoi."),
        // The master potions: one for 10 gems, refused without them.
        cellLine(arenaLine("masterPotion0", "", "A master potion for 10 gems?",
                           "Une potion de maître pour 10 gemmes ?", "¿Una poción maestra por 10 gemas?",
                           "Ein Meistertrank für 10 Edelsteine?", "Una pozione maestra per 10 gemme?"),
                 "Vendor", "Option"),
        cellLine(arenaLine("masterPotionOption0", "", "Buy one", "En acheter une", "Comprar una",
                           "Einen kaufen", "Comprane una"),
                 "masterPotionOne", ""),
        cellLine(arenaLine("masterPotionOption1", "", "No, thanks", "Non, merci", "No, gracias",
                           "Nein, danke", "No, grazie"),
                 "masterPotionNo", ""),
        cellLine(arenaLine("masterPotionOne0", "", "Drink it when you are hurt!",
                           "Bois-la quand tu es blessée !", "¡Bébela cuando estés herida!",
                           "Trink ihn, wenn du verletzt bist!", "Bevila quando sei ferita!"),
                 "10", "masterPotionPoor"),
        arenaLine("masterPotionPoor0", "Vendor", "You need 10 gems for that.", "Il te faut 10 gemmes.",
                  "Necesitas 10 gemas.", "Dafür brauchst du 10 Edelsteine.", "Ti servono 10 gemme."),
        arenaLine("masterPotionNo0", "Vendor", "Maybe another time.", "Une autre fois, peut-être.",
                  "Quizá en otro momento.", "Vielleicht ein andermal.", "Magari un’altra volta."),
        // The royal gate.
        cellLine(arenaLine("royalGate0", "", "The royal gate. Use the key?",
                           "La porte royale. Utiliser la clé ?", "La puerta real. ¿Usar la llave?",
                           "Das Königstor. Den Schlüssel benutzen?", "Il cancello reale. Usare la chiave?"),
                 "Option", "Tavessa"),
        cellLine(arenaLine("royalGateOption0", "", "Use the key", "Utiliser la clé", "Usar la llave",
                           "Schlüssel benutzen", "Usa la chiave"),
                 "royalGateKeyYes", ""),
        cellLine(
            arenaLine("royalGateOption1", "", "Leave it", "Laisser", "Dejarlo", "Lassen", "Lascia stare"),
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

// Assembles the whole group. It sets the room and its objects, the arrival door, the file
// generators (scripts, shop text and images, gate art, save list, sounds and their mix rows), then
// the talks and the scribe's animation volume.
VillageGroup saveRoomVillage()
{
    VillageGroup group;
    group.room =
        foeRoom(kSaveRoomLevel,
                "the save room: an innkeeper giving gems and the royal gate's key once, a master-potion "
                "vendor, the shopkeeper's item list, the save point character (where a continued file "
                "arrives) and the royal gate",
                plainFoeMap());
    // Turns each row from 1 to the third from last into wall from column 31 up to the row's last
    // character, which is kept. For a 40-wide row, columns 31 to 38 become '#'. Row 0 and the last
    // two rows are left as they are.
    for (size_t row = 1; row + 2 < group.room.map.size(); ++row)
        group.room.map[row].replace(size_t(kWallFace), group.room.map[row].size() - size_t(kWallFace) - 1,
                                    group.room.map[row].size() - size_t(kWallFace) - 1, '#');
    group.room.objects = {
        figure("GENERIC_NPC_OBJ", kInnkeeper, kInnkeeperX),
        figure("VENDOR_NPC_OBJ", kPotionVendor, kVendorX),
        figure("SHOP_NPC_OBJ", kShopkeeper, kShopX),
        figure("SAVEMAN_NPC_OBJ", kSaveMan, kSaveRoomSaveManX),
    };
    // The gate's p4 is its door number in the slot's unlocked doors.
    datakit::LevelObject royalGate = figure("NPC_DOOR_OBJ", kRoyalGate, kGateX);
    royalGate.p4 = kRoyalGateDoor;
    group.room.objects.push_back(royalGate);
    // A continued file arrives at the save point character: the room has no player
    // start, so the door she comes through places her.
    group.room.arrivesAtDoors = true;
    // The arrival door spans x 19.5 to 21.5 and y 3 to 6, just left of the scribe. It is the only
    // door listed, so the only way a continued file can be placed in this room.
    group.doors = {{kSaveRoomLevel, kSaveManRect, kSaveRoomSaveManX - 2.5f, kSaveRoomSaveManX - 0.5f,
                    kStandY, kStandY + 3.0f,
                    kPlainDoor, "", 0}};
    // The script files are named by the NPC numbers that the room's objects carry, and the game
    // finds each figure's script by that number.
    group.files = {
        {"244.kxnb", innkeeperScript},
        {"100.kxnb", saveManScript},
        {"95.kxnb", vendorScript},
        {"16.kxnb", gateScript},
        {"245.kxnb", shopkeeperScript},
        {"ShopText.text", shopText},
        // The list's panel holds its six rows and the page arrows on its edges; the lower
        // one, just below it, the message above the answers and the advance arrow.
        {"textbox_shop1.image", [] { return shopPanel(1440, 392); }},
        {"textbox_shop2.image", [] { return shopPanel(1440, 280); }},
        {"page_arrow_up.image", [] { return pageArrow(true); }},
        {"page_arrow_dn.image", [] { return pageArrow(false); }},
        {"RoyalGate.anim", [] { return enemyAnim(32, 128, royalGateClips()); }},
        {"RoyalGate.kxab", [] { return enemyCollision(royalGateClips(), kGateBoxes); }},
        {"savelist", saveList},
    };
    // Each sound becomes a ".wave" generator plus a mix row of 0.8 and 0.05 under the same name,
    // without the extension.
    for (const ArenaSound& sound : roomSounds())
    {
        // The lambda captures its own copy of the sound, so the wave is built from that copy
        // whenever the file is made.
        const ArenaSound made = sound;
        group.files.push_back({std::string(sound.name) + ".wave",
                               [made] { return makeWave(mixTones(made.tones, made.seconds)); }});
        group.mix.push_back({sound.name, 0.8f, 0.05f});
    }
    group.talks = saveRoomTalks();
    // The scribe's animation is written as its own volume with 32 x 96 frames, the size scribe
    // draws for.
    group.volumes = {animVolume("SaveMan", 32, 96, saveManClips(), kFigureBoxes)};
    return group;
}

} // namespace sample_data
