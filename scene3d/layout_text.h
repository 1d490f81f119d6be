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

// The text of editor.txt, a line per entry in order: the name in double quotes, the spaces by
// which it is shorter as written than the longest written name among the names of at most
// kModelNameBytes (model_name.h) bytes as given, so that the commas line up, and ", x, z,
// heading" (%8.4f, %8.4f, %6.4f). A name of more bytes sets no width, so pads no other line, but
// is itself padded where it is written shorter than the width (a name of fewer bytes can be
// written longer, its bytes escaped). So that no name can make a line or a field, a name's
// double quotes and backslashes are written \" and \\, a newline \n, a tab \t, and every other
// byte below 0x20, 0x7F and every byte of 0x80 and above \xHH (two capital hexadecimal digits);
// the widths are those of what is written. Names of printable ASCII without quotes or
// backslashes are written as they are.
std::string LayoutText(std::span<const LayoutLine> lines);
