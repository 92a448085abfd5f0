// A recording stand-in for the audio global, a listener placed by the test, and a
// fixture that creates the sound manager over them with a small mix table.
#pragma once

#include "engine/Audio/WaveFormat.h"
#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/text/TextSheet.h"
#include "game/sound/AmbientSound.h"
#include "game/sound/AudioPort.h"
#include "game/sound/Snd.h"
#include "tools/datakit/TextSheetWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sound_test
{

// Waves are named objects with reference counts; voices play until the test ends
// them or the code stops them. Every call that changes a voice is recorded.
class FakeAudio final : public AudioPort
{
public:
    struct Voice
    {
        std::string wave; // the wave's file name
        Zentrel::Audio::PlayParams params;
        float volume = 0.0f;
        float pan = 0.0f;
        bool playing = true;
        bool paused = false;
        bool stopped = false; // ended by stopVoice, not by itself
    };

    // Names that have no resource: loading one raises as the file lookup does.
    std::set<std::string> missing;
    // While set, a wave loads only as the engine's port loads it: its file is opened
    // through the file lookup (mounted volumes, then loose files) and read as a wave,
    // so a name the mounted files lack raises the lookup's "Cannot find file" naming it.
    bool resolveFiles = false;
    // While set, playWave refuses (no voice for this priority).
    bool refuse = false;

    std::map<uint32_t, Voice> voices;
    std::vector<uint32_t> playOrder;
    std::vector<std::string> loads;
    std::vector<uint32_t> stops;
    std::vector<uint32_t> pauses;
    std::vector<uint32_t> resumes;

    ~FakeAudio() override = default;

    Wave* loadWave(const char* name) override
    {
        loads.push_back(name);
        if (missing.count(name))
            Zentrel::throwExceptionf("Unable to open file \"%s\"", name);
        if (resolveFiles)
        {
            Zentrel::File file;
            Zentrel::File::open(file, name, Zentrel::FileOptions());
            (void)Zentrel::Audio::parseWave(file.getData(), file.getSize(), file.getName());
        }
        auto& wave = m_waves[name];
        if (!wave)
            wave = std::make_unique<FakeWave>(FakeWave{name, 0});
        ++wave->references;
        return reinterpret_cast<Wave*>(wave.get());
    }
    void releaseWave(Wave* wave) override
    {
        FakeWave* fake = reinterpret_cast<FakeWave*>(wave);
        ASSERT_GT(fake->references, 0) << fake->name;
        --fake->references;
    }
    void playWave(Zentrel::Audio::VoiceHandle* handle, Wave* wave, const Zentrel::Audio::PlayParams& params) override
    {
        *handle = 0;
        FakeWave* fake = reinterpret_cast<FakeWave*>(wave);
        if (refuse || params.loops == 0)
            return;
        const uint32_t next = ++m_lastHandle;
        Voice voice;
        voice.wave = fake->name;
        voice.params = params;
        voice.volume = params.volume;
        voice.pan = params.pan;
        voices[next] = voice;
        playOrder.push_back(next);
        *handle = next;
    }
    bool isVoicePlaying(const Zentrel::Audio::VoiceHandle* handle) override
    {
        const Voice* voice = find(*handle);
        return voice && voice->playing;
    }
    float getVoiceVolume(const Zentrel::Audio::VoiceHandle* handle) override
    {
        const Voice* voice = find(*handle);
        return voice && voice->playing ? voice->volume : 0.0f;
    }
    void setVoiceVolume(const Zentrel::Audio::VoiceHandle* handle, float volume) override
    {
        if (Voice* voice = find(*handle); voice && voice->playing)
            voice->volume = volume;
    }
    void setVoicePan(const Zentrel::Audio::VoiceHandle* handle, float pan) override
    {
        if (Voice* voice = find(*handle); voice && voice->playing)
            voice->pan = pan;
    }
    void pauseVoice(const Zentrel::Audio::VoiceHandle* handle) override
    {
        pauses.push_back(*handle);
        if (Voice* voice = find(*handle))
            voice->paused = true;
    }
    void resumeVoice(const Zentrel::Audio::VoiceHandle* handle) override
    {
        resumes.push_back(*handle);
        if (Voice* voice = find(*handle))
            voice->paused = false;
    }
    void stopVoice(const Zentrel::Audio::VoiceHandle* handle) override
    {
        stops.push_back(*handle);
        if (Voice* voice = find(*handle); voice && voice->playing)
        {
            voice->playing = false;
            voice->stopped = true;
        }
    }

    // The voice ends by itself (its last pass played, or the engine took it).
    void finish(uint32_t handle) { voice(handle).playing = false; }
    Voice& voice(uint32_t handle)
    {
        auto it = voices.find(handle);
        if (it == voices.end())
        {
            ADD_FAILURE() << "no voice " << handle;
            static Voice none;
            return none;
        }
        return it->second;
    }
    const Voice& last() { return voice(m_lastHandle); }
    uint32_t lastHandle() const { return m_lastHandle; }
    int playingCount() const
    {
        int count = 0;
        for (const auto& entry : voices)
            count += entry.second.playing ? 1 : 0;
        return count;
    }
    // References held on the wave of that file name.
    int references(const std::string& name) const
    {
        auto it = m_waves.find(name);
        return it == m_waves.end() ? 0 : it->second->references;
    }
    int totalReferences() const
    {
        int total = 0;
        for (const auto& entry : m_waves)
            total += entry.second->references;
        return total;
    }

private:
    struct FakeWave
    {
        std::string name;
        int references;
    };

    Voice* find(uint32_t handle)
    {
        auto it = voices.find(handle);
        return it == voices.end() ? nullptr : &it->second;
    }

    std::map<std::string, std::unique_ptr<FakeWave>> m_waves;
    uint32_t m_lastHandle = 0;
};

class FakeListener final : public SoundListener
{
public:
    bool present = true;
    float x = 0.0f;
    float y = 0.0f;

    bool getListenerPosition(float& outX, float& outY) const override
    {
        if (!present)
            return false;
        outX = x;
        outY = y;
        return true;
    }
};

inline Zentrel::Text::TextSheet* makeMixTable(const std::vector<datakit::TextRow>& rows)
{
    datakit::TextSheetSource source;
    source.columns = {"Volume", "PitchVariance"};
    source.rows = rows;
    return Zentrel::Text::TextSheet::fromBytes("SoundMix.text", datakit::writeTextSheet(source));
}

// The sound manager over the fake, with a heroine at the origin.
class SoundFixture : public ::testing::Test
{
protected:
    FakeAudio audio;
    FakeListener listener;

    void SetUp() override
    {
        createSnd({
            {"half", {"0.5", "0"}},
            {"loud", {"1.5", "0"}},
            {"varied", {"1", "0.2"}},
            {"m_title", {"1.5", "0"}},
            {"m_library", {"0.5", "0"}},
        });
        Snd::setListener(&listener);
    }
    void TearDown() override
    {
        Snd::setListener(nullptr);
        AmbientSound::resetGroups();
        Snd::shutdown();
        EXPECT_EQ(audio.totalReferences(), 0) << "a wave reference was not released";
    }

    void createSnd(const std::vector<datakit::TextRow>& rows)
    {
        SndSetup setup;
        setup.audio = &audio;
        setup.mixTable = makeMixTable(rows);
        Snd::init(setup);
    }
};

} // namespace sound_test
