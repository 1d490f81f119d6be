/*
 * Checks ShortenText against a table. Text longer than the limit is cut and ends in "...", and
 * text that fits is returned unchanged. No result is ever longer than the larger of the limit and
 * 4.
 */
#include "base/shorten_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortenText, Cases) {
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    const std::string twentyFive = thirty.substr(0, 25);
    struct Case {
        std::string text;
        int max;
        std::string expected;
    };
    const Case cases[] = {
        {thirty, 25, thirty.substr(0, 22) + "..."},
        {twentyFive, 25, twentyFive},
        {"abcdefghij", 2, "a..."},
        {"abcdefghij", -7, "a..."},
        {"abcd", 2, "abcd"},
        {"", 25, ""},
        {"abcdefghij", 9, "abcdef..."},
        {std::string(10000, 'x'), 5000, std::string(4997, 'x') + "..."},
    };
    for (const auto& c : cases) {
        const std::string result = ShortenText(c.text, c.max);
        EXPECT_EQ(result, c.expected) << c.text.size() << " " << c.max;
        // A limit below 4 still allows four characters. So "abcdefghij" with a limit of 2 or -7
        // becomes "a...", and "abcd" with a limit of 2 is kept whole.
        EXPECT_LE(result.size(), static_cast<size_t>(std::max(c.max, 4)));
    }
}

} // namespace
