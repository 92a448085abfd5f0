/*
 * Turns a sound's name into synthesised samples and then into ".wave" bytes. Effects come from a
 * single name-matching chain that fills a list of tones and picks a length. Music loops layer
 * repeated chord arpeggios, a bass line and a lead melody over a fixed number of four-beat bars.
 * Each path ends in mixTones and makeWave, and an unknown name raises an exception.
 */
#include "tools/make-sample-data/Sounds.h"

#include "engine/Core/Exception.h"
#include "tools/make-sample-data/Synth.h"

#include <map>

namespace sample_data
{
namespace
{

// Shorthand for noteFrequency, so each branch can write pitches by name, such as "E6" or "C#3".
float n(const char* name)
{
    return noteFrequency(name);
}

std::vector<int16_t> effect(const std::string& name)
{
    std::vector<Tone> t;
    float seconds = 0.3f;
    if (name == "menu_tap_select_item")
    {
        t = {tone(0, 0.025f, n("E6"), Timbre::Pulse, 0.45f)};
        seconds = 0.1f;
    }
    else if (name == "slider_move")
    {
        t = {tone(0, 0.015f, n("A6"), Timbre::Triangle, 0.5f)};
        seconds = 0.08f;
    }
    else if (name == "interface_pause_01")
    {
        t = {tone(0, 0.05f, n("A5"), Timbre::Square, 0.35f), tone(0.06f, 0.08f, n("E6"), Timbre::Square, 0.35f)};
        seconds = 0.25f;
    }
    else if (name == "interface_pause_02")
    {
        addMelody(t, "C6 E6 G6:2", 0, 0.05f, Timbre::Square, 0.3f);
        seconds = 0.35f;
    }
    else if (name == "interface_pause_04")
    {
        t = {tone(0, 0.06f, n("E6"), Timbre::Square, 0.35f), tone(0.07f, 0.1f, n("A5"), Timbre::Square, 0.35f)};
        seconds = 0.3f;
    }
    else if (name == "interface_text_advance_prompt")
    {
        t = {tone(0, 0.04f, n("G5"), Timbre::Triangle, 0.5f), tone(0.05f, 0.05f, n("D6"), Timbre::Triangle, 0.5f)};
        seconds = 0.2f;
    }
    else if (name == "action_denied")
    {
        // A falling semitone from D3 to C#3, with a 0.03 s gap between the two square tones.
        t = {tone(0, 0.07f, n("D3"), Timbre::Square, 0.4f), tone(0.1f, 0.1f, n("C#3"), Timbre::Square, 0.4f)};
        seconds = 0.32f;
    }
    else if (name == "menu_gamestart")
    {
        // Both melodies start at 0 with a 0.06 s step, so they stay in step. The bells enter at
        // 0.36 s, which is six of those steps.
        addMelody(t, "C5 E5 G5 C6 E6 G6:4", 0, 0.06f, Timbre::Square, 0.28f, 0.9f);
        addMelody(t, "C4:6 C5:4", 0, 0.06f, Timbre::Triangle, 0.4f);
        // Six bell blips, 0.05 s apart, on C7 multiplied by 1, 1.12 and 1.24 in turn. For example,
        // i = 4 starts at 0.56 s at 1.12 times C7.
        for (int i = 0; i < 6; ++i)
            t.push_back(tone(0.36f + 0.05f * float(i), 0.03f, n("C7") * (1 + 0.12f * float(i % 3)), Timbre::Bell, 0.2f));
        seconds = 1.0f;
    }
    else if (name == "menu_text_box_slides_up_01")
    {
        t = {tone(0, 0.18f, 300, Timbre::Noise, 0.25f), tone(0, 0.18f, n("C5"), Timbre::Triangle, 0.25f, n("C6"))};
        seconds = 0.32f;
    }
    else if (name == "menu_portrait_slides_in")
    {
        // The slide-out branch below uses the same two tones with the triangle's two pitches
        // swapped, so the two sounds mirror each other.
        t = {tone(0, 0.14f, n("G4"), Timbre::Triangle, 0.4f, n("G5")), tone(0, 0.12f, 0, Timbre::Noise, 0.12f)};
        seconds = 0.28f;
    }
    else if (name == "menu_portrait_slides_out")
    {
        t = {tone(0, 0.14f, n("G5"), Timbre::Triangle, 0.4f, n("G4")), tone(0, 0.12f, 0, Timbre::Noise, 0.12f)};
        seconds = 0.28f;
    }
    else if (name == "save_successful")
    {
        t = {tone(0, 0.3f, n("E6"), Timbre::Bell, 0.45f), tone(0.12f, 0.5f, n("B6"), Timbre::Bell, 0.45f)};
        seconds = 1.0f;
    }
    else if (name == "vo_f_title_announce")
    {
        // A short fanfare in place of the announcer.
        addMelody(t, "G4 C5 E5 G5:3", 0, 0.12f, Timbre::Square, 0.3f, 0.85f);
        addMelody(t, "E4 G4 C5 E5:3", 0, 0.12f, Timbre::Pulse, 0.22f, 0.85f);
        addMelody(t, "C3:3 C4:3", 0, 0.12f, Timbre::Triangle, 0.45f);
        seconds = 1.2f;
    }
    else if (name == "m_item_obtain")
    {
        addMelody(t, "G5 A5 B5 D6 G6:6", 0, 0.1f, Timbre::Square, 0.25f, 0.9f);
        addMelody(t, "B4 C5 D5 F#5 B5:6", 0, 0.1f, Timbre::Pulse, 0.2f, 0.9f);
        addMelody(t, "G3:4 D4:6", 0, 0.1f, Timbre::Triangle, 0.45f);
        t.push_back(tone(0.4f, 0.6f, n("G6"), Timbre::Bell, 0.3f));
        seconds = 1.8f;
    }
    else if (name == "PV_Logo_Music")
    {
        // The maker's jingle: a bell arpeggio over a soft chord.
        addMelody(t, "C5 G5 C6 E6 D6 G6:4", 0, 0.16f, Timbre::Bell, 0.45f, 0.95f);
        // The three sine tones start together at 0.8 s, which equals five of the bell melody's
        // 0.16 s steps.
        for (const char* note : {"C4", "G4", "E5"})
            t.push_back(tone(0.8f, 1.2f, n(note), Timbre::Sine, 0.18f));
        seconds = 2.6f;
    }
    else if (name == "menu_text_types_out_02")
    {
        t = {tone(0, 0.012f, n("B5"), Timbre::Pulse, 0.3f)};
        seconds = 0.06f;
    }
    else if (name == "rainstorm_thunder_01" || name == "rainstorm_thunder_02")
    {
        // A crack, then a rumble rolling away under it.
        const bool second = name == "rainstorm_thunder_02";
        // Both thunder names share this branch. The second one delays the crack by 0.05 s,
        // stretches the rumble to 1.3 s and starts the low sine at 52 instead of 60.
        Tone crack = tone(second ? 0.05f : 0, 0.12f, 0, Timbre::Noise, 0.55f);
        // tone() is called first and the envelope fields are overridden afterwards. The crack gets
        // a long 0.25 s release, so it rings on well past its 0.12 s length.
        crack.release = 0.25f;
        Tone rumble = tone(0.08f, second ? 1.3f : 1.0f, 0, Timbre::Noise, 0.22f);
        rumble.attack = 0.15f;
        rumble.release = 1.1f;
        Tone low = tone(0.05f, 1.2f, second ? 52.0f : 60.0f, Timbre::Sine, 0.5f, 34.0f);
        low.release = 0.9f;
        t = {crack, rumble, low};
        seconds = 2.6f;
    }
    else if (name == "amb_island_select")
    {
        // The sea against the hull: two slow swells of noise and a low hum.
        Tone swell = tone(0, 1.6f, 0, Timbre::Noise, 0.16f);
        // Slow attacks and releases shape the two swells. The second swell starts at 1.5 s,
        // overlapping the first one's last 0.1 s, and the hum runs from 0 to 3.2 s inside the 3.3
        // s length.
        swell.attack = 0.7f;
        swell.release = 0.8f;
        Tone second = tone(1.5f, 1.7f, 0, Timbre::Noise, 0.13f);
        second.attack = 0.8f;
        second.release = 0.8f;
        Tone hum = tone(0, 3.2f, 55.0f, Timbre::Sine, 0.12f);
        hum.attack = 0.5f;
        hum.release = 0.5f;
        t = {swell, second, hum};
        seconds = 3.3f;
    }
    else if (name == "ship_wheelspin_single_tick")
    {
        // A wooden click.
        Tone click = tone(0, 0.02f, n("E6"), Timbre::Pulse, 0.4f);
        Tone knock = tone(0, 0.05f, 0, Timbre::Noise, 0.25f);
        knock.release = 0.04f;
        t = {click, knock};
        seconds = 0.08f;
    }
    else if (name == "island_select")
    {
        // A bright rising chime.
        t = {tone(0, 0.3f, n("G5"), Timbre::Bell, 0.5f), tone(0.08f, 0.3f, n("C6"), Timbre::Bell, 0.5f),
             tone(0.16f, 0.5f, n("E6"), Timbre::Bell, 0.55f)};
        seconds = 0.8f;
    }
    else if (name == "pickup_coin_small")
    {
        // The inventory's pickup: two quick high blips.
        t = {tone(0, 0.04f, n("B5"), Timbre::Square, 0.35f), tone(0.05f, 0.08f, n("E6"), Timbre::Square, 0.35f)};
        seconds = 0.2f;
    }
    else if (name == "pickup_gem_large")
    {
        // A treasure handed over: a falling bell pair.
        t = {tone(0, 0.15f, n("E6"), Timbre::Bell, 0.45f), tone(0.1f, 0.25f, n("B5"), Timbre::Bell, 0.45f)};
        seconds = 0.45f;
    }
    else
        Zentrel::throwExceptionf("Sample data: no sound named %s", name.c_str());
    return mixTones(t, seconds);
}

// Arpeggiated chords, one a bar of four beats, under a bass line and a melody; the
// tail of the last bar sounds again at the start, so the loop has no seam.
std::vector<int16_t> loop(const std::vector<const char*>& chords, const std::string& melody, const std::string& bass,
                          float beat, Timbre lead)
{
    std::vector<Tone> t;
    // The length follows from the chord count: 16 bars at a 0.42 s beat give 16 × 4 × 0.42 = 26.88
    // s.
    const float bars = float(chords.size());
    const float seconds = bars * 4 * beat;
    float at = 0;
    for (const char* chord : chords)
    {
        // Arpeggiated chord tones, eighth notes.
        std::string arpeggio;
        std::string notes = chord;
        // Each four-note chord is repeated, giving eight notes of beat/2 each, which is exactly
        // the 4 × beat that at advances per bar.
        for (int repeat = 0; repeat < 2; ++repeat)
            arpeggio += notes + " ";
        addMelody(t, arpeggio, at, beat / 2, Timbre::Pluck, 0.18f, 0.9f);
        at += 4 * beat;
    }
    // Bass and melody start at 0 and run independently of the chord loop, so their strings must
    // fill the same number of beats for the loop to line up.
    addMelody(t, bass, 0, beat, Timbre::Triangle, 0.4f, 0.85f);
    addMelody(t, melody, 0, beat, lead, 0.22f, 0.85f);
    // Vibrato is applied by timbre, not by layer. With Pluck as the lead, as in m_sailing, the
    // arpeggio's plucked tones also get it.
    for (Tone& tone : t)
        if (tone.timbre == lead)
            tone.vibrato = 0.15f;
    // Only this call passes true to mixTones; the effects path calls it with two arguments.
    return mixTones(t, seconds, true);
}

} // namespace

// Wraps effect's samples in wave-file bytes, so any exception from effect passes through
// unchanged.
std::vector<uint8_t> soundEffect(const std::string& name)
{
    return makeWave(effect(name));
}

std::vector<uint8_t> musicLoop(const std::string& name)
{
    // Duplicates the chord list so each progression is heard twice. For example, m_fileselect's
    // four chords become 8 bars, and at a 0.55 s beat the loop lasts 8 × 4 × 0.55 = 17.6 s.
    auto twice = [](const std::vector<const char*>& bars)
    {
        std::vector<const char*> out = bars;
        out.insert(out.end(), bars.begin(), bars.end());
        return out;
    };
    // Each name returns straight from its own branch. The chord list, melody, bass, beat and lead
    // timbre are the only things that differ between loops.
    if (name == "m_title")
        // A sea shanty feel: C, A minor, F, G; sixteen bars.
        return makeWave(loop(twice({"C4 E4 G4 E4", "A3 C4 E4 C4", "F3 A3 C4 A3", "G3 B3 D4 B3", "C4 E4 G4 E4",
                                    "A3 C4 E4 C4", "F3 A3 C4 A3", "G3 B3 D4 G4"}),
                             "E5:2 G5 C6 B5:2 A5:2 A5:2 C6 E6 D6:2 C6:2 A5:2 C6 A5 G5:2 F5:2 D5:2 G5 F5 E5:2 D5:2 "
                             "E5:2 G5 C6 B5:2 A5:2 A5:2 C6 E6 D6:2 E6:2 F6:2 E6 C6 A5:2 C6:2 B5:2 G5 B5 C6:4",
                             "C3:2 G2:2 A2:2 E2:2 F2:2 C3:2 G2:2 D3:2 C3:2 G2:2 A2:2 E2:2 F2:2 C3:2 G2:2 G2:2 "
                             "C3:2 G2:2 A2:2 E2:2 F2:2 C3:2 G2:2 D3:2 C3:2 G2:2 A2:2 E2:2 F2:2 C3:2 G2:2 G2:2",
                             0.42f, Timbre::Pulse));
    if (name == "m_fileselect")
        // Calm: F, D minor, B flat, C; eight bars.
        return makeWave(loop(twice({"F4 A4 C5 A4", "D4 F4 A4 F4", "Bb3 D4 F4 D4", "C4 E4 G4 E4"}),
                             "A5:3 G5 F5:2 C5:2 D5:3 E5 F5:4 D5:3 C5 Bb4:2 D5:2 C5:3 D5 E5 G5 F5:2",
                             "F2:4 D2:4 Bb2:4 C3:4 F2:4 D2:4 Bb2:4 C3:4", 0.55f, Timbre::Bell));
    if (name == "m_orvelle_land")
        // Brisk adventure: D minor, B flat, C, A; eight bars.
        return makeWave(loop(twice({"D4 F4 A4 F4", "Bb3 D4 F4 D4", "C4 E4 G4 E4", "A3 C#4 E4 C#4"}),
                             "D5 F5 A5 D6 C6:2 A5 F5 G5 E5 C5 E5 C#5:2 E5:2 F5 A5 D6 F6 E6:2 D6 Bb5 C6 Bb5 G5 E5 A5:3 -",
                             "D2 D3 D2 D3 Bb1 Bb2 Bb1 Bb2 C2 C3 C2 C3 A1 A2 A1 A2 "
                             "D2 D3 D2 D3 Bb1 Bb2 Bb1 Bb2 C2 C3 C2 C3 A1 A2 A1 A2",
                             0.34f, Timbre::Square));
    if (name == "m_ominous")
        // Slow and low: A minor, F, D minor, E; eight bars.
        return makeWave(loop(twice({"A3 C4 E4 C4", "F3 A3 C4 A3", "D3 F3 A3 F3", "E3 G#3 B3 G#3"}),
                             "E5:4 F5:2 E5:2 D5:4 C5:4 A4:4 B4:2 C5:2 B4:8",
                             "A2:4 F2:4 D2:4 E2:4 A2:4 F2:4 D2:4 E2:4", 0.6f, Timbre::Sine));
    if (name == "m_sailing")
        // A lilting sea song: G, E minor, C, D; eight bars.
        return makeWave(loop(twice({"G3 B3 D4 B3", "E3 G3 B3 G3", "C4 E4 G4 E4", "D4 F#4 A4 F#4"}),
                             "D5:2 G5 B5 A5:2 G5:2 E5:3 F#5 G5:4 E5:2 G5 E5 C5:2 E5:2 D5:3 E5 F#5 A5 G5:2",
                             "G2:4 E2:4 C3:4 D3:4 G2:4 E2:4 C3:4 D3:4", 0.45f, Timbre::Pluck));
    // Reached by any name outside the five loops above.
    Zentrel::throwExceptionf("Sample data: no music named %s", name.c_str());
}

} // namespace sample_data
