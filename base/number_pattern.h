#pragma once

#include <optional>
#include <string>
#include <string_view>

// A text of the configuration used as a pattern for one number, such as "block%d.png": the
// pattern filled with the number, or nothing unless the pattern holds exactly one conversion of
// an int ('%', flags "-+ #0", a width and a precision of up to three digits each, then 'd' or 'i')
// and otherwise only "%%". So no text of the configuration ever reaches printf unchecked.
std::optional<std::string> FillNumberPattern(std::string_view pattern, int number);
