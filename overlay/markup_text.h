#pragma once

class AgentsWindow;
class BatchInfoWindow;
class FontEntry;
class SetBatchInfoMessage;
class SetInfoMessage;

// The two fonts that a marked-up text switches between; neither is null.
struct MarkupFonts {
    const FontEntry* regular;
    const FontEntry* bold;
};

// The markup of info and batch texts, flowed into a window token by token through the message's
// own cursor: "<r>" and "<b>" switch to the regular and the bold font, a tag that begins "<c" to
// the colour of the three two-digit hexadecimal numbers after it (read as "%02X%02X%02X"; a tag
// with fewer leaves the colour as it was), "<n>" starts a new line; every other token, a tag
// without its closing '>' included, is text added on the current line in the current colour and
// font. Each text starts in the regular font and the window's own text colour (-1).
//
// Into the info text of an agents window (AddInfoText, NewInfoLine).
void ApplyMarkup(SetInfoMessage& message, AgentsWindow& window, const MarkupFonts& fonts);
// Into a batch window, at an object or at a map point (AddText, NewLine).
void ApplyMarkup(SetBatchInfoMessage& message, BatchInfoWindow& window, const MarkupFonts& fonts);
