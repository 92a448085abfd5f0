/*
 * Wraps the store client as one shared object. Global::create puts the application id in a global
 * and takes a reference from the holder, whose first reference builds Global_impl. The constructor
 * registers four store callbacks, initialises the store, applies the store's language, hooks
 * update into the message pump and runs it once. Unlocks made before the statistics arrive wait in
 * m_pending. onStatsReceived then builds the records, update flushes the pending names and asks
 * the store to save while m_dirty is set and no save is outstanding, and the UserStatsStored
 * callback ends that save.
 */
#include "engine/store/SteamGlobal.h"

#include "engine/Core/Language.h"

#include "engine/Core/Environment.h"
#include "engine/Core/Exception.h"
#include "engine/store/StoreLanguage.h"

namespace Zentrel::Steam
{
namespace
{

// The application id handed from Global::create to the constructor, which the holder
// calls without arguments; creation happens on the game thread only.
uint32_t g_creatingAppId = 0;
// The code last applied from the store, read back by getStoreLanguageCode; it is 0 until a store
// language is found.
uint16_t g_storeLanguageCode = 0;

using platform::store::CallbackData;
using platform::store::CallbackKind;

// Hands the store's language to the language selection.
// The store's language for the game overrides the system's.
void applyStoreLanguage(uint16_t code)
{
    g_storeLanguageCode = code;
    Language::setLanguage(code);
}

} // namespace

uint16_t getStoreLanguageCode()
{
    return g_storeLanguageCode;
}

constinit Global::Holder Global::s_holder;

Global_impl::Global_impl() : m_appId(g_creatingAppId)
{
    const CallbackKind kinds[4] = {CallbackKind::OverlayActivated, CallbackKind::UserStatsReceived,
                                   CallbackKind::UserStatsStored, CallbackKind::UserAchievementStored};
    // Callbacks are registered before init, so a refused init must unregister them before raising.
    for (int i = 0; i < 4; ++i)
        m_callbackIds[i] = platform::store::registerCallback(kinds[i], &Global_impl::storeCallback, this);
    if (!platform::store::init(m_appId))
    {
        for (int id : m_callbackIds)
            platform::store::unregisterCallback(id);
        // The player is told which folder failed and why, below the store's own words.
        const std::string reason = platform::store::initFailure();
        // When the store gives a reason, it goes on its own line under the fixed message.
        throwException(reason.empty() ? std::string("SteamAPI_Init() failed") : "SteamAPI_Init() failed\n" + reason);
    }
    // A constructor that raises gets no destructor call, so everything done after a successful
    // init is undone here in reverse order before the exception moves on.
    try
    {
        // An unknown store language gives 0, which leaves both the language and the stored code
        // unchanged.
        if (uint16_t code = findStoreLanguageCode(platform::store::currentGameLanguage().c_str()))
            applyStoreLanguage(code);
        // Only the exact value "1" counts; an unset variable reads as the empty default.
        m_bigPicture = getEnvironmentVariable("SteamTenfoot", std::string()) == "1" ? 1 : 0;
        m_pumpCallback.set(&Global_impl::updateCallback, this);
        // When a user is already logged on, this first run requests the statistics at once,
        // because m_loggedOn starts at 0.
        update();
    }
    catch (...)
    {
        m_pumpCallback.set(nullptr, nullptr);
        platform::store::shutdown();
        for (int id : m_callbackIds)
            platform::store::unregisterCallback(id);
        throw;
    }
}

Global_impl::~Global_impl()
{
    // The store is shut down before its callbacks are unregistered, the reverse of the order in
    // the constructor.
    platform::store::shutdown();
    for (int id : m_callbackIds)
        platform::store::unregisterCallback(id);
    {
        CriticalSectionLock lock(m_lock);
        m_records.clear();
        m_index.clear();
        m_pending.clear();
    }
    m_pumpCallback.set(nullptr, nullptr);
}

void Global_impl::updateCallback(void* object)
{
    static_cast<Global_impl*>(object)->update();
}

void Global_impl::update()
{
    if (platform::store::userAvailable())
    {
        const uint8_t loggedOn = platform::store::isLoggedOn() ? 1 : 0;
        // A change in either direction asks for fresh statistics. m_loggedOn changes only after
        // the request succeeds, so a refused request raises and the next update tries again.
        if (loggedOn != m_loggedOn)
        {
            if (!platform::store::requestCurrentStats())
                throwException("ISteamUserStats::RequestCurrentStats() failed");
            m_loggedOn = loggedOn;
        }
    }
    CriticalSectionLock lock(m_lock);
    // Nothing is flushed or saved until onStatsReceived has filled the records, because the flush
    // looks names up in m_index.
    if (m_statsReceived)
    {
        flushPendingLocked();
        // m_storing keeps a second save from starting while one is outstanding; storeCallback
        // clears it.
        if (m_dirty && !m_storing)
        {
            if (!platform::store::storeStats())
                throwException("ISteamUserStats::StoreStats() failed");
            m_dirty = 0;
            m_storing = 1;
        }
    }
    // Runs the store's pending callbacks, and the four registered kinds arrive in storeCallback.
    platform::store::runCallbacks();
}

void Global_impl::flushPendingLocked()
{
    // The caller holds m_lock. Names the store does not list and achievements already set are
    // dropped, and each newly set one marks a save.
    for (const std::string& name : m_pending)
    {
        auto found = m_index.find(name);
        if (found == m_index.end())
            continue;
        AchievementRecord& record = m_records[found->second];
        if (record.achieved)
            continue;
        record.achieved = 1;
        platform::store::setAchievement(name);
        m_dirty = 1;
    }
    m_pending.clear();
}

void Global_impl::storeCallback(void* object, const CallbackData& data)
{
    Global_impl* self = static_cast<Global_impl*>(object);
    switch (data.kind)
    {
    case CallbackKind::OverlayActivated:
        self->m_overlayActive = data.active != 0 ? 1 : 0;
        break;
    case CallbackKind::UserStatsReceived:
        self->onStatsReceived(data);
        break;
    case CallbackKind::UserStatsStored:
    {
        CriticalSectionLock lock(self->m_lock);
        self->m_storing = 0;
        // A store that failed is tried again by the next update: the unlocks are set
        // in the store and would otherwise wait for an unrelated one.
        if (data.result != 1)
            self->m_dirty = 1;
        break;
    }
    case CallbackKind::UserAchievementStored:
        break;
    }
}

void Global_impl::onStatsReceived(const CallbackData& data)
{
    // Statistics for another game id, or with a result other than 1, are ignored, and
    // m_statsReceived stays unset so pending unlocks keep waiting.
    if (data.gameId != static_cast<uint64_t>(m_appId) || data.result != 1)
        return;
    CriticalSectionLock lock(m_lock);
    const uint32_t count = platform::store::achievementCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        AchievementRecord record;
        record.name = platform::store::achievementName(i);
        bool achieved = false;
        if (!platform::store::getAchievement(record.name, achieved))
            throwException("ISteamUserStats::GetAchievement() failed");
        record.achieved = achieved ? 1 : 0;
        // The index records the record's position before the push, so it points at the entry about
        // to be appended.
        m_index.emplace(record.name, static_cast<uint32_t>(m_records.size()));
        m_records.push_back(std::move(record));
    }
    m_statsReceived = 1;
}

void Global_impl::unlockAchievement(const char* name)
{
    CriticalSectionLock lock(m_lock);
    // A null name is treated as the empty string.
    const std::string key = name ? name : "";
    if (!m_statsReceived)
    {
        // Before the statistics arrive, each name is queued only once.
        for (const std::string& pending : m_pending)
            if (pending == key)
                return;
        m_pending.push_back(key);
        return;
    }
    // After they arrive, unknown names are ignored and an achievement already set does nothing, so
    // repeated unlocks cause no extra save.
    auto found = m_index.find(key);
    if (found == m_index.end())
        return;
    AchievementRecord& record = m_records[found->second];
    if (record.achieved)
        return;
    record.achieved = 1;
    platform::store::setAchievement(key);
    m_dirty = 1;
}

uint32_t Global_impl::getAchievementCount()
{
    CriticalSectionLock lock(m_lock);
    return static_cast<uint32_t>(m_records.size());
}

AchievementRecord Global_impl::getAchievement(uint32_t index)
{
    CriticalSectionLock lock(m_lock);
    // Returns a copy, which the caller keeps after the lock is released.
    return index < m_records.size() ? m_records[index] : AchievementRecord();
}

bool Global_impl::isLoggedOn()
{
    // These flags are read without m_lock.
    return m_loggedOn != 0;
}

bool Global_impl::isOverlayActive()
{
    return m_overlayActive != 0;
}

bool Global_impl::isBigPicture()
{
    return m_bigPicture != 0;
}

Global Global::create(uint32_t appId)
{
    // The constructor reads this global because the holder builds the object without arguments; if
    // the client already exists, the id is not used.
    g_creatingAppId = appId;
    Global global;
    global.m_ref = Holder::Ref(s_holder);
    return global;
}

Global Global::acquire()
{
    Global global;
    // Never builds the client, so the result is empty when no one has created it.
    global.m_ref = Holder::Ref::ifBuilt(s_holder);
    return global;
}

uint64_t getUserId()
{
    if (!platform::store::userAvailable())
        return 0;
    // The conversion clears the instance bits.
    return userIdFromStoreId(platform::store::userId());
}

} // namespace Zentrel::Steam
