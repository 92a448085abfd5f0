/*
 * Draws the HUD's pictures from Canvas shapes and appends them to a file list, together with
 * fonts, the minimap table and the town map picture. Each picture function builds a fresh canvas
 * and encodes it, mostly through centredImageFile at scale 4, or at scale 8 for full-screen
 * layers. Many functions stack an ink outline, made by dilating a shape, beneath the shape itself.
 * appendHudFiles pairs each file name with a generator lambda. townMapPicture and miniMapSheet
 * each hold the same room numbers, so the two must change together.
 */
#include "tools/make-sample-data/HudArt.h"

#include "engine/Core/Format.h"
#include "tools/datakit/ImageWriter.h"
#include "tools/datakit/MapPictureWriter.h"
#include "tools/datakit/TextSheetWriter.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/InventoryText.h"
#include "tools/make-sample-data/Pictures.h"
#include "tools/make-sample-data/PixelFont.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sample_data
{
namespace
{

const Rgba kHeartRed = rgb(0xD62839);
const Rgba kGemGreen = rgb(0x3BB273);
const Rgba kSky = rgb(0x3A86C8);
const Rgba kMagentaKey = rgb(0xFF00FF);

// A heart holding 0 to 4 quarters: the empty outline, its quarters filled clockwise
// from the top left.
Bytes hudHeart(int quarters)
{
    Canvas c(16, 16);
    auto shape = [](Canvas& into, Rgba colour) {
        into.fillCircle(5, 5.5f, 3.6f, colour);
        into.fillCircle(11, 5.5f, 3.6f, colour);
        into.fillPolygon({{1.6f, 6.5f}, {14.4f, 6.5f}, {8, 14.5f}}, colour);
    };
    Canvas outline(16, 16);
    shape(outline, kInk);
    // Order matters: the one-pixel dilated ink outline goes down first, the grey shape then covers
    // all but its rim, and the red quarters are copied on top last.
    c.draw(outline.dilated(1, kInk), 0, 0);
    Canvas fill(16, 16);
    shape(fill, kGrey);
    c.draw(fill, 0, 0);
    Canvas red(16, 16);
    shape(red, kHeartRed);
    // Quarters: top left, top right, bottom right, bottom left.
    const int qx[4] = {0, 8, 8, 0};
    const int qy[4] = {0, 0, 8, 8};
    // Copies red pixels only from the first `quarters` 8 x 8 blocks, and only where the red shape
    // has alpha, so the ink rim stays. For example, 2 fills the top two blocks, which is the whole
    // upper half of the heart.
    for (int q = 0; q < quarters; ++q)
        for (int y = qy[q]; y < qy[q] + 8; ++y)
            for (int x = qx[q]; x < qx[q] + 8; ++x)
                if (red.at(x, y).a != 0)
                    c.set(x, y, red.at(x, y));
    return centredImageFile(c, 4);
}

Bytes heartCap()
{
    Canvas c(6, 16);
    c.fillRoundRect(1, 2, 4, 12, 1.5f, kGold);
    // The origin is 0 units across and 32 units up. At scale 4 that is 8 pixels of the 16-pixel
    // height, so the cap is anchored at its left edge, halfway up.
    return datakit::writeImage(makeImage(c, 4, 0, 32));
}

// Digits (0-9) in the sample font's glyphs, so that a 1 keeps its flag and foot and
// reads as a 1, a minus (10) and a plus (11).
Bytes digit(int value, Rgba colour, int scale)
{
    Canvas c(7, 11);
    Canvas ink(7, 11);
    // Values below 10 print through drawText. Value 10 is a single 5-pixel bar (minus), and 11
    // adds a 5-pixel upright at column 3 that crosses it (plus).
    if (value < 10)
        drawText(ink, std::to_string(value), 1, 9, 1, colour);
    else
    {
        ink.fillRect(1, 5, 5, 1, colour);
        if (value == 11)
            ink.fillRect(3, 3, 1, 5, colour);
    }
    // The ink outline goes first and the glyph over it, the same stacking as the hearts.
    c.draw(ink.dilated(1, kInk), 0, 0);
    c.draw(ink, 0, 0);
    return centredImageFile(c, scale);
}

Bytes gemCounter()
{
    // Centred on its anchor 80 units inside the screen's right edge, 144 units wide:
    // the gem on its left, the three digits (from 28 units left of its centre on, 28
    // apart) on its right, all inside it and the screen.
    Canvas c(36, 16);
    // At scale 4 this 36 x 16 canvas is 144 x 64 units, the width the comment above relies on.
    c.fillRoundRect(0, 0, 36, 16, 5, withAlpha(kNavy, 220));
    c.fillPolygon({{6, 3}, {10, 8}, {6, 13}, {2, 8}}, kGemGreen);
    return centredImageFile(c, 4);
}

Bytes hudPanel(int w, int h, Rgba fill, Rgba trim, int scale)
{
    Canvas c(w, h);
    c.fillRoundRect(0, 0, float(w), float(h), 4, fill);
    // The trim is stroked over the fill's edge. w and h are in pixels, so at scale 4 a 220 x 28
    // panel is 880 x 112 units.
    c.strokeRoundRect(0, 0, float(w), float(h), 4, 1.5f, trim);
    return centredImageFile(c, scale);
}

Bytes bottomBackground(Rgba top, Rgba bottom)
{
    // 240 x 135 pixels at scale 8 make 1920 x 1080 units; the ticker and its mask use the same
    // size so they line up.
    Canvas c(240, 135);
    c.verticalGradient(0, 135, top, bottom);
    return centredImageFile(c, 8, true);
}

Bytes tickerStrip()
{
    // A dark strip 12 rows high from row 122, with a gold line on row 121 just above it.
    Canvas c(240, 135);
    c.fillRect(0, 122, 240, 12, withAlpha(kInk, 200));
    c.fillRect(0, 121, 240, 1, kGold);
    return centredImageFile(c, 8);
}

Bytes tickerMask()
{
    // Dark ends over the scrolling text.
    Canvas c(240, 135);
    // Alpha drops by 10 per column over 24 columns, from 255 at the very edge to 25 at column 23.
    // The same fade is mirrored at both ends, on the strip's rows.
    for (int x = 0; x < 24; ++x)
    {
        const uint8_t alpha = uint8_t(255 - x * 10);
        c.fillRect(x, 122, 1, 12, withAlpha(kInk, alpha));
        c.fillRect(239 - x, 122, 1, 12, withAlpha(kInk, alpha));
    }
    return centredImageFile(c, 8);
}

Bytes pageButton(bool right, bool pressed)
{
    Canvas c(22, 24);
    c.fillRoundRect(1, 1, 20, 22, 5, pressed ? kGold : kTeal);
    // The right arrow runs from x 8 to a tip at 15 and the left one from 14 to a tip at 7. The two
    // mirror each other about x 11, the middle of the 22-pixel width.
    const float tip = right ? 15.0f : 7.0f;
    const float back = right ? 8.0f : 14.0f;
    c.fillPolygon({{back, 6}, {tip, 12}, {back, 18}}, pressed ? kInk : kCream);
    return centredImageFile(c, 4);
}

Bytes banner()
{
    // Anchored at its top left corner: the title sits inside it.
    Canvas c(120, 20);
    c.fillRect(0, 0, 110, 20, withAlpha(kNavy, 230));
    c.fillPolygon({{110, 0}, {120, 0}, {110, 20}}, withAlpha(kNavy, 230));
    c.fillRect(0, 18, 112, 2, kGold);
    // The origin is 0 units across and 80 units up, which is 20 pixels times 4, the full height.
    return datakit::writeImage(makeImage(c, 4, 0, 20 * 4));
}

Bytes slotButton(bool pressed)
{
    // 36 x 40 pixels, or 144 x 160 units at scale 4.
    Canvas c(36, 40);
    c.fillRoundRect(1, 1, 34, 38, 6, pressed ? withAlpha(kGold, 230) : withAlpha(kCream, 200));
    c.strokeRoundRect(1, 1, 34, 38, 6, 1.5f, kNavy);
    return centredImageFile(c, 4);
}

Bytes rowButton(bool pressed)
{
    // 160 x 36 pixels, or 640 x 144 units at scale 4.
    Canvas c(160, 36);
    c.fillRoundRect(1, 1, 158, 34, 8, pressed ? withAlpha(kGold, 230) : withAlpha(kCream, 200));
    c.strokeRoundRect(1, 1, 158, 34, 8, 1.5f, kNavy);
    return centredImageFile(c, 4);
}

Bytes listMask(bool top)
{
    Canvas c(240, 40);
    for (int y = 0; y < 40; ++y)
    {
        // fromEdge counts rows from the masked edge. Alpha is 255 there and drops 7 per row,
        // clamped to 0 from row 37 on (255 − 37·7 is below 0). Top masks fade downward and bottom
        // masks fade upward.
        const int fromEdge = top ? y : 39 - y;
        c.fillRect(0, y, 240, 1, withAlpha(kNavy, uint8_t(std::max(0, 255 - fromEdge * 7))));
    }
    return centredImageFile(c, 8);
}

// The final boss's aiming overlay: the HUD blacks out the screen around this picture, so
// it is a wide spotlight darkening to black at its edge, with the red sight in its middle.
Bytes reticle()
{
    // A spotlight about 11 tiles across, clear for 5 tiles about its centre, so that
    // standing below the final boss's head she sees the head she aims at.
    constexpr int kSize = 176;
    // kClear is the radius in pixels that stays see-through and kDark the radius where the picture
    // turns fully black. Darkness ramps linearly between them; e.g. r = 76 gives (76 − 64) / 24 =
    // 0.5, which is alpha 127.
    constexpr float kCentre = kSize / 2.0f;
    constexpr float kClear = 64.0f;
    constexpr float kDark = kSize / 2.0f;
    Canvas c(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Measured from the pixel's centre, hence the +0.5. The corners lie beyond radius 88,
            // so they are fully black.
            const float r = std::hypot(x + 0.5f - kCentre, y + 0.5f - kCentre);
            const float dark = std::clamp((r - kClear) / (kDark - kClear), 0.0f, 1.0f);
            c.set(x, y, Rgba{0, 0, 0, uint8_t(dark * 255.0f)});
        }
    constexpr int m = kSize / 2;
    c.ring(kCentre, kCentre, 14, 12, kHeartRed);
    // Four 10-pixel ticks reach from 4 to 14 pixels out along each axis, leaving an 8-pixel gap
    // around the centre.
    c.fillRect(m - 1, m - 14, 2, 10, kHeartRed);
    c.fillRect(m - 1, m + 4, 2, 10, kHeartRed);
    c.fillRect(m - 14, m - 1, 10, 2, kHeartRed);
    c.fillRect(m + 4, m - 1, 10, 2, kHeartRed);
    return centredImageFile(c, 4);
}

Bytes promptButton(bool lit)
{
    Canvas c(16, 16);
    c.fillCircle(8, 8, 7, lit ? kGemGreen : mix(kGemGreen, kInk, 0.4f));
    drawText(c, "A", 5, 12, 1, kCream);
    return centredImageFile(c, 4);
}

Bytes playerMarker()
{
    Canvas c(6, 6);
    c.fillCircle(3, 3, 2.6f, kHeartRed);
    // Scale 1, one pixel per unit, unlike the other HUD pictures.
    return centredImageFile(c, 1);
}

Bytes keyIcon()
{
    Canvas c(12, 12);
    c.ring(4, 4, 3.5f, 1.8f, kGold);
    c.line({6, 6}, {11, 11}, 1.6f, kGold);
    c.line({9, 11}, {11, 9}, 1.4f, kGold);
    return centredImageFile(c, 4);
}

// One icon per item: a shape and a colour that differ from item to item.
Bytes itemIcon(size_t index)
{
    static const Rgba kColours[] = {kGold, kTeal, kHeartRed, kGemGreen, kSky, kFlag, kCream};
    // The colour cycles every 7 items and the shape every 4, so a pair first repeats at index 28,
    // and the printed number (index mod 100) tells such items apart. For example, index 5 and
    // index 33 are both kFlag rounded squares, labelled 5 and 33.
    const Rgba colour = kColours[index % (sizeof kColours / sizeof kColours[0])];
    Canvas shape(20, 20);
    switch (index % 4)
    {
    case 0: shape.fillCircle(10, 10, 7.5f, colour); break;
    case 1: shape.fillRoundRect(3, 3, 14, 14, 3, colour); break;
    case 2: shape.fillPolygon({{10, 2}, {18, 10}, {10, 18}, {2, 10}}, colour); break;
    default: shape.fillPolygon({{10, 2}, {18, 17}, {2, 17}}, colour); break;
    }
    Canvas c(20, 20);
    c.draw(shape.dilated(1, kInk), 0, 0);
    c.draw(shape, 0, 0);
    drawText(c, std::to_string(index % 100), 5, 14, 1, kInk);
    return centredImageFile(c, 4);
}

void fillMapRoom(std::vector<uint32_t>& pixels, int left, int bottomRow, int width, int height, uint32_t fill)
{
    // Rows run upward from bottomRow, so a room with bottom row 24 and height 10 covers rows 15 to
    // 24. Indexing uses the coordinates directly, so every room must lie inside the kTownMapWidth
    // x kTownMapHeight map.
    for (int y = bottomRow - height + 1; y <= bottomRow; ++y)
        for (int x = left; x < left + width; ++x)
        {
            // Border pixels get a fixed near-black; only the inside gets `fill`.
            const bool edge = x == left || x == left + width - 1 || y == bottomRow - height + 1 || y == bottomRow;
            pixels[size_t(y) * kTownMapWidth + size_t(x)] = edge ? 0x0B0B14 : fill;
        }
}

struct MapRoomRow
{
    const char* level;
    int originX;
    int originY; // the file row of the room's bottom edge
    int width;
    int height;
    // Written verbatim into the Extend column; empty for LHI_01.
    const char* extend;
};

// Must match the rooms townMapPicture draws: LHI_01 covers columns 18 to 47, and LHI_02 starts
// right after it at 48.
constexpr MapRoomRow kTownRooms[] = {
    {"LHI_01", 18, 24, 30, 10, ""},
    {"LHI_02", 48, 24, 20, 10, "Right"},
};

// Each entry's five strings read as English, French, Spanish, German and Italian, in that order.
const std::vector<TextEntry> kHudText = {
    {"inventory", {"Items", "Objets", "Objetos", "Gegenstände", "Oggetti"}},
    {"key_items", {"Treasures", "Trésors", "Tesoros", "Schätze", "Tesori"}},
    {"map", {"Map", "Carte", "Mapa", "Karte", "Mappa"}},
    {"used_key", {"Used a key!", "Clé utilisée !", "¡Usaste una llave!", "Schlüssel benutzt!", "Chiave usata!"}},
    {"playerUsed", {"Used", "Utilisé :", "Usaste", "Benutzt:", "Usato"}},
    {"playerFound", {"Found", "Trouvé :", "Encontraste", "Gefunden:", "Trovato"}},
    {"backpackFull",
     {"The backpack is full!", "Le sac est plein !", "¡La mochila está llena!", "Der Rucksack ist voll!",
      "Lo zaino è pieno!"}},
    {"playerGave", {"Gave away", "Donné :", "Entregaste", "Abgegeben:", "Consegnato"}},
    {"cant_use_flares",
     {"The flare has nowhere to take you.", "La fusée ne peut vous mener nulle part.",
      "La bengala no puede llevarte a ningún sitio.", "Die Leuchtkugel kann dich nirgendwohin bringen.",
      "Il razzo non può portarti da nessuna parte."}},
    {"LionPuzzle", {"Lion", "Lion", "León", "Löwe", "Leone"}},
    {"BirdPuzzle", {"Bird", "Oiseau", "Pájaro", "Vogel", "Uccello"}},
    {"FishPuzzle", {"Fish", "Poisson", "Pez", "Fisch", "Pesce"}},
    {"GatorPuzzle", {"Gator", "Alligator", "Caimán", "Alligator", "Alligatore"}},
    {"HippoPuzzle", {"Hippo", "Hippo", "Hipopótamo", "Nilpferd", "Ippopotamo"}},
    {"EmptyPuzzle", {"(empty)", "(vide)", "(vacío)", "(leer)", "(vuoto)"}},
};

} // namespace

Bytes townMapPicture()
{
    // Every pixel starts as 0xFF00FF, the magenta ground, before the rooms are drawn over it.
    std::vector<uint32_t> pixels(size_t(kTownMapWidth) * kTownMapHeight, 0xFF00FF);
    fillMapRoom(pixels, 18, 24, 30, 10, 0x2A9D8F);
    fillMapRoom(pixels, 48, 24, 20, 10, 0xF4D35E);
    // The room's reach to the right of LHI_02, one cell wide.
    fillMapRoom(pixels, 69, 24, 10, 10, 0x5C5F66);
    (void)kMagentaKey;
    return datakit::writeMapPicture(kTownMapWidth, kTownMapHeight, pixels);
}

Bytes miniMapSheet()
{
    datakit::TextSheetSource source;
    // The Group value is "0" for every room; the other columns hold the kTownRooms fields as
    // decimal text.
    source.columns = {"Group", "Origin-X", "Origin-Y", "Width", "Height", "Extend"};
    for (const MapRoomRow& room : kTownRooms)
        source.rows.push_back({room.level,
                               {"0", std::to_string(room.originX), std::to_string(room.originY),
                                std::to_string(room.width), std::to_string(room.height), room.extend}});
    return datakit::writeTextSheet(source);
}

std::vector<TextEntry> withHudRows(std::vector<TextEntry> rows)
{
    // The HUD rows go after the rows already given.
    rows.insert(rows.end(), kHudText.begin(), kHudText.end());
    return rows;
}

void appendHudFiles(std::vector<SampleFile>& files)
{
    // HeartContainer_0 to _4, one file per count of filled quarters.
    for (int q = 0; q <= 4; ++q)
        files.push_back({Zentrel::format("HeartContainer_%d.image", q), [q] { return hudHeart(q); }});
    files.push_back({"HeartContainer_Cap.image", heartCap});
    // d from 0 to 11 covers the ten digits, the minus (10) and the plus (11). Damage digits are
    // cream at scale 4 and gem digits gold at scale 3.
    for (int d = 0; d < 12; ++d)
    {
        files.push_back({Zentrel::format("dmgcounter_%02d.image", d), [d] { return digit(d, kCream, 4); }});
        files.push_back({Zentrel::format("gemcounter_%02d.image", d), [d] { return digit(d, kGold, 3); }});
    }
    files.insert(files.end(),
                 {
                     {"Gem_Counter.image", gemCounter},
                     {"PopupWindow.image", [] { return hudPanel(220, 28, withAlpha(kNavy, 230), kGold, 4); }},
                     {"UI_BotBG.image", [] { return bottomBackground(kNavy, kInk); }},
                     {"UI_BotBG_Ticker.image", tickerStrip},
                     {"UI_BotBG_Ticker_Mask.image", tickerMask},
                     {"PageButton_L.image", [] { return pageButton(false, false); }},
                     {"PageButton_L_pressed.image", [] { return pageButton(false, true); }},
                     {"PageButton_R.image", [] { return pageButton(true, false); }},
                     {"PageButton_R_pressed.image", [] { return pageButton(true, true); }},
                     // Round the items grid: its cells' buttons reach from y -256 to 288
                     // and x -324 to 324.
                     {"Inventory_BG.image",
                      [] { return hudPanel(180, 152, withAlpha(kTeal, 90), kTeal, 4); }},
                     {"KeyItems_BG.image", [] { return hudPanel(200, 220, withAlpha(kSky, 90), kSky, 4); }},
                     {"Hud_Banner.image", banner},
                     {"Inventory_Button.image", [] { return slotButton(false); }},
                     {"Inventory_Button_Pressed.image", [] { return slotButton(true); }},
                     {"KeyItems_Button.image", [] { return rowButton(false); }},
                     {"KeyItems_Button_Pressed.image", [] { return rowButton(true); }},
                     {"KeyItems_Mask_Top.image", [] { return listMask(true); }},
                     {"KeyItems_Mask_Bot.image", [] { return listMask(false); }},
                     {"Reticle.image", reticle},
                     {"ButtonA_001.image", [] { return promptButton(true); }},
                     {"ButtonA_002.image", [] { return promptButton(false); }},
                     {"playerLoc.image", playerMarker},
                     {"Map_keyIcon.image", keyIcon},
                     {"miniMap.text", miniMapSheet},
                     {"MM_WHARROWTOWN_FULL.raw", townMapPicture},
                     fontFile("HudNumbers.font", 4),
                     fontFile("HudBanner.font", 5),
                     fontFile("UiNormal2.font", 4),
                     fontFile("UiNormalSmaller.font", 3),
                     fontFile("UiNormalSmaller2.font", 2),
                 });
    // The i-th frame name gets itemIcon(i), so the icons follow the order of inventoryHudFrames.
    const std::vector<std::string> frames = inventoryHudFrames();
    for (size_t i = 0; i < frames.size(); ++i)
        files.push_back({frames[i] + ".image", [i] { return itemIcon(i); }});
}

} // namespace sample_data
