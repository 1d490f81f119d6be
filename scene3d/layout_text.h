#pragma once

#include <span>
#include <string>
#include <string_view>

// One line of editor.txt: an object's name and its current model's x, z (world units) and
// heading (radians).
struct LayoutLine {
    std::string_view name;
    double x = 0;
    double z = 0;
    double heading = 0;
};

// The text of editor.txt, a line per entry in order: "\"name\"", the spaces by which the name is
// shorter than the longest name of at most kModelNameBytes (model_name.h) bytes, so that the
// commas line up, and ", x, z, heading" (%8.4f, %8.4f, %6.4f). A longer name gets no spaces and
// pads no other line: its values follow its closing quote directly.
std::string LayoutText(std::span<const LayoutLine> lines);
