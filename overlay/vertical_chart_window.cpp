/*
 * Lays out a chart whose columns stand upright on a common baseline. AddBar and AddSquares build a
 * column, and AddColumn places it right of the earlier ones, grows the tallest extent, the total
 * column width and the label row height, then resizes the window to fit the title, columns and
 * labels. DrawRows draws each column up from the baseline with its label beneath, and SquareAt
 * maps a point back to the name of a square. Clear resets all layout state.
 */
#include "overlay/vertical_chart_window.h"

#include "base/drawing_services.h"

#include <algorithm>

VerticalChartWindow::VerticalChartWindow(std::string_view name, WindowOwner* owner,
                                         const FontEntry* font, int textColour,
                                         int backgroundColour, int frameColour)
    : ChartWindow(name, owner, font, textColour, backgroundColour, frameColour,
                  "WINDOWCHART1_BAR_WIDTH", "WINDOWCHART1_BAR_HEIGHT") {
}

// Layout state and columns are copied along with the chart base, so the copy needs no new layout.
VerticalChartWindow::VerticalChartWindow(std::string_view name, const VerticalChartWindow& original)
    : ChartWindow(name, original), tallestColumn_(original.tallestColumn_),
      columnsWidth_(original.columnsWidth_), baseline_(original.baseline_),
      labelRowHeight_(original.labelRowHeight_), columns_(original.columns_) {
}

void VerticalChartWindow::AddBar(std::string_view label, int colour, int value) {
    // The value is scaled against the full bar length, and the column reserves the full length as
    // its extent, so any bar has room to fill up.
    const int length = ScaledLength(value, GetFullLength());
    AddColumn(VerticalChartBar(VerticalChartBar::Type::Bar, label, GetFont(), GetThickness(),
                               length, colour),
              GetFullLength());
}

void VerticalChartWindow::AddSquares(std::string_view label, std::span<const SetChartItem> items) {
    const int w = GetThickness(), b = GetBorder();
    const int count = static_cast<int>(items.size());
    // Squares of thickness w stack with a border b between them: 3 squares with w 10 and b 4 give
    // 3·10 + 2·4 = 38, and no squares give 0.
    const int length = count * w + (count > 1 ? (count - 1) * b : 0);
    VerticalChartBar column(VerticalChartBar::Type::Squares, label, GetFont(), w, length, 0);
    for (int i = 0; i < count; ++i)
        column.AddSquare(VerticalChartSquare(items[i].name, items[i].colour, i * (w + b), w));
    // As in the horizontal chart, the first column makes room for a full bar.
    const int extent = columns_.empty() ? std::max(length, GetFullLength()) : length;
    AddColumn(std::move(column), extent);
}

void VerticalChartWindow::AddColumn(VerticalChartBar column, int extent) {
    const int b = GetBorder(), w = GetThickness();
    const int lw = column.GetLabel().GetWidth(), lh = column.GetLabel().GetHeight();
    // The first column starts the layout afresh, discarding whatever a cleared chart left.
    if (columns_.empty()) {
        columnsWidth_ = 0;
        tallestColumn_ = extent;
        labelRowHeight_ = lh;
    } else {
        // Each later column is set off from the previous one by twice the border.
        columnsWidth_ += 2 * b;
        tallestColumn_ = std::max(tallestColumn_, extent);
        labelRowHeight_ = std::max(labelRowHeight_, lh);
    }
    const int th = GetTitle().GetHeight();
    // The baseline lies below three borders, the title, two pixels and the tallest column: with b
    // 4, a title 12 high and tallest 100 it is 12 + 12 + 2 + 100 = 126.
    baseline_ = 3 * b + th + 2 + tallestColumn_;

    const int slot = b + 1 + columnsWidth_;
    // The wider of label and column sets the slot width, and the narrower is centred in it: a
    // label 30 wide with thickness 10 puts the column 10 pixels in and widens the columns by 30.
    if (w < lw) {
        column.Place(slot + (lw - w) / 2, slot);
        columnsWidth_ += lw;
    } else {
        column.Place(slot, slot + (w - lw) / 2);
        columnsWidth_ += w;
    }
    // The width covers the wider of the title and the columns. The height adds two more borders
    // and the label row under the baseline: with the numbers above and labels 12 high, 5·4 + 12 +
    // 2 + 100 + 12 = 146.
    SetSize(2 * b + 1 + std::max(GetTitle().GetWidth(), columnsWidth_),
            5 * b + th + 2 + tallestColumn_ + labelRowHeight_);
    columns_.push_back(std::move(column));
}

void VerticalChartWindow::Clear() {
    columns_.clear();
    SetSize(0, 0);
    // Every layout value goes back to 0 along with the size, so the next AddColumn lays out from
    // scratch.
    tallestColumn_ = columnsWidth_ = baseline_ = labelRowHeight_ = 0;
}

const VerticalChartBar* VerticalChartWindow::GetColumn(int index) const {
    return index >= 0 && index < GetColumnCount() ? &columns_[index] : nullptr;
}

const std::string* VerticalChartWindow::SquareAt(int x, int y) const {
    const int rx = x - GetX();
    const int ry = y - GetY();
    // Only squares columns are hit-tested; a bar column has no names to return.
    for (const VerticalChartBar& column : columns_) {
        if (column.GetType() != VerticalChartBar::Type::Squares || rx < column.GetPosition() ||
            rx > column.GetPosition() + column.GetThickness() ||
            ry < baseline_ - column.GetLength() || ry > baseline_)
            continue;
        for (const VerticalChartSquare& square : column.GetSquares()) {
            // Squares are stored as offsets up from the baseline, so the top is the baseline minus
            // offset minus size: baseline 126, offset 14 and size 10 give rows 102 through 112.
            const int top = baseline_ - square.GetOffset() - square.GetSize();
            if (top <= ry && ry <= top + square.GetSize())
                return &square.GetName();
        }
        // A point inside a column's box but between two squares matches nothing and ends the
        // search without trying later columns.
        return nullptr;
    }
    return nullptr;
}

void VerticalChartWindow::DrawRows(int x, int y) const {
    const int baseline = y + baseline_;
    const int labelY = baseline + GetBorder();
    for (const VerticalChartBar& column : columns_) {
        const TextLine& label = column.GetLabel();
        g_drawing->DrawText(label.GetText(), label.GetFont(), x + column.GetLabelPosition(), labelY,
                            label.GetColour());
        const int left = x + column.GetPosition();
        const int w = column.GetThickness();
        if (column.GetType() == VerticalChartBar::Type::Bar) {
            // A bar first gets a dark grey background of the full length, then its value part is
            // drawn in its colour from the baseline up.
            g_drawing->DrawBox(left, baseline - GetFullLength(), w, GetFullLength(), GetDarkGrey());
            g_drawing->DrawBox(left, baseline - column.GetLength(), w, column.GetLength(),
                               column.GetColour());
            continue;
        }
        // Each square is drawn as a box of its size in both directions, at the same left edge as
        // its column.
        for (const VerticalChartSquare& square : column.GetSquares())
            g_drawing->DrawBox(left, baseline - square.GetOffset() - square.GetSize(),
                               square.GetSize(), square.GetSize(), square.GetColour());
    }
}

std::unique_ptr<OverlayWindow> VerticalChartWindow::Clone(std::string_view name) const {
    // Only the name differs; the copy's layout and columns come from the copy constructor.
    return std::unique_ptr<OverlayWindow>(new VerticalChartWindow(name, *this));
}
