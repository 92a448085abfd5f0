// The engine's wrapper around the game store's client: initialisation, the logged-on
// state, the user's achievements (downloaded, unlocked and stored), the overlay, the
// big-screen mode, the user's id and the game's language from the store.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/MessagePump.h"
#include "engine/Core/Sync.h"

#include "platform/Store.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Zentrel::Steam
{

struct AchievementRecord
{
    std::string name;
    uint8_t achieved = 0;
};

class Global_impl
{
public:
    // Built by Global::create only (it passes the application id).
    Global_impl();
    ~Global_impl();
    Global_impl(const Global_impl&) = delete;
    Global_impl& operator=(const Global_impl&) = delete;

    // Before the statistics arrive the name waits in the pending list (once); after,
    // a known name not yet achieved is set in the store and stored by the next update.
    void unlockAchievement(const char* name);
    uint32_t getAchievementCount();
    // The record at the index, or an empty record beyond the end.
    AchievementRecord getAchievement(uint32_t index);
    bool isLoggedOn();
    bool isOverlayActive();
    bool isBigPicture();
    uint32_t getAppId() const { return m_appId; }

    // The per-frame update, run by the creating thread's message pump.
    void update();

private:
    static void updateCallback(void* object);
    static void storeCallback(void* object, const platform::store::CallbackData& data);
    void onStatsReceived(const platform::store::CallbackData& data);
    void flushPendingLocked();

    uint32_t m_appId;
    PumpCallback m_pumpCallback;
    uint8_t m_loggedOn = 0;
    uint8_t m_bigPicture = 0;
    uint8_t m_overlayActive = 0;
    int m_callbackIds[4] = {0, 0, 0, 0};
    CriticalSection m_lock;
    uint8_t m_statsReceived = 0;
    uint8_t m_dirty = 0;
    uint8_t m_storing = 0;
    std::vector<AchievementRecord> m_records;
    std::map<std::string, uint32_t> m_index;
    std::vector<std::string> m_pending;
};

// A counted reference to the store client, or an empty one.
class Global
{
public:
    Global() = default;

    // Creates the client on first use (raising "SteamAPI_Init() failed" when the store
    // refuses) and returns a reference. Call it on the game thread.
    static Global create(uint32_t appId);
    // A reference when the client exists, else an empty reference.
    static Global acquire();
    // Drops this reference; the last one destroys the client.
    void release() { m_ref.reset(); }

    Global_impl* get() const { return m_ref.get(); }
    Global_impl* operator->() const { return m_ref.get(); }
    explicit operator bool() const { return static_cast<bool>(m_ref); }

private:
    using Holder = SingularResourceRef<Global_impl, 0>;
    static Holder s_holder;
    SingularResourceRef<Global_impl, 0>::Ref m_ref;
};

// The language code taken from the store at creation (0 when the store's language was
// not in the table).
uint16_t getStoreLanguageCode();

// 0 when the store gives no user; otherwise the account id, account type and universe
// of the user's store id, with the instance bits cleared.
uint64_t getUserId();

} // namespace Zentrel::Steam
