/*
 * Splits a markup text into tags and text runs one call at a time, keeping only the position
 * between calls, so each call must get the same text.
 */
#include "protocol/markup_cursor.h"

std::optional<std::string> MarkupCursor::Next(const std::string& text) {
    if (position_ >= text.size())
        return std::nullopt;
    std::size_t end;
    if (text[position_] == '<') {
        end = text.find('>', position_);
        end = end == std::string::npos ? text.size() : end + 1;
    } else {
        end = text.find('<', position_);
        if (end == std::string::npos)
            end = text.size();
    }
    std::string token = text.substr(position_, end - position_);
    position_ = end;
    return token;
}
