// Files over POSIX for the engine's file streams. Names may use '\\' or '/' as the
// separator; when a path does not exist exactly, each component is matched without
// regard to ASCII letter case, since resource names are built in mixed case.
// Failures are reported by result, with the reason in lastErrorCode() (errno).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform
{

inline constexpr int kInvalidFile = -1;

// The path with '\\' turned into '/' and every existing component matched in
// letter case as found on disk; components that do not exist are kept as given.
std::string resolvePath(const std::string& path);

// Opens an existing file (not a directory) for reading; kInvalidFile on failure.
int openFileForReading(const std::string& path);
// Creates or truncates a file for reading and writing; kInvalidFile on failure.
int createFile(const std::string& path);
void closeFile(int file);

// Reads until count bytes or the end of the file; -1 on failure.
int64_t readFile(int file, void* buffer, size_t count);
// The same at an absolute position, without moving the file position.
int64_t readFileAt(int file, void* buffer, size_t count, uint64_t position);
// Writes all bytes; -1 on failure (a short write sets EIO).
int64_t writeFile(int file, const void* buffer, size_t count);
// Moves to the absolute position and reports the resulting one.
bool seekFile(int file, uint64_t position, uint64_t& result);
bool getFileSize(int file, uint64_t& size);

// Replaces the file's contents as one step: a temporary file beside it is written,
// flushed and renamed over it, so a failure at any point leaves the old file whole.
// False on failure (the temporary is removed).
bool writeFileAtomically(const std::string& path, const void* data, size_t size);
// Whether a file name is one that writeFileAtomically gives its temporaries (the
// target's name, ".tmp-" and six letters or digits): one found later was left by a
// process that ended between making it and the rename.
bool isAtomicWriteTemporary(const std::string& name);
// Whether a file can be made in the folder: a temporary named as writeFileAtomically
// names its own is made there and removed at once. False with the reason in
// lastErrorCode().
bool canCreateFileIn(const std::string& folder);

bool isFile(const std::string& path);
bool isDirectory(const std::string& path);

// The absolute path of the working directory; empty when it cannot be told.
std::string currentDirectory();

// The running program's own file, from /proc/self/exe, unless tests set another.
std::string executablePath();
// Tests point the program's own path at a file of theirs; an empty path undoes it.
void setExecutablePathOverride(const std::string& path);

} // namespace platform
