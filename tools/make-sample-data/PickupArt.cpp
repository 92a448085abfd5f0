/*
 * Builds the sample art, collision boxes, sounds and loot data of pickups, and a room that shows
 * chests and a loot drop. Clip names come from the inventory's name keys, so the treasure and loot
 * animations gain one clip per matching key. clipAnim draws one outlined frame per clip, and
 * clipBoxes writes a matching per-clip box file; each pair must agree on clip names and frame
 * counts. appendPickupFiles registers each output file name with a generator lambda, so nothing is
 * drawn until the generator is called. The loot table written here is the one the chest room's bat
 * names.
 */
#include "tools/make-sample-data/PickupArt.h"

#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/datakit/AnimWriter.h"
#include "tools/datakit/LootTableWriter.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/InventoryText.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>
#include <functional>

namespace sample_data
{
namespace
{

// Side of every item frame in pixels; treasurePicture scales its 24-unit drawings down to it.
constexpr int kItemSide = 16;
// Stripped from a treasure clip name to get the item name treasurePicture tests;
// "Item_Treasure_Scimitar" becomes "Scimitar".
const std::string kClipPrefix = "Item_Treasure_";
// The clips the heroine's item display asks for besides the items' own.
constexpr const char* kMagicCloudClip = "48";
constexpr const char* kHeartContainerClip = "HeartContainer";
constexpr const char* kLampClip = "Lamp";

using Painter = std::function<void(Canvas&, int index)>;

// One frame per clip, each drawn by the painter on a square of the side.
Bytes clipAnim(const std::vector<std::string>& clips, int side, const Painter& paint)
{
    // Frame i belongs to clip i alone: clip i spans frames [i, i + 1), so the clip list and the
    // frame list stay in step.
    std::vector<Canvas> frames;
    std::vector<datakit::AnimClip> animClips;
    for (size_t i = 0; i < clips.size(); ++i)
    {
        Canvas c(side, side);
        // The painter gets the clip's index, which lets one painter pick colours or pictures per
        // clip.
        paint(c, int(i));
        frames.push_back(outlined(c));
        animClips.push_back({clips[i], uint32_t(i), uint32_t(i + 1)});
    }
    return datakit::writeAnim(makeAnim(frames, 1, animClips));
}

// The same body box (pixels from the frame's centre) on every frame of every clip;
// frames gives each clip's frame count (1 when empty).
Bytes clipBoxes(const std::vector<std::string>& clips, datakit::CollisionBox body, datakit::CollisionBox attack = {},
                std::vector<size_t> frames = {})
{
    // With empty frames every clip gets one frame; otherwise frames[i] sets clip i's count and
    // must have an entry for each clip.
    std::vector<datakit::CollisionClip> out;
    for (size_t i = 0; i < clips.size(); ++i)
        out.push_back({clips[i],
                       std::vector<datakit::CollisionFrame>(frames.empty() ? 1 : frames[i],
                                                            datakit::CollisionFrame{body, attack, body, {}}),
                       0});
    return datakit::writeAnimCollision(out);
}

// The item table's clip of each treasure or loot kind: "Item_" and the name key
// without its "k" and "_Name".
std::vector<std::string> itemClips(bool treasures)
{
    std::vector<std::string> clips;
    for (const TextEntry& row : inventoryNames())
    {
        // rfind with position 0 only matches at the start, so this is a prefix test for
        // "kTreasure_".
        const bool treasure = row.key.rfind("kTreasure_", 0) == 0;
        // The same name list feeds both calls; treasures is true for the Treasure.anim clips and
        // false for the loot clips.
        if (treasure == treasures)
            clips.push_back("Item_" + row.key.substr(1, row.key.size() - 6));
    }
    return clips;
}

// Spreads count colours evenly around the colour wheel: the angle steps by kTurn / count and the
// three channels are offset by 2.1 and 4.2. Each channel is 150 + 100 cos, so it stays within
// 50..250. For index 0, cos terms of 1, about -0.50 and -0.49 give roughly (250, 99, 101).
Rgba hue(int index, int count)
{
    const float a = kTurn * float(index) / float(count);
    return Rgba{uint8_t(150 + 100 * std::cos(a)), uint8_t(150 + 100 * std::cos(a + 2.1f)),
                uint8_t(150 + 100 * std::cos(a + 4.2f)), 255};
}

void gem(Canvas& c, float r, Rgba colour)
{
    // m is the square's centre; on the 16-pixel item square it is 8.
    const float m = float(c.width()) / 2.0f;
    // A diamond from m - r to m + r tall and 0.8 r to each side, its widest row 0.2 r above the
    // centre; for r = 7 it runs from y 1 to y 15.
    c.fillPolygon({{m, m - r}, {m + r * 0.8f, m - r * 0.2f}, {m, m + r}, {m - r * 0.8f, m - r * 0.2f}}, colour);
    // The upper-right facet, mixed halfway to white as a highlight.
    c.fillPolygon({{m, m - r}, {m + r * 0.4f, m - r * 0.2f}, {m, m + r * 0.2f}}, mix(colour, rgb(0xFFFFFF), 0.5f));
}

void heart(Canvas& c, float r, Rgba colour)
{
    const float m = float(c.width()) / 2.0f;
    // Two lobes of radius 0.5 r at 0.45 r either side; the triangle below starts at 0.93 r so its
    // corners reach the lobes' outer edges and closes at m + r.
    c.fillCircle(m - r * 0.45f, m - r * 0.25f, r * 0.5f, colour);
    c.fillCircle(m + r * 0.45f, m - r * 0.25f, r * 0.5f, colour);
    c.fillPolygon({{m - r * 0.93f, m - r * 0.1f}, {m + r * 0.93f, m - r * 0.1f}, {m, m + r}}, colour);
    c.fillCircle(m - r * 0.45f, m - r * 0.4f, r * 0.15f, rgb(0xFFFFFF, 200));
}

void bottle(Canvas& c, Rgba colour)
{
    // Fixed coordinates, laid out for the 16-pixel item square: a cork above a round body.
    c.fillRect(6, 2, 4, 4, rgb(0xB08050));
    c.fillCircle(8, 10, 5.0f, colour);
    c.fillCircle(6.5f, 8.5f, 1.5f, rgb(0xFFFFFF, 200));
}

// Read in parallel with kGemRgb: clip i of each gem animation takes colour i, so both lists must
// keep the same length and order.
const std::vector<std::string> kGemColours{"Blue", "Green", "Purple", "Red", "Yellow"};
const uint32_t kGemRgb[] = {0x3F7FE0, 0x3FC060, 0xA050D0, 0xE04040, 0xF0D040};

Bytes gemAnim(float r)
{
    // The three gem sizes share the five colour clips and differ only in radius.
    return clipAnim(kGemColours, kItemSide, [r](Canvas& c, int i) { gem(c, r, rgb(kGemRgb[i])); });
}

// The body box of every single-frame item clip, six pixels either side of the centre.
constexpr datakit::CollisionBox kItemBody{-6, 6, 6, -6};

// The chest: closed, then the lid swinging up over six frames.
Bytes chestAnim()
{
    std::vector<Canvas> frames;
    for (int f = 0; f < 7; ++f)
    {
        Canvas c(24, 24);
        // Frame 0 is closed; frames 1 to 6 open by sixths, so frame 3 has open 0.5.
        const float open = f == 0 ? 0.0f : float(f) / 6.0f;
        c.fillRoundRect(2, 11, 20, 11, 2.0f, rgb(0x8A5A2B));
        c.fillRect(2, 15, 20, 2, kGold);
        // The lid shrinks and rises as it opens: at frame 3 it is 3.5 high and drawn from y 6.5
        // with height 4.5; at frame 6 it is a 1-pixel strip at y 9.
        const float lid = 7.0f * (1.0f - open);
        c.fillRoundRect(2, 11 - lid - 2.0f * open, 20, lid + 1.0f, 2.0f, rgb(0xA06C35));
        // A gold glow inside the open chest, fading in with alpha 255 times open.
        if (open > 0.0f)
            c.fillRect(4, 12, 16, 3, withAlpha(kGold, uint8_t(255 * open)));
        c.fillRect(11, 14, 2, 4, kGold);
        frames.push_back(outlined(c));
    }
    // "Open" covers frames 1..6, which is why Chest.kxab gives it six frames.
    return datakit::writeAnim(makeAnim(frames, 1, {{"Idle", 0, 1}, {"Open", 1, 7}}));
}

Bytes bubbleAnim()
{
    std::vector<Canvas> frames;
    for (int f = 0; f < 2; ++f)
    {
        Canvas c(48, 48);
        // The ring shrinks by one pixel in the second frame for a slight pulse; these frames are
        // not outlined.
        c.ring(24, 24, 22.0f - float(f), 20.0f - float(f), rgb(0xBFE8FF, 200));
        c.fillCircle(16, 15, 3.0f, rgb(0xFFFFFF, 220));
        frames.push_back(c);
    }
    return datakit::writeAnim(makeAnim(frames, 1, {{"Idle", 0, 2}}));
}

Bytes pikeBallAnim(Rgba colour)
{
    std::vector<Canvas> frames;
    for (int f = 0; f < 4; ++f)
    {
        Canvas c(16, 16);
        for (int k = 0; k < 8; ++k)
        {
            // Eight spokes; each frame turns them by half a spoke step, so frame 2 lies on frame
            // 0's spokes one step on.
            const float a = kTurn * (float(k) + float(f) * 0.5f) / 8.0f;
            // Spokes of length 7.5 from the centre (8, 8) just reach the edge of the 16-pixel
            // frame.
            c.line({8, 8}, {8 + std::cos(a) * 7.5f, 8 + std::sin(a) * 7.5f}, 1.5f, rgb(0xD0D0D8));
        }
        c.fillCircle(8, 8, 4.5f, colour);
        frames.push_back(outlined(c));
    }
    return datakit::writeAnim(makeAnim(frames, 1, {{"Idle", 0, 4}}));
}

Bytes iceTexture()
{
    Canvas c(16, 16);
    c.fillPolygon({{8, 1}, {14, 7}, {9, 15}, {2, 9}}, rgb(0xCFEFFF, 230));
    c.fillPolygon({{8, 3}, {11, 7}, {8, 9}}, rgb(0xFFFFFF, 240));
    return canvasTexture(c);
}

Bytes pickupSound(const std::string& name)
{
    std::vector<Tone> t;
    // Chosen by name; any name not listed here gets the chest-unlock sound of the last branch.
    if (name == "pickup_gem_small")
        t = {tone(0, 0.05f, 1568, Timbre::Bell, 0.4f)};
    else if (name == "pickup_gem_med")
        t = {tone(0, 0.05f, 1319, Timbre::Bell, 0.4f), tone(0.05f, 0.06f, 1760, Timbre::Bell, 0.35f)};
    else if (name == "heart_small")
        t = {tone(0, 0.06f, 880, Timbre::Triangle, 0.4f, 1175)};
    else if (name == "heart_large")
        t = {tone(0, 0.08f, 660, Timbre::Triangle, 0.4f), tone(0.08f, 0.08f, 880, Timbre::Triangle, 0.4f),
             tone(0.16f, 0.1f, 1320, Timbre::Triangle, 0.4f)};
    else if (name == "item_bounce_chest")
        t = {tone(0, 0.03f, 500, Timbre::Pluck, 0.4f, 300)};
    else // "treasure_chest_unlock"
        t = {tone(0, 0.04f, 300, Timbre::Noise, 0.3f), tone(0.05f, 0.15f, 180, Timbre::Square, 0.3f, 260)};
    // The tones are mixed into one signal before it is written as a wave file.
    return makeWave(mixTones(t, 0.35f));
}

// What she holds up for the pickups that are no item of the table: a cursed bat's magic
// cloud ("48" of "Treasure.anim"), a heart container and the lamp, each on an item's
// square.
void magicCloudPicture(Canvas& c)
{
    const Rgba lavender = rgb(0xC9A6FF), deep = rgb(0x7B4BB7);
    // Three puffs on a flat, darker foot.
    c.fillEllipse(8, 11, 6.5f, 2.8f, deep);
    c.fillCircle(4.8f, 9, 2.8f, lavender);
    c.fillCircle(8.5f, 7, 3.8f, lavender);
    c.fillCircle(11.8f, 9.2f, 2.6f, lavender);
    c.fillEllipse(8, 10.6f, 5.2f, 1.6f, mix(lavender, deep, 0.4f));
    // Each spark is a plus of two 3-pixel strokes centred on its point.
    for (const Point spark : {Point{2.5f, 3}, Point{13.5f, 3.5f}, Point{14, 13}})
    {
        c.line({spark.x - 1.5f, spark.y}, {spark.x + 1.5f, spark.y}, 1.0f, rgb(0xFFFFFF));
        c.line({spark.x, spark.y - 1.5f}, {spark.x, spark.y + 1.5f}, 1.0f, rgb(0xFFFFFF));
    }
}

void heartContainerPicture(Canvas& c)
{
    // A red heart inside a larger gold one, which shows as a gold rim.
    heart(c, 7.5f, kGold);
    heart(c, 5.5f, rgb(0xE03050));
}

void lampPicture(Canvas& c)
{
    const Rgba brass = rgb(0xE9C46A), dark = rgb(0xB08030);
    c.ring(3.5f, 9, 2.5f, 1.2f, dark);                               // the handle
    c.fillPolygon({{11, 8}, {15, 5}, {15, 6.5f}, {12, 10.5f}}, brass); // the spout
    c.fillEllipse(8, 10, 5.0f, 3.0f, brass);
    c.fillRect(5, 12, 6, 2, dark);
    c.fillEllipse(8, 7, 2.5f, 1.2f, dark); // the lid and its knob
    c.fillCircle(8, 5.5f, 1.0f, brass);
    c.fillCircle(15, 3.5f, 1.3f, rgb(0xFF9F1C)); // a flame at the spout
    c.fillCircle(15, 3.8f, 0.6f, rgb(0xFFF2A8));
}

Bytes lootTables()
{
    // Table 1: a large gem every time. Table 2: a small gem, a medium gem or a small
    // heart, sometimes nothing.
    const std::string text = datakit::writeLootTable({{kLargeGemLootTable, {{3, 100}}},
                                                      {2, {{1, 40}, {2, 60}, {4, 80}}}});
    // The table text is returned byte for byte as the file's contents.
    return Bytes(text.begin(), text.end());
}

} // namespace

Canvas treasurePicture(const std::string& item, int index, int count)
{
    // Drawn on a grid of 24 and laid on the item's square of 16, the size of every
    // item's frame (a treasure she holds up stands over her head at that size).
    constexpr float k = float(kItemSide) / 24.0f;
    // Maps a point of the 24-unit drawing grid onto the 16-pixel square: (21, 2) becomes about
    // (14, 1.3).
    const auto at = [k](float x, float y) { return Point{x * k, y * k}; };
    Canvas c(kItemSide, kItemSide);
    const Rgba steel = rgb(0xD8DEE9), iron = rgb(0x3A3A46), wood = rgb(0x7A5A3A), leather = rgb(0x6B3E26),
               dark = rgb(0x2B2118), brass = rgb(0xE9C46A);
    const auto rect = [&](float x, float y, float w, float h, Rgba colour) {
        // A round rectangle with radius 0 is drawn as a plain rectangle in grid units.
        c.fillRoundRect(x * k, y * k, w * k, h * k, 0.0f, colour);
    };
    if (item == "Scimitar")
    {
        // A curved blade rising to the right from a gold guard and a dark hilt.
        c.fillPolygon({at(6, 16), at(10, 10), at(15, 5), at(21, 2), at(18, 7), at(13, 13), at(8, 18)}, steel);
        c.line(at(4, 14), at(10, 20), 2.5f * k, brass);
        c.line(at(3, 21), at(6, 18), 3.0f * k, dark);
    }
    else if (item == "Cannon")
    {
        // A barrel on a wooden carriage with one wheel.
        c.fillRoundRect(3 * k, 6 * k, 18 * k, 7 * k, 3 * k, iron);
        c.fillCircle(20 * k, 9.5f * k, 2.5f * k, rgb(0x16161C));
        rect(5, 13, 12, 4, wood);
        c.fillCircle(10 * k, 18 * k, 4.5f * k, wood);
        c.fillCircle(10 * k, 18 * k, 1.5f * k, dark);
    }
    else if (item == "Boots")
    {
        // A tall boot, its toe to the right, with a turned-down cuff.
        rect(7, 5, 8, 13, leather);
        c.fillRoundRect(7 * k, 15 * k, 14 * k, 6 * k, 3 * k, leather);
        rect(6, 3, 10, 4, dark);
        rect(7, 20, 14, 2, dark);
    }
    else if (item == "Pistol")
    {
        c.fillRoundRect(4 * k, 6 * k, 17 * k, 5 * k, 2 * k, iron);
        c.fillPolygon({at(6, 10), at(11, 10), at(9, 20), at(4, 20)}, wood);
    }
    else if (item == "Hat")
    {
        c.fillEllipse(12 * k, 16 * k, 11 * k, 4 * k, dark);
        c.fillRoundRect(5 * k, 6 * k, 14 * k, 11 * k, 5 * k, dark);
        c.fillCircle(12 * k, 11 * k, 2.5f * k, kCream);
    }
    else if (item.find("Key") != std::string::npos)
    {
        // A ring, a shaft and two teeth.
        c.ring(7 * k, 12 * k, 5 * k, 2.5f * k, brass);
        rect(11, 11, 11, 3, brass);
        rect(17, 14, 2, 4, brass);
        rect(20, 14, 2, 3, brass);
    }
    else if (item == "Fossil")
    {
        // A spiral shell in stone.
        c.fillCircle(12 * k, 12 * k, 9 * k, rgb(0xB8A98C));
        for (int ring = 0; ring < 3; ++ring)
            c.ring((12.0f + float(ring)) * k, 12.0f * k, (8.0f - 2.5f * float(ring)) * k,
                   (7.0f - 2.5f * float(ring)) * k, rgb(0x6E6250));
    }
    else
    {
        // Any other treasure: a star in its own tint of gold.
        c.fillPolygon({{8, 1}, {10, 6}, {15, 6}, {11, 9}, {13, 15}, {8, 11}, {3, 15}, {5, 9}, {1, 6}, {6, 6}},
                      mix(kGold, hue(index, count), 0.4f));
    }
    return c;
}

void appendPickupFiles(std::vector<SampleFile>& files)
{
    // Computed once here and copied into the generators below; they run later, after these locals
    // are gone.
    const std::vector<std::string> items = itemClips(true), loot = itemClips(false);
    // After the items' clips, the pictures of a magic cloud and a heart container.
    std::vector<std::string> treasures = items;
    // These two clips come after every item clip, so item indices stay below items.size() and the
    // star hues use items.size() as their count.
    treasures.insert(treasures.end(), {kMagicCloudClip, kHeartContainerClip});
    files.insert(files.end(),
                 {
                     {"Treasure.anim",
                      [=] {
                          // The inner lambda captures by reference, but it only runs inside this
                          // clipAnim call while the generator's own copy of treasures is alive.
                          return clipAnim(treasures, kItemSide, [&](Canvas& c, int i) {
                              const std::string& clip = treasures[size_t(i)];
                              if (clip == kMagicCloudClip)
                                  magicCloudPicture(c);
                              else if (clip == kHeartContainerClip)
                                  heartContainerPicture(c);
                              else
                                  c.draw(treasurePicture(clip.substr(kClipPrefix.size()), i, int(items.size())), 0,
                                         0);
                          });
                      }},
                     {"Treasure.kxab", [=] { return clipBoxes(treasures, kItemBody); }},
                     {"Lamp.anim",
                      [] { return clipAnim({kLampClip}, kItemSide, [](Canvas& c, int) { lampPicture(c); }); }},
                     {"Loot.anim",
                      [=] {
                          // Every loot clip is a bottle in its own hue.
                          return clipAnim(loot, kItemSide,
                                          [&](Canvas& c, int i) { bottle(c, hue(i, int(loot.size()))); });
                      }},
                     {"Loot.kxab", [=] { return clipBoxes(loot, kItemBody); }},
                     {"Gem_SM.anim", [] { return gemAnim(3.5f); }},
                     {"Gem_MD.anim", [] { return gemAnim(5.0f); }},
                     {"Gem_LG.anim", [] { return gemAnim(7.0f); }},
                     {"Heart_Sml.anim",
                      [] { return clipAnim({"Heart_Sml"}, kItemSide, [](Canvas& c, int) { heart(c, 4.5f, rgb(0xE03050)); }); }},
                     {"Heart_Lrg.anim",
                      [] { return clipAnim({"Heart_Lrg"}, kItemSide, [](Canvas& c, int) { heart(c, 7.0f, rgb(0xE03050)); }); }},
                     {"PistolAmmo.anim",
                      [] {
                          return clipAnim({"PistolAmmo"}, kItemSide, [](Canvas& c, int) {
                              for (int k = 0; k < 3; ++k)
                                  c.fillRoundRect(3.0f + 4.0f * float(k), 4, 3, 9, 1.5f, rgb(0xC8A040));
                          });
                      }},
                     {"Heart_Squid.anim",
                      [] {
                          return clipAnim({"Heart_Squid"}, kItemSide, [](Canvas& c, int) {
                              heart(c, 5.0f, rgb(0xF070A0));
                              for (int k = 0; k < 3; ++k)
                                  c.line({5.0f + 3.0f * float(k), 12}, {4.0f + 3.0f * float(k), 15}, 1.2f,
                                         rgb(0xF070A0));
                          });
                      }},
                     {"AmmoBag.anim",
                      [] {
                          return clipAnim({"AmmoBag"}, kItemSide, [](Canvas& c, int) {
                              c.fillEllipse(8, 10, 6, 5, rgb(0x7A5A3A));
                              c.fillRect(6, 3, 4, 3, rgb(0x5A4028));
                          });
                      }},
                     {"Chest.anim", chestAnim},
                     {"Chest.kxab",
                      [] { return clipBoxes({"Idle", "Open"}, {-10, 10, 2, -10}, {}, {1, 6}); }},
                     {"BubblePowerUp.anim", bubbleAnim},
                     {"BubblePowerUp.kxab", [] { return clipBoxes({"Idle"}, {-20, 20, 20, -20}, {-20, 20, 20, -20}, {2}); }},
                     {"PBallPowerUp.anim", [] { return pikeBallAnim(rgb(0x707078)); }},
                     {"PBallPowerUp.kxab", [] { return clipBoxes({"Idle"}, {-6, 6, 6, -6}, {-7, 7, 7, -7}, {4}); }},
                     {"SuperPBallPowerUp.anim", [] { return pikeBallAnim(rgb(0xC03030)); }},
                     {"SuperPBallPowerUp.kxab",
                      [] { return clipBoxes({"Idle"}, {-6, 6, 6, -6}, {-7, 7, 7, -7}, {4}); }},
                     {"FX_iceblock_particle01.texture", iceTexture},
                     {"LootTable.txt", lootTables},
                 });
    // The three gem sizes get the same box file: five clips, each one frame with the shared item
    // body.
    for (const char* body : {"Gem_SM", "Gem_MD", "Gem_LG"})
        files.push_back({std::string(body) + ".kxab", [] { return clipBoxes(kGemColours, kItemBody); }});
    // Each single-clip item gets a box file whose one clip has its file's name; the lambda keeps
    // the name's pointer, so only string literals belong in this list.
    for (const char* single : {"Heart_Sml", "Heart_Lrg", "PistolAmmo", "Heart_Squid", "AmmoBag", kLampClip})
        files.push_back({std::string(single) + ".kxab", [single] { return clipBoxes({single}, kItemBody); }});
    // Each sound's file is named after it and passed the same name, which picks its branch in
    // pickupSound.
    for (const char* sound :
         {"pickup_gem_small", "pickup_gem_med", "heart_small", "heart_large", "item_bounce_chest", "treasure_chest_unlock"})
        files.push_back({std::string(sound) + ".wave", [sound] { return pickupSound(sound); }});
}

std::string pickupConfig()
{
    // Begins with a blank line and a comment line; the enemies it names use table 2, the mixed
    // drop.
    return "\n; The sample enemies' loot tables (LootTable.txt)\n"
           "bat_lootTable = 2\nghost_lootTable = 2\ngravehand_lootTable = 2\n";
}

IslandRoom chestRoom()
{
    // Tile coordinates are scaled to pixels by kPixelsPerTile and truncated to int16_t.
    auto placed = [](const char* className, float x, float y) {
        datakit::LevelObject object;
        object.className = className;
        object.x = int16_t(x * kPixelsPerTile);
        object.y = int16_t(y * kPixelsPerTile);
        return object;
    };
    // Two chest spawners, six tiles apart, take their contents from p0 and p2.
    datakit::LevelObject treasure = placed("CHEST_PICKUPSPAWN_OBJ", 8.0f, 3.0f);
    treasure.p0 = kChestRoomTreasure;
    treasure.p2 = kChestRoomTreasureChest;
    datakit::LevelObject consumable = placed("CHEST_PICKUPSPAWN_OBJ", 14.0f, 3.0f);
    consumable.p0 = kChestRoomConsumable;
    consumable.p2 = kChestRoomConsumableChest;
    datakit::LevelObject bat = placed("ENEMY_BAT_OBJ", 20.0f, 6.0f);
    // Names the loot table that lootTables writes as always giving item 3, matching the room's
    // description of a bat that always drops a large gem.
    bat.p3 = kLargeGemLootTable;
    IslandRoom room{"LHI_CHESTS",
                    "two chests, a treasure and a consumable, and a bat that always drops a large gem",
                    4.0f,
                    3.0f,
                    {
                        "#........................#",
                        "#........................#",
                        "#........................#",
                        "#........................#",
                        "#........................#",
                        "#........................#",
                        "#........................#",
                        "#........................#",
                        "##########################",
                        "##########################",
                    },
                    {},
                    {}};
    // The objects are set after the room is built, replacing the empty list in its initializer.
    room.objects = {treasure, consumable, bat};
    return room;
}

} // namespace sample_data
