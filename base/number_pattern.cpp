/*
 * Copies the pattern into the result while parsing each '%' by hand. The single int conversion is
 * rebuilt as a short format of its own, checked piece by piece, and only that format reaches
 * snprintf. A second conversion, a stray '%' or no conversion at all gives nullopt.
 */
#include "base/number_pattern.h"

#include <cstdio>

namespace {

// Reads up to three digits at p into the conversion; false when there are more.
bool CopyDigits(std::string_view pattern, std::size_t& p, std::string& conversion) {
    int digits = 0;
    while (p < pattern.size() && pattern[p] >= '0' && pattern[p] <= '9') {
        // A fourth digit fails, so the width and the precision stay below 1000.
        if (++digits > 3)
            return false;
        conversion += pattern[p++];
    }
    return true;
}

} // namespace

std::optional<std::string> FillNumberPattern(std::string_view pattern, int number) {
    std::string result;
    bool filled = false;
    for (std::size_t p = 0; p < pattern.size();) {
        if (pattern[p] != '%') {
            result += pattern[p++];
            continue;
        }
        // A doubled percent is literal text and does not count as the conversion.
        if (p + 1 < pattern.size() && pattern[p + 1] == '%') {
            result += '%';
            p += 2;
            continue;
        }
        // A second conversion would read an argument that is never passed.
        if (filled)
            return std::nullopt;
        std::string conversion = "%";
        ++p;
        while (p < pattern.size() &&
               std::string_view("-+ #0").find(pattern[p]) != std::string_view::npos)
            conversion += pattern[p++];
        if (!CopyDigits(pattern, p, conversion))
            return std::nullopt;
        if (p < pattern.size() && pattern[p] == '.') {
            conversion += pattern[p++];
            if (!CopyDigits(pattern, p, conversion))
                return std::nullopt;
        }
        // A length modifier or any other conversion letter, such as 's', is refused here.
        if (p >= pattern.size() || (pattern[p] != 'd' && pattern[p] != 'i'))
            return std::nullopt;
        conversion += pattern[p++];
        // Flags repeat at most five times in sensible text; the width and precision are below
        // 1000, so the number fits this buffer.
        if (conversion.size() > 16)
            return std::nullopt;
        char text[1100];
        const int length = std::snprintf(text, sizeof text, conversion.c_str(), number);
        // Example: "%08d" with 42 gives length 8 and the text "00000042".
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof text)
            return std::nullopt;
        result.append(text, static_cast<std::size_t>(length));
        filled = true;
    }
    if (!filled)
        return std::nullopt;
    return result;
}
