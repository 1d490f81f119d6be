/*
 * Lays out and draws the horizontal chart. AddBar and AddSquares each build a ChartBar row and
 * hand it, with the length it needs and its margin, to AddRow. AddRow updates the running label
 * width, longest row and total row height, places the row and resizes the chart. DrawRows and
 * SquareAt both read the row positions and barAreaX_ relative to the chart's top left corner, so
 * they depend on the layout AddRow left behind; Clear resets it all.
 */
#include "overlay/horizontal_chart_window.h"

#include "base/drawing_services.h"

#include <algorithm>

HorizontalChartWindow::HorizontalChartWindow(std::string_view name, WindowOwner* owner,
                                             const FontEntry* font, int textColour,
                                             int backgroundColour, int frameColour)
    : ChartWindow(name, owner, font, textColour, backgroundColour, frameColour,
                  "WINDOWCHART2_BAR_WIDTH", "WINDOWCHART2_BAR_LENGTH") {
}

HorizontalChartWindow::HorizontalChartWindow(std::string_view name,
                                             const HorizontalChartWindow& original)
    : ChartWindow(name, original), longestRow_(original.longestRow_),
      rowsHeight_(original.rowsHeight_), barAreaX_(original.barAreaX_),
      labelColumnWidth_(original.labelColumnWidth_), rows_(original.rows_) {
}

void HorizontalChartWindow::AddBar(std::string_view label, int colour, int value) {
    // The length is the value's share of the full length; value 255 gives the whole of it.
    const int length = ScaledLength(value, GetFullLength());
    // Bars start 2b + 1 to the right of the label column.
    AddRow(ChartBar(ChartBar::Type::Bar, label, GetFont(), GetThickness(), length, colour),
           GetFullLength(), 2 * GetBorder() + 1);
}

void HorizontalChartWindow::AddSquares(std::string_view label,
                                       std::span<const SetChartItem> items) {
    const int t = GetThickness(), b = GetBorder();
    const int count = static_cast<int>(items.size());
    // Three squares of side 8 with a border of 2 span 3 × 8 + 2 × 2 = 28; one square spans 8, and
    // none spans 0.
    const int length = count * t + (count > 1 ? (count - 1) * b : 0);
    ChartBar row(ChartBar::Type::Squares, label, GetFont(), t, length, 0);
    for (int i = 0; i < count; ++i)
        row.AddSquare(ChartSquare(items[i].name, items[i].colour, i * (t + b), t));
    // The first row makes room for a full bar, whatever its squares' length.
    const int extent = rows_.empty() ? std::max(length, GetFullLength()) : length;
    // Rows of squares use a margin of 3b + 1, one border more than bars.
    AddRow(std::move(row), extent, 3 * b + 1);
}

void HorizontalChartWindow::AddRow(ChartBar row, int extent, int barAreaMargin) {
    const int b = GetBorder(), t = GetThickness();
    const int lw = row.GetLabel().GetWidth(), lh = row.GetLabel().GetHeight();
    if (rows_.empty()) {
        // The first row sets these values rather than adding to them, so what is left from before
        // a Clear does not count.
        rowsHeight_ = 0;
        longestRow_ = extent;
        labelColumnWidth_ = lw;
    } else {
        // Every row after the first is a border below the one before it.
        rowsHeight_ += b;
        longestRow_ = std::max(longestRow_, extent);
        labelColumnWidth_ = std::max(labelColumnWidth_, lw);
    }
    // The margin of the row added last decides where all rows start.
    barAreaX_ = labelColumnWidth_ + barAreaMargin;

    const int th = GetTitle().GetHeight();
    // With b = 2 and a title 12 high, the first row's top is at 6 + 12 + 2 = 20.
    const int rowTop = 3 * b + th + 2 + rowsHeight_;
    if (t < lh) {
        // The shorter of bar and label is centred on the taller: a bar 8 high beside a label 12
        // high goes 2 lower, and the row takes 12.
        row.Place(rowTop + (lh - t) / 2, rowTop);
        rowsHeight_ += lh;
    } else {
        row.Place(rowTop, rowTop + (t - lh) / 2);
        rowsHeight_ += t;
    }

    // Right of the labels: the bar area's margin less the left border and frame, then the
    // longest row.
    const int content = labelColumnWidth_ + (barAreaMargin - b - 1) + longestRow_;
    // With b = 2, a title 50 wide, labels 30 wide, bar margin 5 and longest row 100, the content
    // is 30 + 2 + 100 = 132 and the width is 5 + 132 = 137.
    SetSize(2 * b + 1 + std::max(GetTitle().GetWidth(), content), th + 4 * b + 2 + rowsHeight_);
    // The row's measurements are read before it moves into the list.
    rows_.push_back(std::move(row));
}

void HorizontalChartWindow::Clear() {
    rows_.clear();
    SetSize(0, 0);
    longestRow_ = rowsHeight_ = barAreaX_ = labelColumnWidth_ = 0;
}

const ChartBar* HorizontalChartWindow::GetRow(int index) const {
    return index >= 0 && index < GetRowCount() ? &rows_[index] : nullptr;
}

const std::string* HorizontalChartWindow::SquareAt(int x, int y) const {
    // Both coordinates are made relative to the frame the rows were placed in: x from the bar
    // area's start, y from the chart's top.
    const int rx = x - (GetX() + barAreaX_);
    const int ry = y - GetY();
    for (const ChartBar& row : rows_) {
        if (row.GetType() != ChartBar::Type::Squares || rx < 0 || rx > row.GetLength() ||
            ry < row.GetPosition() || ry > row.GetPosition() + row.GetThickness())
            continue;
        for (const ChartSquare& square : row.GetSquares()) {
            if (square.GetOffset() <= rx && rx <= square.GetOffset() + square.GetSize())
                return &square.GetName();
        }
        // The first row hit ends the search, even when the point falls in a gap between its
        // squares.
        return nullptr;
    }
    return nullptr;
}

void HorizontalChartWindow::DrawRows(int x, int y) const {
    // Labels sit one pixel inside the left frame line, past the border.
    const int labelX = x + GetBorder() + 1;
    const int barX = x + barAreaX_;
    for (const ChartBar& row : rows_) {
        const TextLine& label = row.GetLabel();
        g_drawing->DrawText(label.GetText(), label.GetFont(), labelX, y + row.GetLabelPosition(),
                            label.GetColour());
        const int top = y + row.GetPosition();
        if (row.GetType() == ChartBar::Type::Bar) {
            // The full-length dark grey goes first so that the coloured bar painted over it shows
            // the value.
            g_drawing->DrawBox(barX, top, GetFullLength(), row.GetThickness(), GetDarkGrey());
            g_drawing->DrawBox(barX, top, row.GetLength(), row.GetThickness(), row.GetColour());
            continue;
        }
        for (const ChartSquare& square : row.GetSquares())
            g_drawing->DrawBox(barX + square.GetOffset(), top, square.GetSize(), square.GetSize(),
                               square.GetColour());
    }
}

std::unique_ptr<OverlayWindow> HorizontalChartWindow::Clone(std::string_view name) const {
    // The copying constructor is private, which std::make_unique cannot reach, hence the plain
    // new.
    return std::unique_ptr<OverlayWindow>(new HorizontalChartWindow(name, *this));
}
