#pragma once

#include <cstddef>
#include <string>

// Writes the first `length` bytes of the text at the start of the open file, going on after
// interrupted and partial writes; `written` counts the bytes that reached the file. Returns 0, or
// the error number of the write that failed.
int WriteFromStart(int fd, const std::string& text, std::size_t length, std::size_t& written);
