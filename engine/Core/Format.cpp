/*
 * Implements a printf-like formatter that appends to a std::string. appendFormatv walks the format
 * once: plain bytes are copied, and each '%' is parsed into a Directive of flags, width, precision
 * and size prefix, then one conversion character picks a helper that reads the next argument and
 * appends its text. Integers are rendered by hand through appendDigits and appendNumber; floats go
 * through snprintf and are then trimmed. The other three functions only wrap appendFormatv with a
 * va_list or a fresh string.
 */
#include "engine/Core/Format.h"

#include <cstdint>
#include <cstdio>

namespace Zentrel
{
namespace
{

enum class Size
{
    Short,
    Normal,
    Long64,
};

struct Directive
{
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    Size size = Size::Normal;
};

// Digits come out least significant first and are then pushed in reverse; the do-while makes zero
// print as "0". 64 slots hold a 64-bit value even in base 2.
void appendDigits(std::string& digits, uint64_t value, unsigned base, bool upper)
{
    const char* table = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char buffer[64];
    int n = 0;
    do
    {
        buffer[n++] = table[value % base];
        value /= base;
    } while (value);
    while (n)
        digits.push_back(buffer[--n]);
}

void appendNumber(std::string& out, const Directive& d, char sign, uint64_t magnitude, unsigned base, bool upper)
{
    std::string digits;
    appendDigits(digits, magnitude, base, upper);
    // Width counts the sign, so -42 with width 5 gets 2 pad characters: "  -42", "-0042" with the
    // zero flag, "-42  " when left aligned, which wins over zero.
    int padding = d.width - static_cast<int>(digits.size()) - (sign ? 1 : 0);
    if (padding < 0)
        padding = 0;
    if (d.left)
    {
        if (sign)
            out.push_back(sign);
        out += digits;
        out.append(static_cast<size_t>(padding), ' ');
    }
    else if (d.zero)
    {
        if (sign)
            out.push_back(sign);
        out.append(static_cast<size_t>(padding), '0');
        out += digits;
    }
    else
    {
        out.append(static_cast<size_t>(padding), ' ');
        if (sign)
            out.push_back(sign);
        out += digits;
    }
}

int64_t readSigned(const Directive& d, va_list& args)
{
    switch (d.size)
    {
    case Size::Short:
        // Short arguments arrive promoted to int and are cut to 16 bits here, so 70000 under %hd
        // prints 4464.
        return static_cast<int16_t>(va_arg(args, int));
    case Size::Long64:
        return va_arg(args, long long);
    case Size::Normal:
        break;
    }
    return va_arg(args, int);
}

uint64_t readUnsigned(const Directive& d, va_list& args)
{
    switch (d.size)
    {
    case Size::Short:
        return static_cast<uint16_t>(va_arg(args, unsigned));
    case Size::Long64:
        return va_arg(args, unsigned long long);
    case Size::Normal:
        break;
    }
    return va_arg(args, unsigned);
}

void appendFloat(std::string& out, const Directive& d, char conversion, double argument)
{
    // Narrowed to float first, so digits beyond single precision are lost. Only the plus flag and
    // the precision go into the snprintf pattern.
    const float narrowed = static_cast<float>(argument);
    char spec[8];
    int n = 0;
    spec[n++] = '%';
    if (d.plus)
        spec[n++] = '+';
    if (d.precision >= 0)
    {
        spec[n++] = '.';
        spec[n++] = '*';
    }
    spec[n++] = conversion;
    spec[n] = 0;

    char buffer[512];
    int length = d.precision >= 0 ? std::snprintf(buffer, sizeof buffer, spec, d.precision, double(narrowed))
                                  : std::snprintf(buffer, sizeof buffer, spec, double(narrowed));
    std::string text;
    if (length < 0)
        return;
    // A result of 512 bytes or more is formatted again into a string sized from the first call's
    // length, plus one for snprintf's terminator.
    if (static_cast<size_t>(length) < sizeof buffer)
    {
        text.assign(buffer, static_cast<size_t>(length));
    }
    else
    {
        text.resize(static_cast<size_t>(length) + 1);
        if (d.precision >= 0)
            std::snprintf(text.data(), text.size(), spec, d.precision, double(narrowed));
        else
            std::snprintf(text.data(), text.size(), spec, double(narrowed));
        text.resize(static_cast<size_t>(length));
    }

    // Trailing zeros go but one digit stays after the point: "1.500000" becomes "1.5", "2.000000"
    // becomes "2.0". Text without a point, such as "inf", is left alone.
    if (text.find('.') != std::string::npos)
    {
        while (text.size() > 2 && text.back() == '0' && text[text.size() - 2] != '.')
            text.pop_back();
    }
    out += text;
}

} // namespace

void appendFormatv(std::string& out, const char* format, va_list incoming)
{
    va_list args;
    // Arguments are read from a copy, so the caller's va_list is not advanced here.
    va_copy(args, incoming);
    const size_t start = out.size();
    const char* p = format;
    while (*p)
    {
        if (*p != '%')
        {
            out.push_back(*p++);
            continue;
        }
        ++p;
        Directive d;
        // Flags may come in any order and repeat; '#' is accepted and ignored.
        for (;; ++p)
        {
            if (*p == '-')
                d.left = true;
            else if (*p == '+')
                d.plus = true;
            else if (*p == ' ')
                d.space = true;
            else if (*p == '0')
                d.zero = true;
            else if (*p == '#')
                continue;
            else
                break;
        }
        if (*p == '*')
        {
            d.width = va_arg(args, int);
            // A negative '*' width means left alignment with the positive width.
            if (d.width < 0)
            {
                d.left = true;
                d.width = -d.width;
            }
            ++p;
        }
        else
        {
            while (*p >= '0' && *p <= '9')
                d.width = d.width * 10 + (*p++ - '0');
        }
        if (*p == '.')
        {
            ++p;
            // A bare '.' means precision 0; without a '.' it stays -1, meaning none.
            d.precision = 0;
            if (*p == '*')
            {
                d.precision = va_arg(args, int);
                ++p;
            }
            else
            {
                while (*p >= '0' && *p <= '9')
                    d.precision = d.precision * 10 + (*p++ - '0');
            }
        }
        // Size letters may repeat and the last wins; "ll" and "L" select 64 bits, a single 'l' and
        // 'N' the plain int width.
        for (;; ++p)
        {
            if (*p == 'h')
                d.size = Size::Short;
            else if (*p == 'l')
            {
                if (p[1] == 'l')
                {
                    d.size = Size::Long64;
                    ++p;
                }
                else
                    d.size = Size::Normal;
            }
            else if (*p == 'L')
                d.size = Size::Long64;
            else if (*p == 'N')
                d.size = Size::Normal;
            else
                break;
        }

        const char conversion = *p;
        // A format ending right after '%' or its modifiers stops here, writing nothing for that
        // directive.
        if (!conversion)
            break;
        ++p;
        switch (conversion)
        {
        case 'd':
        case 'i': {
            const int64_t value = readSigned(d, args);
            const char sign = value < 0 ? '-' : d.plus ? '+' : d.space ? ' ' : 0;
            // Negating in unsigned arithmetic lets the most negative 64-bit value become a
            // magnitude.
            const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
            appendNumber(out, d, sign, magnitude, 10, false);
            break;
        }
        case 'u':
            appendNumber(out, d, 0, readUnsigned(d, args), 10, false);
            break;
        case 'x':
        case 'X':
            appendNumber(out, d, 0, readUnsigned(d, args), 16, conversion == 'X');
            break;
        case 'b':
            appendNumber(out, d, 0, readUnsigned(d, args), 2, false);
            break;
        case 'p':
        case 'P': {
            const auto address = reinterpret_cast<uintptr_t>(va_arg(args, void*));
            Directive pointer;
            pointer.zero = true;
            pointer.width = 8;
            // Only the low 32 bits of the address are printed, zero-padded to 8 digits; the parsed
            // directive's flags and width are not used.
            appendNumber(out, pointer, 0, static_cast<uint32_t>(address), 16, conversion == 'P');
            break;
        }
        case 'o':
            out += va_arg(args, int) ? "true" : "false";
            break;
        case 'O':
            out += va_arg(args, int) ? "TRUE" : "FALSE";
            break;
        case 'c':
            out.push_back(static_cast<char>(va_arg(args, int) & 0xFF));
            break;
        case 's': {
            const char* text = va_arg(args, const char*);
            if (!text)
                text = "(null)";
            if (d.precision >= 0)
            {
                size_t length = 0;
                // The precision bounds how many bytes are read, so the text need not be
                // NUL-terminated within that many bytes.
                while (length < static_cast<size_t>(d.precision) && text[length])
                    ++length;
                out.append(text, length);
            }
            else
                out += text;
            break;
        }
        case 'f':
        case 'F':
            appendFloat(out, d, conversion, va_arg(args, double));
            break;
        case 'n':
            // Stores how many characters this call has appended so far, not counting what out held
            // before; a null pointer is skipped.
            if (int* count = va_arg(args, int*))
                *count = static_cast<int>(out.size() - start);
            break;
        case '%':
            out.push_back('%');
            break;
        default:
            // An unknown conversion ends the directive without output or argument.
            break;
        }
    }
    va_end(args);
}

void appendFormat(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    appendFormatv(out, format, args);
    va_end(args);
}

std::string formatv(const char* format, va_list args)
{
    std::string out;
    appendFormatv(out, format, args);
    return out;
}

std::string format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = formatv(format, args);
    va_end(args);
    return out;
}

} // namespace Zentrel
