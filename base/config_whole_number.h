#pragma once

#include <string_view>

// Whether the text is a whole number: an optional sign and then digits, nothing else (the
// reader has already dropped the blanks around a value).
bool IsWholeNumber(std::string_view text);

// The key's whole number, read when asked. A missing key ends the program with its line; a value
// that is not a whole number prints "Config parameter "KEY" must be a whole number!" and ends the
// program with exit code 1. A number beyond the range of a long reads as the nearest long, which
// lies outside every whole-number key's range.
long ReadWholeNumber(const char* key);
