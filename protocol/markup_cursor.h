#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Walks a text with markup token by token: a tag runs from '<' through the next '>', a text run
// up to the next '<' or the end. A '<' with no '>' after it makes the rest of the text one tag,
// which no markup rule matches, so it is shown as text.
class MarkupCursor {
public:
    // The next token of the text, or nothing at its end.
    std::optional<std::string> Next(const std::string& text);

private:
    std::size_t position_ = 0;
};
