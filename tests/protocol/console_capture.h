#pragma once

#include <string>

// Sends the standard output to a temporary file while it lives, so that a test can read what
// every thread printed so far. What was captured is echoed to the real standard output at the
// end, so a failing test still shows it (and gtest's own messages printed meanwhile).
class ConsoleCapture {
public:
    ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    ~ConsoleCapture();

    // Everything printed since the capture began.
    std::string Text() const;
    // How often the text occurs in what was printed.
    int Count(const std::string& text) const;

private:
    int savedStdout_ = -1;
    int file_ = -1;
};
