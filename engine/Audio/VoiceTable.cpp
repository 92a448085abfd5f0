// The voice handle table and the handle interface of the game thread.
#include "engine/Audio/Audio.h"

#include "engine/Audio/Device.h"
#include "engine/Audio/Global.h"
#include "engine/Audio/Wave.h"
#include "engine/Core/IntrusiveLinks.h"
#include "engine/Core/Lifetime.h"
#include "engine/Core/SystemTime.h"

namespace Zentrel::Audio
{

namespace
{

class VoiceTable
{
public:
    struct Slot
    {
        Voice* voice = nullptr;
        uint32_t generation = 0;
        Slot* next = nullptr;
        Slot* prev = nullptr;
        VoiceTable* table = nullptr;
    };

    struct List
    {
        Slot* first = nullptr;
        Slot* last = nullptr;

        void append(Slot* slot)
        {
            listAppend(first, last, slot, &Slot::next, &Slot::prev);
        }
        void unlink(Slot* slot)
        {
            listRemove(first, last, slot, &Slot::next, &Slot::prev);
            slot->next = slot->prev = nullptr;
        }
    };

    VoiceTable() : m_global(Global::acquire())
    {
        for (Slot& slot : m_slots)
        {
            slot.table = this;
            m_free.append(&slot);
        }
    }

    ~VoiceTable()
    {
        while (Slot* slot = m_used.first)
        {
            Voice* voice = slot->voice;
            finish(slot);
            if (voice)
                m_global->recycleVoice(voice);
        }
        Global::release(m_global);
    }

    Global_impl* global() const { return m_global; }

    uint32_t indexOf(const Slot* slot) const { return static_cast<uint32_t>(slot - m_slots); }

    // The slot of a live handle, else null.
    Slot* live(const VoiceHandle* handle)
    {
        if (!handle)
            return nullptr;
        Slot& slot = m_slots[*handle & (kVoiceSlots - 1)];
        if (!slot.voice || slot.generation != (*handle >> 7))
            return nullptr;
        return &slot;
    }

    void reap()
    {
        for (Slot* slot = m_used.first; slot;)
        {
            Slot* next = slot->next;
            Voice* voice = slot->voice;
            if (voice && finishedUnderLock(voice))
            {
                finish(slot);
                m_global->recycleVoice(voice);
            }
            slot = next;
        }
    }

    // The slot that the next voice will take.
    Slot* peekFree() const { return m_free.first; }

    VoiceHandle use(Slot* slot, Voice* voice)
    {
        m_free.unlink(slot);
        m_used.append(slot);
        slot->generation = nextSlotGeneration(slot->generation, indexOf(slot));
        slot->voice = voice;
        return slot->generation << 7 | indexOf(slot);
    }

    // The finish callback: the slot becomes free (the generation changes only when
    // the slot is used again).
    static void finishCallback(void* context)
    {
        auto* slot = static_cast<Slot*>(context);
        slot->table->finish(slot);
    }

    void finish(Slot* slot)
    {
        if (!slot->voice)
            return;
        slot->voice = nullptr;
        m_used.unlink(slot);
        m_free.append(slot);
    }

private:
    bool finishedUnderLock(Voice* voice)
    {
        CriticalSectionLock lock(m_global->getVoiceLock());
        return voice->isFinished();
    }

    Global_impl* m_global;
    Slot m_slots[kVoiceSlots];
    List m_used;
    List m_free;
};

SingularResourceRef<VoiceTable, 1> g_voiceTable;

using TableRef = SingularResourceRef<VoiceTable, 1>::Ref;

} // namespace

void playWave(VoiceHandle* handle, Wave* wave, const PlayParams& params)
{
    *handle = 0;
    if (!wave || params.loops == 0)
        return;
    TableRef table(g_voiceTable);
    table->reap();

    uint32_t decodeAhead = 0;
    if (wave->getLastStreamFormat() == kWaveFormat_Vorbis)
        decodeAhead = wave->getSampleRate() / 60 * 30;

    VoiceTable::Slot* slot = table->peekFree();
    Global_impl* global = table->global();
    Voice* voice = global->createVoice(wave->getHeaderByte5(), params.priority, &VoiceTable::finishCallback, slot,
                                       decodeAhead);
    if (!voice)
        return;
    voice->volume.store(params.volume);
    voice->pan.store(params.pan);
    global->startVoice(voice, wave, params.pitch, params.loops);
    *handle = table->use(slot, voice);
}

void playWaveByName(VoiceHandle* handle, const char* name, const PlayParams& params)
{
    Wave* wave = nullptr;
    Wave::load(wave, name);
    playWave(handle, wave, params);
    wave->release();
}

bool isVoicePlaying(const VoiceHandle* handle)
{
    TableRef table = TableRef::ifBuilt(g_voiceTable);
    if (!table)
        return false;
    table->reap();
    return table->live(handle) != nullptr;
}

float getVoiceVolume(const VoiceHandle* handle)
{
    TableRef table = TableRef::ifBuilt(g_voiceTable);
    if (!table)
        return 0.0f;
    table->reap();
    VoiceTable::Slot* slot = table->live(handle);
    return slot ? slot->voice->volume.load() : 0.0f;
}

void setVoiceVolume(const VoiceHandle* handle, float volume)
{
    TableRef table = TableRef::ifBuilt(g_voiceTable);
    if (!table)
        return;
    if (VoiceTable::Slot* slot = table->live(handle))
        if (slot->voice->volume.load() != volume)
            slot->voice->volume.store(volume);
}

void setVoicePan(const VoiceHandle* handle, float pan)
{
    TableRef table = TableRef::ifBuilt(g_voiceTable);
    if (!table)
        return;
    if (VoiceTable::Slot* slot = table->live(handle))
        if (slot->voice->pan.load() != pan)
            slot->voice->pan.store(pan);
}

void pauseVoice(const VoiceHandle* handle)
{
    TableRef table = TableRef::ifBuilt(g_voiceTable);
    if (!table)
        return;
    if (VoiceTable::Slot* slot = table->live(handle))
        table->global()->pauseVoice(slot->voice);
}

void resumeVoice(const VoiceHandle* handle)
{
    TableRef table = TableRef::ifBuilt(g_voiceTable);
    if (!table)
        return;
    if (VoiceTable::Slot* slot = table->live(handle))
        table->global()->resumeVoice(slot->voice);
}

void stopVoice(const VoiceHandle* handle)
{
    TableRef table = TableRef::ifBuilt(g_voiceTable);
    if (!table)
        return;
    if (VoiceTable::Slot* slot = table->live(handle))
    {
        Voice* voice = slot->voice;
        table->finish(slot);
        table->global()->recycleVoice(voice);
    }
}

void stopAllVoices()
{
    Global_impl* global = Global::tryAcquire();
    if (!global)
        return;
    global->stopAllVoices();
    Global::release(global);
}

void renderSteppedAudio()
{
    if (!isTimeStepped())
        return;
    Global_impl* global = Global::tryAcquire();
    if (!global)
        return;
    if (LogicalDevice_impl* device = global->getLogicalDevice())
        device->renderDue();
    Global::release(global);
}

bool releaseVoiceTable()
{
    if (!g_voiceTable.isBuilt())
        return true;
    return g_voiceTable.destroyIfUnused();
}

} // namespace Zentrel::Audio
