#include "shell/pair_lines.h"

#include "protocol/object_table.h"
#include "protocol/palette.h"

#include <cstddef>
#include <vector>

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
    std::vector<DisplayedObject*> objects;
    std::vector<int> ids;
    const int used = table.GetUsedIdCount();
    for (int id = 0; id < used; ++id) {
        if (DisplayedObject* object = table.GetObject(id)) {
            objects.push_back(object);
            ids.push_back(id);
        }
    }
    const std::uint8_t* visibility = table.GetVisibility();
    const std::int32_t* plain = table.GetConnectionTimers();
    const std::int32_t* coloured = table.GetColouredTimers();
    const std::int32_t* colours = table.GetConnectionColours();
    const int green = GetPaletteColor(PaletteColor::Green);
    for (std::size_t a = 0; a < ids.size(); ++a) {
        for (std::size_t b = 0; b < a; ++b) {
            const std::size_t index = table.PairIndex(ids[a], ids[b]);
            if (visibility[index] == 0)
                continue;
            if (pass != LinePass::Accessibility) {
                if (coloured[index] > 0) {
                    draw(*objects[a], *objects[b], colours[index], true);
                    continue;
                }
                if (plain[index] > 0) {
                    draw(*objects[a], *objects[b], green, false);
                    continue;
                }
                if (pass == LinePass::Communication)
                    continue;
            }
            draw(*objects[a], *objects[b], accessibilityColour, false);
        }
    }
}
