/*
 * Turns tone lists into 16-bit mono sound. addMelody parses note tokens into Tone records, using
 * noteFrequency for pitch. mixTones renders each tone sample by sample, applying its envelope,
 * glide and vibrato and taking the waveform from wave(), then soft-limits the sum. makeWave wraps
 * the samples in a one-stream IMA ADPCM ".wave" file. All noise tones in one mixTones call share a
 * single generator seeded to a fixed value, so the same tones always render the same samples.
 */
#include "tools/make-sample-data/Synth.h"

#include "engine/Core/Exception.h"
#include "tools/datakit/WaveWriter.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace sample_data
{
namespace
{

constexpr double kTau = 6.283185307179586;

double wave(Timbre timbre, double phase, uint32_t& noise)
{
    // Wraps the running phase to [0, 1); the triangle then goes -1 at 0, 1 at 0.5 and back to 0 at
    // 0.75.
    const double p = phase - std::floor(phase);
    switch (timbre)
    {
    case Timbre::Sine: return std::sin(kTau * p);
    case Timbre::Triangle:
    case Timbre::Pluck: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Timbre::Square: return p < 0.5 ? 0.7 : -0.7;
    case Timbre::Pulse: return p < 0.25 ? 0.7 : -0.7;
    case Timbre::Bell: return 0.7 * std::sin(kTau * p) + 0.3 * std::sin(kTau * p * 2.76);
    case Timbre::Noise:
        // A linear congruential step that advances the noise state shared by the whole mix.
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits scaled to [-1, 1).
        return (double(noise >> 8) / double(1u << 24)) * 2 - 1;
    }
    return 0;
}

} // namespace

std::vector<int16_t> mixTones(const std::vector<Tone>& tones, float seconds, bool loop)
{
    // For example, 0.5 seconds gives 11025 samples.
    const size_t count = size_t(seconds * kSampleRate);
    std::vector<double> mix(count, 0.0);
    uint32_t noise = 0x2545F491u;
    for (const Tone& tone : tones)
    {
        // A negative start is clamped to the first sample.
        const size_t first = size_t(std::max(0.0f, tone.start) * kSampleRate);
        const double total = tone.length + tone.release;
        const size_t samples = size_t(total * kSampleRate);
        double phase = 0;
        for (size_t i = 0; i < samples; ++i)
        {
            size_t at = first + i;
            if (at >= count)
            {
                if (!loop)
                    break;
                // With looping, overrun samples wrap to the start, e.g. index count + 3 lands on
                // 3.
                at %= count;
            }
            const double t = double(i) / kSampleRate;
            double envelope = t < tone.attack ? t / tone.attack : 1.0;
            // A linear fade that reaches zero once the release time has passed beyond the length.
            if (t > tone.length)
                envelope *= std::max(0.0, 1.0 - (t - tone.length) / tone.release);
            if (tone.timbre == Timbre::Bell)
                envelope *= std::exp(-3.0 * t);
            else if (tone.timbre == Timbre::Pluck)
                envelope *= std::exp(-6.0 * t);
            double frequency = tone.frequency;
            if (tone.glideTo > 0)
                frequency += (tone.glideTo - tone.frequency) * std::min(1.0, t / std::max(1e-3f, tone.length));
            if (tone.vibrato > 0)
                frequency *= std::pow(2.0, tone.vibrato * std::sin(kTau * 5.5 * t) / 12.0);
            // Accumulating the phase keeps the wave continuous while the frequency changes.
            phase += frequency / kSampleRate;
            mix[at] += tone.volume * envelope * wave(tone.timbre, phase, noise);
        }
    }
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i)
    {
        // A soft limit keeps chords from clipping hard.
        const double v = std::tanh(mix[i] * 0.9);
        // tanh stays within ±1, so the scale of 30000 stays below the int16 limit.
        out[i] = int16_t(std::lround(v * 30000.0));
    }
    return out;
}

float noteFrequency(const std::string& name)
{
    static const int kOffsets[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        Zentrel::throwExceptionf("Synth: \"%s\" is no note", name.c_str());
    int semitone = kOffsets[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#')
        ++semitone, ++at;
    else if (name[at] == 'b')
        --semitone, ++at;
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8')
        Zentrel::throwExceptionf("Synth: \"%s\" is no note", name.c_str());
    const int octave = name[at] - '0';
    // For "F#5", 6 - 9 + 12 = 9 semitones above A4, giving about 740 Hz.
    const int fromA4 = semitone - 9 + (octave - 4) * 12;
    return float(440.0 * std::pow(2.0, fromA4 / 12.0));
}

float addMelody(std::vector<Tone>& tones, const std::string& notes, float start, float beat, Timbre timbre,
                float volume, float legato)
{
    std::istringstream in(notes);
    std::string token;
    float at = start;
    while (in >> token)
    {
        float beats = 1;
        const size_t colon = token.find(':');
        if (colon != std::string::npos)
        {
            // A malformed beat count makes std::stof throw.
            beats = std::stof(token.substr(colon + 1));
            token = token.substr(0, colon);
        }
        if (token != "-")
        {
            Tone tone;
            tone.start = at;
            tone.length = beat * beats * legato;
            tone.frequency = noteFrequency(token);
            tone.volume = volume;
            tone.timbre = timbre;
            // Beat 0.25 with legato 0.8 gives 0.05 + 0.02 = 0.07 s, and the release is capped at
            // 0.08 s.
            tone.release = std::min(0.08f, beat * beats * (1 - legato) + 0.02f);
            tones.push_back(tone);
        }
        // Rests also advance the time.
        at += beat * beats;
    }
    return at;
}

std::vector<uint8_t> makeWave(const std::vector<int16_t>& samples)
{
    datakit::WaveSpec spec;
    spec.channels = 1;
    spec.sampleRate = kSampleRate;
    spec.loopStart = 0;
    spec.loopEnd = 1;
    spec.streams.push_back(datakit::imaAdpcmEncode({samples}));
    return datakit::writeWave(spec);
}

} // namespace sample_data
