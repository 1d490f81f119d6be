/*
 * Chooses which lines the overlay draws between pairs of objects and hands each line to a caller's
 * drawer. The table's per-pair timers decide between a thick line in its own colour, a plain green
 * line and the accessibility line.
 */
#include "shell/pair_lines.h"

#include "protocol/object_table.h"
#include "protocol/palette.h"

#include <cstddef>
#include <cstdint>

std::optional<LinePass> LinePassFor(bool accessibility, bool communication) {
    if (accessibility && communication)
        return LinePass::AccessibilityAndCommunication;
    if (accessibility)
        return LinePass::Accessibility;
    if (communication)
        return LinePass::Communication;
    return std::nullopt;
}

void ForEachPairLine(const ObjectTable& table, LinePass pass, int accessibilityColour,
                     const PairLineDrawer& draw) {
    const std::int32_t* plain = table.GetConnectionTimers();
    const std::int32_t* coloured = table.GetColouredTimers();
    const std::int32_t* colours = table.GetConnectionColours();
    const int green = GetPaletteColor(PaletteColor::Green);
    const auto drawPair = [&](DisplayedObject& first, DisplayedObject& second, std::size_t index) {
        if (pass != LinePass::Accessibility) {
            // A running coloured line wins over a plain one; a timer of 0 or less counts as not
            // running.
            if (coloured[index] > 0) {
                draw(first, second, colours[index], true);
                return;
            }
            if (plain[index] > 0) {
                draw(first, second, green, false);
                return;
            }
            // In the communication pass a pair with neither timer running draws nothing; in the
            // combined pass it falls through to the accessibility line.
            if (pass == LinePass::Communication)
                return;
        }
        draw(first, second, accessibilityColour, false);
    };
    // The communication pass draws where a line runs, and nowhere else.
    if (pass == LinePass::Communication)
        table.ForEachVisibleLitPair(drawPair);
    else
        table.ForEachVisiblePair(drawPair);
}
