// A small tone synthesiser for the sample sounds and music: enveloped tones of a few
// timbres mixed into 16-bit mono samples, a note-name sequencer for melodies, and
// the ".wave" file (one IMA ADPCM stream) that holds the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sample_data
{

constexpr int kSampleRate = 22050;

enum class Timbre
{
    Sine,
    Triangle,
    Square,
    Pulse,  // a thin pulse, 25 % duty
    Bell,   // a sine with a bright partial, decaying
    Pluck,  // a triangle that decays quickly
    Noise,
};

struct Tone
{
    float start = 0;        // seconds
    float length = 0.1f;    // seconds before the release starts
    float frequency = 440;  // Hz at the start
    float glideTo = 0;      // Hz at the end of the length; 0 keeps the frequency
    float volume = 0.5f;    // 0..1
    Timbre timbre = Timbre::Square;
    float attack = 0.004f;  // seconds
    float release = 0.06f;  // seconds
    float vibrato = 0;      // depth in semitones, at 5.5 Hz
};

// A tone with its attack, release and vibrato left as they are.
inline Tone tone(float start, float length, float frequency, Timbre timbre, float volume, float glideTo = 0)
{
    Tone t;
    t.start = start;
    t.length = length;
    t.frequency = frequency;
    t.glideTo = glideTo;
    t.timbre = timbre;
    t.volume = volume;
    return t;
}

// Mixes the tones into `seconds` of samples. With `loop`, sound that runs past the
// end comes in again at the start, so the samples repeat without a seam.
std::vector<int16_t> mixTones(const std::vector<Tone>& tones, float seconds, bool loop = false);

// The frequency of a note name such as "C4", "F#5" or "Bb3"; raises for anything else.
float noteFrequency(const std::string& name);

// Appends the notes of a melody written as space-separated tokens: a note name, "-"
// for a rest, each optionally followed by ":beats" (default 1), starting at `start`
// with `beat` seconds a beat. Returns the time after the last token.
float addMelody(std::vector<Tone>& tones, const std::string& notes, float start, float beat, Timbre timbre,
                float volume, float legato = 0.8f);

// A ".wave" file of one IMA ADPCM stream (looped whole when the voice loops).
std::vector<uint8_t> makeWave(const std::vector<int16_t>& samples);

} // namespace sample_data
