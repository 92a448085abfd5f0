// Files: the stream over a platform file, whole-file text helpers, and the counted
// handle to the bytes of one named resource file (an entry of a loaded volume, or a
// file read whole from the data library or the resource directory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Zentrel
{

class Volume;
struct FileEntry;

// Allocation options of a resource file: pool and flag go to the allocator, which
// does not use them; the block is at least minimumSize bytes.
struct FileOptions
{
    uint32_t memoryPool = 0;
    uint8_t flag = 0;
    uint32_t minimumSize = 0;
};

class File
{
public:
    // A stream on an open file; it owns the file and closes it when destroyed.
    class Stream
    {
    public:
        Stream() = default;
        ~Stream() { close(); }
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;

        // Opens an existing file for reading; on failure the stream is unchanged.
        bool tryOpen(const std::string& path);
        // The same, raising "Could not open file \"%s\" - %s" on failure.
        void open(const std::string& path);
        // Creates or truncates the file for reading and writing.
        void create(const std::string& path);
        // Reads until count bytes or the end of the file; returns the bytes read.
        size_t read(void* buffer, size_t count);
        void write(const void* buffer, size_t count);
        void seek(uint64_t position);
        uint64_t size() const;
        void close();
        bool isOpen() const { return m_file >= 0; }

    private:
        int m_file = -1;
    };

    // Appends the rest of the open stream's file to the text, without a leading
    // UTF-8 byte-order mark. The path serves the error messages only.
    static void readText(const std::string& path, Stream& stream, std::string& out);
    // False when the file cannot be opened; else appends its whole text.
    static bool readAll(const std::string& path, std::string& out);
    // Creates or truncates the file and writes the text, with a byte-order mark in
    // front when any byte is 0x80 or above.
    static void writeAll(const std::string& path, const std::string& data);
    // The same as one step: the text goes to a temporary file beside the target,
    // which then replaces it, so a failure leaves the old file whole. Raises
    // "Could not write file \"%s\" - %s" on failure.
    static void writeAllAtomically(const std::string& path, const std::string& data);

    // Handles to named resource files.
    File() = default;
    File(const File& other);
    File(File&& other) noexcept;
    File& operator=(const File& other);
    File& operator=(File&& other) noexcept;
    ~File() { reset(); }

    // Opens the named file from the loaded volumes, the files already open, the data
    // library or the resource directory, in that order; raises when it is nowhere.
    static void open(File& out, const char* name, const FileOptions& options = FileOptions());
    static File open(const char* name, const FileOptions& options = FileOptions());
    // Whether open would find the name; never raises for a missing name and never loads.
    static bool exists(const char* name);

    void reset();
    bool isValid() const { return m_entry != nullptr; }
    bool operator!=(const File& other) const { return m_entry != other.m_entry; }
    bool operator==(const File& other) const { return m_entry == other.m_entry; }
    const char* getName() const;
    const uint8_t* getData() const;
    uint32_t getSize() const;
    uint32_t getHash() const;

private:
    File(Volume* volume, FileEntry* entry) : m_volume(volume), m_entry(entry) {}
    friend struct FileAccess;

    Volume* m_volume = nullptr;
    FileEntry* m_entry = nullptr;
};

} // namespace Zentrel
