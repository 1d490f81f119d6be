#pragma once

#include "tools/simpeer/wire.h"

#include <optional>
#include <string>
#include <string_view>

namespace simpeer {

// Bytes from hex text: pairs of hex digits, optionally separated by blanks; none when the text
// holds anything else or an odd digit.
std::optional<Bytes> ParseHex(std::string_view text);
// "01 0a ff": lower-case pairs separated by single blanks.
std::string ToHex(const Bytes& bytes);

} // namespace simpeer
