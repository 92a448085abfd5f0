// The final boss's second form: a room a screen high placing the huge figure at once
// (so she need not gather the magic its transformation asks for), its 22-part figure
// with the ten sequences of its fight, the three head sprites, the Finishball, the
// growth sound, the transformation's two talks and its title card.
#include "tools/datakit/AnimWriter.h"
#include "tools/datakit/MultiAnimWriter.h"
#include "tools/datakit/NpcScriptWriter.h"
#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/VillageRooms.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{

// The shopkeeper's custom action that opens the item list.
constexpr uint8_t kOpenShopAction = 131;
// The frames a gift's message shows at the top of the screen.
constexpr uint8_t kGiftMessageFrames = 180;

constexpr int kBigGloamWidth = 30;
// Tall enough for the middle pillar and the puppet on it: its top sways up to 20 tiles
// over the floor (a base on the floor, a height of 16 and a sway of 2), and she may
// stand on it and jump.
constexpr int kBigGloamHeight = 28;
// Tiles of wall beyond the arena's right wall.
constexpr int kOuterWall = 2;
constexpr float kBigGloamFloorY = 2.0f;
constexpr int kPart = 64;
constexpr int kHead = 48;
// The stair's ledges stand two tiles apart, well within her jump, in a column by the left
// wall up to its top ledge, this high over the floor, reaching on to the middle.
constexpr int kLedgeRise = 2;
constexpr int kStairRight = 5;
constexpr int kTopLedgeUp = 19;
constexpr int kTopLedgeRight = 14;

const Rgba kBigGloamRobe = rgb(0x240046);
const Rgba kBigGloamRobeLight = rgb(0x5A189A);
const Rgba kBigGloamGlow = rgb(0xE0AAFF);
// The story flag of the lamp.
constexpr uint8_t kLampFlag = 16;

// ---- The figure's parts: 64 x 64 frames, each a piece a node shows ----

std::vector<ClipArt> partClips()
{
    return {
        {"Collar", 1, [](Canvas& c, int, int) { c.fillEllipse(32, 32, 26, 10, kBigGloamRobeLight); }},
        {"Face", 1, [](Canvas& c, int, int) {
             c.fillCircle(32, 34, 18, kGloamSkin);
             c.fillCircle(25, 32, 3, kGloamEyes);
             c.fillCircle(39, 32, 3, kGloamEyes);
         }},
        {"Hood", 1, [](Canvas& c, int, int) { c.fillPolygon({{8, 44}, {56, 44}, {32, 2}}, kGloamShadow); }},
        {"Torso", 1,
         [](Canvas& c, int, int) { c.fillPolygon({{10, 4}, {54, 4}, {44, 62}, {20, 62}}, kBigGloamRobe); }},
        {"Robe", 1,
         [](Canvas& c, int, int) { c.fillPolygon({{14, 2}, {50, 2}, {62, 62}, {2, 62}}, kBigGloamRobeLight); }},
        {"Arm", 1, [](Canvas& c, int, int) { c.fillRoundRect(22, 4, 20, 56, 9, kBigGloamRobe); }},
        {"Hand", 1, [](Canvas& c, int, int) {
             c.fillCircle(32, 32, 12, kGloamSkin);
             c.fillCircle(32, 32, 6, withAlpha(kBigGloamGlow, 200));
         }},
    };
}

// The head is where it is struck: box 2 of frame 2 (the hood), which the fight places at
// the head point, and the same box on the collar, the node at the head point, so that the
// whole of that box can be struck.
BoxSet partBoxes(const std::string& clip)
{
    if (clip == "Hood" || clip == "Collar")
        return {{}, {}, {-24, 24, 24, -24}};
    return {};
}

// The anim frame each node shows.
constexpr int8_t kNodeFrames[22] = {0, 1, 2, 3, 4, 4, 4, 4, 4, 5, 5, 6, 5, 5, 6, 3, 5, 5, 6, 4, 4, 4};

// Every node's pose in pixels (y down) from the figure's position: the head six tiles
// up, the robe reaching four tiles down to the floor; raise lifts the arms (0 to 1),
// hunch bends the whole figure forward and down.
std::vector<datakit::MultiAnimPose> figurePoses(float raise, float hunch)
{
    std::vector<datakit::MultiAnimPose> nodes(22);
    const auto at = [&](int n, float x, float y) {
        nodes[size_t(n)].x = int16_t(std::lround(x + hunch * 8.0f * (y < 0.0f ? 1.0f : 0.0f)));
        nodes[size_t(n)].y = int16_t(std::lround(y + hunch * 12.0f));
        nodes[size_t(n)].frame = kNodeFrames[n];
    };
    at(0, 0, -72);
    at(1, 0, -96);
    at(2, 0, -104);
    at(3, 0, -40);
    for (int i = 0; i < 5; ++i)
        at(4 + i, float(i - 2) * 14.0f, 0.0f + float(i % 2) * 8.0f);
    for (int side = 0; side < 2; ++side)
    {
        const float s = side == 0 ? -1.0f : 1.0f;
        const int first = side == 0 ? 9 : 12;
        const float lift = -40.0f * raise;
        at(first, s * 40.0f, -56.0f + lift * 0.5f);
        at(first + 1, s * 64.0f, -40.0f + lift);
        at(first + 2, s * 80.0f, -28.0f + lift * 1.5f);
    }
    at(15, 0, -8);
    for (int side = 0; side < 2; ++side)
    {
        const float s = side == 0 ? -1.0f : 1.0f;
        at(16 + side, s * 28.0f, 24.0f);
    }
    at(18, 0, 16);
    for (int i = 0; i < 3; ++i)
        at(19 + i, float(i - 1) * 24.0f, 40.0f);
    return nodes;
}

Bytes bigPuppet()
{
    datakit::MultiAnimDesc desc;
    for (int n = 0; n < 22; ++n)
        desc.nodes.push_back("part" + std::to_string(n));
    // 0 rest, 1 breath, 2 arms up, 3 hunched, 4 and 5 hunched with the head sunk low
    // (as it flies in the last phase: low enough at the bottom of its flight that her
    // whip reaches it from the floor, where the Finishball lands).
    const auto sunk = [](float drop) {
        std::vector<datakit::MultiAnimPose> nodes = figurePoses(0.3f, 1.0f);
        for (int n = 0; n < 3; ++n)
            nodes[size_t(n)].y = int16_t(nodes[size_t(n)].y + std::lround(drop));
        return nodes;
    };
    desc.frames = {figurePoses(0.0f, 0.0f), figurePoses(0.15f, 0.1f), figurePoses(1.0f, 0.0f),
                   figurePoses(0.3f, 1.0f), sunk(20.0f),
                   sunk(14.0f)};
    const auto keys = [](std::vector<int> frames, int16_t ticks) {
        std::vector<datakit::MultiAnimKey> list;
        for (const int frame : frames)
            list.push_back({ticks, frame});
        return list;
    };
    const uint16_t loop = datakit::kMultiAnimLoop;
    desc.sequences = {
        {"idle", keys({0, 1}, 40), loop},
        {"idle_alt", keys({1, 0}, 30), loop},
        {"cannon_fire", keys({0, 2, 2, 0}, 8), loop},
        {"scimitars", keys({0, 2}, 12), loop},
        {"scimitars_idle", keys({2, 2}, 20), loop},
        {"idle_to_zip", keys({0, 3}, 10), loop},
        {"zip", keys({3, 3}, 6), loop},
        // The flinch plays once: the pillar phase waits for its end.
        {"get_hit", keys({3, 0}, 8), datakit::kMultiAnimEnd},
        {"move_down", keys({4, 5}, 12), loop},
        {"big_hit", keys({3, 3, 0}, 10), loop},
    };
    return datakit::writeMultiAnim(desc);
}

// ---- The head sprites: 48 x 48, centred on the head point ----

void gloamHead(Canvas& c, float eyes, float mouth, float lean)
{
    c.fillPolygon({{4 + lean, 40}, {44 + lean, 40}, {24 + lean, 0}}, kGloamShadow);
    c.fillCircle(24 + lean, 28, 12, kGloamSkin);
    c.fillEllipse(19 + lean, 26, 2.5f, eyes, kGloamEyes);
    c.fillEllipse(29 + lean, 26, 2.5f, eyes, kGloamEyes);
    c.fillEllipse(24 + lean, 35, 4, mouth, kGloamShadow);
}

std::vector<ClipArt> dizzyClips()
{
    return {{"Dizzy", 8, [](Canvas& c, int f, int n) {
                 gloamHead(c, 1.0f, 2.0f, 2.0f * std::sin(kTurn * float(f) / float(n)));
                 const float a = kTurn * float(f) / float(n);
                 c.fillCircle(24 + 14 * std::cos(a), 8 + 4 * std::sin(a), 3, kGloamEyes);
             }}};
}

std::vector<ClipArt> idleClips()
{
    return {{"Idle", 16, [](Canvas& c, int f, int n) {
                 gloamHead(c, f == n - 1 ? 0.5f : 2.5f, 1.0f, std::sin(kTurn * float(f) / float(n)));
             }}};
}

std::vector<ClipArt> attackClips()
{
    return {{"Attack", 4, [](Canvas& c, int f, int) {
                 gloamHead(c, 3.0f, 3.0f + float(f), 0.0f);
                 c.fillCircle(24, 26, 4.0f + float(f), withAlpha(kBigGloamGlow, 120));
             }}};
}

// ---- The Finishball: 64 x 64, a ball of light; box 1 of frame 0 strikes ----

std::vector<ClipArt> finishballClips()
{
    return {{"Idle", 2, [](Canvas& c, int f, int) {
                 c.fillCircle(32, 32, 26.0f + float(f) * 2.0f, withAlpha(kBigGloamGlow, 140));
                 c.fillCircle(32, 32, 16, rgb(0xFFFFFF));
             }}};
}

// ---- The scene's two characters: 32 x 48, feet at the bottom ----

const Rgba kShade = rgb(0x7B6D8D);
const Rgba kShadeLight = rgb(0xD9D2E9);
const Rgba kSpirit = rgb(0x90E0EF);
const Rgba kSpiritLight = rgb(0xE0FBFC);

// NPC 501: the shade the boss kept in chains, freed by the dark-magic scene; it walks
// off to the left.
void shade(Canvas& c, float step, float bob)
{
    c.fillPolygon({{8.0f, 47.0f}, {24.0f, 47.0f}, {21.0f, 20.0f + bob}, {11.0f, 20.0f + bob}}, kShade);
    c.fillCircle(16.0f, 15.0f + bob, 7.0f, kShadeLight);
    c.fillCircle(13.0f, 14.0f + bob, 1.5f, kGloamShadow);
    c.line({11.0f, 47.0f}, {11.0f + step, 40.0f}, 2.0f, kShadeLight);
    c.line({21.0f, 47.0f}, {21.0f - step, 40.0f}, 2.0f, kShadeLight);
}

std::vector<ClipArt> shadeClips()
{
    return {
        {"Idle", 2, [](Canvas& c, int f, int) { shade(c, 0.0f, float(f)); }},
        {"Walk", 4, [](Canvas& c, int f, int) { shade(c, f % 2 == 0 ? 3.0f : -3.0f, float(f % 2)); }},
    };
}

// NPC 82: the lamp's spirit that speaks once before the last blows, then bows and fades.
void spirit(Canvas& c, float bow, int alpha)
{
    c.fillPolygon({{10.0f, 47.0f}, {22.0f, 47.0f}, {26.0f, 22.0f}, {6.0f, 22.0f}}, withAlpha(kSpirit, alpha));
    c.fillCircle(16.0f + bow, 16.0f + bow, 8.0f, withAlpha(kSpiritLight, alpha));
    c.fillCircle(16.0f + bow, 5.0f + bow, 3.0f, withAlpha(kGloamEyes, alpha));
}

std::vector<ClipArt> spiritClips()
{
    return {
        {"Idle", 2, [](Canvas& c, int f, int) { spirit(c, 0.0f, 230 - 30 * f); }},
        {"Bow", 4, [](Canvas& c, int f, int) { spirit(c, float(f) * 1.5f, 230); }},
        {"Fade", 4, [](Canvas& c, int f, int) { spirit(c, 4.5f, 200 - 50 * f); }},
    };
}

datakit::NpcScriptExtra sceneNpcExtra(const char* anim)
{
    datakit::NpcScriptExtra extra;
    extra.animFile = anim;
    extra.talkHalfHeight = 24;
    return extra;
}

// NPC 501 stands; the scene's walk-off plays its custom entries 7 and 9 (walking).
Bytes freedShadeScript()
{
    datakit::NpcScriptFile file;
    file.routines = {datakit::NpcScriptRoutine{}};
    file.extra = sceneNpcExtra("FreedShade.anim");
    file.extra.anims = {{"Idle", 255, 4}, {"Idle", 255, 4}, {"Walk", 255, 4}};
    return datakit::writeNpcScript(file);
}

// NPC 82 has one talk, begun by the final scene; its bow (7) leads into its fading (8).
Bytes lampSpiritScript()
{
    datakit::NpcScriptRoutine talk;
    talk.steps = {villageStep(5, 0, "lampSpiritFarewell")};
    datakit::NpcScriptFile file;
    file.routines = {talk};
    file.extra = sceneNpcExtra("LampSpirit.anim");
    file.extra.anims = {{"Bow", 1, 4}, {"Fade", 255, 4}};
    return datakit::writeNpcScript(file);
}

// NPC 254 of the bosses' hall: the spirit hands her lamp back once (story flag 16, which
// lets her gather the dark magic's clouds), and afterwards reminds her what it does.
Bytes lampGiverScript()
{
    datakit::NpcScriptRoutine after;
    after.triggers = {{0, kLampFlag}};
    after.steps = {villageStep(5, 0, "lampGiverAfter")};
    datakit::NpcScriptRoutine give;
    give.steps = {villageStep(5, 0, "lampGiverGive"), villageStep(0, kLampFlag)};
    datakit::NpcScriptFile file;
    file.routines = {after, give};
    file.extra = figureExtra("LampSpirit.anim");
    // She talks to it standing beside it, not at the hall's doors on either side.
    file.extra.talkHalfWidth = 16;
    return datakit::writeNpcScript(file);
}

// NPC 239 of the bosses' hall: a gift of 500 gems at the first talk, and 500 more at the
// first talk after she has bought a level of either hair upgrade, then the item list
// every time; after a gift the list waits until the gift's message has gone from the top
// of the screen. The two upgrades' six levels cost 1000 gems and the wallet holds 999:
// the second gift comes only once some of the first is spent, so that the two gifts buy
// every level whether she talks again before buying or after.
Bytes hallShopScript()
{
    constexpr uint8_t kTriggerFlag = 0;
    constexpr uint8_t kTriggerTreasure = 1;
    const auto routine = [](const char* key, uint8_t flag) {
        datakit::NpcScriptRoutine made;
        made.steps = {villageStep(5, 0, key)};
        if (flag != 0)
            made.steps.insert(made.steps.end(), {villageStep(55, 250), villageStep(55, 250), villageStep(0, flag),
                                                 villageStep(11, kGiftMessageFrames)});
        made.steps.push_back(villageStep(23, kOpenShopAction));
        return made;
    };
    datakit::NpcScriptRoutine shop = routine("shopHello", 0);
    shop.triggers = {{kTriggerFlag, kHallShopSecondGiftFlag}};
    // The second gift, once a level of either upgrade is hers.
    datakit::NpcScriptRoutine afterShampoo = routine("hallShopGift", kHallShopSecondGiftFlag);
    afterShampoo.triggers = {{kTriggerFlag, kHallShopFirstGiftFlag}, {kTriggerTreasure, kHallShopShampooTreasure}};
    datakit::NpcScriptRoutine afterCream = routine("hallShopGift", kHallShopSecondGiftFlag);
    afterCream.triggers = {{kTriggerFlag, kHallShopFirstGiftFlag}, {kTriggerTreasure, kHallShopCreamTreasure}};
    // Between the gifts, before she has bought anything: the list alone.
    datakit::NpcScriptRoutine between = routine("shopHello", 0);
    between.triggers = {{kTriggerFlag, kHallShopFirstGiftFlag}};
    const datakit::NpcScriptRoutine first = routine("hallShopGift", kHallShopFirstGiftFlag);
    datakit::NpcScriptFile file;
    file.routines = {shop, afterShampoo, afterCream, between, first};
    file.extra = figureExtra("Folk.anim");
    // She talks to it standing beside it, not at the hall's doors on either side, and
    // stays where she stands: a talk that sent her aside would leave her outside its talk
    // box, where the next talk could not begin.
    file.extra.talkHalfWidth = 16;
    file.extra.heroineStays = 1;
    return datakit::writeNpcScript(file);
}

std::vector<ArenaSound> bigSounds()
{
    return {{"env_energy_charge",
             {tone(0, 1.4f, 80, Timbre::Sine, 0.3f, 640), tone(0, 1.4f, 160, Timbre::Triangle, 0.15f, 1280),
              tone(0, 1.4f, 3000, Timbre::Noise, 0.05f)},
             1.6f},
            // A rushing rise into white.
            {"whoosh_screen_whiteout",
             {tone(0, 1.2f, 600, Timbre::Noise, 0.2f, 4000), tone(0, 1.2f, 200, Timbre::Sine, 0.2f, 1600)}, 1.3f},
            // A bright chime falling onto the floor.
            {"tavessa_teleport_in",
             {tone(0, 0.5f, 1800, Timbre::Bell, 0.3f, 900), tone(0.1f, 0.4f, 2700, Timbre::Bell, 0.2f, 1350),
              tone(0, 0.3f, 5000, Timbre::Noise, 0.05f)},
             0.7f},
            // The Finishball's fall: a long falling whistle.
            {"foley_fall_scream",
             {tone(0, 1.0f, 1400, Timbre::Sine, 0.25f, 500), tone(0, 1.0f, 1450, Timbre::Triangle, 0.1f, 520)},
             1.1f},
            // The Finishball striking the head: a crash of noise over a low thud.
            {"boss_tank_crash",
             {tone(0, 0.6f, 3000, Timbre::Noise, 0.4f, 400), tone(0, 0.4f, 90, Timbre::Square, 0.3f, 40)}, 0.7f}};
}

std::vector<ArenaTalkLine> bigTalks()
{
    return {
        arenaLine("hallShopGift0", "Shopkeeper", "Take these gems: a sharp whip is what beats the demon.",
                  "Prends ces gemmes : un fouet affûté vient à bout du démon.",
                  "Toma estas gemas: un látigo afilado vence al demonio.",
                  "Nimm diese Edelsteine: eine scharfe Peitsche besiegt den Dämon.",
                  "Prendi queste gemme: una frusta affilata batte il demone."),
        arenaLine("gloamlordTransform0", "Gloamlord", "You carry the island's magic. I will have it.",
                  "Tu portes la magie de l'île. Je la prendrai.", "Llevas la magia de la isla. Será mía.",
                  "Du trägst die Magie der Insel. Ich nehme sie mir.",
                  "Porti la magia dell'isola. Sarà mia."),
        arenaLine("gloamlordTransform1", "Tavessa", "Not a chance!", "Jamais !", "¡Ni hablar!", "Niemals!",
                  "Neanche per sogno!"),
        arenaLine("gloamlordGrow0", "Gloamlord", "Your weapons are mine. Now see me as I am!",
                  "Tes armes sont à moi. Vois-moi tel que je suis !", "Tus armas son mías. ¡Mírame como soy!",
                  "Deine Waffen gehören mir. Sieh mich, wie ich bin!",
                  "Le tue armi sono mie. Guardami come sono!"),
        arenaLine("gloamlordMagicRelease0", "Gloamlord", "Enough! I will loose the dark magic on this island!",
                  "Assez ! Je lâche la magie noire sur l'île !", "¡Basta! ¡Soltaré la magia oscura en la isla!",
                  "Genug! Ich entfessle die dunkle Magie!", "Basta! Libererò la magia oscura sull'isola!"),
        arenaLine("tavessaUseDarkMagic0", "Tavessa", "Then I'll turn your own magic against you!",
                  "Alors je retournerai ta magie contre toi !", "¡Entonces usaré tu magia contra ti!",
                  "Dann wende ich deine Magie gegen dich!", "Allora userò la tua magia contro di te!"),
        arenaLine("gloamlordMagicFloat0", "Gloamlord", "Fool! No one can hold that much dark magic!",
                  "Folle ! Nul ne peut tenir tant de magie !", "¡Necia! ¡Nadie puede con tanta magia!",
                  "Närrin! Niemand hält so viel Magie!", "Stolta! Nessuno regge tanta magia!"),
        arenaLine("gloamlordMagicFloat1", "Tavessa", "Watch me.", "Regarde-moi.", "Mírame.", "Sieh zu.",
                  "Guardami."),
        arenaLine("gloamlordMagicCollect0", "Tavessa", "The magic is mine now. Your turn!",
                  "La magie est à moi. À ton tour !", "La magia es mía. ¡Te toca!",
                  "Die Magie gehört mir. Du bist dran!", "La magia è mia. Tocca a te!"),
        arenaLine("gloamlordMagicCollect1", "Gloamlord", "Impossible! Then I will crush you myself!",
                  "Impossible ! Je t'écraserai moi-même !", "¡Imposible! ¡Te aplastaré yo mismo!",
                  "Unmöglich! Dann zermalme ich dich selbst!", "Impossibile! Ti schiaccerò io stesso!"),
        arenaLine("lampSpiritFarewell0", "Spirit", "Your lamp's light is yours again. Strike true!",
                  "Ta lampe brille à nouveau. Frappe juste !", "Tu lámpara vuelve a brillar. ¡Acierta!",
                  "Deine Lampe leuchtet wieder. Triff gut!", "La tua lampada brilla ancora. Colpisci!"),
        arenaLine("lampGiverGive0", "Spirit", "I kept your lamp safe. Its light gathers magic.",
                  "J'ai gardé ta lampe. Sa lumière attire la magie.", "Guardé tu lámpara. Su luz atrae la magia.",
                  "Ich hütete deine Lampe. Ihr Licht sammelt Magie.",
                  "Ho custodito la tua lampada. Raccoglie la magia."),
        arenaLine("lampGiverGive1", "Tavessa", "My lamp! Thank you!", "Ma lampe ! Merci !", "¡Mi lámpara! ¡Gracias!",
                  "Meine Lampe! Danke!", "La mia lampada! Grazie!"),
        arenaLine("lampGiverAfter0", "Spirit", "Raise your lamp by magic clouds to gather them.",
                  "Lève ta lampe près des nuages magiques.", "Alza tu lámpara junto a las nubes mágicas.",
                  "Halte deine Lampe an die Magiewolken.", "Alza la lampada vicino alle nubi magiche."),
    };
}

// The arena's tiles: a column of one-way ledges by the left wall, up to a long top ledge
// reaching under the middle, from which the whip strikes the head where it hangs while the
// pillars stand.
std::vector<std::string> gloamBigMap()
{
    std::vector<std::string> map = walledArenaMap(kBigGloamWidth, kBigGloamHeight);
    for (int up = kTopLedgeUp - kLedgeRise; up > 1; up -= kLedgeRise)
        layArenaLedge(map, kBigGloamFloorY, up, 1, kStairRight);
    layArenaLedge(map, kBigGloamFloorY, kTopLedgeUp, 1, kTopLedgeRight);
    // The right wall three tiles thick: the room's view reaches past the figure's right
    // hand while it fires its cannon from x 25, right of her.
    for (std::string& row : map)
        row.append(size_t(kOuterWall), '#');
    return map;
}

} // namespace

ArenaGroup gloamBigArena()
{
    ArenaGroup group;
    group.room = foeRoom("LHI_GLOAM_BIG",
                         "the final boss's second form, placed at once: the huge figure stands over the arena "
                         "with its three pillars hidden below it, shows its title card and begins",
                         gloamBigMap());
    group.room.startX = 4.0f;
    group.room.startY = kBigGloamFloorY + 1.0f;
    group.room.objects = gloamArenaMarkers();
    // It stands right of the middle of the view she arrives in, sunk into the floor as it
    // stands to fire its cannon: its title card in the middle of the view lies above its
    // left hand and arm and left of its head.
    group.room.objects.insert(group.room.objects.begin(),
                              placedObject("BOSS_GLOAMLORDBIG_OBJ", 20.0f, kBigGloamFloorY + 2.0f));
    datakit::LevelSceneRect arena = sceneRectOverTiles(254, 1, kBigGloamWidth - 2, 2, kBigGloamHeight - 2);
    arena.index = 254;
    group.room.sceneRects = {arena};

    const std::vector<ClipArt> parts = partClips();
    group.files.push_back({"GloamlordBig.bmanm", bigPuppet});
    group.files.push_back({"GloamlordBig.anim", [parts] { return enemyAnim(kPart, kPart, parts); }});
    group.files.push_back({"GloamlordBig.kxab", [parts] { return enemyCollision(parts, partBoxes); }});
    addArenaAnim(group, "GloamlordFinishball", 64, 64, finishballClips(),
                 [](const std::string&) { return BoxSet{{}, {-16, 16, 16, -16}, {}}; });
    group.files.push_back({"DizzyHead.anim", [] { return enemyAnim(kHead, kHead, dizzyClips()); }});
    group.files.push_back({"IdleHead.anim", [] { return enemyAnim(kHead, kHead, idleClips()); }});
    group.files.push_back({"AttackHead.anim", [] { return enemyAnim(kHead, kHead, attackClips()); }});
    addArenaSounds(group, bigSounds());
    group.files.push_back({"501.kxnb", freedShadeScript});
    group.files.push_back({"82.kxnb", lampSpiritScript});
    group.files.push_back({std::to_string(kLampGiverNpc) + ".kxnb", lampGiverScript});
    group.files.push_back({std::to_string(kHallShopNpc) + ".kxnb", hallShopScript});
    addArenaAnim(group, "FreedShade", 32, 48, shadeClips(), [](const std::string&) { return BoxSet{}; });
    // Its body reaches down to the robe's hem, so it stands on the floor wherever it is made.
    addArenaAnim(group, "LampSpirit", 32, 48, spiritClips(),
                 [](const std::string&) { return BoxSet{{-7, 7, 16, -24}, {}, {}}; });
    group.talks = bigTalks();
    group.cards = {{"GloamlordBig",
                    {"Gloamlord Unbound", "Crépuscule déchaîné", "Ocaso desatado", "Entfesselter Dämmerfürst",
                     "Crepuscolo scatenato"},
                    {"The Dark Made Whole", "Les ténèbres entières", "La oscuridad completa",
                     "Die ganze Finsternis", "L'oscurità intera"},
                    0xFFD60A}};
    group.config = "\n; The final boss's second form\n";
    return group;
}

} // namespace sample_data
