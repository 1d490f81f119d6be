#pragma once

#include "overlay/text_line.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FontEntry;

// One square of a chart's row (horizontal chart) or column (vertical chart, stacking upwards from
// the baseline) of squares: it names something (the overlay shows the name when the mouse rests
// on it). Offsets and sizes are pixels.
class ChartSquare {
public:
    ChartSquare(std::string_view name, int colour, int offset, int size)
        : name_(name), colour_(colour), offset_(offset), size_(size) {}

    const std::string& GetName() const { return name_; }
    int GetColour() const { return colour_; }
    // x of the square from the start of its row; in a column, the height of its bottom edge
    // above the baseline.
    int GetOffset() const { return offset_; }
    // Its side.
    int GetSize() const { return size_; }

private:
    std::string name_;
    int colour_;
    int offset_;
    int size_;
};

// One row of a horizontal chart (a label and either a bar or a row of squares), or one column of a
// vertical chart (a label under the baseline and either a bar rising from it or a stack of
// squares). Positions are y relative to the chart's top for a row, x relative to its left edge
// for a column; the chart places it.
class ChartBar {
public:
    enum class Type { Bar = 1, Squares = 2 };

    // A row of the type with its label in the palette's white in the font (never null), not
    // placed yet, without squares.
    ChartBar(Type type, std::string_view label, const FontEntry* font, int thickness, int length,
             int colour);
    // A copy with copies of the label and the squares.
    ChartBar(const ChartBar& other);
    ChartBar& operator=(const ChartBar&) = delete;
    ChartBar(ChartBar&&) = default;
    ChartBar& operator=(ChartBar&&) = default;

    // The tops (a row) or left edges (a column) of the bar or squares and of the label.
    void Place(int position, int labelPosition) {
        position_ = position;
        labelPosition_ = labelPosition;
    }
    void AddSquare(const ChartSquare& square) { squares_.push_back(square); }

    Type GetType() const { return type_; }
    // y of the top of the bar or squares; x of a column's left edge.
    int GetPosition() const { return position_; }
    // The bar's height (a column's width) and the squares' side.
    int GetThickness() const { return thickness_; }
    // For a bar the length (a column's height) drawn for its value; for squares the row's length
    // or the stack's height.
    int GetLength() const { return length_; }
    // The bar's colour; 0 for squares.
    int GetColour() const { return colour_; }
    const std::vector<ChartSquare>& GetSquares() const { return squares_; }
    const TextLine& GetLabel() const { return *label_; }
    // y of the label's top; x of a column label's left edge.
    int GetLabelPosition() const { return labelPosition_; }

private:
    Type type_;
    int position_ = 0;
    int thickness_;
    int length_;
    int colour_;
    std::vector<ChartSquare> squares_;
    std::unique_ptr<TextLine> label_;
    int labelPosition_ = 0;
};
