// The game's layer over the store's achievements: unlock by id, an armed id that a
// boss fight completes, a conversation counter, and a persisted ring of unlocks made
// while the store user was logged off, sent again once the user is logged on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zentrel::Persist
{
class BitBuffer;
}

// What the achievements need of the store client.
class AchievementStore
{
public:
    struct Entry
    {
        std::string name;
        bool achieved;
    };

    virtual ~AchievementStore() = default;
    // False when there is no store client.
    virtual bool isAvailable() const { return true; }
    // Unknown names are ignored.
    virtual void unlockAchievement(const char* id) = 0;
    virtual bool isLoggedOn() const = 0;
    virtual uint64_t userId() const = 0;
    virtual std::vector<Entry> achievements() const = 0;
};

namespace Achievements
{

inline constexpr int kRingSize = 128;
inline constexpr size_t kRecordSize = kRingSize * 4 + 4;

// The store the achievements talk to; null restores the engine's store client.
void setStore(AchievementStore* store);

void unlock(const char* id);
void arm(const char* id);
void completeArmed(const char* id);
void disarm();
const char* getArmed();
uint32_t incrementCounter();
void resetCounter();

// The persisted ring: 128 little-endian keys, then the index of the last written entry.
void readPastUnlocks(const uint8_t* record);
void writePastUnlocks(std::vector<uint8_t>& buffer);
void readPastUnlocks(Zentrel::Persist::BitBuffer& buffer);
void writePastUnlocks(Zentrel::Persist::BitBuffer& buffer);
void resendPastUnlocks();

// The ring key of an unlock made by a user while logged off.
uint32_t pastUnlockKey(uint64_t userId, const char* id);
const uint32_t* pastUnlockRing();
uint32_t pastUnlockIndex();

} // namespace Achievements
