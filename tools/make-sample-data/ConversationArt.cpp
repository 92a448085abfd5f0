#include "tools/make-sample-data/ConversationArt.h"

#include "tools/datakit/ImageWriter.h"
#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/Pictures.h"
#include "tools/make-sample-data/PuzzleRooms.h"
#include "tools/make-sample-data/VillageRooms.h"

#include <map>
#include <utility>

namespace sample_data
{
namespace
{

// ---------------------------------------------------------------------------
// Conversations: every speaking character has a portrait of its own, plain and with an
// emotion, drawn in the colours of its figure: Mira (a harbour keeper of the sample
// talks), Tavessa, the save room's innkeeper, potion vendor, shopkeeper and scribe, the
// village's folk, the ceremony's keeper, the lamp's spirit and the sorcerer.

const char* const kSpeakers[] = {"Mira",   "Tavessa", "Innkeeper", "Vendor", "Shopkeeper",
                                 "Scribe", "Villager", "Keeper",   "Spirit", "Gloamlord"};
const char* const kEmotions[] = {"happy", "angry"};

// The cells beside the text: speaker or option marker, branch, auto progress time,
// the branch of a refused trade.
struct Cells
{
    Cells(std::string left = {}, std::string right = {}, std::string autoProgress = {}, std::string refusal = {})
        : left(std::move(left)), right(std::move(right)), autoProgress(std::move(autoProgress)),
          refusal(std::move(refusal))
    {
    }
    std::string left;
    std::string right;
    std::string autoProgress;
    std::string refusal;
};

struct Line
{
    TextEntry text;
    Cells cells;
};

const std::vector<Line>& talkLines()
{
    static const std::vector<Line> lines = [] {
        std::vector<Line> all = {
        // Two speakers, an emotion change and a line without speaker.
        {{"sampleGreeting0",
          {"Welcome to [F4D35E]Wharrowtown[/F4D35E], traveller!", "Bienvenue à [F4D35E]Wharrowtown[/F4D35E], voyageuse !",
           "¡Bienvenida a [F4D35E]Wharrowtown[/F4D35E], viajera!", "Willkommen in [F4D35E]Wharrowtown[/F4D35E], Reisende!",
           "Benvenuta a [F4D35E]Wharrowtown[/F4D35E], viaggiatrice!"}},
         {"Mira"}},
        {{"sampleGreeting1",
          {"Thanks. It looks quiet here.", "Merci. C’est calme, ici.", "Gracias. Parece tranquilo.",
           "Danke. Hier ist es ruhig.", "Grazie. Sembra tranquillo."}},
         {"", "Tavessa"}},
        {{"sampleGreeting2",
          {"Quiet? Not with those bats about!", "Calme ? Pas avec ces chauves-souris !",
           "¿Tranquilo? ¡No con esos murciélagos!", "Ruhig? Nicht mit diesen Fledermäusen!",
           "Tranquillo? Non con quei pipistrelli!"}},
         {"Mira_angry"}},
        {{"sampleGreeting3",
          {"The wind howls over the harbour.", "Le vent hurle sur le port.", "El viento aúlla sobre el puerto.",
           "Der Wind heult über dem Hafen.", "Il vento ulula sul porto."}},
         {}},
        // A question with two answers.
        {{"sampleQuestion0",
          {"Care for a tip?", "Un conseil ?", "¿Quieres un consejo?", "Einen Tipp?", "Vuoi un consiglio?"}},
         {"Mira", "Option"}},
        {{"sampleQuestionOption0",
          {"Yes, please.", "Oui, merci.", "Sí, por favor.", "Ja, bitte.", "Sì, grazie."}},
         {"sampleTipYes"}},
        {{"sampleQuestionOption1", {"No, thanks.", "Non, merci.", "No, gracias.", "Nein, danke.", "No, grazie."}},
         {"sampleTipNo"}},
        {{"sampleTipYes0",
          {"Hold the jump button to leap higher.", "Maintiens le saut pour bondir plus haut.",
           "Mantén el salto para llegar más alto.", "Halte Springen gedrückt, um höher zu springen.",
           "Tieni premuto il salto per saltare più in alto."}},
         {"Mira_happy"}},
        {{"sampleTipNo0",
          {"Suit yourself.", "Comme tu veux.", "Como quieras.", "Wie du willst.", "Come vuoi."}},
         {"Mira_angry"}},
        // A map for 5 gems, with the branch taken when the gems do not suffice.
        {{"sampleShop0",
          {"A map costs 5 gems. Buy one?", "Une carte coûte 5 gemmes. Tu la prends ?",
           "Un mapa cuesta 5 gemas. ¿Lo compras?", "Eine Karte kostet 5 Edelsteine. Kaufen?",
           "Una mappa costa 5 gemme. La compri?"}},
         {"Mira", "Option"}},
        {{"sampleShopOption0", {"Buy", "Acheter", "Comprar", "Kaufen", "Compra"}}, {"sampleShopPaid"}},
        {{"sampleShopOption1", {"Leave", "Partir", "Salir", "Gehen", "Esci"}}, {"sampleShopNo"}},
        {{"sampleShopPaid0",
          {"Here you are. Safe travels!", "La voici. Bon voyage !", "Aquí tienes. ¡Buen viaje!",
           "Bitte sehr. Gute Reise!", "Ecco a te. Buon viaggio!"}},
         {"5", "sampleShopPoor"}},
        {{"sampleShopPoor0",
          {"You have not got enough gems.", "Tu n’as pas assez de gemmes.", "No tienes gemas suficientes.",
           "Du hast nicht genug Edelsteine.", "Non hai abbastanza gemme."}},
         {"Mira_angry"}},
        {{"sampleShopNo0",
          {"Come back any time.", "Reviens quand tu veux.", "Vuelve cuando quieras.", "Komm jederzeit wieder.",
           "Torna quando vuoi."}},
         {"Mira"}},
        // The unknown guard, once friendly.
        {{"HaremGuardOk0",
          {"All is well. Move along.", "Tout va bien. Circulez.", "Todo en orden. Sigue.", "Alles in Ordnung. Weiter.",
           "Tutto a posto. Circola."}},
         {}},
        // What she says as she holds up a pickup that is no item of the table: the lamp, a
        // cursed bat's magic and a heart container (the heart squid's line is the story
        // room's, beside its squid).
        {{"gotMagicLamp0",
          {"You got the magic lamp! Its light gathers magic clouds.",
           "Tu as la lampe magique ! Sa lumière recueille les nuages magiques.",
           "¡Tienes la lámpara mágica! Su luz recoge las nubes mágicas.",
           "Du hast die Zauberlampe! Ihr Licht sammelt magische Wolken.",
           "Hai la lampada magica! La sua luce raccoglie le nuvole magiche."}},
         {}},
        {{"gotMagicCloud0",
          {"You gathered a cursed bat's magic!", "Tu as recueilli la magie d’une chauve-souris maudite !",
           "¡Recogiste la magia de un murciélago maldito!", "Du hast die Magie einer verfluchten Fledermaus gesammelt!",
           "Hai raccolto la magia di un pipistrello maledetto!"}},
         {}},
        {{"gotHeartContainer0",
          {"You got a heart container! Your health grows.", "Tu as un réceptacle de cœur ! Ta santé augmente.",
           "¡Tienes un contenedor de corazón! Tu salud aumenta.", "Du hast einen Herzcontainer! Deine Gesundheit wächst.",
           "Hai un contenitore di cuore! La tua salute aumenta."}},
         {}},
        // The pirate flare: she asks herself before she lights it, and the answer she
        // chooses is the branch the flare waits for ("pirateFlareYes" sets her off).
        {{"PirateFlare0",
          {"Light a pirate flare to return to the area's entrance?",
           "Allumer une fusée pirate pour revenir à l’entrée de la zone ?",
           "¿Encender una bengala pirata para volver a la entrada de la zona?",
           "Eine Piratenfackel zünden, um zum Eingang des Gebiets zurückzukehren?",
           "Accendere un razzo pirata per tornare all’ingresso della zona?"}},
         {"Option", "Tavessa"}},
        {{"PirateFlareOption0", {"Light it", "Allumer", "Encender", "Zünden", "Accendi"}}, {"pirateFlareYes"}},
        {{"PirateFlareOption1", {"Not now", "Pas maintenant", "Ahora no", "Jetzt nicht", "Non ora"}},
         {"pirateFlareNo"}},
        {{"pirateFlareYes0", {"Here goes!", "C’est parti !", "¡Allá va!", "Los geht’s!", "Si parte!"}},
         {"", "Tavessa"}},
        {{"pirateFlareNo0",
          {"I'll keep it for later.", "Je la garde pour plus tard.", "La guardo para luego.", "Ich hebe sie mir auf.",
           "Lo tengo per dopo."}},
         {"", "Tavessa"}},
        // A flare refused while the story holds her where she is.
        {{"tavessaNoFlare0",
          {"I can't light a flare here.", "Je ne peux pas allumer de fusée ici.", "Aquí no puedo encender una bengala.",
           "Hier kann ich keine Fackel zünden.", "Qui non posso accendere un razzo."}},
         {"", "Tavessa"}},
    };
        // The talks of the bosses' arenas; the heroine speaks from the right.
        for (const ArenaTalkLine& talk : arenaTalks())
            all.push_back({talk.text, talk.speaker == "Tavessa" ? Cells("", talk.speaker) : Cells(talk.speaker)});
        // The talks of the village's characters.
        for (const ArenaTalkLine& talk : villageTalks())
            if (!talk.left.empty() || !talk.right.empty())
                all.push_back({talk.text, Cells(talk.left, talk.right, "", talk.refusal)});
            else
                all.push_back({talk.text, talk.speaker == "Tavessa" ? Cells("", talk.speaker) : Cells(talk.speaker)});
        // The wind generator's talks, without speaker.
        for (const ArenaTalkLine& talk : riddlesTalks())
            all.push_back({talk.text, Cells(talk.speaker)});
        // The story room's talks; the heroine speaks from the right.
        for (const ArenaTalkLine& talk : storyTalks())
            all.push_back({talk.text, talk.speaker == "Tavessa" ? Cells("", talk.speaker) : Cells(talk.speaker)});
        return all;
    }();
    return lines;
}

// ---------------------------------------------------------------------------
// Title cards: one sample boss and the areas of the island select, each with a name
// and a description; fills in colour, outlines dark.

struct Card
{
    std::string key;
    std::string description[kLanguageCount];
    uint32_t fill;
    // The description's fill; 0 for the common near-white one.
    uint32_t descFill = 0;
};

const std::vector<Card>& cards()
{
    static const std::vector<Card> list = [] {
        std::vector<Card> all = {
        // Its description crosses the arena's pale sky and purple pillars: a warm orange
        // stands out on both, where the near-white of the others fades into the sky.
        {"SpiderBoss",
         {"Queen of the Tomb Webs", "Reine des toiles du tombeau", "Reina de las telarañas", "Königin der Grabnetze",
          "Regina delle ragnatele"},
         0xF25F5C, 0xFF9F1C},
        // The town's name is announced over the sky: a warm orange stands out on blue.
        {"WharrowTown",
         {"A quiet harbour town", "Un port tranquille", "Un puerto tranquilo", "Eine ruhige Hafenstadt",
          "Un porto tranquillo"},
         0xFF9F1C},
        {"WaterfallIsland",
         {"Where the rivers fall", "Là où tombent les rivières", "Donde caen los ríos", "Wo die Flüsse fallen",
          "Dove cadono i fiumi"},
         0xA8DADC},
        {"DesertIsland",
         {"Sand as far as the eye sees", "Du sable à perte de vue", "Arena hasta el horizonte", "Sand bis zum Horizont",
          "Sabbia a perdita d’occhio"},
         0xE9C46A},
        {"Grave",
         {"Rest is not for the living", "Le repos n’est pas pour les vivants", "El descanso no es para los vivos",
          "Ruhe ist nicht für Lebende", "Il riposo non è per i vivi"},
         0xB8B8D1},
        {"SpookyIsland",
         {"Something stirs in the fog", "Quelque chose bouge dans la brume", "Algo se mueve en la niebla",
          "Etwas regt sich im Nebel", "Qualcosa si muove nella nebbia"},
         0x9D8DF1},
        {"BogIsland",
         {"Mind your step", "Attention où tu marches", "Cuidado dónde pisas", "Pass auf, wohin du trittst",
          "Attento a dove metti i piedi"},
         0x8AB17D},
        {"IceIsland",
         {"Cold winds, colder hearts", "Vents froids, cœurs plus froids", "Vientos fríos, corazones más fríos",
          "Kalte Winde, kältere Herzen", "Venti freddi, cuori più freddi"},
         0xCAF0F8},
    };
        for (const ArenaCard& arena : arenaCards())
        {
            Card card{arena.key, {}, arena.fill};
            std::copy(std::begin(arena.description), std::end(arena.description), std::begin(card.description));
            all.push_back(card);
        }
        return all;
    }();
    return list;
}

const std::string kBossName[kLanguageCount] = {"Webmother", "Mère-Toile", "Madre Telaraña", "Netzmutter",
                                                "Madre Ragnatela"};
constexpr uint32_t kOutline = 0x0B0B14;
constexpr uint32_t kDescFill = 0xF1FAEE;

std::vector<std::string> colourCells(uint32_t colour)
{
    return {std::to_string(colour >> 16 & 0xFF), std::to_string(colour >> 8 & 0xFF), std::to_string(colour & 0xFF)};
}

// Appends the columns and fills them: cells(key) gives a row's data cells, empty
// when it has none.
template <typename CellsOf>
void fillColumns(datakit::TextSheetSource& source, const std::vector<std::string>& columns, CellsOf cellsOf)
{
    const size_t first = source.columns.size();
    source.columns.insert(source.columns.end(), columns.begin(), columns.end());
    for (datakit::TextRow& row : source.rows)
    {
        row.strings.resize(first, "");
        std::vector<std::string> cells = cellsOf(row.key);
        cells.resize(columns.size());
        row.strings.insert(row.strings.end(), cells.begin(), cells.end());
    }
}

// A data-only row: empty language cells, then the data cells.
datakit::TextRow dataRow(const std::string& key, size_t languageColumns, std::vector<std::string> cells)
{
    datakit::TextRow row{key, std::vector<std::string>(languageColumns)};
    row.strings.insert(row.strings.end(), cells.begin(), cells.end());
    return row;
}

// ---------------------------------------------------------------------------
// Pictures: each canvas pixel is two units.

// A box of navy with a gold trim.
Bytes textBox(int width, int height)
{
    Canvas c(width, height);
    c.fillRoundRect(2, 2, float(width - 4), float(height - 4), 14, withAlpha(kNavy, 235));
    c.strokeRoundRect(2, 2, float(width - 4), float(height - 4), 14, 3, kGold);
    return centredImageFile(c, 2);
}

Bytes optionArrow()
{
    Canvas c(24, 24);
    c.fillPolygon({{22, 12}, {4, 2}, {4, 22}}, kGold);
    return centredImageFile(c, 2);
}

Bytes advanceArrow()
{
    Canvas c(20, 16);
    c.fillPolygon({{10, 15}, {1, 2}, {19, 2}}, kCream);
    return centredImageFile(c, 2);
}

// What a portrait shows of its speaker: skin, hair (or hood), coat, backdrop, and
// what the figure wears on its head (none, a cap, a scarf, a hood, a crown of light).
enum class Headwear
{
    None,
    Cap,
    Scarf,
    Hood,
    Horns,
    Glow,
};

struct SpeakerLook
{
    Rgba skin;
    Rgba hair;
    Rgba coat;
    Rgba backdrop;
    Headwear headwear = Headwear::None;
    Rgba wear = kInk;
};

// The village's folk share the figure of "Folk.anim" (brown hair, a green tunic and a
// cream apron); the save room's three and Mira, the harbour keeper, keep its colours and
// differ by what they wear. Any speaker not listed is drawn as a grey-haired stranger.
SpeakerLook lookOf(const std::string& speaker)
{
    const Rgba folkSkin = rgb(0xE2B48C), folkHair = rgb(0x6B4226), folkTunic = rgb(0x4F7A3A);
    const std::map<std::string, SpeakerLook> looks = {
        {"Tavessa", {rgb(0xE8B796), rgb(0x7B2D26), kTeal, withAlpha(rgb(0x2A9D8F), 120)}},
        {"Innkeeper",
         {folkSkin, folkHair, folkTunic, withAlpha(rgb(0xE9C46A), 120), Headwear::Cap, rgb(0xF4F1DE)}},
        {"Vendor", {folkSkin, folkHair, folkTunic, withAlpha(rgb(0x52B788), 120), Headwear::Scarf, rgb(0x3F7FE0)}},
        {"Shopkeeper",
         {folkSkin, folkHair, folkTunic, withAlpha(rgb(0xF4A261), 120), Headwear::Scarf, rgb(0xC8553D)}},
        {"Villager", {folkSkin, folkHair, folkTunic, withAlpha(rgb(0x8AB17D), 120)}},
        {"Mira", {folkSkin, folkHair, folkTunic, withAlpha(rgb(0x7FB7D9), 120), Headwear::Cap, rgb(0x1D3557)}},
        {"Scribe",
         {rgb(0xE2B48C), rgb(0x2A3566), rgb(0x3B4B8C), withAlpha(rgb(0x9BE7FF), 120), Headwear::Hood, rgb(0x2A3566)}},
        {"Keeper",
         {rgb(0xE8BFA0), rgb(0x4A1838), rgb(0x7A2E5C), withAlpha(rgb(0xFFB0C0), 120), Headwear::Hood, rgb(0x7A2E5C)}},
        {"Spirit",
         {rgb(0xE0FBFC), rgb(0x90E0EF), rgb(0x90E0EF), withAlpha(rgb(0x48CAE4), 110), Headwear::Glow, rgb(0xE0FBFC)}},
        {"Gloamlord",
         {rgb(0xC8B6FF), rgb(0x10002B), rgb(0x3C096C), withAlpha(rgb(0x5A189A), 140), Headwear::Horns, rgb(0x240046)}},
    };
    const auto found = looks.find(speaker);
    return found != looks.end() ? found->second
                                : SpeakerLook{rgb(0xC68B59), kGrey, kFlag, withAlpha(rgb(0x7B4BB7), 120)};
}

// Layer 1: the backdrop, the body and the head; layer 2: hair, headwear and face, drawn
// for the emotion ("" plain).
Bytes portraitLayer(const std::string& speaker, const std::string& emotion, int layer)
{
    const SpeakerLook look = lookOf(speaker);
    Canvas c(160, 240);
    if (layer == 1)
    {
        c.fillCircle(80, 110, 76, look.backdrop);
        c.fillRoundRect(24, 160, 112, 90, 30, look.coat);
        if (speaker == "Innkeeper" || speaker == "Vendor" || speaker == "Shopkeeper" || speaker == "Villager" ||
            speaker == "Mira")
            c.fillRoundRect(52, 178, 56, 70, 10, rgb(0xE8DCC0)); // the folk's apron
        if (look.headwear == Headwear::Hood)
            c.fillEllipse(80, 96, 58, 66, look.wear);
        c.fillEllipse(80, 100, 42, 50, look.skin);
        return centredImageFile(c, 2);
    }
    switch (look.headwear)
    {
    case Headwear::Hood:
        c.fillEllipse(80, 56, 50, 22, look.wear);
        break;
    case Headwear::Cap:
        c.fillEllipse(80, 62, 46, 28, look.hair);
        c.fillEllipse(80, 46, 40, 20, look.wear);
        c.fillRect(40, 52, 80, 8, look.wear);
        break;
    case Headwear::Scarf:
        c.fillEllipse(80, 62, 46, 28, look.hair);
        c.fillEllipse(80, 52, 48, 20, look.wear);
        c.fillPolygon({{118, 56}, {140, 74}, {124, 80}}, look.wear);
        break;
    case Headwear::Horns:
        c.fillEllipse(80, 62, 46, 26, look.hair);
        c.fillPolygon({{46, 56}, {30, 14}, {60, 46}}, look.wear);
        c.fillPolygon({{114, 56}, {130, 14}, {100, 46}}, look.wear);
        break;
    case Headwear::Glow:
        c.fillEllipse(80, 60, 48, 26, look.hair);
        for (int k = 0; k < 5; ++k)
            c.fillCircle(44.0f + 18.0f * float(k), 30.0f + (k % 2) * 6.0f, 6, look.wear);
        break;
    case Headwear::None:
        c.fillEllipse(80, 62, 46, 28, look.hair);
        break;
    }
    const Rgba eyes = speaker == "Gloamlord" ? rgb(0xFFD60A) : kInk;
    c.fillCircle(64, 98, 5, eyes);
    c.fillCircle(96, 98, 5, eyes);
    if (emotion == "angry")
    {
        c.line({52, 84}, {72, 92}, 4, kInk);
        c.line({108, 84}, {88, 92}, 4, kInk);
        c.line({66, 130}, {94, 130}, 4, kInk);
    }
    else if (emotion == "happy")
    {
        c.ring(80, 118, 18, 13, kInk, 200, 340);
    }
    else
        c.line({68, 128}, {92, 128}, 3, kInk);
    return centredImageFile(c, 2);
}

} // namespace

std::vector<TextEntry> withConversationRows(std::vector<TextEntry> rows)
{
    for (const Line& line : talkLines())
        rows.push_back(line.text);
    return rows;
}

std::vector<TextEntry> withTitleCardRows(std::vector<TextEntry> rows)
{
    for (const Card& card : cards())
    {
        TextEntry description{card.key + "_Desc", {}};
        std::copy(std::begin(card.description), std::end(card.description), std::begin(description.text));
        rows.push_back(description);
    }
    TextEntry boss{"SpiderBoss_Name", {}};
    std::copy(std::begin(kBossName), std::end(kBossName), std::begin(boss.text));
    rows.push_back(boss);
    for (const ArenaCard& arena : arenaCards())
    {
        TextEntry name{arena.key + "_Name", {}};
        std::copy(std::begin(arena.name), std::end(arena.name), std::begin(name.text));
        rows.push_back(name);
    }
    return rows;
}

void addDataColumns(const std::string& sheetName, datakit::TextSheetSource& source)
{
    const size_t languages = source.columns.size();
    if (sheetName == "Conversations.text")
    {
        std::map<std::string, Cells> cells;
        for (const Line& line : talkLines())
            cells[line.text.key] = line.cells;
        fillColumns(source, {"leftCharacter", "rightCharacter", "auto progress time", "suppress name prefix"},
                    [&](const std::string& key) -> std::vector<std::string> {
                        const auto found = cells.find(key);
                        if (found == cells.end())
                            return {};
                        const Cells& c = found->second;
                        return {c.left, c.right, c.autoProgress, c.refusal};
                    });
        int index = 0;
        for (const char* speaker : kSpeakers)
            source.rows.push_back(dataRow("possibleName" + std::to_string(index++), languages, {speaker}));
        index = 0;
        for (const char* emotion : kEmotions)
            source.rows.push_back(dataRow("possibleEmotion" + std::to_string(index++), languages, {emotion}));
    }
    else if (sheetName == "BossInfo.text")
    {
        std::map<std::string, uint32_t> fills;
        for (const Card& card : cards())
        {
            fills[card.key + "_Name"] = card.fill;
            fills[card.key + "_Desc"] = card.descFill != 0 ? card.descFill : kDescFill;
        }
        fillColumns(source, {"red", "green", "blue"}, [&](const std::string& key) -> std::vector<std::string> {
            const auto found = fills.find(key);
            return found == fills.end() ? std::vector<std::string>{} : colourCells(found->second);
        });
        for (const Card& card : cards())
            for (const char* stroke : {"_NameStroke", "_DescStroke"})
                source.rows.push_back(dataRow(card.key + stroke, languages, colourCells(kOutline)));
    }
}

void appendConversationFiles(std::vector<SampleFile>& files)
{
    // The line's box, 1040 units wide and 272 high: a right-hand speaker's box stands at
    // x -192 and its continue arrow 472 units left of that, a left-hand speaker's at 420
    // with the arrow 240 right of it; 100 units under the box's middle, bobbing 8 either
    // way, the arrow stays inside the box's border on either side.
    files.push_back({"textbox_main.image", [] { return textBox(520, 136); }});
    // An answer's box reaches to a few units short of where its pointer stands, 536 units
    // from the box's middle on either side.
    files.push_back({"textbox_option.image", [] { return textBox(500, 64); }});
    files.push_back({"textbox_arrow.image", optionArrow});
    files.push_back({"advance_arrow.image", advanceArrow});
    files.push_back({"Conversation.font", [] { return pixelFont(4); }});
    // The title cards' descriptions, smaller than their names.
    files.push_back({"BossDesc.font", [] { return pixelFont(4, 2); }});
    for (const char* speaker : kSpeakers)
        for (const char* emotionName : {"", "happy", "angry"})
        {
            const std::string emotion = emotionName;
            const std::string stem = emotion.empty() ? speaker : std::string(speaker) + "_" + emotion;
            for (int layer = 1; layer <= 2; ++layer)
                files.push_back({stem + "_LYR" + std::to_string(layer) + ".image",
                                 [speaker = std::string(speaker), emotion, layer] {
                                     return portraitLayer(speaker, emotion, layer);
                                 }});
        }
}

} // namespace sample_data
