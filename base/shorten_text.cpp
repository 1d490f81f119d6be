/*
 * Keeps room for the ellipsis; example: maxLength 10 on a 12-character text gives 7 characters
 * plus "...".
 */
#include "base/shorten_text.h"

std::string ShortenText(std::string_view text, int maxLength) {
    const size_t max = static_cast<size_t>(maxLength < 4 ? 4 : maxLength);
    if (text.size() <= max)
        return std::string(text);
    std::string shortened(text.substr(0, max - 3));
    shortened += "...";
    return shortened;
}
