// String and memory helpers. Case-insensitive operations fold only 'A'..'Z'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zentrel
{

bool equals(const char* a, const char* b);
bool equalsNoCase(const char* a, const char* b);
bool equalsNoCaseString(const std::string& a, const std::string& b);

// A copy without leading and trailing space, TAB, CR and LF.
std::string trim(const std::string& s);
// A copy without any space, TAB, CR or LF.
std::string removeBlanks(const std::string& s);
// Appends each line of the text, without its break (CR, LF or CR LF).
void splitLines(const std::string& text, std::vector<std::string>& lines);

bool isIntegerString(const std::string& s);
bool isDecimalString(const std::string& s);
bool isHexString(const std::string& s);

// '*' matches any run, '?' any one character; ASCII letters match regardless of case
// unless caseSensitive is set.
bool wildcardMatch(const char* text, const char* pattern, bool caseSensitive = false);

void reverseBytes(void* data, size_t count);
void zeroMemory(void* data, size_t count);
void fillBytes(void* data, uint8_t value, size_t count);
void copyMemory(void* destination, const void* source, size_t count);
// Stores the value count / 4 times; the last 1 to 3 bytes of an uneven count stay.
void fillWords(void* data, uint32_t value, size_t byteCount);

struct MemoryStats
{
    uint32_t counters[5] = {};
};
// Heap statistics are not gathered: the record is filled with zeros.
void getMemoryStats(MemoryStats& stats);

} // namespace Zentrel
