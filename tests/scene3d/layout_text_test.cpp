// The text of editor.txt: names in quotes, the commas lined up by the names that models take
// whole, and the values of each line.
#include "scene3d/layout_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LayoutCase {
    const char* what;
    std::vector<LayoutLine> lines;
    std::string expected;
};

TEST(LayoutTextTest, NamesUpTo1018BytesLineUpTheCommasAndLongerOnesPadNothing) {
    const std::string longest(1018, 'x');
    const std::string tooLong(1019, 'y');
    const std::string firstValues = ",   1.5000,   2.2500, 0.5000\n";
    const std::string secondValues = ", -12.1250, 1000.0625, 6.2831\n";
    const LayoutCase cases[] = {
        {"short names",
         {{"a", 1.5, 2.25, 0.5}, {"abc", -12.125, 1000.0625, 6.2831}, {"", 0, 0, 0}},
         "\"a\"  ,   1.5000,   2.2500, 0.5000\n"
         "\"abc\", -12.1250, 1000.0625, 6.2831\n"
         "\"\"   ,   0.0000,   0.0000, 0.0000\n"},
        {"a name of 1,018 bytes",
         {{longest, 1.5, 2.25, 0.5}, {"a", -12.125, 1000.0625, 6.2831}},
         '"' + longest + '"' + firstValues + "\"a\"" + std::string(1017, ' ') + secondValues},
        {"a name of 1,019 bytes",
         {{"a", 1.5, 2.25, 0.5}, {tooLong, -12.125, 1000.0625, 6.2831}, {"abc", 0, 0, 0}},
         "\"a\"  " + firstValues + '"' + tooLong + '"' + secondValues +
             "\"abc\",   0.0000,   0.0000, 0.0000\n"},
    };
    for (const LayoutCase& c : cases)
        EXPECT_EQ(LayoutText(c.lines), c.expected) << c.what;
}

} // namespace
