#include "scene3d/layout_text.h"

#include "scene3d/model_name.h"

#include <algorithm>
#include <cstdio>

namespace {

// ", x, z, heading", as editor.txt has it.
std::string Values(const LayoutLine& line) {
    const char* const format = ", %8.4f, %8.4f, %6.4f\n";
    const int length = std::snprintf(nullptr, 0, format, line.x, line.z, line.heading);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, line.x, line.z, line.heading);
    text.pop_back();
    return text;
}

} // namespace

std::string LayoutText(std::span<const LayoutLine> lines) {
    // The alignment stops at the names that models take whole: one megabyte name would
    // otherwise pad every line of the file to a megabyte.
    std::size_t longest = 0;
    for (const LayoutLine& line : lines)
        if (line.name.size() <= kModelNameBytes)
            longest = std::max(longest, line.name.size());
    std::string text;
    for (const LayoutLine& line : lines) {
        text += '"';
        text += line.name;
        text += '"';
        if (line.name.size() < longest)
            text.append(longest - line.name.size(), ' ');
        text += Values(line);
    }
    return text;
}
