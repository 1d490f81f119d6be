/*
 * Rebuilds the help bar's text window from its segments, each a coloured key and white text, then
 * places it centred near the screen's bottom.
 */
#include "shell/help_bar.h"

#include "overlay/text_window.h"
#include "protocol/palette.h"

namespace {

// Between the help bar and the bottom of the screen.
constexpr int kBottomMargin = 5;

} // namespace

void FillHelpBar(TextWindow& window, std::span<const HelpSegment> segments, int screenWidth,
                 int screenHeight) {
    window.Clear();
    const int on = GetPaletteColor(PaletteColor::Green);
    const int off = GetPaletteColor(PaletteColor::Red);
    const int text = GetPaletteColor(PaletteColor::White);
    for (const HelpSegment& segment : segments) {
        window.AddText(segment.key, false, segment.on ? on : off);
        window.AddText(segment.text, segment.endsLine, text);
    }
    // Width and height are read after the text is added, so the bar is placed by its new size; a
    // bar wider than the screen gets a negative x.
    window.SetPosition((screenWidth - window.GetWidth(true)) / 2,
                       screenHeight - kBottomMargin - window.GetHeight(true));
    window.SetFramed(false);
}
