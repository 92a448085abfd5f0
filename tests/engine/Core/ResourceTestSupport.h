// Temporary directories and files for the file, volume and data-library tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <random>

namespace resource_test
{

// Owns a uniquely named directory under the system temporary path and removes it with everything
// in it on destruction. Files are addressed by names relative to it.
class TempDir
{
public:
    TempDir()
    {
        std::random_device seed;
        // Two device draws seed a 64-bit engine, so separate test processes are unlikely to pick
        // the same name.
        std::mt19937_64 rng((uint64_t(seed()) << 32) ^ seed());
        const auto base = std::filesystem::temp_directory_path();
        for (;;)
        {
            const auto candidate = base / ("zentrel-test-" + std::to_string(rng()));
            // create_directory returns false when the name already exists, so the loop draws again
            // until it creates a fresh directory.
            if (std::filesystem::create_directory(candidate))
            {
                m_path = candidate.string();
                break;
            }
        }
    }
    ~TempDir()
    {
        std::error_code ignored;
        // Errors are ignored through the error code, so removal problems never throw from the
        // destructor.
        std::filesystem::remove_all(m_path, ignored);
    }
    // Copying is deleted because two owners would both remove the same directory.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // Only joins the strings; the file need not exist.
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    void write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::filesystem::path file = std::filesystem::path(m_path) / name;
        // Parent directories are created first, so nested names work, and trunc replaces any
        // earlier content.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void write(const std::string& name, const std::string& text) const
    {
        write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::vector<uint8_t> read(const std::string& name) const
    {
        std::ifstream in(std::filesystem::path(m_path) / name, std::ios::binary);
        // Reads the whole file as raw bytes.
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};

} // namespace resource_test

#include "platform/ExeResources.h"
#include "platform/File.h"

namespace resource_test
{

// Installs a resource table for the life of the object: the record "c5e39879" and
// any embedded files. The previous table and executable path come back afterwards.
class ExeResourcesScope
{
public:
    // Installs an empty table at once and keeps the table it replaced for the destructor to put
    // back.
    ExeResourcesScope() : m_previous(platform::setExeResourceTable({})) {}
    ~ExeResourcesScope()
    {
        platform::setExeResourceTable(m_previous);
        platform::setExecutablePathOverride("");
    }
    ExeResourcesScope(const ExeResourcesScope&) = delete;
    ExeResourcesScope& operator=(const ExeResourcesScope&) = delete;

    // Items own the strings and bytes, while the table entries only point into them.
    void add(const std::string& type, const std::string& name, std::vector<uint8_t> data)
    {
        m_items.push_back({type, name, std::move(data)});
        install();
    }
    void setRecord(std::vector<uint8_t> record) { add("c5e39879", "c5e39879", std::move(record)); }

private:
    struct Item
    {
        std::string type, name;
        std::vector<uint8_t> data;
    };
    // Rebuilds every entry after each add, because growing m_items can move the items and leave
    // earlier pointers dangling.
    void install()
    {
        m_entries.clear();
        for (const Item& item : m_items)
            m_entries.push_back({item.type.c_str(), item.name.c_str(), item.data.data(), item.data.size()});
        platform::setExeResourceTable({m_entries.data(), m_entries.size()});
    }

    platform::ExeResourceTable m_previous;
    std::vector<Item> m_items;
    std::vector<platform::ExeResource> m_entries;
};

} // namespace resource_test
