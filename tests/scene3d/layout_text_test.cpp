// The text of editor.txt: names in quotes, escaped where they could make a line or a field, the
// commas lined up by the names that models take whole, and the values of each line.
#include "scene3d/layout_text.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A name of the peer's cannot forge a line or a field: what would end the name, the line or a
// field, and every byte that is not printable ASCII, is escaped, and the spaces line up the
// names as written.
TEST(LayoutTextTest, NamesAreEscapedWhereTheyCouldMakeALineOrAFieldAndLineUpAsWritten) {
    const std::string values = ",   1.5000,   2.2500, 0.5000\n";
    const LayoutCase cases[] = {
        {"a forged line",
         {{"evil\", 1, 2, 3\n\"Jakarta_House6_1\", 0.0, 0.0, 0.0", 1.5, 2.25, 0.5}},
         "\"evil\\\", 1, 2, 3\\n\\\"Jakarta_House6_1\\\", 0.0, 0.0, 0.0\"" + values},
        {"a backslash, a tab and a carriage return",
         {{"a\\b\tc\rd", 1.5, 2.25, 0.5}},
         "\"a\\\\b\\tc\\x0Dd\"" + values},
        {"the lowest and highest bytes",
         {{std::string_view("\0\x01\x1F\x7F\x80\xFF", 6), 1.5, 2.25, 0.5}},
         "\"\\x00\\x01\\x1F\\x7F\\x80\\xFF\"" + values},
        {"UTF-8", {{"Caf\xC3\xA9", 1.5, 2.25, 0.5}}, "\"Caf\\xC3\\xA9\"" + values},
        {"printable ASCII as it is",
         {{" !#$%&'()*+,-./09:;<=>?@AZ[]^_`az{|}~", 1.5, 2.25, 0.5}},
         "\" !#$%&'()*+,-./09:;<=>?@AZ[]^_`az{|}~\"" + values},
        {"lined up as written",
         {{"a\tb\t", 1.5, 2.25, 0.5}, {"abcde", 1.5, 2.25, 0.5}, {"\"", 1.5, 2.25, 0.5}},
         "\"a\\tb\\t\"" + values + "\"abcde\" " + values + "\"\\\"\"    " + values},
    };
    for (const LayoutCase& c : cases) {
        const std::string text = LayoutText(c.lines);
        EXPECT_EQ(text, c.expected) << c.what;
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')),
                  c.lines.size())
            << c.what;
    }
}

} // namespace
