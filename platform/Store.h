// A file-backed stand-in for the game store's client library: initialisation,
// callbacks delivered on the thread that runs them, achievements and statistics kept
// in a small text file, the game language, the user's id, the overlay, and remote
// storage as a directory of named files.
//
// The directory is $TAVESSAMOORN_STORE_DIR when set (tests use it), else
// $XDG_DATA_HOME/TavessaMoorn/, else ~/.local/share/TavessaMoorn/. It is chosen when
// the client initialises (and by directory()).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::store
{

// The callbacks the engine registers, by the store's callback ids.
enum class CallbackKind : int32_t
{
    OverlayActivated = 331,
    UserStatsReceived = 1101,
    UserStatsStored = 1102,
    UserAchievementStored = 1103,
};

struct CallbackData
{
    CallbackKind kind = CallbackKind::OverlayActivated;
    uint64_t gameId = 0;  // statistics callbacks: the application id as 64 bits
    int32_t result = 0;   // 1 = success
    uint8_t active = 0;   // overlay
    std::string name;     // achievement stored: its name
};

using CallbackFunction = void (*)(void* object, const CallbackData& data);

// The environment variable that overrides the directory.
inline constexpr const char* kDirectoryVariable = "TAVESSAMOORN_STORE_DIR";

// Refusals tests can inject; all clear by default.
struct Faults
{
    bool initFails = false;
    bool storageUnavailable = false;
    bool readFails = false;         // a read returns -1
    bool shortRead = false;         // a read returns one byte less than asked
    bool writeFails = false;        // a write fails before touching the stored file
    bool requestStatsFails = false;
    bool storeStatsFails = false;     // the store request is refused
    bool statsWriteFails = false;     // accepted, but "stored" arrives with a failure
    bool getAchievementFails = false;
    bool userUnavailable = false;
    bool loggedOff = false;
};

void setFaults(const Faults& faults);
Faults getFaults();

// The directory currently in effect (resolved from the environment), with a trailing '/'.
std::string directory();

// Registration; returns an id for unregisterCallback. Several may share a kind.
int registerCallback(CallbackKind kind, CallbackFunction function, void* object);
void unregisterCallback(int id);

// Chooses the directory, creates it, removes the temporaries that writes cut short
// left there, and loads the achievements file. False on an injected refusal, or when
// the folder of the remote files cannot be made or written in (initFailure tells why).
bool init(uint32_t appId);
// Why the last init failed, for the player: the folder, what is wrong with it, and
// where the store's folder comes from. Empty after a success or an injected refusal.
std::string initFailure();
void shutdown();
bool isInitialised();

// Delivers the callbacks queued so far, on the calling thread, in order. A callback
// queued while they run waits for the next call.
void runCallbacks();

// User. userAvailable() is false when not initialised.
bool userAvailable();
bool isLoggedOn();
// The user's 64-bit id: account id in bits 0..31, instance in 32..51, account type in
// 52..55, universe in 56..63.
uint64_t userId();

// Statistics and achievements. requestCurrentStats queues "statistics received" for
// the application id with result 1; storeStats writes the file and queues "stored" and
// one "achievement stored" per achievement set since the last store.
bool requestCurrentStats();
uint32_t achievementCount();
std::string achievementName(uint32_t index);
bool getAchievement(const std::string& name, bool& achieved);
bool setAchievement(const std::string& name);
bool storeStats();
// Counts of calls that reached the store since init (tests read them).
uint32_t storeStatsCount();
uint32_t setAchievementCount();

// Language ("english" unless set) and overlay.
std::string currentGameLanguage();
void setCurrentGameLanguage(const std::string& language);
bool isOverlayActive();
// Queues an overlay-activated callback (tests).
void simulateOverlay(bool active);

// Writes the achievements file: one line per achievement, "name 0" or "name 1".
// Tests set up the store's achievement list with it. Returns false on failure.
bool writeAchievementFile(const std::vector<std::pair<std::string, bool>>& achievements);
// Reads it back ({} when absent).
std::vector<std::pair<std::string, bool>> readAchievementFile();

// Remote storage, the folder "remote/" of the directory: false when not initialised
// or made unavailable.
bool remoteStorageAvailable();
// Size of the named file, 0 when absent.
int32_t fileSize(const std::string& name);
// Reads up to count bytes; the count read, negative on failure.
int32_t fileRead(const std::string& name, void* buffer, int32_t count);
// Writes the whole file: a temporary file in the same directory is written, flushed
// and renamed over the old one, so the old contents survive any failure.
bool fileWrite(const std::string& name, const void* data, int32_t count);
// Counts of writes that reached the store since init (tests read them).
uint32_t fileWriteCount();

// Small local files beside the remote ones (not remote storage): the same atomic
// write. Usable without initialisation.
bool readLocalFile(const std::string& name, std::string& out);
bool writeLocalFile(const std::string& name, const std::string& data);

// Whole-file helpers for tests: read and write any path atomically.
bool readWholeFile(const std::string& path, std::string& out);
bool writeFileAtomically(const std::string& path, const void* data, size_t size);
// Creates a fresh empty directory under the system's temporary directory.
std::string makeTemporaryDirectory();
// The names in a directory (without "." and ".."), sorted.
std::vector<std::string> listDirectory(const std::string& path);
// Removes a directory and everything in it.
void removeDirectory(const std::string& path);

// Environment helpers: set (or unset with null) a variable of this process.
void setEnvironment(const char* name, const char* value);

// Tests: file permissions bind the calling thread, and the threads it starts from
// then on, even in a process run as root (their file-system user becomes an ordinary
// one). Nothing for an ordinary user.
void obeyFilePermissions();

} // namespace platform::store
