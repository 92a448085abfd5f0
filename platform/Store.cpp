/*
 * Provides a store service's user, achievement, callback and remote-file calls, backed by files on
 * the local disk and one process-wide State guarded by a recursive mutex. init picks the folder,
 * creates it with its remote subfolder, clears leftover temporaries and loads achievements; most
 * calls refuse or return empty until it succeeds. Calls that report progress push CallbackData
 * onto a queue, and runCallbacks later hands each item to the handlers registered for its kind.
 * The Faults flags make chosen calls fail, and plain file and folder helpers sit alongside.
 */
#include "platform/Store.h"

#include "platform/Env.h"
#include "platform/File.h"
#include "platform/System.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::store
{
namespace
{

// Kept in the store folder itself, next to the remote subfolder that holds files written through
// fileWrite.
constexpr const char* kAchievementFile = "achievements.txt";
constexpr const char* kRemoteFolder = "remote/";

// id is the handle registerCallback returns; object is passed back as the first argument of each
// call.
struct Registration
{
    int id;
    CallbackKind kind;
    CallbackFunction function;
    void* object;
};

struct Achievement
{
    std::string name;
    bool achieved = false;
    // Set when setAchievement newly achieves; storeStats clears it after a successful write and
    // queues one UserAchievementStored for it.
    bool changed = false;
};

struct State
{
    // Guards every field below; each public call that touches them takes it.
    std::recursive_mutex lock;
    Faults faults;
    bool initialised = false;
    uint32_t appId = 0;
    std::string directory;
    std::string initFailure;
    // Returned by currentGameLanguage until changed; neither init nor shutdown resets it.
    std::string language = "english";
    bool overlay = false;
    // Ids start at 1 and only grow, never reset, so no id is handed out twice in a process.
    int nextId = 1;
    std::vector<Registration> registrations;
    std::deque<CallbackData> queue;
    std::vector<Achievement> achievements;
    // Counted since the last successful init; shutdown leaves them as they are.
    uint32_t storeStatsCalls = 0;
    uint32_t setAchievementCalls = 0;
    uint32_t fileWrites = 0;
};

State& state()
{
    static State* s = new State; // lives to the end: callbacks may arrive from statics
    return *s;
}

// The directory in effect and, for messages, where it comes from.
std::string resolveDirectory(std::string* origin = nullptr)
{
    std::string dir;
    std::string from;
    // The order is the store's own variable when set and non-empty, then a folder under
    // XDG_DATA_HOME, then one under HOME/.local/share, then one under the current folder when HOME
    // is unset or empty.
    if (getEnv(kDirectoryVariable, dir) && !dir.empty())
        from = std::string("named by ") + kDirectoryVariable;
    else
    {
        std::string xdg;
        std::string home;
        if (getEnv("XDG_DATA_HOME", xdg) && !xdg.empty())
        {
            dir = xdg + "/TavessaMoorn";
            from = "under XDG_DATA_HOME";
        }
        else
        {
            dir = (getEnv("HOME", home) && !home.empty() ? home : std::string(".")) + "/.local/share/TavessaMoorn";
            from = "under HOME";
        }
    }
    // A trailing slash is guaranteed so file names can be appended directly.
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    if (origin)
        *origin = from;
    return dir;
}

// The system's words for an error number, without a line end.
std::string reasonFor(int code)
{
    std::string text;
    if (!systemErrorText(code, text))
        return "error " + std::to_string(code);
    // Trailing line ends are dropped so the text can sit in the middle of a sentence.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Makes every missing folder of the path; on failure says which folder and why.
bool makeDirectories(const std::string& path, std::string* failure = nullptr)
{
    std::string partial;
    for (size_t i = 0; i < path.size(); ++i)
    {
        partial += path[i];
        // Each prefix ending in '/' is created in turn, plus the whole path; the size check skips
        // the lone root. For "/a/b/" the calls are "/a/" then "/a/b/".
        if ((path[i] == '/' && partial.size() > 1) || i + 1 == path.size())
        {
            // EEXIST is accepted here; whether the existing entry is a folder is checked once at
            // the end.
            if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            {
                if (failure)
                    *failure = "Cannot create the folder \"" + partial + "\" for the saves: " + reasonFor(errno) + ".";
                return false;
            }
        }
    }
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    if (failure)
        *failure = "\"" + path + "\" is not a folder.";
    return false;
}

// Removes what writes cut short left in the folder: temporaries of the atomic write,
// never a stored file itself.
void removeStaleTemporaries(const std::string& folder)
{
    for (const std::string& name : listDirectory(folder))
    {
        // Only names the atomic write uses for temporaries are touched, and only regular files:
        // lstat keeps a symlink of that name from being followed.
        if (!isAtomicWriteTemporary(name))
            continue;
        const std::string path = folder + name;
        struct stat info;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.c_str());
    }
}

// Only plain names: no directories, no hidden or temporary files.
bool validName(const std::string& name)
{
    // A leading dot rules out ".", ".." and hidden names; 200 bounds the length.
    if (name.empty() || name.size() > 200 || name[0] == '.')
        return false;
    // Without '/' the name cannot leave the remote folder; an embedded '\0' would cut the C string
    // short.
    for (char c : name)
        if (c == '/' || c == '\0')
            return false;
    return true;
}

std::string remotePath(const State& s, const std::string& name)
{
    return s.directory + kRemoteFolder + name;
}

// One line per achievement: its name, a space, then 1 when achieved (else 0).
std::vector<std::pair<std::string, bool>> parseAchievements(const std::string& text)
{
    std::vector<std::pair<std::string, bool>> list;
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Files with CRLF line ends read the same.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The last space splits, so a name may contain spaces: "First Blood 1" gives name "First
        // Blood", achieved. Lines with no space or starting with one are skipped; any value other
        // than "1" reads as not achieved.
        size_t space = line.rfind(' ');
        if (space == std::string::npos || space == 0)
            continue;
        list.emplace_back(line.substr(0, space), line.substr(space + 1) == "1");
    }
    return list;
}

void loadAchievements(State& s)
{
    // Cleared first, so a missing or unreadable file leaves no achievements, and setAchievement
    // then finds no names.
    s.achievements.clear();
    std::string text;
    if (!readWholeFile(s.directory + kAchievementFile, text))
        return;
    for (const auto& [name, achieved] : parseAchievements(text))
    {
        Achievement a;
        a.name = name;
        a.achieved = achieved;
        s.achievements.push_back(a);
    }
}

std::string achievementText(const std::vector<std::pair<std::string, bool>>& list)
{
    std::string text;
    // The inverse of parseAchievements, each line ending in a newline.
    for (const auto& [name, achieved] : list)
        text += name + (achieved ? " 1\n" : " 0\n");
    return text;
}

} // namespace

void setFaults(const Faults& faults)
{
    std::lock_guard<std::recursive_mutex> guard(state().lock);
    state().faults = faults;
}

Faults getFaults()
{
    std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().faults;
}

std::string directory()
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Before init the folder is worked out afresh from the environment on each call, so it can
    // change if the variables do.
    if (!s.initialised)
        return resolveDirectory();
    return s.directory;
}

int registerCallback(CallbackKind kind, CallbackFunction function, void* object)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Since ids are never reused, a stale id given to unregisterCallback removes nothing.
    int id = s.nextId++;
    s.registrations.push_back({id, kind, function, object});
    return id;
}

void unregisterCallback(int id)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Removes the first match only; an unknown id is ignored.
    for (auto it = s.registrations.begin(); it != s.registrations.end(); ++it)
        if (it->id == id)
        {
            s.registrations.erase(it);
            return;
        }
}

bool init(uint32_t appId)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // A failed init leaves everything else as it was, including an earlier successful
    // initialisation; only initFailure changes, and the initFails fault leaves it empty.
    s.initFailure.clear();
    if (s.faults.initFails)
        return false;
    std::string origin;
    std::string dir = resolveDirectory(&origin);
    const std::string remote = dir + kRemoteFolder;
    std::string failure;
    if (makeDirectories(remote, &failure))
    {
        // A write cut short by the end of the process left its temporary behind.
        removeStaleTemporaries(dir);
        removeStaleTemporaries(remote);
        // The message reads errno straight after the check.
        if (!canCreateFileIn(remote))
            failure = "Cannot write in the folder \"" + remote + "\" for the saves: " + reasonFor(errno) + ".";
    }
    if (!failure.empty())
    {
        // The text has two lines: the reason, then the folder in use and whether it came from the
        // store's variable, XDG_DATA_HOME or HOME.
        s.initFailure = failure + "\nThe store's folder is \"" + dir + "\" (" + origin + ").";
        return false;
    }
    s.directory = dir;
    s.appId = appId;
    s.initialised = true;
    // A new init resets the overlay, pending callbacks and counters, then reloads achievements
    // from disk; registrations and the language stay.
    s.overlay = false;
    s.queue.clear();
    s.storeStatsCalls = 0;
    s.setAchievementCalls = 0;
    s.fileWrites = 0;
    loadAchievements(s);
    return true;
}

std::string initFailure()
{
    std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().initFailure;
}

void shutdown()
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Registrations stay, so handlers registered before shutdown still receive callbacks after a
    // later init.
    s.initialised = false;
    s.queue.clear();
    s.achievements.clear();
}

bool isInitialised()
{
    std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().initialised;
}

void runCallbacks()
{
    State& s = state();
    std::deque<CallbackData> pending;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        if (!s.initialised)
            return;
        // The queue is taken whole under the lock; callbacks that handlers queue while this runs
        // wait for the next call.
        pending.swap(s.queue);
    }
    for (const CallbackData& data : pending)
    {
        // Looked up afresh for each callback: a handler may unregister others.
        std::vector<Registration> targets;
        {
            std::lock_guard<std::recursive_mutex> guard(s.lock);
            for (const Registration& r : s.registrations)
                if (r.kind == data.kind)
                    targets.push_back(r);
        }
        // Handlers run with the lock released; a handler unregistered by an earlier one in this
        // round still gets the current item, since targets is a copy.
        for (const Registration& r : targets)
            r.function(r.object, data);
    }
}

bool userAvailable()
{
    std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().initialised && !state().faults.userUnavailable;
}

bool isLoggedOn()
{
    std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().initialised && !state().faults.loggedOff;
}

uint64_t userId()
{
    // Public universe (1), individual account (1), desktop instance (1); the account
    // is the local user's id plus one, so it is never 0.
    const uint64_t account = static_cast<uint64_t>(getuid()) + 1u;
    // Bits 56, 52 and 32 carry the three fields and the low 32 bits the account: uid 1000 gives
    // account 1001 and the id 0x01100001000003E9.
    return (uint64_t{1} << 56) | (uint64_t{1} << 52) | (uint64_t{1} << 32) | (account & 0xFFFFFFFFu);
}

bool requestCurrentStats()
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.initialised || s.faults.requestStatsFails)
        return false;
    CallbackData data;
    data.kind = CallbackKind::UserStatsReceived;
    data.gameId = s.appId;
    // result 1 reports success; storeStats uses 2 for a failed write.
    data.result = 1;
    s.queue.push_back(data);
    return true;
}

uint32_t achievementCount()
{
    std::lock_guard<std::recursive_mutex> guard(state().lock);
    return static_cast<uint32_t>(state().achievements.size());
}

std::string achievementName(uint32_t index)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // An index past the end gives an empty name.
    return index < s.achievements.size() ? s.achievements[index].name : std::string();
}

bool getAchievement(const std::string& name, bool& achieved)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // initialised is not checked: before init and after shutdown the list is empty, so every name
    // is not found.
    if (s.faults.getAchievementFails)
        return false;
    for (const Achievement& a : s.achievements)
        if (a.name == name)
        {
            achieved = a.achieved;
            return true;
        }
    return false;
}

bool setAchievement(const std::string& name)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.initialised)
        return false;
    for (Achievement& a : s.achievements)
        if (a.name == name)
        {
            // Counted for any known name, even one already achieved; unknown names are not
            // counted.
            ++s.setAchievementCalls;
            if (!a.achieved)
            {
                a.achieved = true;
                a.changed = true;
            }
            return true;
        }
    return false;
}

bool storeStats()
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.initialised || s.faults.storeStatsFails)
        return false;
    // Counted before the write, so a failed write still counts.
    ++s.storeStatsCalls;
    std::vector<std::pair<std::string, bool>> list;
    for (const Achievement& a : s.achievements)
        list.emplace_back(a.name, a.achieved);
    std::string text = achievementText(list);
    // The whole list is rewritten each time, achieved or not.
    bool ok = !s.faults.statsWriteFails &&
              writeFileAtomically(s.directory + kAchievementFile, text.data(), text.size());
    CallbackData stored;
    stored.kind = CallbackKind::UserStatsStored;
    stored.gameId = s.appId;
    // The call still returns true when the write failed; the outcome travels in this result, and
    // the changed flags stay set so a later successful store reports them.
    stored.result = ok ? 1 : 2;
    s.queue.push_back(stored);
    for (Achievement& a : s.achievements)
        if (a.changed && ok)
        {
            a.changed = false;
            CallbackData one;
            one.kind = CallbackKind::UserAchievementStored;
            one.gameId = s.appId;
            one.name = a.name;
            s.queue.push_back(one);
        }
    return true;
}

uint32_t storeStatsCount()
{
    std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().storeStatsCalls;
}

uint32_t setAchievementCount()
{
    std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().setAchievementCalls;
}

std::string currentGameLanguage()
{
    std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().language;
}

void setCurrentGameLanguage(const std::string& language)
{
    std::lock_guard<std::recursive_mutex> guard(state().lock);
    state().language = language;
}

bool isOverlayActive()
{
    std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().overlay;
}

void simulateOverlay(bool active)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.overlay = active;
    CallbackData data;
    data.kind = CallbackKind::OverlayActivated;
    data.active = active ? 1 : 0;
    s.queue.push_back(data);
}

bool writeAchievementFile(const std::vector<std::pair<std::string, bool>>& achievements)
{
    // Unlike the calls above, this works without init and creates the folder itself, wherever
    // directory() points.
    std::string dir = directory();
    if (!makeDirectories(dir))
        return false;
    std::string text = achievementText(achievements);
    return writeFileAtomically(dir + kAchievementFile, text.data(), text.size());
}

std::vector<std::pair<std::string, bool>> readAchievementFile()
{
    std::string text;
    // A missing file gives an empty list, as does an empty one.
    if (!readWholeFile(directory() + kAchievementFile, text))
        return {};
    return parseAchievements(text);
}

bool remoteStorageAvailable()
{
    std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().initialised && !state().faults.storageUnavailable;
}

int32_t fileSize(const std::string& name)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.initialised || s.faults.storageUnavailable || !validName(name))
        return 0;
    struct stat info;
    if (stat(remotePath(s, name).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    // A file beyond the int32_t range reports INT32_MAX; a missing or non-regular name reports 0,
    // as does an empty file.
    if (info.st_size > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(info.st_size);
}

int32_t fileRead(const std::string& name, void* buffer, int32_t count)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.initialised || s.faults.storageUnavailable || s.faults.readFails || !validName(name) ||
        count < 0)
        return -1;
    int fd = ::open(remotePath(s, name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // With shortRead set, one byte less than count is asked for: count 10 reads at most 9.
    int32_t want = s.faults.shortRead && count > 0 ? count - 1 : count;
    int32_t total = 0;
    char* out = static_cast<char*>(buffer);
    while (total < want)
    {
        ssize_t n = ::read(fd, out + total, static_cast<size_t>(want - total));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return -1;
        }
        // End of file before want bytes: the bytes read so far are returned.
        if (n == 0)
            break;
        total += static_cast<int32_t>(n);
    }
    ::close(fd);
    return total;
}

bool fileWrite(const std::string& name, const void* data, int32_t count)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.initialised || s.faults.storageUnavailable || s.faults.writeFails || !validName(name) ||
        count < 0 || (count > 0 && data == nullptr))
        return false;
    // Counted once every check passes, before the write and whatever its outcome.
    ++s.fileWrites;
    // A count of zero writes an empty file; only then may data be null.
    return writeFileAtomically(remotePath(s, name), data, static_cast<size_t>(count));
}

uint32_t fileWriteCount()
{
    std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().fileWrites;
}

bool readLocalFile(const std::string& name, std::string& out)
{
    if (!validName(name))
        return false;
    // Local files sit next to the achievement file in the store folder, not in the remote
    // subfolder.
    return readWholeFile(directory() + name, out);
}

bool writeLocalFile(const std::string& name, const std::string& data)
{
    if (!validName(name))
        return false;
    std::string dir = directory();
    if (!makeDirectories(dir))
        return false;
    return writeFileAtomically(dir + name, data.data(), data.size());
}

bool readWholeFile(const std::string& path, std::string& out)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string data;
    char chunk[4096];
    for (;;)
    {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        data.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    // out is replaced only on success; a failed read leaves it untouched.
    out.swap(data);
    return true;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size)
{
    return platform::writeFileAtomically(path, data, size);
}

std::string makeTemporaryDirectory()
{
    std::string base;
    if (!getEnv("TMPDIR", base) || base.empty())
        base = "/tmp";
    // mkdtemp replaces the six X's with a unique suffix and creates the folder with mode 0700.
    std::string pattern = base + "/zentrel-store-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // Empty on failure; on success the path ends in '/'.
    if (!mkdtemp(name.data()))
        return std::string();
    return std::string(name.data()) + "/";
}

std::vector<std::string> listDirectory(const std::string& path)
{
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    closedir(dir);
    // Sorted because readdir order is unspecified; "." and ".." are left out.
    std::sort(names.begin(), names.end());
    return names;
}

void removeDirectory(const std::string& path)
{
    DIR* dir = opendir(path.c_str());
    if (dir)
    {
        while (dirent* entry = readdir(dir))
        {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            // A separator is added only when path does not already end in one.
            std::string full = path + (path.empty() || path.back() == '/' ? "" : "/") + entry->d_name;
            struct stat info;
            // lstat keeps a symlink to a folder from being followed: the link itself is unlinked.
            if (lstat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                removeDirectory(full);
            else
                ::unlink(full.c_str());
        }
        closedir(dir);
    }
    ::rmdir(path.c_str());
}

void setEnvironment(const char* name, const char* value)
{
    setEnv(name, value);
}

void obeyFilePermissions()
{
    // Leaving file-system user 0 takes root's overrides of the permissions from this
    // thread's effective capabilities; threads it starts inherit both.
    if (geteuid() == 0)
    {
        // Only the file-system ids change; the real and effective ids stay 0.
        setfsgid(65534);
        setfsuid(65534);
    }
}

} // namespace platform::store
