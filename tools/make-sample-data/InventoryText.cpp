/*
 * Builds the inventory's text data from two static tables: treasures with a name in each language,
 * and loot that also carries an HP restore amount and a stack limit. inventoryNames turns both
 * tables into name rows once and caches them. itemGetConversationRows and inventoryHudFrames
 * derive their keys from the same tables in the same order. inventoryDescriptionsSheet joins the
 * cached name rows with per-item columns and description rows, then hands them to the datakit
 * text-sheet writer. Every function shares one index rule: position 0 to 56 is a treasure and 57
 * onward is loot at index minus 57.
 */
#include "tools/make-sample-data/InventoryText.h"

#include "tools/datakit/TextSheetWriter.h"

#include <string>

namespace sample_data
{
namespace
{

// A treasure entry. Its position in kTreasures is the id that isAbility tests and the row index in
// the descriptions sheet.
struct Item
{
    const char* id; // the key without "kTreasure_"/"kLoot_" and "_Name"
    // Slot l holds the name for language l. inventoryDescriptionsSheet puts these strings under
    // the kLanguages columns in that order, so the slot order must follow kLanguages.
    const char* names[kLanguageCount];
};

// The order is significant: index 0 to 56 gives the item's row in every list built here, and
// isAbility's ranges refer to these indices (for example 1 is Pistol and 47 is HairUpgrade).
const Item kTreasures[] = {
    {"LabKey", {"Labyrinth Key", "Clé du labyrinthe", "Llave del laberinto", "Labyrinthschlüssel", "Chiave del labirinto"}},
    {"Pistol", {"Flintlock Pistol", "Pistolet à silex", "Pistola de chispa", "Steinschlosspistole", "Pistola a pietra focaia"}},
    {"Scimitar", {"Scimitar", "Cimeterre", "Cimitarra", "Krummsäbel", "Scimitarra"}},
    {"Hat", {"Pirate Hat", "Chapeau de pirate", "Sombrero pirata", "Piratenhut", "Cappello pirata"}},
    {"Boots", {"Pirate Boots", "Bottes de pirate", "Botas pirata", "Piratenstiefel", "Stivali pirata"}},
    {"Cannon", {"Cannon", "Canon", "Cañón", "Kanone", "Cannone"}},
    {"IWMap", {"Waterfall Map", "Carte de la Cascade", "Mapa de la Cascada", "Wasserfallkarte", "Mappa della Cascata"}},
    {"ISMap", {"Spooky Map", "Carte lugubre", "Mapa tenebroso", "Gruselkarte", "Mappa spettrale"}},
    {"IDMap", {"Desert Map", "Carte du désert", "Mapa del desierto", "Wüstenkarte", "Mappa del deserto"}},
    {"IPMap", {"Bog Map", "Carte du marais", "Mapa del pantano", "Sumpfkarte", "Mappa della palude"}},
    {"IIMap", {"Ice Map", "Carte de glace", "Mapa de hielo", "Eiskarte", "Mappa del ghiaccio"}},
    {"IGMap", {"Tomb Map", "Carte des tombes", "Mapa de las tumbas", "Grabkarte", "Mappa delle tombe"}},
    {"Summons", {"Summons", "Convocation", "Citación", "Vorladung", "Convocazione"}},
    {"LibraryCard", {"Library Card", "Carte de bibliothèque", "Carné de biblioteca", "Bibliotheksausweis", "Tessera della biblioteca"}},
    {"RoyalGateKey", {"Royal Gate Key", "Clé de la porte royale", "Llave de la puerta real", "Königstorschlüssel", "Chiave del cancello reale"}},
    {"WeddingRing", {"Wedding Ring", "Alliance", "Anillo de boda", "Ehering", "Fede nuziale"}},
    {"MetalRing", {"Metal Ring", "Anneau de métal", "Anillo de metal", "Metallring", "Anello di metallo"}},
    {"HamSmell", {"Ham Smell", "Odeur de jambon", "Olor a jamón", "Schinkenduft", "Odore di prosciutto"}},
    {"NoStoneSpell", {"Stoneless Spell", "Sort sans pierre", "Hechizo sin piedra", "Steinloser Zauber", "Incantesimo senza pietra"}},
    {"TravelBrochure", {"Travel Brochure", "Brochure de voyage", "Folleto de viaje", "Reiseprospekt", "Opuscolo di viaggio"}},
    {"SquidOil", {"Squid Oil", "Huile de calmar", "Aceite de calamar", "Tintenfischöl", "Olio di calamaro"}},
    {"Dungeon_Key_2", {"Dungeon Key", "Clé du donjon", "Llave de la mazmorra", "Kerkerschlüssel", "Chiave del sotterraneo"}},
    {"XRayGlasses", {"X-Ray Glasses", "Lunettes à rayons X", "Gafas de rayos X", "Röntgenbrille", "Occhiali a raggi X"}},
    {"Snake_1", {"First Snake", "Premier serpent", "Primera serpiente", "Erste Schlange", "Primo serpente"}},
    {"Snake_2", {"Second Snake", "Deuxième serpent", "Segunda serpiente", "Zweite Schlange", "Secondo serpente"}},
    {"Snake_3", {"Third Snake", "Troisième serpent", "Tercera serpiente", "Dritte Schlange", "Terzo serpente"}},
    {"Fossil", {"Fossil", "Fossile", "Fósil", "Fossil", "Fossile"}},
    {"DeathMask", {"Death Mask", "Masque mortuaire", "Máscara mortuoria", "Totenmaske", "Maschera funeraria"}},
    {"RedCoin", {"Red Coin", "Pièce rouge", "Moneda roja", "Rote Münze", "Moneta rossa"}},
    {"BlueCoin", {"Blue Coin", "Pièce bleue", "Moneda azul", "Blaue Münze", "Moneta blu"}},
    {"GreenCoin", {"Green Coin", "Pièce verte", "Moneda verde", "Grüne Münze", "Moneta verde"}},
    {"Lion_3", {"Lion Statue", "Statue de lion", "Estatua de león", "Löwenstatue", "Statua del leone"}},
    {"OndrelsLetter", {"Ondrel's Letter", "Lettre d'Ondrel", "Carta de Ondrel", "Ondrels Brief", "Lettera di Ondrel"}},
    {"Locket", {"Locket", "Médaillon", "Relicario", "Medaillon", "Medaglione"}},
    {"HopefulFlame", {"Hopeful Flame", "Flamme d'espoir", "Llama esperanzada", "Hoffnungsflamme", "Fiamma della speranza"}},
    {"ManlyMusk", {"Manly Musk", "Musc viril", "Almizcle varonil", "Männlicher Moschus", "Muschio virile"}},
    {"LostSoul", {"Lost Soul", "Âme perdue", "Alma perdida", "Verlorene Seele", "Anima perduta"}},
    {"HarradSword", {"Harrad's Sword", "Épée de Harrad", "Espada de Harrad", "Harrads Schwert", "Spada di Harrad"}},
    {"TargetModule", {"Target Module", "Module de visée", "Módulo de puntería", "Zielmodul", "Modulo di mira"}},
    {"TammSpirit", {"Tamm Spirit", "Esprit de Tamm", "Espíritu de Tamm", "Tamm-Geist", "Spirito di Tamm"}},
    {"Screwdriver", {"Screwdriver", "Tournevis", "Destornillador", "Schraubenzieher", "Cacciavite"}},
    {"PocketWatch", {"Pocket Watch", "Montre à gousset", "Reloj de bolsillo", "Taschenuhr", "Orologio da tasca"}},
    {"Lab1Map", {"Labyrinth Map 1", "Carte du labyrinthe 1", "Mapa del laberinto 1", "Labyrinthkarte 1", "Mappa del labirinto 1"}},
    {"Lab2Map", {"Labyrinth Map 2", "Carte du labyrinthe 2", "Mapa del laberinto 2", "Labyrinthkarte 2", "Mappa del labirinto 2"}},
    {"Lab3Map", {"Labyrinth Map 3", "Carte du labyrinthe 3", "Mapa del laberinto 3", "Labyrinthkarte 3", "Mappa del labirinto 3"}},
    {"Lab4Map", {"Labyrinth Map 4", "Carte du labyrinthe 4", "Mapa del laberinto 4", "Labyrinthkarte 4", "Mappa del labirinto 4"}},
    {"Lab5Map", {"Labyrinth Map 5", "Carte du labyrinthe 5", "Mapa del laberinto 5", "Labyrinthkarte 5", "Mappa del labirinto 5"}},
    {"HairUpgrade", {"Hair Upgrade", "Cheveux renforcés", "Pelo mejorado", "Haarverstärkung", "Capelli potenziati"}},
    {"HairSpeed", {"Hair Speed", "Cheveux rapides", "Pelo veloz", "Haartempo", "Capelli veloci"}},
    {"HeartSquid", {"Heart Squid", "Calmar-cœur", "Calamar corazón", "Herztintenfisch", "Calamaro cuore"}},
    {"PistolUpgrade", {"Pistol Upgrade", "Pistolet amélioré", "Pistola mejorada", "Pistolenverbesserung", "Pistola potenziata"}},
    {"ScimitarPolish", {"Scimitar Polish", "Cimeterre poli", "Cimitarra pulida", "Säbelpolitur", "Scimitarra lucidata"}},
    {"MagicCounter", {"Magic Counter", "Compteur magique", "Contador mágico", "Magiezähler", "Contatore magico"}},
    {"GoldenPickaxe", {"Golden Pickaxe", "Pioche en or", "Pico de oro", "Goldene Spitzhacke", "Piccone d'oro"}},
    {"BackDash", {"Back Dash", "Esquive arrière", "Esquiva trasera", "Rückwärtssprung", "Scatto all'indietro"}},
    {"HeavyKick", {"Heavy Kick", "Coup de pied lourd", "Patada fuerte", "Schwerer Tritt", "Calcio pesante"}},
    {"Recover", {"Recover", "Récupération", "Recuperación", "Erholung", "Recupero"}},
};

// A loot entry. It extends Item with the two numbers written to the HPRestore and MaxStack
// columns, and its row index is 57 plus its position in kLoot.
struct Loot
{
    const char* id;
    const char* names[kLanguageCount];
    // Written as a decimal string; 0 is used both for loot that restores nothing and for every
    // treasure.
    int hpRestore;
    // Written as a decimal string, for example 9 for Potion and 5 for EmergencyPotion; 0 for all
    // treasures.
    int maxStack;
};

// Loot rows follow all the treasures, so entry k here is row 57 + k; for example Potion at k = 12
// is row 69.
const Loot kLoot[] = {
    {"None", {"Nothing", "Rien", "Nada", "Nichts", "Niente"}, 0, 0},
    {"GemSmall", {"Small Gem", "Petite gemme", "Gema pequeña", "Kleiner Edelstein", "Gemma piccola"}, 0, 0},
    {"GemMedium", {"Gem", "Gemme", "Gema", "Edelstein", "Gemma"}, 0, 0},
    {"GemLarge", {"Large Gem", "Grande gemme", "Gema grande", "Großer Edelstein", "Gemma grande"}, 0, 0},
    {"HeartSmall", {"Small Heart", "Petit cœur", "Corazón pequeño", "Kleines Herz", "Cuore piccolo"}, 4, 0},
    {"HeartMedium", {"Heart", "Cœur", "Corazón", "Herz", "Cuore"}, 8, 0},
    {"HeartLarge", {"Large Heart", "Grand cœur", "Corazón grande", "Großes Herz", "Cuore grande"}, 16, 0},
    {"JackpotSmall", {"Small Jackpot", "Petit jackpot", "Premio pequeño", "Kleiner Jackpot", "Piccolo jackpot"}, 0, 0},
    {"JackpotMedium", {"Jackpot", "Jackpot", "Premio", "Jackpot", "Jackpot"}, 0, 0},
    {"JackpotLarge", {"Large Jackpot", "Grand jackpot", "Premio grande", "Großer Jackpot", "Grande jackpot"}, 0, 0},
    {"JackpotJumbo", {"Jumbo Jackpot", "Jackpot géant", "Premio gigante", "Riesenjackpot", "Jackpot gigante"}, 0, 0},
    {"GingerGear", {"Ginger Gear", "Engrenage d'épice", "Engranaje de jengibre", "Ingwerzahnrad", "Ingranaggio di zenzero"}, 0, 0},
    {"Potion", {"Potion", "Potion", "Poción", "Trank", "Pozione"}, 8, 9},
    {"PistolAmmo", {"Pistol Ammo", "Munitions", "Munición", "Munition", "Munizioni"}, 0, 0},
    {"MajorPotion", {"Major Potion", "Potion majeure", "Poción mayor", "Großer Trank", "Pozione maggiore"}, 16, 9},
    {"EmergencyPotion", {"Emergency Potion", "Potion de secours", "Poción de emergencia", "Notfalltrank", "Pozione d'emergenza"}, 40, 5},
    {"HeartSquid", {"Heart Squid", "Calmar-cœur", "Calamar corazón", "Herztintenfisch", "Calamaro cuore"}, 0, 0},
    {"AmmoBag", {"Ammo Bag", "Sac de munitions", "Bolsa de munición", "Munitionsbeutel", "Sacca di munizioni"}, 0, 0},
    {"FleshPop", {"Flesh Pop", "Sucette de chair", "Piruleta de carne", "Fleischlutscher", "Lecca di carne"}, 6, 9},
    {"SmallFood", {"Snack", "Goûter", "Tentempié", "Imbiss", "Spuntino"}, 4, 9},
    {"MedFood", {"Meal", "Repas", "Comida", "Mahlzeit", "Pasto"}, 8, 9},
    {"LargeFood", {"Feast", "Festin", "Banquete", "Festmahl", "Banchetto"}, 12, 9},
    {"PirateFlare", {"Pirate Flare", "Fusée pirate", "Bengala pirata", "Piratenfackel", "Razzo pirata"}, 0, 3},
    {"AngryFood", {"Angry Curry", "Curry furieux", "Curry furioso", "Wütendes Curry", "Curry furioso"}, 0, 9},
    {"SuperAngryFood", {"Furious Curry", "Curry enragé", "Curry rabioso", "Rasendes Curry", "Curry rabbioso"}, 0, 9},
    {"BubbleShield", {"Bubble Shield", "Bouclier bulle", "Escudo burbuja", "Blasenschild", "Scudo bolla"}, 0, 9},
    {"PBall", {"Pike Ball", "Boule à pointes", "Bola de púas", "Stachelkugel", "Palla chiodata"}, 0, 9},
    {"SuperPBall", {"Super Pike Ball", "Super boule à pointes", "Súper bola de púas", "Superstachelkugel", "Super palla chiodata"}, 0, 9},
};

// inventoryDescriptionsSheet hard-codes 57 as the split between treasures and loot, so adding or
// removing a treasure requires changing both this assertion and that constant.
static_assert(sizeof kTreasures / sizeof kTreasures[0] == 57 && sizeof kLoot / sizeof kLoot[0] == 28);

// A description in each language; the items page shows it after the item's name.
const char* const kTreasureText[kLanguageCount] = {
    "A treasure to keep.", "Un trésor à garder.", "Un tesoro para guardar.", "Ein Schatz zum Behalten.",
    "Un tesoro da tenere.",
};
// None of the three description formats contains "%s", so textRow copies them unchanged, and every
// loot row gets the same sentence.
const char* const kLootText[kLanguageCount] = {
    "Found on the way; use it from here.", "Trouvé en chemin ; utilisez-le d'ici.",
    "Hallado por el camino; úsalo desde aquí.", "Unterwegs gefunden; hier benutzen.", "Trovato per strada; usalo da qui.",
};
// The line she says when she lifts an item.
const char* const kItemGetText[kLanguageCount] = {
    "You found: %s!", "Vous avez trouvé : %s !", "¡Has encontrado: %s!", "Gefunden: %s!", "Hai trovato: %s!",
};
// The abilities' keyboard variants (the page shows the name before them).
const char* const kAbilityPcText[kLanguageCount] = {
    "Use it with its own key on the keyboard.", "Utilisez-le avec sa propre touche du clavier.",
    "Úsalo con su propia tecla del teclado.", "Mit der zugehörigen Taste der Tastatur benutzen.",
    "Usalo con il suo tasto sulla tastiera.",
};

// Takes a kTreasures index. Indices 1–5 are Pistol through Cannon, 47–52 are HairUpgrade through
// MagicCounter, and 54–56 are BackDash, HeavyKick and Recover. Index 53, GoldenPickaxe, falls in
// the gap and returns false.
bool isAbility(int id)
{
    return (id >= 1 && id <= 5) || (id >= 47 && id <= 52) || (id >= 54 && id <= 56);
}

// Builds a row with the given key whose text in language l is formats[l] with the first "%s"
// replaced by names[l]. For example, kItemGetText with Pistol gives "You found: Flintlock
// Pistol!". A format without "%s" is copied as is, and names[l] is then never read.
TextEntry textRow(const std::string& key, const char* const formats[kLanguageCount], const char* const names[])
{
    TextEntry row{key, {}};
    for (size_t l = 0; l < kLanguageCount; ++l)
    {
        std::string text = formats[l];
        // Only the first "%s" is replaced; any later one stays literal.
        if (const size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, names[l]);
        row.text[l] = text;
    }
    return row;
}

} // namespace

// Holds one name row per item: the 57 treasures keyed "kTreasure_<id>_Name", then the 28 loot
// items keyed "kLoot_<id>_Name". Other functions read a row's index as the item's id.
const std::vector<TextEntry>& inventoryNames()
{
    // A function-local static, so the list is built on the first call, and later calls return a
    // reference to that same vector.
    static const std::vector<TextEntry> rows = [] {
        std::vector<TextEntry> names;
        for (const Item& item : kTreasures)
            names.push_back({std::string("kTreasure_") + item.id + "_Name",
                             {item.names[0], item.names[1], item.names[2], item.names[3], item.names[4]}});
        for (const Loot& loot : kLoot)
            names.push_back({std::string("kLoot_") + loot.id + "_Name",
                             {loot.names[0], loot.names[1], loot.names[2], loot.names[3], loot.names[4]}});
        return names;
    }();
    return rows;
}

// Builds one pickup line per item, treasures first and then loot, keyed "ItemGet_Treasure_<id>0"
// or "ItemGet_Loot_<id>0". Each key is the sheet's PickupSequence value with "0" appended. The
// list is rebuilt on each call.
std::vector<TextEntry> itemGetConversationRows()
{
    std::vector<TextEntry> rows;
    for (const Item& item : kTreasures)
        rows.push_back(textRow(std::string("ItemGet_Treasure_") + item.id + "0", kItemGetText, item.names));
    for (const Loot& loot : kLoot)
        rows.push_back(textRow(std::string("ItemGet_Loot_") + loot.id + "0", kItemGetText, loot.names));
    return rows;
}

// Returns frame names that match the HudFrameName column written by inventoryDescriptionsSheet,
// for example "Hud_Treasure_Pistol" and "Hud_Loot_Potion", in the same treasures-then-loot order.
std::vector<std::string> inventoryHudFrames()
{
    std::vector<std::string> frames;
    for (const Item& item : kTreasures)
        frames.push_back(std::string("Hud_Treasure_") + item.id);
    for (const Loot& loot : kLoot)
        frames.push_back(std::string("Hud_Loot_") + loot.id);
    return frames;
}

// Builds a sheet in two blocks. First comes one row per item, under the language columns plus six
// data columns. Then, after all of those, come the description rows, which fill only the language
// columns.
Bytes inventoryDescriptionsSheet()
{
    datakit::TextSheetSource source;
    for (const Language& language : kLanguages)
        source.columns.push_back(language.column);
    for (const char* column : {"Decription", "HudFrameName", "AnimationClipFile", "PickupSequence", "HPRestore",
                               "MaxStack"})
        source.columns.push_back(column);

    const std::vector<TextEntry>& names = inventoryNames();
    std::vector<datakit::TextRow> descriptions;
    for (size_t id = 0; id < names.size(); ++id)
    {
        // This relies on inventoryNames listing all 57 treasures before any loot, so the loot
        // index is id − 57.
        const bool treasure = id < 57;
        const std::string base = treasure ? std::string("Treasure_") + kTreasures[id].id
                                          : std::string("Loot_") + kLoot[id - 57].id;
        const char* const* itemNames = treasure ? kTreasures[id].names : kLoot[id - 57].names;
        const std::string descriptionKey = base + "_Desc";
        // For loot row 69 (Potion), this gives hpRestore 8 and maxStack 9, which are written as
        // "8" and "9".
        const int hpRestore = treasure ? 0 : kLoot[id - 57].hpRestore;
        const int maxStack = treasure ? 0 : kLoot[id - 57].maxStack;

        // The row starts with the item's names in language order and is then extended to line up
        // with the six extra columns. For Potion it reads: names, "Loot_Potion_Desc",
        // "Hud_Loot_Potion", "Item_Loot_Potion", "ItemGet_Loot_Potion", "8", "9".
        datakit::TextRow row{names[id].key, std::vector<std::string>(std::begin(names[id].text), std::end(names[id].text))};
        row.strings.insert(row.strings.end(), {descriptionKey, "Hud_" + base, "Item_" + base, "ItemGet_" + base,
                                               std::to_string(hpRestore), std::to_string(maxStack)});
        source.rows.push_back(std::move(row));

        // The row's key is the one the item row just wrote into the description column, so each
        // item points to a row that exists in the second block.
        const TextEntry text = textRow(descriptionKey, treasure ? kTreasureText : kLootText, itemNames);
        descriptions.push_back({text.key, std::vector<std::string>(std::begin(text.text), std::end(text.text))});
        // isAbility is called only for treasures, since its ranges are kTreasures indices; a loot
        // id such as 69 would give a wrong answer. The "_pc" row is placed directly after its
        // "_Desc" row.
        if (treasure && isAbility(int(id)))
        {
            const TextEntry pc = textRow(descriptionKey + "_pc", kAbilityPcText, itemNames);
            descriptions.push_back({pc.key, std::vector<std::string>(std::begin(pc.text), std::end(pc.text))});
        }
    }
    // Appending after the loop keeps every item row ahead of every description row, in item order.
    source.rows.insert(source.rows.end(), descriptions.begin(), descriptions.end());
    return datakit::writeTextSheet(source);
}

} // namespace sample_data
