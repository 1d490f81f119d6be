/*
 * Turns a message's markup tokens into font and colour changes and forwards text and line breaks
 * to a window. Flow holds the one walk over the tokens. The two ApplyMarkup overloads only supply
 * callbacks for their window type. Tokens come from the message's own cursor, so each call
 * consumes them.
 */
#include "overlay/markup_text.h"

#include "base/drawing_services.h"
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "protocol/text_messages.h"

#include <cstdio>
#include <string>

namespace {

// The one walk over the tokens for both kinds of window.
template <class Message, class AddText, class NewLine>
void Flow(Message& message, const MarkupFonts& fonts, AddText addText, NewLine newLine) {
    bool bold = false;
    int colour = -1;
    while (std::optional<std::string> token = message.NextMarkupToken()) {
        const std::string& t = *token;
        // A tag needs at least two characters, starting with '<' and ending with '>'; anything
        // else is text even if it starts with '<'.
        const bool tag = t.size() >= 2 && t.front() == '<' && t.back() == '>';
        if (tag && t == "<r>") {
            bold = false;
        } else if (tag && t == "<b>") {
            bold = true;
        } else if (tag && t.compare(0, 2, "<c") == 0) {
            unsigned red = 0, green = 0, blue = 0;
            // Parsing starts just after "<c"; unless all three numbers are read, the colour stays
            // as it was.
            if (std::sscanf(t.c_str() + 2, "%02X%02X%02X", &red, &green, &blue) == 3)
                colour = g_drawing->FindRGB(static_cast<int>(red), static_cast<int>(green),
                                            static_cast<int>(blue));
        } else if (tag && t == "<n>") {
            newLine();
        } else {
            // Bold and colour persist from token to token until changed, and unknown tags such as
            // "<x>" are added as text.
            addText(t, colour, bold ? fonts.bold : fonts.regular);
        }
    }
}

} // namespace

void ApplyMarkup(SetInfoMessage& message, AgentsWindow& window, const MarkupFonts& fonts) {
    Flow(
        message, fonts,
        [&](const std::string& text, int colour, const FontEntry* font) {
            // No newline is added after a piece, so line breaks come only from "<n>".
            window.AddInfoText(text, false, colour, font);
        },
        [&] { window.NewInfoLine(); });
}

void ApplyMarkup(SetBatchInfoMessage& message, BatchInfoWindow& window, const MarkupFonts& fonts) {
    Flow(
        message, fonts,
        [&](const std::string& text, int colour, const FontEntry* font) {
            window.AddText(text, false, colour, font);
        },
        [&] { window.NewLine(); });
}
