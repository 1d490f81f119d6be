// The markup of info and batch texts as it reaches the two kinds of window that show it.
#include "tests/overlay/overlay_fixture.h"

#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/markup_text.h"
#include "protocol/text_messages.h"

#include <set>
#include <string>
#include <vector>

namespace {

// One piece as the window shows it: its text, colour (the window's own for colour -1), font ("r"
// regular, "b" bold) and line, counted from 0 by the pieces' heights on the window.
struct Piece {
    std::string text;
    int colour;
    const char* font;
    int line;

    bool operator==(const Piece&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Piece& p) {
    return out << "{\"" << p.text << "\", " << p.colour << ", " << p.font << ", " << p.line << "}";
}

struct MarkupCase {
    std::string text;
    std::vector<Piece> pieces;
};

class MarkupTextTest : public OverlayTest {
protected:
    // The pieces of the lines that the window got, in order.
    template <class GetLine> std::vector<Piece> Pieces(int count, GetLine line) const {
        std::set<int> rows;
        for (int i = 0; i < count; ++i)
            rows.insert(line(i)->GetY());
        std::vector<Piece> pieces;
        for (int i = 0; i < count; ++i) {
            const TextLine* l = line(i);
            pieces.push_back({l->GetText(), l->GetColour(),
                              l->GetFont() == small_.get() ? "r"
                              : l->GetFont() == big_.get() ? "b"
                                                           : "?",
                              static_cast<int>(std::distance(rows.begin(), rows.find(l->GetY())))});
        }
        return pieces;
    }
};

TEST_F(MarkupTextTest, TagsSwitchFontAndColourOrBreakTheLineAndAllElseIsText) {
    // Colour -1 is the window's text colour.
    constexpr int kText = 1;
    const int red = Rgb(255, 0, 0);
    const int orange = Rgb(255, 128, 0);
    const int blue = Rgb(0, 0, 255);
    const MarkupCase cases[] = {
        {"", {}},
        {"Speed: <b>fast<r> now<n><cFF0000>alarm",
         {{"Speed: ", kText, "r", 0},
          {"fast", kText, "b", 0},
          {" now", kText, "r", 0},
          {"alarm", red, "r", 1}}},
        {"a<x>b", {{"a", kText, "r", 0}, {"<x>", kText, "r", 0}, {"b", kText, "r", 0}}},
        {"<R><rr><B>", {{"<R>", kText, "r", 0}, {"<rr>", kText, "r", 0}, {"<B>", kText, "r", 0}}},
        // Either letter case; the colour stays through a change of font.
        {"<cff8000>x<b>y<c0000Ff>z",
         {{"x", orange, "r", 0}, {"y", orange, "b", 0}, {"z", blue, "b", 0}}},
        // A colour tag with fewer than three numbers is taken and changes nothing.
        {"<c12>x", {{"x", kText, "r", 0}}},
        {"<cFF0000>a<cZZ0000>b<c>c", {{"a", red, "r", 0}, {"b", red, "r", 0}, {"c", red, "r", 0}}},
        // A tag without its closing '>' is never markup.
        {"ab<cFF00", {{"ab", kText, "r", 0}, {"<cFF00", kText, "r", 0}}},
        {"<b", {{"<b", kText, "r", 0}}},
        {"<b>x<n", {{"x", kText, "b", 0}, {"<n", kText, "b", 0}}},
    };
    const MarkupFonts fonts{small_.get(), big_.get()};
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.text);
        AgentsWindow agents("car", nullptr, small_.get(), 1, 2, 3);
        SetInfoMessage info;
        info.text = c.text;
        ApplyMarkup(info, agents, fonts);
        EXPECT_EQ(Pieces(agents.GetInfoLineCount(), [&](int i) { return agents.GetInfoLine(i); }),
                  c.pieces)
            << "agents window";

        BatchInfoWindow batch("car", nullptr, small_.get(), 1, 2, 3);
        SetBatchInfoMessage text;
        text.text = c.text;
        ApplyMarkup(text, batch, fonts);
        EXPECT_EQ(Pieces(batch.GetLineCount(), [&](int i) { return batch.GetLine(i); }), c.pieces)
            << "batch window";
    }
}

} // namespace
