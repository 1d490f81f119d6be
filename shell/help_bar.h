#pragma once

#include <span>
#include <string_view>

class TextWindow;

// One toggle of the help bar: its key letter (with any blanks before it) and the text after it.
struct HelpSegment {
    std::string_view key;
    std::string_view text;
    // The key letter is green while on, red while off.
    bool on;
    // The next segment starts a new line.
    bool endsLine;
};

// Refills the help bar: its text deleted, then every segment's key in green (on) or red (off)
// and its text in white, in order; then the window is centred at the bottom of the screen, 5
// pixels above its edge ((width - window width) / 2, height - 5 - window height), and unframed.
void FillHelpBar(TextWindow& window, std::span<const HelpSegment> segments, int screenWidth,
                 int screenHeight);
