// UTF-8 and UTF-16 codecs. Strings are UTF-8 inside the program; UTF-16 is kept for
// the places that hand text to a wide-character interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Zentrel
{

inline constexpr size_t kNoLimit = ~size_t(0);

// Bytes used, 0 when the available bytes end inside a sequence. Raises
// "Utf8 decoding error" for a malformed sequence.
size_t decodeUtf8(const void* bytes, size_t available, uint32_t& codePoint);
// Bytes appended, 0 when they would pass the limit. Raises "Utf8 encoding error".
size_t encodeUtf8(uint32_t codePoint, std::string& out, size_t byteLimit = kNoLimit);
// Units used, 0 when incomplete. Raises "Utf16 decoding error".
size_t decodeUtf16(const char16_t* units, size_t available, uint32_t& codePoint);
// Units written, 0 when the capacity is too small. Raises "Utf16 encoding error".
size_t encodeUtf16(uint32_t codePoint, char16_t* out, size_t capacity);

struct Utf16ToUtf8Result
{
    size_t unitsRead = 0;
    size_t bytesWritten = 0;
    size_t codePoints = 0;
};

// Appends the text; stops at a NUL unit, when the units run out, at an incomplete
// surrogate pair, before a code point that would pass the byte limit, or after the
// code-point limit.
Utf16ToUtf8Result utf16ToUtf8(const char16_t* units, size_t count, std::string& out, size_t byteLimit = kNoLimit,
                              size_t codePointLimit = kNoLimit);
// The same without stopping at a NUL unit.
Utf16ToUtf8Result utf16ToUtf8Counted(const char16_t* units, size_t count, std::string& out,
                                     size_t byteLimit = kNoLimit, size_t codePointLimit = kNoLimit);

// The heap side of a UTF-16 conversion, used when the caller's buffer is too small.
class WideText
{
public:
    WideText() = default;
    WideText(const WideText&) = delete;
    WideText& operator=(const WideText&) = delete;
    ~WideText() { delete[] m_units; }

    char16_t* units() const { return m_units; }
    size_t capacity() const { return m_capacity; }
    // Makes the block exactly `units` long, reusing it when it already is.
    char16_t* reserveExactly(size_t units);

private:
    char16_t* m_units = nullptr;
    size_t m_capacity = 0;
};

// A NUL-terminated UTF-16 copy of the text: the caller's buffer when the whole text
// and its terminator fit, else the wide text's heap block. A byte length of kNoLimit
// means the text is NUL-terminated.
const char16_t* toUtf16(WideText& wide, const char* utf8, size_t byteLength, char16_t* buffer, size_t bufferUnits,
                        size_t* unitCount = nullptr);

} // namespace Zentrel
