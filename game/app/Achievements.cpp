/*
 * Unlocks achievements through a replaceable store, which defaults to one backed by the engine's
 * Steam global. An unlock made while the store is not logged on also records a key in a fixed
 * ring. The key is a user hash plus an achievement name hash. The ring can be saved and loaded as
 * kRingSize little-endian words followed by the write index, and resendPastUnlocks replays and
 * clears matching keys once the store is logged on. The file also keeps one armed achievement id,
 * which completeArmed finishes when given the same name, and a plain counter.
 */
#include "game/app/Achievements.h"

#include "engine/Core/ByteReader.h"
#include "engine/Core/Hash.h"
#include "engine/Core/Strings.h"
#include "engine/persist/BitBuffer.h"
#include "engine/store/SteamGlobal.h"

namespace
{

// The engine's store client, acquired for each question.
class SteamStore : public AchievementStore
{
public:
    bool isAvailable() const override { return static_cast<bool>(Zentrel::Steam::Global::acquire()); }
    void unlockAchievement(const char* id) override
    {
        if (Zentrel::Steam::Global store = Zentrel::Steam::Global::acquire())
            store->unlockAchievement(id);
    }
    bool isLoggedOn() const override
    {
        Zentrel::Steam::Global store = Zentrel::Steam::Global::acquire();
        return store && store->isLoggedOn();
    }
    uint64_t userId() const override { return Zentrel::Steam::getUserId(); }
    std::vector<Entry> achievements() const override
    {
        std::vector<Entry> entries;
        if (Zentrel::Steam::Global store = Zentrel::Steam::Global::acquire())
        {
            const uint32_t count = store->getAchievementCount();
            for (uint32_t i = 0; i < count; ++i)
            {
                Zentrel::Steam::AchievementRecord record = store->getAchievement(i);
                // A nonzero achieved field counts as unlocked.
                entries.push_back({record.name, record.achieved != 0});
            }
        }
        return entries;
    }
};

SteamStore g_steamStore;
// setStore(nullptr) points g_store back at this default.
AchievementStore* g_store = &g_steamStore;
const char* g_armed = nullptr;
uint32_t g_counter = 0;
uint32_t g_ring[Achievements::kRingSize] = {};
uint32_t g_ringIndex = 0;

uint32_t userHash(uint64_t userId)
{
    uint8_t bytes[8];
    // Hashing the id's little-endian bytes keeps the key the same on any host byte order.
    Zentrel::storeLE64(bytes, userId);
    return Zentrel::hashBytes(bytes, sizeof bytes);
}

// The stored record: the ring's keys, then its index.
void writeRecordBytes(uint8_t* out)
{
    for (int i = 0; i < Achievements::kRingSize; ++i)
        Zentrel::storeLE32(out + 4 * i, g_ring[i]);
    Zentrel::storeLE32(out + 4 * Achievements::kRingSize, g_ringIndex);
}

} // namespace

namespace Achievements
{

void setStore(AchievementStore* store)
{
    g_store = store ? store : &g_steamStore;
}

uint32_t pastUnlockKey(uint64_t userId, const char* id)
{
    // The sum wraps modulo 2^32. resendPastUnlocks builds its keys from the store's names with the
    // same user hash.
    return userHash(userId) + Zentrel::hashString(id);
}

void unlock(const char* id)
{
    if (!id || !g_store->isAvailable())
        return;
    g_store->unlockAchievement(id);
    // Only unlocks made while not logged on are remembered for resending.
    if (g_store->isLoggedOn())
        return;
    const uint32_t key = pastUnlockKey(g_store->userId(), id);
    // A key already in the ring is not added a second time.
    for (uint32_t entry : g_ring)
        if (entry == key)
            return;
    // The index advances before the write, so g_ringIndex marks the newest key, and the oldest is
    // overwritten once the ring is full. For example, from index 0 the first key goes to slot 1.
    g_ringIndex = (g_ringIndex + 1) % kRingSize;
    g_ring[g_ringIndex] = key;
}

void arm(const char* id)
{
    g_armed = id;
}

void completeArmed(const char* id)
{
    const char* armed = g_armed;
    // The armed id is cleared before the comparison, so every call disarms, whether or not the
    // name matches. The match ignores case.
    g_armed = nullptr;
    if (armed && id && Zentrel::equalsNoCase(armed, id))
        unlock(armed);
}

void disarm()
{
    g_armed = nullptr;
}

const char* getArmed()
{
    return g_armed;
}

uint32_t incrementCounter()
{
    return ++g_counter;
}

void resetCounter()
{
    g_counter = 0;
}

void readPastUnlocks(const uint8_t* record)
{
    for (int i = 0; i < kRingSize; ++i)
        g_ring[i] = Zentrel::loadLE32(record + 4 * i);
    // The index comes from stored data: keep it inside the ring.
    g_ringIndex = Zentrel::loadLE32(record + 4 * kRingSize) % kRingSize;
}

void writePastUnlocks(std::vector<uint8_t>& buffer)
{
    const size_t start = buffer.size();
    // The record is appended after whatever the buffer already holds.
    buffer.resize(start + kRecordSize);
    writeRecordBytes(buffer.data() + start);
}

void readPastUnlocks(Zentrel::Persist::BitBuffer& buffer)
{
    readPastUnlocks(buffer.readBytes(kRecordSize, 1));
}

void writePastUnlocks(Zentrel::Persist::BitBuffer& buffer)
{
    writeRecordBytes(buffer.writeBytes(kRecordSize, 1));
}

void resendPastUnlocks()
{
    // Keys can only be replayed once the store is both available and logged on.
    if (!g_store->isAvailable() || !g_store->isLoggedOn())
        return;
    const uint32_t user = userHash(g_store->userId());
    const std::vector<AchievementStore::Entry> all = g_store->achievements();
    for (const AchievementStore::Entry& achievement : all)
    {
        // Achievements already unlocked are skipped, and any keys they have stay in the ring.
        if (achievement.achieved)
            continue;
        const uint32_t key = user + Zentrel::hashStdString(achievement.name);
        for (uint32_t& entry : g_ring)
        {
            if (entry != 0 && entry == key)
            {
                g_store->unlockAchievement(achievement.name.c_str());
                // Clearing the slot means each recorded key is resent at most once. Zero marks an
                // empty slot, which is why the check above excludes it.
                entry = 0;
            }
        }
    }
}

// Returns the live ring itself, kRingSize entries, and not a copy.
const uint32_t* pastUnlockRing()
{
    return g_ring;
}

uint32_t pastUnlockIndex()
{
    return g_ringIndex;
}

} // namespace Achievements
