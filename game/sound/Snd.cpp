/*
 * Keeps one global sound manager, built by init and reached through self(); it throws when none
 * exists. Effects play in a fixed array of slots. playSound looks up the name's Volume and
 * PitchVariance rows in the mix table, loads the wave and starts it in the first free slot, with
 * its volume scaled by the effects volume. The positional variants first derive gain and pan from
 * the listener's distance. Music is request-driven: PlayMusic only records a track. update, called
 * each frame, fades the current track out and then lets StartRequestedSong start the new one.
 * update also frees slots whose voices have ended.
 */
#include "game/sound/Snd.h"

#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/Core/Hash.h"
#include "engine/Core/Random.h"
#include "engine/text/TextSheet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{

using Zentrel::Audio::PlayParams;
using VoiceHandle = Zentrel::Audio::VoiceHandle;

// Track numbers index this table; ".wave" is appended to get the resource name.
const char* const kTrackNames[Snd::kLastTrack + 1] = {
    "m_orvelle_land",
    "m_wharrowtown_normal",
    "m_library",
    "m_waterfall_island",
    "m_waterfall_dungeon",
    "m_forest_island",
    "m_forest_dungeon",
    "m_desert_island",
    "m_desert_hideout",
    "m_desert_dungeon",
    "m_underworld_island",
    "m_underworld_entrance",
    "m_underworld_dungeon",
    "m_ice_island",
    "m_ice_dungeon",
    "m_nakedrun",
    "m_burningtown",
    "m_lighthousesfx",
    "m_trek",
    "m_ondrel",
    "m_squidvarlot",
    "m_plinxwick",
    "m_quarlo_transform",
    "m_turvik",
    "m_ominous",
    "m_boss_battle",
    "m_item_obtain",
    "m_korvyboots_normal",
    "m_title",
    "m_wharrowtown_militarized",
    "m_dungeon_clear",
    "m_undead",
    "m_wharrowtown_crater",
    "m_dungeon_reveal",
    "m_boss_demon",
    "m_credits",
    "m_dad",
    "m_desert_cultfanfare",
    "m_ending_happy",
    "m_ending_regular",
    "m_finalpalace",
    "m_found_item",
    "m_lonegrave",
    "m_minigame",
    "m_propeller_town",
    "m_korvyboots_epilogue",
    "m_sentimental",
    "m_shop",
    "m_stage_clear",
    "m_tavessagbc",
    "m_blank",
    "m_demon_awakens",
    "m_korvyboots_suspense",
    "m_fileselect",
    "m_sailing",
};

// These four tracks play once instead of looping; pauseMusic acts only on such tracks.
bool isJingle(int32_t track)
{
    return track == 26 || track == 33 || track == 41 || track == 48;
}

// Owned; init replaces it and shutdown deletes it.
Snd* g_snd = nullptr;
// Not owned; while it is null, positional sounds are never in hearing range.
const SoundListener* g_listener = nullptr;

// A function-local static, so it exists whether or not a manager does.
std::vector<Zentrel::VolumeRef>& specialVolumes()
{
    static std::vector<Zentrel::VolumeRef> volumes;
    return volumes;
}

// NaN and negatives become 0 through the negated test; anything above 1 becomes 1, so 1.5 gives 1.
float clampVolume(float volume)
{
    if (!(volume > 0.0f))
        return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

// The wave file name of a sound or track: the name and ".wave". A name that does not
// fit names no sound, like a name without a resource.
struct WaveName
{
    char text[Snd::kNameBufferSize];

    explicit WaveName(const char* name)
    {
        const int length = std::snprintf(text, sizeof(text), "%s.wave", name);
        // snprintf returns the length it would have written, so a length that reaches the buffer
        // size means the name was cut. In that case it throws instead of loading a truncated name.
        if (length < 0 || size_t(length) >= sizeof(text))
            Zentrel::throwExceptionf("Unable to find the sound \"%s\": its name is too long", name);
    }
};

} // namespace

// A null audio port falls back to the engine port and a null mix table to SoundMix.text. The
// column hashes are computed once here for readMix.
Snd::Snd(const SndSetup& setup)
    : m_audio(setup.audio ? setup.audio : &AudioPort::engine()), m_stepFrame(setup.stepFrame)
{
    m_mixTable = setup.mixTable ? setup.mixTable : Zentrel::Text::TextSheet::load("SoundMix.text");
    m_volumeColumn = Zentrel::hashStringNoCase("Volume");
    m_pitchColumn = Zentrel::hashStringNoCase("PitchVariance");
}

Snd::~Snd()
{
    releaseMusicWave();
    // A table passed in the setup is released here too, so the setup hands over one reference.
    if (m_mixTable)
        m_mixTable->release();
}

Snd& Snd::self()
{
    if (!g_snd)
        Zentrel::throwException("The sound manager has not been created");
    return *g_snd;
}

void Snd::init(const SndSetup& setup)
{
    // The new manager is built before g_snd changes, so if construction throws, the previous
    // manager stays in place.
    Snd* created = new Snd(setup);
    Snd* previous = g_snd;
    g_snd = created;
    delete previous;

    Snd& s = *created;
    s.m_requestedTrack = kNoTrack;
    s.m_playingTrack = kNoTrack;
    s.m_fadeStep = kDefaultFadeStep;
    s.m_fading = false;
    for (Slot& slot : s.m_slots)
        slot = Slot();
    // These calls go through self(), which now returns the new manager.
    setSfxVolume(1.0f);
    setMusicVolume(1.0f);
    for (Slot& slot : s.m_slots)
        if (slot.voice)
            s.m_audio->stopVoice(&slot.voice);
}

void Snd::shutdown()
{
    delete g_snd;
    g_snd = nullptr;
    // Swapping with an empty vector frees the storage as well, so the capacity from
    // reserveSpecialMusicVolumes is lost.
    std::vector<Zentrel::VolumeRef>().swap(specialVolumes());
}

bool Snd::exists()
{
    return g_snd != nullptr;
}

void Snd::setListener(const SoundListener* listener)
{
    g_listener = listener;
}

const SoundListener* Snd::getListener()
{
    return g_listener;
}

bool Snd::readMix(const char* name, uint32_t column, double& value) const
{
    // Rows are found by the case-insensitive hash of the name. A missing cell, or text that begins
    // with '<', counts as no value; text strtod cannot parse gives 0.
    const char* text = m_mixTable->getStringByHash(Zentrel::hashStringNoCase(name), column);
    if (!text || text[0] == '<')
        return false;
    value = std::strtod(text, nullptr);
    return true;
}

void Snd::releaseMusicWave()
{
    if (m_musicWave)
        m_audio->releaseWave(m_musicWave);
    m_musicWave = nullptr;
}

// ---------------------------------------------------------------------------------
// Effects

void Snd::startSlotSound(VoiceHandle* out, AudioPort::Wave* wave, const PlayParams& params)
{
    *out = 0;
    // A slot with priority 0 is free, and update resets a slot to 0 when its voice ends. When
    // every slot is busy nothing plays and *out stays 0, whatever the priority. baseVolume keeps
    // the unscaled volume, so effects-volume changes can rescale it later.
    for (Slot& slot : m_slots)
    {
        if (slot.priority != 0)
            continue;
        PlayParams scaled = params;
        scaled.volume = params.volume * m_effectsVolume;
        VoiceHandle handle = 0;
        m_audio->playWave(&handle, wave, scaled);
        slot.voice = handle;
        slot.priority = params.priority;
        slot.baseVolume = params.volume;
        *out = handle;
        return;
    }
}

void Snd::playOnce(const char* name, int32_t priority, float pitch, VoiceHandle* out, float volume)
{
    if (!exists())
        return;
    // out may be null.
    VoiceHandle ignored = 0;
    playSound(out ? out : &ignored, name, priority, 1, volume, 0.0f, pitch);
}

void Snd::playOnceAt(float x, float y, const char* name, int32_t priority, float pitch)
{
    if (!exists())
        return;
    VoiceHandle ignored = 0;
    playSoundAt(&ignored, x, y, name, priority, 1, 1.0f, pitch);
}

void Snd::playSound(VoiceHandle* out, const char* name, int32_t priority, int32_t loops, float volume, float pan,
                    float pitch)
{
    Snd& s = self();
    *out = 0;
    // A name without a Volume row plays at the given volume. For example, mix 0.5 and volume 0.8
    // give 0.4; the result is capped at 1.
    double mix = 1.0;
    if (!s.readMix(name, s.m_volumeColumn, mix))
        mix = 1.0;
    float finalVolume = float(mix) * volume;
    if (finalVolume > 1.0f)
        finalVolume = 1.0f;

    // A pitch of -1 asks for a random pitch around 1.0 from the PitchVariance row; without that
    // row the pitch is 1.0.
    if (pitch == -1.0f)
    {
        double variance = 0.0;
        pitch = s.readMix(name, s.m_pitchColumn, variance) ? 1.0f + Zentrel::randomFloat(float(variance)) : 1.0f;
    }

    const WaveName file(name);
    AudioPort::Wave* wave = s.m_audio->loadWave(file.text);
    PlayParams params;
    params.priority = priority;
    params.volume = finalVolume;
    params.pan = pan;
    params.pitch = pitch;
    params.loops = loops;
    s.startSlotSound(out, wave, params);
    // The reference from loadWave is given back after the start attempt, including when no slot
    // was free.
    s.m_audio->releaseWave(wave);
}

void Snd::playSoundWithPitch(VoiceHandle* out, const char* name, float pitch, int32_t priority, int32_t loops,
                             float volume, float pan)
{
    playSound(out, name, priority, loops, volume, pan, pitch);
}

void Snd::playSoundWithVolume(VoiceHandle* out, const char* name, float volume, float pitch, int32_t priority,
                              int32_t loops, float pan)
{
    playSound(out, name, priority, loops, volume, pan, pitch);
}

void Snd::playRandomSound(VoiceHandle* out, const char* baseName, int32_t variantCount, int32_t priority,
                          int32_t loops, float volume, float pan, float pitch)
{
    *out = 0;
    // Picks variant k from 1 to variantCount; a count below 1 always gives 1. Names below 10 are
    // zero-padded, so "step" with k = 3 becomes "step_03" and with k = 12 becomes "step_12".
    const int32_t k = variantCount < 1 ? 1 : Zentrel::randomIntRange(1, variantCount + 1);
    char name[kNameBufferSize];
    const int length = std::snprintf(name, sizeof(name), k <= 9 ? "%s_0%i" : "%s_%i", baseName, int(k));
    if (length < 0 || size_t(length) >= sizeof(name))
        Zentrel::throwExceptionf("Unable to find the sound \"%s\": its name is too long", baseName);
    playSound(out, name, priority, loops, volume, pan, pitch);
}

bool Snd::gainAndPan(float x, float y, float rangeScale, float& gain, float& pan) const
{
    float listenerX = 0.0f;
    float listenerY = 0.0f;
    if (!g_listener || !g_listener->getListenerPosition(listenerX, listenerY))
        return false;
    const float dx = x - listenerX;
    const float dy = y - listenerY;
    // What is left of the squared hearing range. Zero or less means out of range, which fails the
    // same way a missing listener does.
    const float left = kHearingRangeSquared - (dx * dx + dy * dy);
    if (!(left > 0.0f))
        return false;
    float r = left / kHearingRangeSquared * rangeScale;
    if (r > 1.0f)
        r = 1.0f;
    // For example, a squared distance of half the range with rangeScale 1 gives r = 0.5 and gain 1
    // - 0.25 = 0.75. Gain falls slowly near the listener and quickly near the edge.
    gain = 1.0f - (1.0f - r) * (1.0f - r);
    pan = std::clamp(dx / kPanDivisor, -1.0f, 1.0f);
    return true;
}

void Snd::playSoundAt(VoiceHandle* out, float x, float y, const char* name, int32_t priority, int32_t loops,
                      float rangeScale, float pitch)
{
    *out = 0;
    float gain = 0.0f;
    float pan = 0.0f;
    // The gain becomes playSound's volume, where it is still multiplied by the name's mix volume.
    if (!self().gainAndPan(x, y, rangeScale, gain, pan))
        return;
    playSound(out, name, priority, loops, gain, pan, pitch);
}

void Snd::playSoundAtWithPitch(VoiceHandle* out, float x, float y, const char* name, float pitch,
                               int32_t priority, int32_t loops, float rangeScale)
{
    playSoundAt(out, x, y, name, priority, loops, rangeScale, pitch);
}

// Returns 0 when the voice has ended, belongs to no slot or is out of range; in the last case the
// voice keeps its previous volume and pan.
float Snd::updateSoundPosition(const VoiceHandle* handle, float x, float y, float rangeScale)
{
    Snd& s = self();
    if (!s.m_audio->isVoicePlaying(handle))
        return 0.0f;
    // If more than one slot holds the handle, the last one wins.
    Slot* found = nullptr;
    for (Slot& slot : s.m_slots)
        if (slot.voice != 0 && slot.voice == *handle)
            found = &slot;
    if (!found)
        return 0.0f;
    float gain = 0.0f;
    float pan = 0.0f;
    if (!s.gainAndPan(x, y, rangeScale, gain, pan))
        return 0.0f;
    s.m_audio->setVoicePan(handle, pan);
    // Storing the gain as the base volume lets later effects-volume changes and fades start from
    // it.
    found->baseVolume = gain;
    s.m_audio->setVoiceVolume(handle, gain * s.m_effectsVolume);
    return gain;
}

bool Snd::isInHearingRange(float x, float y)
{
    float listenerX = 0.0f;
    float listenerY = 0.0f;
    if (!g_listener || !g_listener->getListenerPosition(listenerX, listenerY))
        return false;
    const float dx = x - listenerX;
    const float dy = y - listenerY;
    // The same strict test as gainAndPan, so a point exactly on the edge is not heard.
    return dx * dx + dy * dy < kHearingRangeSquared;
}

void Snd::stopAllSounds()
{
    Snd& s = self();
    for (Slot& slot : s.m_slots)
    {
        if (slot.voice)
        {
            s.m_audio->stopVoice(&slot.voice);
            slot.voice = 0;
        }
        // The priority is left set; update frees the slot on its next call, when the voice no
        // longer plays.
        slot.baseVolume = 0.0f;
    }
}

void Snd::pauseAllSounds()
{
    Snd& s = self();
    for (Slot& slot : s.m_slots)
        if (slot.voice)
            s.m_audio->pauseVoice(&slot.voice);
    if (s.m_musicVoice)
        s.m_audio->pauseVoice(&s.m_musicVoice);
}

void Snd::resumeAllSounds()
{
    Snd& s = self();
    for (Slot& slot : s.m_slots)
        if (slot.voice)
            s.m_audio->resumeVoice(&slot.voice);
    if (s.m_musicVoice)
        s.m_audio->resumeVoice(&s.m_musicVoice);
}

// Each call lowers every playing slot by step and stops any slot that reaches zero. For example, a
// base of 0.25 with step 0.1 stops on the third call. The return value is the loudest remaining
// base volume; it is 0 once every effect is silent.
float Snd::fadeOutSounds(float step)
{
    Snd& s = self();
    float loudest = 0.0f;
    for (Slot& slot : s.m_slots)
    {
        if (slot.voice && slot.baseVolume > 0.0f)
        {
            const float next = slot.baseVolume - step;
            if (next > 0.0f)
            {
                slot.baseVolume = next;
                s.m_audio->setVoiceVolume(&slot.voice, next * s.m_effectsVolume);
            }
            else
            {
                s.m_audio->stopVoice(&slot.voice);
                slot.voice = 0;
                slot.baseVolume = 0.0f;
            }
        }
        else if (!slot.voice)
        {
            slot.baseVolume = 0.0f;
        }
        loudest = std::max(loudest, slot.baseVolume);
    }
    return loudest;
}

// ---------------------------------------------------------------------------------
// Music

void Snd::PlayMusic(int32_t track, float fadeStep)
{
    Snd& s = self();
    // Repeating the pending request does nothing and keeps the earlier fade step. A track outside
    // the table becomes kNoTrack, which fades the music out to silence.
    if (track == s.m_requestedTrack)
        return;
    s.m_fadeStep = fadeStep;
    if (track < kNoTrack || track > kLastTrack)
        track = kNoTrack;
    s.m_requestedTrack = track;
}

void Snd::StartRequestedSong()
{
    // kNoTrack stops at once, with no fade.
    if (m_requestedTrack == kNoTrack)
    {
        // A muted track switches without fading; its voice still runs here.
        if (m_musicVoice)
            m_audio->stopVoice(&m_musicVoice);
        releaseMusicWave();
        m_playingTrack = kNoTrack;
        m_musicVoice = 0;
        m_trackHash = 0;
        return;
    }

    const char* name = kTrackNames[m_requestedTrack];
    m_trackHash = Zentrel::hashStringNoCase(name);
    const WaveName file(name);
    AudioPort::Wave* wave = m_audio->loadWave(file.text);
    // The same wave pointer as the current music means this track is already loaded, so the extra
    // reference is dropped and the voice keeps playing.
    if (wave != m_musicWave)
    {
        m_audio->stopVoice(&m_musicVoice);
        double mix = 1.0;
        // Only mix values of at least 1 are used; a missing value or anything smaller gives 1. For
        // example, mix 1.4 with music volume 0.5 plays at 0.7.
        m_trackMixVolume = readMix(name, m_volumeColumn, mix) && mix >= 1.0 ? float(mix) : 1.0f;
        PlayParams params;
        params.priority = kMusicPriority;
        params.volume = m_musicVolume * m_trackMixVolume;
        params.pan = 0.0f;
        params.pitch = 1.0f;
        params.loops = isJingle(m_requestedTrack) ? 1 : -1;
        m_audio->playWave(&m_musicVoice, wave, params);
        // The old wave is released only after the new voice has started.
        releaseMusicWave();
        m_musicWave = wave;
        m_musicLooping = params.loops != 1;
    }
    else
    {
        m_audio->releaseWave(wave);
    }
    m_playingTrack = m_requestedTrack;
}

void Snd::update()
{
    Snd& s = self();
    // When the voice has ended (a finished jingle, say), the request is cleared too, so the track
    // is not started again. Otherwise a differing request fades the old track by m_fadeStep each
    // frame. With a step of 0.05, a full-volume track takes about 20 frames before the new one
    // starts.
    if (s.m_trackHash != 0)
    {
        if (!s.m_audio->isVoicePlaying(&s.m_musicVoice))
        {
            s.m_musicVoice = 0;
            s.releaseMusicWave();
            s.m_trackHash = 0;
            s.m_requestedTrack = kNoTrack;
            s.m_playingTrack = kNoTrack;
            s.m_fading = false;
        }
        else if (s.m_requestedTrack != s.m_playingTrack)
        {
            if (fadeOutMusicBy(s.m_fadeStep) == 0.0f)
                s.StartRequestedSong();
        }
    }
    else if (s.m_requestedTrack != s.m_playingTrack)
    {
        s.StartRequestedSong();
    }

    for (Slot& slot : s.m_slots)
    {
        if (!s.m_audio->isVoicePlaying(&slot.voice))
        {
            slot.voice = 0;
            slot.priority = 0;
        }
    }
}

float Snd::fadeOutMusicBy(float step)
{
    Snd& s = self();
    // m_fading stays true only while a step leaves the volume above zero; getMusicIndex relies on
    // it.
    s.m_fading = false;
    if (!s.m_musicVoice)
        return 0.0f;
    const float volume = s.m_audio->getVoiceVolume(&s.m_musicVoice);
    if (!(volume > 0.0f))
        return 0.0f;
    const float next = volume - step;
    if (next > 0.0f)
    {
        s.m_fading = true;
        s.m_audio->setVoiceVolume(&s.m_musicVoice, next);
        return next;
    }
    // A fade to silence with no new request also clears the request, so update does not start the
    // same track again.
    if (s.m_requestedTrack == s.m_playingTrack)
        s.m_requestedTrack = kNoTrack;
    s.m_playingTrack = kNoTrack;
    s.m_audio->stopVoice(&s.m_musicVoice);
    s.m_musicVoice = 0;
    s.releaseMusicWave();
    s.m_trackHash = 0;
    return 0.0f;
}

float Snd::fadeOutMusic()
{
    return fadeOutMusicBy(kDefaultFadeStep);
}

void Snd::stopMusic()
{
    Snd& s = self();
    if (!s.m_musicVoice)
        return;
    // m_playingTrack is left set. On the next update the request (kNoTrack) differs from it, and
    // StartRequestedSong then clears it.
    s.m_audio->stopVoice(&s.m_musicVoice);
    s.m_musicVoice = 0;
    s.releaseMusicWave();
    s.m_trackHash = 0;
    s.m_requestedTrack = kNoTrack;
    s.m_fading = false;
}

void Snd::muteMusic(bool mute)
{
    Snd& s = self();
    if (!s.m_musicVoice)
        return;
    // Unmuting restores the music volume times the track's mix volume.
    s.m_audio->setVoiceVolume(&s.m_musicVoice, mute ? 0.0f : s.m_musicVolume * s.m_trackMixVolume);
}

void Snd::pauseMusic(bool pause)
{
    Snd& s = self();
    // Only tracks that play once can be paused or resumed; looping music ignores this.
    if (!s.m_musicVoice || s.m_musicLooping)
        return;
    if (pause)
        s.m_audio->pauseVoice(&s.m_musicVoice);
    else
        s.m_audio->resumeVoice(&s.m_musicVoice);
}

bool Snd::isMusicPlaying()
{
    return self().m_musicVoice != 0;
}

int32_t Snd::getMusicIndex()
{
    const Snd& s = self();
    // During a fade this reports the track being faded to, not the one still audible.
    return s.m_fading ? s.m_requestedTrack : s.m_playingTrack;
}

const char* Snd::getMusicName(int32_t track)
{
    if (track == kNoTrack)
        return nullptr;
    // Values outside the table return placeholder text instead of null.
    if (track < kNoTrack || track > kLastTrack)
        return "Invalid/FadeOut";
    return kTrackNames[track];
}

// ---------------------------------------------------------------------------------
// Volumes

void Snd::setMusicVolume(float volume)
{
    Snd& s = self();
    s.m_musicVolume = clampVolume(volume);
    // Applied to the current music voice at once, still multiplied by the track's mix volume.
    s.m_audio->setVoiceVolume(&s.m_musicVoice, s.m_musicVolume * s.m_trackMixVolume);
}

void Snd::setSfxVolume(float volume)
{
    Snd& s = self();
    s.m_effectsVolume = clampVolume(volume);
    // Each slot is rescaled from its unscaled base volume.
    for (Slot& slot : s.m_slots)
        s.m_audio->setVoiceVolume(&slot.voice, slot.baseVolume * s.m_effectsVolume);
}

float Snd::getMusicVolume()
{
    return self().m_musicVolume;
}

float Snd::getSfxVolume()
{
    return self().m_effectsVolume;
}

// ---------------------------------------------------------------------------------
// Music volumes kept mounted

bool Snd::LoadSpecialMusicVolume(const char* name)
{
    // A missing file returns false and mounts nothing.
    if (!Zentrel::File::exists(name))
        return false;
    std::vector<Zentrel::VolumeRef>& volumes = specialVolumes();
    // This check fires one element early: with capacity 8 and 7 volumes held, 7 + 1 >= 8. Growing
    // by kSpecialVolumeReserve waits first until the volume loads finish, stepping a frame
    // meanwhile when the setup gave a step function and yielding otherwise.
    if (volumes.size() + 1 >= volumes.capacity())
    {
        Zentrel::Volume::waitForLoads(
            []
            {
                if (g_snd && g_snd->m_stepFrame)
                    g_snd->m_stepFrame();
                else
                    std::this_thread::yield();
            });
        volumes.reserve(volumes.capacity() + kSpecialVolumeReserve);
    }
    Zentrel::VolumeRef volume = Zentrel::Volume::mount(name);
    // Mounting a volume that is already kept yields the same underlying object; the duplicate
    // reference is dropped and the call still returns true.
    for (const Zentrel::VolumeRef& kept : volumes)
        if (kept.get() == volume.get())
            return true;
    volumes.push_back(std::move(volume));
    return true;
}

uint32_t Snd::getSpecialMusicVolumeCount()
{
    return uint32_t(specialVolumes().size());
}

// The flag is ignored. Each reference is reset before the clear, and the vector keeps its
// capacity.
void Snd::unloadSpecialMusicVolumes(bool)
{
    std::vector<Zentrel::VolumeRef>& volumes = specialVolumes();
    for (Zentrel::VolumeRef& volume : volumes)
        volume.reset();
    volumes.clear();
}

void Snd::reserveSpecialMusicVolumes()
{
    std::vector<Zentrel::VolumeRef>& volumes = specialVolumes();
    // Only grows the capacity, never shrinks it.
    if (volumes.capacity() < kSpecialVolumeReserve)
        volumes.reserve(kSpecialVolumeReserve);
}

size_t Snd::getSpecialMusicVolumeCapacity()
{
    return specialVolumes().capacity();
}

// ---------------------------------------------------------------------------------
// State

AudioPort& Snd::audio()
{
    return *self().m_audio;
}

const Snd::Slot& Snd::getSlot(int index)
{
    // Throws for an index outside the slots, and through self() when no manager exists.
    if (index < 0 || index >= kSlotCount)
        Zentrel::throwExceptionf("No effect slot %d", index);
    return self().m_slots[index];
}

Snd::VoiceHandle Snd::getMusicVoice()
{
    return self().m_musicVoice;
}

int32_t Snd::getRequestedTrack()
{
    return self().m_requestedTrack;
}

int32_t Snd::getPlayingTrack()
{
    return self().m_playingTrack;
}

uint32_t Snd::getTrackHash()
{
    return self().m_trackHash;
}

float Snd::getTrackMixVolume()
{
    return self().m_trackMixVolume;
}

float Snd::getFadeStep()
{
    return self().m_fadeStep;
}

bool Snd::isFading()
{
    return self().m_fading;
}

bool Snd::isMusicLooping()
{
    return self().m_musicLooping;
}
