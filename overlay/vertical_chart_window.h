#pragma once

#include "overlay/chart_window.h"
#include "overlay/vertical_chart_bar.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The upright twin of the horizontal chart: its rows are columns side by side, each a bar rising
// from a common baseline or a stack of squares, with its label under the baseline. Columns are
// WINDOWCHART1_BAR_WIDTH wide and WINDOWCHART1_BAR_HEIGHT high at value 255; squares are as high
// as a column is wide, a border apart.
//
// Layout from the top left corner (b the border): the title, its separator, then the columns from
// x = b + 1 rightwards, 2b apart, each in a slot as wide as the larger of the column and its
// label, the narrower of the two centred in the slot; the baseline at 3b + title height + 2 +
// the tallest full column (a bar's full height, a stack's height, and at least a full bar for the
// first column); the labels b below it; a margin of b to the right and below.
class VerticalChartWindow : public ChartWindow {
public:
    // Reads WINDOW_BORDER_SIZE, WINDOWCHART1_BAR_WIDTH and WINDOWCHART1_BAR_HEIGHT; attached to
    // the owner, 0 × 0, no columns, not closed, titled with the name in the text colour. The
    // font (of the title and the labels) is never null.
    VerticalChartWindow(std::string_view name, WindowOwner* owner, const FontEntry* font,
                        int textColour, int backgroundColour, int frameColour);

    void AddBar(std::string_view label, int colour, int value) override;
    void AddSquares(std::string_view label, std::span<const SetChartItem> items) override;
    void Clear() override;
    // The first column of squares whose box (from the top of its stack to the baseline, edges
    // included) holds the point decides: its square whose box, with its right column and bottom
    // row, holds the point, or none in a gap between squares.
    const std::string* SquareAt(int x, int y) const override;
    // A vertical chart of the same owner under the name, with a copy of this one's title line,
    // its columns and layout, position and size; its flags those of a new chart.
    std::unique_ptr<OverlayWindow> Clone(std::string_view name) const override;

    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    // The column at the index, or null.
    const VerticalChartBar* GetColumn(int index) const;
    // y of the baseline, from the top edge.
    int GetBaseline() const { return baseline_; }

protected:
    void DrawRows(int x, int y) const override;

private:
    VerticalChartWindow(std::string_view name, const VerticalChartWindow& original);

    // Takes the column's label into the label row and places the column right of the others;
    // the column's extent is the height that the chart must make room for.
    void AddColumn(VerticalChartBar column, int extent);

    int tallestColumn_ = 0;
    int columnsWidth_ = 0;
    int baseline_ = 0;
    int labelRowHeight_ = 0;
    std::vector<VerticalChartBar> columns_;
};
