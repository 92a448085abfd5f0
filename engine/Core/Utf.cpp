/*
 * Converts between UTF-8, UTF-16 and code points. The UTF-8 codec handles sequences of up to six
 * bytes (code points below 2^31), and the UTF-16 codec handles surrogate pairs up to 0x10FFFF;
 * each returns 0 for input that ends early or output that does not fit, and raises for malformed
 * data. Both UTF-16 to UTF-8 entry points share one loop, which stops at the first code point it
 * cannot finish. toUtf16 writes into the caller's buffer and, on the first overflow, counts the
 * rest and moves to a WideText heap block of exactly that size.
 */
#include "engine/Core/Utf.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/Exception.h"

#include <cstring>

namespace Zentrel
{

size_t decodeUtf8(const void* bytes, size_t available, uint32_t& codePoint)
{
    if (available == 0)
        return 0;
    const auto* p = static_cast<const uint8_t*>(bytes);
    const uint8_t first = p[0];
    // k counts the leading 1 bits: 0xE2 (1110 0010) gives k = 3, a three-byte sequence.
    size_t k = 0;
    if (first == 0xFF)
        k = 32;
    else
        while (first & (0x80u >> k))
            ++k;
    if (k == 0)
    {
        codePoint = first;
        return 1;
    }
    // Checked before the range test, so a lead byte whose sequence runs past the available bytes
    // gives 0 instead of an error.
    if (available < k)
        return 0;
    // k == 1 means a continuation byte in lead position.
    if (k < 2 || k > 6)
        throwException("Utf8 decoding error");
    // Keeps the lead byte's 7-k payload bits: for k = 3 the mask is 0x0F, so 0xE2 gives 2.
    uint32_t value = first & ((1u << (7 - k)) - 1);
    for (size_t i = 1; i < k; ++i)
    {
        if ((p[i] & 0xC0) != 0x80)
            throwException("Utf8 decoding error");
        // Example: E2 82 AC gives (2<<6|0x02) = 0x82, then (0x82<<6|0x2C) = 0x20AC.
        value = value << 6 | (p[i] & 0x3F);
    }
    codePoint = value;
    return k;
}

size_t encodeUtf8(uint32_t codePoint, std::string& out, size_t byteLimit)
{
    if (codePoint & 0x80000000u)
        throwException("Utf8 encoding error");
    size_t length;
    // The thresholds are the payload bits of each length: 7, 11, 16, 21, 26 and 31.
    if (codePoint < 0x80)
        length = 1;
    else if (codePoint < (1u << 11))
        length = 2;
    else if (codePoint < (1u << 16))
        length = 3;
    else if (codePoint < (1u << 21))
        length = 4;
    else if (codePoint < (1u << 26))
        length = 5;
    else
        length = 6;
    // Nothing is appended when the sequence would pass the limit.
    if (length > byteLimit)
        return 0;
    if (length == 1)
    {
        out.push_back(static_cast<char>(codePoint));
        return 1;
    }
    static const uint8_t lead[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    char bytes[6];
    uint32_t value = codePoint;
    for (size_t i = length - 1; i > 0; --i)
    {
        // Trail bytes are filled from the end, six bits each: for 0x20AC this gives AC, then 82,
        // leaving 2 for the lead, E0|2 = E2.
        bytes[i] = static_cast<char>(0x80 | (value & 0x3F));
        value >>= 6;
    }
    bytes[0] = static_cast<char>(lead[length] | value);
    out.append(bytes, length);
    return length;
}

size_t decodeUtf16(const char16_t* units, size_t available, uint32_t& codePoint)
{
    if (available == 0)
        return 0;
    const uint32_t first = units[0];
    // Units outside the surrogate range are code points as they stand.
    if (first < 0xD800 || first > 0xDFFF)
    {
        codePoint = first;
        return 1;
    }
    // A low surrogate cannot come first.
    if (first >= 0xDC00)
        throwException("Utf16 decoding error");
    // A high surrogate at the end of the units counts as incomplete, not malformed.
    if (available < 2)
        return 0;
    const uint32_t second = units[1];
    if (second < 0xDC00 || second > 0xDFFF)
        throwException("Utf16 decoding error");
    // Example: D83D DE00 gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600.
    codePoint = 0x10000 + ((first & 0x3FF) << 10) + (second & 0x3FF);
    return 2;
}

namespace
{

// Raises for surrogate code points and anything above 0x10FFFF; shared by encodeUtf16 and
// toUtf16's counting pass.
size_t utf16Length(uint32_t codePoint)
{
    if (codePoint < 0x10000)
    {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            throwException("Utf16 encoding error");
        return 1;
    }
    if (codePoint <= 0x10FFFF)
        return 2;
    throwException("Utf16 encoding error");
}

Utf16ToUtf8Result convertUtf16(const char16_t* units, size_t count, std::string& out, size_t byteLimit,
                               size_t codePointLimit, bool stopAtNul)
{
    Utf16ToUtf8Result result;
    while (result.unitsRead < count && result.codePoints < codePointLimit)
    {
        if (stopAtNul && units[result.unitsRead] == 0)
            break;
        uint32_t codePoint = 0;
        const size_t used = decodeUtf16(units + result.unitsRead, count - result.unitsRead, codePoint);
        if (used == 0)
            break;
        // The space left for this code point; kNoLimit passes through unchanged.
        const size_t room = byteLimit == kNoLimit ? kNoLimit : byteLimit - result.bytesWritten;
        const size_t written = encodeUtf8(codePoint, out, room);
        if (written == 0)
            break;
        // Counters advance only after a whole code point is written, so the result marks where a
        // later call can resume.
        result.unitsRead += used;
        result.bytesWritten += written;
        ++result.codePoints;
    }
    return result;
}

} // namespace

size_t encodeUtf16(uint32_t codePoint, char16_t* out, size_t capacity)
{
    const size_t length = utf16Length(codePoint);
    if (length > capacity)
        return 0;
    if (length == 1)
    {
        out[0] = static_cast<char16_t>(codePoint);
        return 1;
    }
    // The reverse of decodeUtf16: 0x1F600 gives v = 0xF600, so D83D then DE00.
    const uint32_t v = codePoint - 0x10000;
    out[0] = static_cast<char16_t>(0xD800 | (v >> 10));
    out[1] = static_cast<char16_t>(0xDC00 | (v & 0x3FF));
    return 2;
}

Utf16ToUtf8Result utf16ToUtf8(const char16_t* units, size_t count, std::string& out, size_t byteLimit,
                              size_t codePointLimit)
{
    return convertUtf16(units, count, out, byteLimit, codePointLimit, true);
}

Utf16ToUtf8Result utf16ToUtf8Counted(const char16_t* units, size_t count, std::string& out, size_t byteLimit,
                                     size_t codePointLimit)
{
    return convertUtf16(units, count, out, byteLimit, codePointLimit, false);
}

char16_t* WideText::reserveExactly(size_t units)
{
    if (m_capacity != units)
    {
        (void)sourceFileTag("Win/Os");
        delete[] m_units;
        m_units = nullptr;
        m_capacity = 0;
        m_units = new char16_t[units];
        m_capacity = units;
    }
    return m_units;
}

const char16_t* toUtf16(WideText& wide, const char* utf8, size_t byteLength, char16_t* buffer, size_t bufferUnits,
                        size_t* unitCount)
{
    const size_t length = byteLength == kNoLimit ? std::strlen(utf8) : byteLength;
    size_t read = 0;
    size_t written = 0;
    char16_t* target = buffer;
    // bufferUnits 0 gives capacity 0, so the first code point already moves the text to the heap.
    size_t capacity = bufferUnits ? bufferUnits - 1 : 0; // one unit stays for the terminator

    while (read < length)
    {
        uint32_t codePoint = 0;
        const size_t used = decodeUtf8(utf8 + read, length - read, codePoint);
        // A NUL code point ends the text, as the end of the input does.
        if (used == 0 || codePoint == 0)
            break;
        size_t units = encodeUtf16(codePoint, target + written, capacity - written);
        if (units == 0)
        {
            // The move happens only on the first overflow; the heap block is sized for all the
            // rest, so later code points fit.
            if (target == buffer)
            {
                // Count the units of the rest, then move to a heap block that holds them all.
                size_t total = written;
                for (size_t at = read; at < length;)
                {
                    uint32_t next = 0;
                    const size_t step = decodeUtf8(utf8 + at, length - at, next);
                    if (step == 0 || next == 0)
                        break;
                    // This can raise here for a code point that encodeUtf16 would reject later
                    // anyway.
                    total += utf16Length(next);
                    at += step;
                }
                // One extra unit holds the terminator, which capacity leaves out, as with the
                // buffer.
                char16_t* heap = wide.reserveExactly(total + 1);
                if (written)
                    std::memcpy(heap, buffer, written * sizeof(char16_t));
                target = heap;
                capacity = total;
            }
            units = encodeUtf16(codePoint, target + written, capacity - written);
            if (units == 0)
                break;
        }
        written += units;
        read += used;
    }
    // Empty text with no buffer still needs a block to hold the terminator.
    if (bufferUnits == 0 && target == buffer)
        target = wide.reserveExactly(1);
    target[written] = 0;
    if (unitCount)
        *unitCount = written;
    // Either the caller's buffer or the wide text's block, which stays valid until its next
    // reserveExactly or its destruction.
    return target;
}

} // namespace Zentrel
