/*
 * Runs a room's sound emitters one frame at a time. An emitter with interval 0 keeps a looping
 * voice running. Any other emitter plays its sound once, then waits a random number of frames,
 * counted from when the sound ends, before playing it again. Positional emitters ask Snd whether
 * the listener can hear them and update gain and pan each frame. They drop their voice after more
 * than kOutOfRangeLimit silent frames. After each tick, emitters of the same sound index compete
 * for the shared entry in g_groupVoices: the louder voice is kept and the other is stopped.
 */
#include "game/sound/AmbientSound.h"

#include "engine/Core/Random.h"
#include "game/sound/Snd.h"

namespace
{

// Indexed by an emitter's sound index (record p0); Snd appends ".wave" to each base name to find
// the resource.
const char* const kSoundNames[AmbientSound::kSoundCount] = {
    "ambience_crickets",
    "ambience_lighthouse_bells",
    "ambience_lighthouse_seagull1",
    "ambience_lighthouse_seagull2",
    "ambience_lighthouse_seagull3",
    "ambience_lighthouse_surf",
    "ambience_machine_room",
    "ambience_swamp1",
    "ambience_swamp2",
    "whoosh_muted_short",
    "waterfall",
    "amb_furnace_LOOP",
    "rainstorm_LOOP",
    "boiler_room_LOOP",
};

// One voice handle per sound index, shared by every emitter of that sound; 0 means no voice. Being
// static, it outlives rooms until resetGroups.
Zentrel::Audio::VoiceHandle g_groupVoices[AmbientSound::kSoundCount] = {};

} // namespace

// Record p1 sets the timing: interval = p1 * 6 frames and minimum = p1 * 3. For example, p1 = 20
// gives 120 and 60. p2 nonzero makes the emitter positional, p3 / 255 is the volume and p4 is the
// pitch variance in hundredths.
AmbientSound::AmbientSound(const SoundPlane* plane, const AmbientSoundRecord& record)
    : m_plane(plane),
      m_x(record.x),
      m_y(record.y),
      m_soundIndex(uint8_t(record.params[0])),
      m_interval(uint16_t(uint8_t(record.params[1]) * 6)),
      m_minimumInterval(uint16_t(uint8_t(record.params[1]) * 3)),
      m_volume(float(uint16_t(record.params[3])) / 255.0f),
      m_positional(record.params[2] != 0 ? 1 : 0)
{
    // A p3 of 0 means full volume, not silence.
    if (m_volume == 0.0f)
        m_volume = 1.0f;
    // For example, p4 = 10 gives a pitch drawn between 0.9 and 1.1 on each start.
    const float variance = float(uint16_t(record.params[4])) / 100.0f;
    m_pitchRange[0] = 1.0f - variance;
    m_pitchRange[1] = 1.0f + variance;
    chooseFirstWait();
}

AmbientSound::AmbientSound(const SoundPlane* plane, float x, float y, uint8_t soundIndex, uint16_t interval,
                           uint16_t minimumInterval, bool positional, float volume, float lowestPitch,
                           float highestPitch)
    : m_plane(plane),
      m_x(x),
      m_y(y),
      m_soundIndex(soundIndex),
      m_interval(interval),
      m_minimumInterval(minimumInterval),
      m_volume(volume == 0.0f ? 1.0f : volume),
      m_positional(positional ? 1 : 0),
      m_pitchRange{lowestPitch, highestPitch}
{
    chooseFirstWait();
}

AmbientSound::~AmbientSound()
{
    // voicePlays goes through Snd::audio, which throws when no sound manager exists, so the voice
    // is only checked while one does.
    if (Snd::exists())
        stopVoiceIfPlaying();
}

void AmbientSound::chooseFirstWait()
{
    // The first wait runs from half the interval up to the interval (60 to 120 for p1 = 20), which
    // staggers emitters built on the same frame; later waits start from the minimum interval
    // instead.
    m_wait = m_interval != 0 ? uint16_t(Zentrel::randomIntRange(m_interval / 2, m_interval)) : 0;
}

bool AmbientSound::voicePlays() const
{
    return Snd::audio().isVoicePlaying(&m_voice);
}

void AmbientSound::stopVoiceIfPlaying()
{
    if (voicePlays())
        Snd::audio().stopVoice(&m_voice);
}

void AmbientSound::getPosition(float& x, float& y) const
{
    if (m_plane)
        m_plane->toMainPlane(m_x, m_y, x, y);
    else
    {
        x = m_x;
        y = m_y;
    }
    // With no listener, or none that reports a position, y stays the emitter's own.
    if (m_positional)
    {
        // Only the horizontal distance counts: the emitter stands at the heroine's height.
        float heroineX = 0.0f;
        float heroineY = 0.0f;
        const SoundListener* listener = Snd::getListener();
        if (listener && listener->getListenerPosition(heroineX, heroineY))
            y = heroineY;
    }
}

void AmbientSound::tick()
{
    // A paused emitter only keeps its voice stopped; it neither counts nor starts sounds.
    if (m_paused)
    {
        stopVoiceIfPlaying();
        return;
    }
    // stop() sets 30 frames here; each tick uses one of them and keeps the voice silent.
    if (m_delay > 0)
    {
        stopVoiceIfPlaying();
        --m_delay;
        return;
    }
    // An index outside the table comes from bad level data: such an emitter never plays.
    if (m_soundIndex >= kSoundCount)
        return;

    // For a repeating emitter holding a voice, the counter stays still until the voice ends. From
    // then on m_voice is 0, so the else branch counts every frame.
    if (m_voice != 0 && m_interval != 0)
    {
        // The wait counts from the end of the sound.
        if (!voicePlays())
        {
            m_voice = 0;
            ++m_counter;
            m_outOfRangeFrames = 0;
        }
    }
    else
    {
        ++m_counter;
    }

    // A looping emitter (interval 0) restarts whenever its voice is not playing. A repeating one
    // starts once the counter reaches the wait; for example, with a wait of 90 it starts 90 frames
    // after its last sound ended.
    if ((m_interval == 0 || m_counter >= m_wait) && !voicePlays())
    {
        m_counter = 0;
        m_wait = m_interval != 0 ? uint16_t(Zentrel::randomIntRange(m_minimumInterval, m_interval)) : 0;
        // loops 1 plays once; -1 loops until stopped.
        const int32_t loops = m_interval != 0 ? 1 : -1;
        const float pitch = Zentrel::randomFloatRange(m_pitchRange[0], m_pitchRange[1]);
        VoiceHandle handle = 0;
        if (!m_positional)
        {
            Snd::playSoundWithVolume(&handle, kSoundNames[m_soundIndex], m_volume, pitch, kPriority, loops, 0.0f);
        }
        else
        {
            float x = 0.0f;
            float y = 0.0f;
            getPosition(x, y);
            // Out of range, nothing starts and the handle stays 0. A repeating emitter then waits
            // a full new interval, while a looping one tries again on the next frame.
            if (Snd::isInHearingRange(x, y))
                Snd::playSoundAt(&handle, x, y, kSoundNames[m_soundIndex], kPriority, loops, m_volume, pitch);
        }
        m_voice = handle;
        m_outOfRangeFrames = 0;
    }
    else if (m_positional)
    {
        float x = 0.0f;
        float y = 0.0f;
        getPosition(x, y);
        // updateSoundPosition returns 0 when the voice has ended, holds no slot or is out of
        // range; each of these counts as a silent frame.
        const float gain = Snd::updateSoundPosition(&m_voice, x, y, m_volume);
        if (gain == 0.0f)
            ++m_outOfRangeFrames;
        else
            m_outOfRangeFrames = 0;
        // The voice is stopped on the eleventh silent frame in a row; a looping emitter restarts
        // it once the position is in hearing range again.
        if (m_outOfRangeFrames > kOutOfRangeLimit)
        {
            Snd::audio().stopVoice(&m_voice);
            m_voice = 0;
        }
    }
    // Runs every tick, so a voice that just started is judged against the group at once.
    resolveGroupVoice();
}

void AmbientSound::resolveGroupVoice()
{
    if (m_soundIndex >= kSoundCount)
        return;
    // A reference, so the assignments below update the shared table.
    VoiceHandle& group = g_groupVoices[m_soundIndex];
    // The emitter already holds the group voice, or both handles are 0.
    if (group == m_voice)
        return;
    AudioPort& audio = Snd::audio();
    const bool groupPlays = audio.isVoicePlaying(&group);
    const bool ownPlays = audio.isVoicePlaying(&m_voice);
    if (groupPlays && ownPlays)
    {
        // The louder voice wins; on equal volume the group keeps its voice and this emitter's
        // voice is stopped.
        if (audio.getVoiceVolume(&m_voice) > audio.getVoiceVolume(&group))
        {
            audio.stopVoice(&group);
            group = m_voice;
        }
        else
        {
            audio.stopVoice(&m_voice);
        }
    }
    else if (ownPlays)
    {
        group = m_voice;
    }
}

void AmbientSound::stop()
{
    stopVoiceIfPlaying();
    m_delay = kStopDelay;
}

void AmbientSound::pause()
{
    // Only an emitter with a playing voice becomes paused.
    if (voicePlays())
    {
        Snd::audio().stopVoice(&m_voice);
        m_paused = true;
    }
}

const char* AmbientSound::getSoundName(uint8_t index)
{
    return index < kSoundCount ? kSoundNames[index] : nullptr;
}

AmbientSound::VoiceHandle AmbientSound::getGroupVoice(uint8_t index)
{
    return index < kSoundCount ? g_groupVoices[index] : 0;
}

void AmbientSound::resetGroups()
{
    // Only forgets the handles; no voice is stopped.
    for (VoiceHandle& voice : g_groupVoices)
        voice = 0;
}
