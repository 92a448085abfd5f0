/*
 * Builds the ambient effects' sample data: particle textures drawn as rows of 16-pixel cells, two
 * synthesised drip sounds, and the rooms that show the effects. Each texture helper hands a
 * drawing lambda to ambientCellTexture, which sizes the canvas, calls the lambda once per cell
 * with that cell's left edge, and converts the canvas with canvasTexture. appendAmbientFiles pairs
 * file names with these generators, so nothing is drawn until a generator is called. ambientRooms
 * builds five rooms from ASCII maps, with placed objects, tile codes, a scene rectangle or scene
 * lines added per room.
 */
#include "tools/make-sample-data/AmbientArt.h"

#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>
#include <functional>
#include <string>

namespace sample_data
{
namespace
{

// Side of a cell in pixels, and the canvas height; the drawers centre their shapes at x + 8, y 8.
constexpr int kCell = 16;

// A texture of `cells` square cells in one row, each drawn by draw(canvas, cell index,
// cell's left x); the width is rounded up to a power of two.
Bytes ambientCellTexture(int cells, const std::function<void(Canvas&, int, float)>& draw)
{
    // Finds the smallest power of two not below cells × 16. For example, 3 cells need 48 and get
    // 64, leaving the last 16 columns undrawn. Zero cells give a width of 1.
    int log2Width = 0;
    while ((1 << log2Width) < cells * kCell)
        ++log2Width;
    Canvas canvas(1 << log2Width, kCell);
    for (int i = 0; i < cells; ++i)
        draw(canvas, i, float(i * kCell));
    return canvasTexture(canvas);
}

// A soft round glow of the colour in every cell, smaller in later cells.
Bytes glowTexture(int cells, uint32_t colour, float shrink)
{
    return ambientCellTexture(cells, [colour, shrink](Canvas& c, int i, float x) {
        // The radius falls by shrink per cell, with a floor of 2. For example, the save effect's 8
        // cells at shrink 0.6 run 7, 6.4 … 2.8, and the embers' 4 at 1.2 run 7, 5.8, 4.6, 3.4.
        const float r = std::max(2.0f, 7.0f - shrink * float(i));
        c.fillCircle(x + 8.0f, 8.0f, r, rgb(colour, 90));
        // A second circle at 0.55 of the radius with a larger second rgb argument, drawn over the
        // first.
        c.fillCircle(x + 8.0f, 8.0f, r * 0.55f, rgb(colour, 230));
    });
}

// A four-pointed star in every cell, turning a little from cell to cell.
Bytes starTexture(int cells, uint32_t colour)
{
    return ambientCellTexture(cells, [colour](Canvas& c, int i, float x) {
        // Each cell turns 0.2 radians further; the second arm is offset by π/2, so the two
        // 14-pixel lines cross at right angles.
        const float a = float(i) * 0.2f;
        for (int arm = 0; arm < 2; ++arm)
        {
            const float t = a + float(arm) * 1.5707964f;
            const float dx = std::cos(t) * 7.0f;
            const float dy = std::sin(t) * 7.0f;
            c.line({x + 8.0f - dx, 8.0f - dy}, {x + 8.0f + dx, 8.0f + dy}, 1.5f, rgb(colour, 220));
        }
        // The white centre dot is drawn last so it lies over both arms.
        c.fillCircle(x + 8.0f, 8.0f, 2.0f, rgb(0xFFFFFF));
    });
}

// Drops: cells 0 to 5 a drop forming under the ceiling, 6 a falling drop, 7 to 10 a
// splash spreading out.
Bytes dripTexture(uint32_t colour)
{
    // Sixteen cells make a 256-pixel row, but the lambda draws nothing for cells 11..15, so they
    // stay blank.
    return ambientCellTexture(16, [colour](Canvas& c, int i, float x) {
        const Rgba ink = rgb(colour, 235);
        if (i <= 5)
            c.fillEllipse(x + 8.0f, 1.0f + float(i), 1.5f + float(i) * 0.4f, 1.0f + float(i) * 0.7f, ink);
        else if (i == 6)
            c.fillEllipse(x + 8.0f, 8.0f, 2.0f, 3.5f, ink);
        else if (i <= 10)
        {
            // Spread grows 1.6 per cell after 6. Cell 10 gives 6.4: droplets at x ± 6.4 and y 9.8,
            // over a puddle of half-width 7.4 at y 14.5.
            const float spread = float(i - 6) * 1.6f;
            c.fillCircle(x + 8.0f - spread, 13.0f - spread * 0.5f, 1.4f, ink);
            c.fillCircle(x + 8.0f + spread, 13.0f - spread * 0.5f, 1.4f, ink);
            c.fillEllipse(x + 8.0f, 14.5f, 1.0f + spread, 1.0f, ink);
        }
    });
}

// Specks of dust or sand of three sizes (and a fourth cell like the first).
Bytes speckTexture(uint32_t colour)
{
    return ambientCellTexture(4, [colour](Canvas& c, int i, float x) {
        // i % 3 gives radii 1.5, 2.3 and 3.1; cell 3 repeats cell 0.
        const float r = 1.5f + float(i % 3) * 0.8f;
        c.fillCircle(x + 8.0f, 8.0f, r, rgb(colour, 230));
    });
}

Bytes snowTexture()
{
    return ambientCellTexture(4, [](Canvas& c, int i, float x) {
        // Flakes of radius 1.8, 2.7 and 3.6 (cell 3 again 1.8), each over a circle one pixel wider
        // with a lower second rgb argument.
        const float r = 1.8f + float(i % 3) * 0.9f;
        c.fillCircle(x + 8.0f, 8.0f, r + 1.0f, rgb(0xFFFFFF, 80));
        c.fillCircle(x + 8.0f, 8.0f, r, rgb(0xFFFFFF, 240));
    });
}

Bytes mistTexture()
{
    // A single cell, so the canvas is 16 × 16; two overlapping circles of different colours and
    // sizes.
    return ambientCellTexture(1, [](Canvas& c, int, float x) {
        c.fillCircle(x + 8.0f, 8.0f, 7.5f, rgb(0x9FA8C8, 40));
        c.fillCircle(x + 8.0f, 8.0f, 5.0f, rgb(0xB8C0DC, 70));
    });
}

// A drop falling on stone: a short bright tick; in water a lower, rounder plop.
Bytes dripSound(bool water)
{
    std::vector<Tone> t;
    if (water)
        t = {tone(0, 0.05f, 900, Timbre::Sine, 0.5f, 420), tone(0.02f, 0.04f, 1400, Timbre::Sine, 0.2f, 700)};
    else
        t = {tone(0, 0.025f, 2400, Timbre::Pluck, 0.45f, 1700), tone(0, 0.02f, 3000, Timbre::Noise, 0.1f)};
    // Both variants are mixed into 0.2 seconds and wrapped as wave bytes.
    return makeWave(mixTones(t, 0.2f));
}

// The room's collision map with the island's own codes and these.
enum : uint8_t
{
    // Collision code for the updraft; the pit room maps its '^' tiles to it.
    kUpdraft = 27,
};

} // namespace

void appendAmbientFiles(std::vector<SampleFile>& files)
{
    // Each entry pairs a file name with a function that produces its bytes when called, either a
    // plain function or a lambda fixing the colour and sizes.
    files.insert(files.end(),
                 {
                     {"FX_waterdrip.texture", [] { return dripTexture(0x9AD6FF); }},
                     {"FX_slimedrip.texture", [] { return dripTexture(0x8BE04E); }},
                     {"FX_slimedrip_purple.texture", [] { return dripTexture(0xB36BE0); }},
                     {"deathpit_particle.texture", mistTexture},
                     {"wind_particle.texture", [] { return speckTexture(0xE8E4D0); }},
                     {"FX_healing.texture", [] { return glowTexture(4, 0x3BFFE2, 1.0f); }},
                     {"FX_magicsparks.texture", [] { return starTexture(8, 0xC9A6FF); }},
                     {"FX_sparkle.texture", [] { return starTexture(8, 0xFFF2A8); }},
                     {"FX_embers.texture", [] { return glowTexture(4, 0xFF8A2A, 1.2f); }},
                     {"FX_save_effect.texture", [] { return glowTexture(8, 0xFFFFFF, 0.6f); }},
                     {"FX_sand.texture", [] { return speckTexture(0xD9B26A); }},
                     {"FX_snow.texture", snowTexture},
                     {"water_drip_1.wave", [] { return dripSound(false); }},
                     {"water_drip_3.wave", [] { return dripSound(true); }},
                 });
}

// Rooms are returned in order: grotto, pit, embers, sand, snow.
std::vector<IslandRoom> ambientRooms()
{
    // 'p' a death pit, '^' an updraft.
    const std::vector<IslandTile> tiles = {{'p', kPitCode}, {'^', kUpdraft}};
    std::vector<IslandRoom> rooms;

    IslandRoom wet{"LHI_GROTTO",
                   "a grotto: bubbles rise from a pool's floor and drops fall from the ceiling",
                   3.0f,
                   3.0f,
                   {
                       "##########################",
                       "##########################",
                       "#........................#",
                       "#........................#",
                       "#........................#",
                       "#........................#",
                       "#........................#",
                       "#........................#",
                       "#.............wwwwwwwwww.#",
                       "#.............wwwwwwwwww.#",
                       "##########################",
                       "##########################",
                   },
                   {},
                   {}};
    // The bubbles' x of 19.5 falls within columns 14..23, where the grotto map has its 'w' cells.
    wet.objects = {placedObject("FLUFF_BUBBLES_OBJ", 19.5f, 3.0f, 30, 40),
                   placedObject("FLUFF_WATERDRIP_OBJ", 8.0f, 8.0f, 20, 60)};
    rooms.push_back(wet);

    IslandRoom pit{"LHI_PIT",
                   "a death pit, an updraft column and a healing area",
                   3.0f,
                   3.0f,
                   {
                       "##########################",
                       "#........................#",
                       "#........................#",
                       "#.................^^.....#",
                       "#.................^^.....#",
                       "#.................^^.....#",
                       "#.................^^.....#",
                       "#.................^^.....#",
                       "#.................^^.....#",
                       "#.................^^.....#",
                       "########ppp###############",
                       "##########################",
                   },
                   {},
                   {}};
    // Only the pit room gets the tile table, so '^' and 'p' map to codes only here.
    pit.tiles = tiles;
    // One healing scene rectangle placed over tiles through sceneRectOverTiles.
    pit.sceneRects = {sceneRectOverTiles(kSceneHealing, 2, 6, 2, 5)};
    rooms.push_back(pit);

    // The weather rooms are wider than a view, so the strengths change across them.
    const std::vector<std::string> plain = {
        "########################################",
        "#......................................#",
        "#......................................#",
        "#......................................#",
        "#......................................#",
        "#......................................#",
        "#......................................#",
        "#......................................#",
        "#......................................#",
        "#......................................#",
        "########################################",
        "########################################",
    };
    // The last field holds scene lines. Sand and snow give start and end values, which the room
    // descriptions tie to strength across the room, and snow adds a lock line.
    rooms.push_back({"LHI_EMBERS", "embers rising everywhere in view", 3.0f, 3.0f, plain, {}, {"_PF_EMBERS"}});
    rooms.push_back({"LHI_SAND", "sand blowing in gusts, stronger to the right", 3.0f, 3.0f, plain, {},
                     {"_PF_SAND_START:0.2", "_PF_SAND_END:1.0"}});
    rooms.push_back({"LHI_SNOW", "snow driving across the view, kept at its strongest", 3.0f, 3.0f, plain, {},
                     {"_PF_SNOW_START:0.3", "_PF_SNOW_LOCK", "_PF_SNOW_END:1.0"}});
    return rooms;
}

} // namespace sample_data
