// The engine's own printf: 'b' prints binary, 'o'/'O' booleans, floats are narrowed
// to single precision and trailing fraction zeros are trimmed to one digit; 'l' is
// 32 bits and 'p' prints 8 hexadecimal digits.
#pragma once

#include <cstdarg>
#include <string>

namespace Zentrel
{

std::string format(const char* format, ...);
std::string formatv(const char* format, va_list args);
void appendFormatv(std::string& out, const char* format, va_list args);
void appendFormat(std::string& out, const char* format, ...);

} // namespace Zentrel
