#pragma once

#include <functional>
#include <optional>

class DisplayedObject;
class ObjectTable;

// The overlay's lines between objects of the object table, which both programs draw the same way
// between their own points.
enum class LinePass {
    // Every pair that sees each other, in the accessibility colour.
    Accessibility,
    // Every pair that sees each other and has a communication line running: the coloured line
    // thick in its colour, else the plain line thin in green.
    Communication,
    // Both: a running communication line as above, else the accessibility line.
    AccessibilityAndCommunication,
};

// The pass that the two toggles ask for: both on, one of them, or none when both are off.
std::optional<LinePass> LinePassFor(bool accessibility, bool communication);

// What to draw for one pair: the line from first to second in the colour, thick or thin.
using PairLineDrawer =
    std::function<void(DisplayedObject& first, DisplayedObject& second, int colour, bool thick)>;

// Calls draw for every pair of ids j < i below the number of ids in use whose ids both have an
// object and which the pass draws, in the order of i and then of j, both ascending, with i's
// object first. Only pairs that see each other are visited, and in the communication pass only
// those whose line runs, so the cost follows the lines that can be drawn, never the highest id.
// accessibilityColour is the canvas colour of the accessibility lines.
void ForEachPairLine(const ObjectTable& table, LinePass pass, int accessibilityColour,
                     const PairLineDrawer& draw);
