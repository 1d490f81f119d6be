/*
 * Checks how info messages split their text into markup tokens. Each call of NextMarkupToken
 * yields the next tag, from '<' up to and including '>', or the next run of text between tags, and
 * nothing once the text is used up. Tokens drains a SetInfoMessage so that whole sequences can be
 * compared.
 */
#include "protocol/text_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Tokens(const std::string& text) {
    SetInfoMessage message;
    message.text = text;
    std::vector<std::string> tokens;
    while (auto token = message.NextMarkupToken())
        tokens.push_back(*token);
    return tokens;
}

TEST(MarkupTokens, SplitTagsFromTextRuns) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {"plain", {"plain"}},
        {"Speed: <b>fast<r> now<n><cFF0000>alarm",
         {"Speed: ", "<b>", "fast", "<r>", " now", "<n>", "<cFF0000>", "alarm"}},
        {"a<x>b", {"a", "<x>", "b"}},
        {"<b><n>", {"<b>", "<n>"}},
        // A '<' without a closing '>' takes the rest of the text as one tag.
        {"a<b", {"a", "<b"}},
        {"<", {"<"}},
        {"x>y<", {"x>y", "<"}},
    };
    for (const auto& [text, tokens] : cases)
        EXPECT_EQ(Tokens(text), tokens) << text;
}

TEST(MarkupTokens, BatchTextHasItsOwnCursorAndEndsForGood) {
    SetBatchInfoMessage message;
    message.text = "<b>x";
    EXPECT_EQ(message.NextMarkupToken(), "<b>");
    EXPECT_EQ(message.NextMarkupToken(), "x");
    // A second empty answer after the first shows that the cursor stays at the end rather than
    // starting over.
    EXPECT_EQ(message.NextMarkupToken(), std::nullopt);
    EXPECT_EQ(message.NextMarkupToken(), std::nullopt);
}

} // namespace
