#include "tools/make-sample-data/EffectArt.h"

#include "engine/Core/Format.h"
#include "tools/datakit/AnimWriter.h"
#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>
#include <functional>
#include <string>

namespace sample_data
{
namespace
{


// A texture of `cells` square cells of side `side` in one row; draw(canvas, cell, x0)
// paints a cell whose left edge is at x0.
Bytes cellTexture(int cells, int side, const std::function<void(Canvas&, int cell, float x0)>& draw)
{
    Canvas c(cells * side, side);
    for (int i = 0; i < cells; ++i)
        draw(c, i, float(i * side));
    return canvasTexture(c);
}

// A jagged chip: a polygon of n corners around the centre, its radius varied by cell.
void chip(Canvas& c, float cx, float cy, float r, int n, int seed, Rgba colour)
{
    std::vector<Point> corners;
    for (int k = 0; k < n; ++k)
    {
        const float wobble = 0.7f + 0.3f * float((k * 7 + seed * 3) % 5) / 4.0f;
        const float a = kTurn * float(k) / float(n) + 0.3f * float(seed);
        corners.push_back({cx + std::cos(a) * r * wobble, cy + std::sin(a) * r * wobble});
    }
    c.fillPolygon(corners, colour);
}

// Soft round puffs: rings of falling alpha.
void puff(Canvas& c, float cx, float cy, float r, Rgba colour)
{
    for (int k = 6; k >= 1; --k)
        c.fillCircle(cx, cy, r * float(k) / 6.0f, withAlpha(colour, uint8_t(colour.a * (7 - k) / 8)));
}

Bytes chipTexture(int cells, Rgba colour)
{
    return cellTexture(cells, 16, [&](Canvas& c, int i, float x0) {
        chip(c, x0 + 8, 8, 6.5f, 5 + i % 3, i, colour);
        chip(c, x0 + 7, 7, 3.0f, 4, i + 1, mix(colour, rgb(0xFFFFFF), 0.35f));
    });
}

// Slime: cells 0 to 3 blobs in flight, 4 on a wall to the right, 5 on a wall to the
// left, 6 on a floor, 7 on a ceiling.
Bytes slimeTexture(Rgba colour)
{
    return cellTexture(8, 32, [&](Canvas& c, int i, float x0) {
        const Rgba shine = mix(colour, rgb(0xFFFFFF), 0.5f);
        switch (i)
        {
        case 4: c.fillEllipse(x0 + 26, 16, 6, 11, colour); break;
        case 5: c.fillEllipse(x0 + 6, 16, 6, 11, colour); break;
        case 6: c.fillEllipse(x0 + 16, 26, 12, 6, colour); break;
        case 7: c.fillEllipse(x0 + 16, 6, 12, 6, colour); break;
        default:
            c.fillEllipse(x0 + 16, 16, 7.0f + float(i), 9.0f - float(i), colour);
            c.fillCircle(x0 + 13, 13, 2.5f, shine);
            break;
        }
    });
}

// A bone: a shaft with knobbed ends, turned by the angle; or a metal-grey stone.
Canvas boneFrame(int kind)
{
    Canvas c(24, 24);
    const Rgba bone = rgb(0xEDE6D0);
    const float a = 0.6f * float(kind);
    const float dx = std::cos(a) * (4.0f + float(kind)), dy = std::sin(a) * (4.0f + float(kind));
    c.line({12 - dx, 12 - dy}, {12 + dx, 12 + dy}, 3.0f, bone);
    for (const float s : {-1.0f, 1.0f})
    {
        c.fillCircle(12 + s * dx - dy * 0.25f, 12 + s * dy + dx * 0.25f, 2.2f, bone);
        c.fillCircle(12 + s * dx + dy * 0.25f, 12 + s * dy - dx * 0.25f, 2.2f, bone);
    }
    Canvas outlined = c.dilated(1, withAlpha(kInk, 200));
    outlined.draw(c, 0, 0);
    return outlined;
}

Canvas rockFrame(int kind)
{
    Canvas c(24, 24);
    chip(c, 12, 12, 4.0f + float(kind), 5 + kind % 3, kind, rgb(0x7A746A));
    chip(c, 11, 11, 2.0f + float(kind) / 2.0f, 4, kind + 2, rgb(0x9C958A));
    Canvas outlined = c.dilated(1, withAlpha(kInk, 200));
    outlined.draw(c, 0, 0);
    return outlined;
}

Bytes pieceAnim(const Canvas& frame)
{
    return datakit::writeAnim(makeAnim({frame}, 1, {{"Idle", 0, 1}}));
}

Bytes effectSound(const std::string& name)
{
    // The rush at the foot of LHI_02's fall, looped by its emitter.
    if (name == "waterfall")
        return makeWave(mixTones({tone(0, 1.2f, 900, Timbre::Noise, 0.2f), tone(0, 1.2f, 260, Timbre::Noise, 0.25f)},
                                 1.2f, true));
    std::vector<Tone> t;
    if (name == "splat")
        t = {tone(0, 0.06f, 900, Timbre::Noise, 0.35f), tone(0, 0.08f, 220, Timbre::Sine, 0.4f, 90)};
    else if (name == "Bone")
        t = {tone(0, 0.03f, 1400, Timbre::Pluck, 0.4f, 1100), tone(0.03f, 0.03f, 1700, Timbre::Pluck, 0.25f)};
    else
        t = {tone(0, 0.05f, 160, Timbre::Square, 0.35f, 70), tone(0, 0.05f, 400, Timbre::Noise, 0.25f)};
    return makeWave(mixTones(t, 0.2f));
}

} // namespace

void appendEffectFiles(std::vector<SampleFile>& files)
{
    const Rgba stone = rgb(0x8A8378), wood = rgb(0x9A6B3F), whip = rgb(0xB8A878), tower = rgb(0x6F6A75),
               dirt = rgb(0x5A4632);
    files.insert(files.end(),
                 {
                     {"FX_crushblock_particle.texture", [=] { return chipTexture(1, stone); }},
                     {"FX_generic_break_particle.texture", [=] { return chipTexture(4, wood); }},
                     {"FX_whipblock_particle.texture", [=] { return chipTexture(4, whip); }},
                     {"FX_towerfalling_particle.texture", [=] { return chipTexture(4, tower); }},
                     {"FX_SpookyDirt.texture", [=] { return chipTexture(4, dirt); }},
                     {"FX_slime.texture", [] { return slimeTexture(rgb(0x6BC24A, 230)); }},
                     {"FX_slime_purple.texture", [] { return slimeTexture(rgb(0x9B4FC9, 230)); }},
                     {"FX_slime_blue.texture", [] { return slimeTexture(rgb(0x3F8FE0, 230)); }},
                     {"FX_bubble.texture",
                      [] {
                          return cellTexture(2, 32, [](Canvas& c, int i, float x0) {
                              c.ring(x0 + 16, 16, 10.0f - 3.0f * float(i), 8.5f - 3.0f * float(i),
                                     rgb(0xD8F4FF, 220));
                              c.fillCircle(x0 + 12, 12, 2.0f, rgb(0xFFFFFF));
                          });
                      }},
                     {"FX_fog2.texture",
                      [] {
                          return cellTexture(2, 64, [](Canvas& c, int i, float x0) {
                              puff(c, x0 + 32, 32, 28.0f - 4.0f * float(i), rgb(0xE8EEF2, 200));
                          });
                      }},
                     {"FX_smoke.texture",
                      [] {
                          return cellTexture(2, 32, [](Canvas& c, int i, float x0) {
                              puff(c, x0 + 16, 16, 14.0f, rgb(0x707070, 220));
                              puff(c, x0 + 12.0f + 8.0f * float(i), 12, 7.0f, rgb(0x8A8A8A, 160));
                          });
                      }},
                     {"FX_firesparks.texture",
                      [] {
                          return cellTexture(8, 16, [](Canvas& c, int i, float x0) {
                              c.fillCircle(x0 + 8, 8, 2.0f + float(i % 4), rgb(0xFF7A1A, 200));
                              c.fillCircle(x0 + 8, 8, 1.0f + float(i % 4) / 2.0f, rgb(0xFFE08A));
                          });
                      }},
                     // One picture for two askers, as a store that ignores letter case
                     // serves it: the spark emitter's "FX_Sparks" (crawling sparks' trails,
                     // tinted their colour, drawn small) and the magic emitters'
                     // "FX_sparks" (the scribe's saving ring, untinted, drawn whole). A
                     // soft warm glow round a white core, with a glint that flickers from
                     // cell to cell: a spark at a few pixels, a shimmering glow at full
                     // size, and pale enough that a tint gives it its colour.
                     {"FX_Sparks.texture",
                      [] {
                          return cellTexture(4, 16, [](Canvas& c, int i, float x0) {
                              const float glint[4] = {6.0f, 3.5f, 5.0f, 0.0f};
                              puff(c, x0 + 8, 8, 6.5f - 0.5f * float(i % 2), rgb(0xFFE08C, 160));
                              if (glint[i] > 0.0f)
                              {
                                  const Rgba white = rgb(0xFFFFFF, 190);
                                  c.line({x0 + 8 - glint[i], 8}, {x0 + 8 + glint[i], 8}, 1.6f, white);
                                  c.line({x0 + 8, 8 - glint[i]}, {x0 + 8, 8 + glint[i]}, 1.6f, white);
                              }
                              c.fillCircle(x0 + 8, 8, 2.4f, rgb(0xFFF6DC));
                              c.fillCircle(x0 + 8, 8, 1.3f, rgb(0xFFFFFF));
                          });
                      }},
                 });
    for (int kind = 1; kind <= 5; ++kind)
    {
        files.push_back({Zentrel::format("Bone_Bits%d.anim", kind), [kind] { return pieceAnim(boneFrame(kind)); }});
        files.push_back({Zentrel::format("Rocks%d.anim", kind), [kind] { return pieceAnim(rockFrame(kind)); }});
    }
    for (const std::string name : {"splat", "Bone", "enemy_stomp", "waterfall"})
        files.push_back({name + ".wave", [name] { return effectSound(name); }});
}

IslandRoom smokeAndMistRoom()
{
    IslandRoom room{"LHI_02",
                    "a chimney's smoke above a hut and the mist at the foot of a waterfall; past the pool a "
                    "death pit, a row of spikes and a lava strip; no player start: she comes in by its doors",
                    0.0f,
                    0.0f,
                    {
                        "#......................................#",
                        "#......................................#",
                        "#......................................#",
                        "#......................................#",
                        "#......................................#",
                        "#......................................#",
                        "#......................................#",
                        "#......................................#",
                        "#......................................#",
                        "#......................................#",
                        "###############wwwww#####ppp##SS##LLL###",
                        "########################################",
                    },
                    {},
                    // Smoke from the chimney at (6, 6) and mist where the fall meets the pool.
                    {"_PF_SMOKE_TINT:C0C0C8", "_PF_SMOKE_SCALE:1", "_PF_SMOKE_X:96", "_PF_SMOKE_Y:96",
                     "_PF_WATERFALL_MIST", "_PF_WATERFALL_TINT:E0F0FF", "_PF_WATERFALL_ALPHA:140",
                     "_PF_WATERFALL_X:272", "_PF_WATERFALL_Y:40"}};
    // The damaging ground: a death pit, spikes and lava.
    room.tiles = {{'p', 1}, {'S', 25}, {'L', 2}};
    return room;
}

} // namespace sample_data
