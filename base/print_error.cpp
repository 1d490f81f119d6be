/*
 * Fills a format checked at compile time into a string sized by a first snprintf pass. It then
 * prints that string as a plain message, so its percent signs are never read again as conversions.
 */
#include "base/print_error.h"

#include <cstdio>
#include <string>

namespace {

template <class T> std::string Fill(const char* format, T argument) {
    const int size = std::snprintf(nullptr, 0, format, argument);
    // An empty fill or a formatting failure prints an empty message.
    if (size <= 0)
        return {};
    std::string filled(static_cast<std::size_t>(size), '\0');
    std::snprintf(filled.data(), filled.size() + 1, format, argument);
    return filled;
}

} // namespace

void PrintError(const char* message) {
    std::printf("\nError: %s\n\n", message);
}

void PrintError(ErrorFormat<'s'> format, const char* text) {
    PrintError(Fill(format.Text(), text).c_str());
}

void PrintError(ErrorFormat<'d'> format, int number) {
    PrintError(Fill(format.Text(), number).c_str());
}
