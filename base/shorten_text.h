#pragma once

#include <string>
#include <string_view>

// The text cut to at most maxLength characters: a longer text keeps its first maxLength - 3
// characters followed by "...". A maxLength below 4 counts as 4.
std::string ShortenText(std::string_view text, int maxLength);
