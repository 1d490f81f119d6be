#include "scene3d/layout_text.h"

#include "scene3d/model_name.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The name as it stands between its quotes.
std::string Escaped(std::string_view name) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\t') {
            text += "\\t";
        } else if (byte < 0x20 || byte >= 0x7F) {
            text += "\\x";
            text += kDigits[byte >> 4];
            text += kDigits[byte & 0xF];
        } else {
            text += c;
        }
    }
    return text;
}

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
    std::vector<std::string> names;
    names.reserve(lines.size());
    // The alignment stops at the names that models take whole: one megabyte name would
    // otherwise pad every line of the file to a megabyte.
    std::size_t longest = 0;
    for (const LayoutLine& line : lines) {
        names.push_back(Escaped(line.name));
        if (line.name.size() <= kModelNameBytes)
            longest = std::max(longest, names.back().size());
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += '"';
        text += names[i];
        text += '"';
        if (names[i].size() < longest)
            text.append(longest - names[i].size(), ' ');
        text += Values(lines[i]);
    }
    return text;
}
