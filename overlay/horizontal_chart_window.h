#pragma once

#include "overlay/chart_bar.h"
#include "overlay/chart_window.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The chart of SETCHART: rows from top to bottom, each a label in a column on the left and a
// horizontal bar or a row of squares starting at the bar area's x. Bars are
// WINDOWCHART2_BAR_WIDTH high and WINDOWCHART2_BAR_LENGTH long at value 255; squares are as wide
// as a bar is high, a border apart.
//
// Layout from the top left corner (b the border): the title, its separator, then the rows from
// 3b + title height + 2 downwards, b apart, each as high as the larger of its bar and its label,
// labels at x = b + 1, and a margin of b to the right and below. The bar area's x and the width
// follow the row added last: after a row of squares every row starts one border further right
// and the chart is one border wider.
class HorizontalChartWindow : public ChartWindow {
public:
    // Reads WINDOW_BORDER_SIZE, WINDOWCHART2_BAR_WIDTH and WINDOWCHART2_BAR_LENGTH; attached to
    // the owner, 0 × 0, no rows, not closed, titled with the name in the text colour. The font
    // (of the title and the labels) is never null.
    HorizontalChartWindow(std::string_view name, WindowOwner* owner, const FontEntry* font,
                          int textColour, int backgroundColour, int frameColour);

    void AddBar(std::string_view label, int colour, int value) override;
    void AddSquares(std::string_view label, std::span<const SetChartItem> items) override;
    void Clear() override;
    // The first row of squares whose box (edges included) holds the point decides: its square
    // under the point, or none in a gap between squares.
    const std::string* SquareAt(int x, int y) const override;
    // A horizontal chart of the same owner under the name, with a copy of this one's title line
    // (so it shows this chart's name), its rows and layout, position and size; its flags those
    // of a new chart.
    std::unique_ptr<OverlayWindow> Clone(std::string_view name) const override;

    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    // The row at the index, or null.
    const ChartBar* GetRow(int index) const;
    // x of the start of every bar and row of squares, from the left edge.
    int GetBarAreaX() const { return barAreaX_; }
    // The widest label so far.
    int GetLabelColumnWidth() const { return labelColumnWidth_; }

protected:
    void DrawRows(int x, int y) const override;

private:
    HorizontalChartWindow(std::string_view name, const HorizontalChartWindow& original);

    // Takes the row's label into the label column and places the row under the others; the
    // row's extent is the length that the chart must make room for.
    void AddRow(ChartBar row, int extent, int barAreaMargin);

    int longestRow_ = 0;
    int rowsHeight_ = 0;
    int barAreaX_ = 0;
    int labelColumnWidth_ = 0;
    std::vector<ChartBar> rows_;
};
