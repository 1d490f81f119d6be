#pragma once

#include "overlay/text_line.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FontEntry;

// One square of a vertical chart's column of squares, which stacks upwards from the baseline.
// Offsets and sizes are pixels.
class VerticalChartSquare {
public:
    VerticalChartSquare(std::string_view name, int colour, int offset, int size)
        : name_(name), colour_(colour), offset_(offset), size_(size) {}

    const std::string& GetName() const { return name_; }
    int GetColour() const { return colour_; }
    // Height of the square's bottom edge above the baseline.
    int GetOffset() const { return offset_; }
    // Its side.
    int GetSize() const { return size_; }

private:
    std::string name_;
    int colour_;
    int offset_;
    int size_;
};

// One column of a vertical chart: a label under the baseline and either a bar rising from it or a
// stack of squares. Positions are x relative to the chart's left edge; the chart places the
// column.
class VerticalChartBar {
public:
    enum class Type { Bar = 1, Squares = 2 };

    // A column of the type with its label in the palette's white in the font (never null), not
    // placed yet, without squares.
    VerticalChartBar(Type type, std::string_view label, const FontEntry* font, int thickness,
                     int length, int colour);
    // A copy with copies of the label and the squares.
    VerticalChartBar(const VerticalChartBar& other);
    VerticalChartBar& operator=(const VerticalChartBar&) = delete;
    VerticalChartBar(VerticalChartBar&&) = default;
    VerticalChartBar& operator=(VerticalChartBar&&) = default;

    // The left edges of the column and of its label.
    void Place(int position, int labelPosition) {
        position_ = position;
        labelPosition_ = labelPosition;
    }
    void AddSquare(const VerticalChartSquare& square) { squares_.push_back(square); }

    Type GetType() const { return type_; }
    // x of the column's left edge.
    int GetPosition() const { return position_; }
    // The column's width and the squares' side.
    int GetThickness() const { return thickness_; }
    // For a bar the height drawn for its value; for squares the stack's height.
    int GetLength() const { return length_; }
    // The bar's colour; 0 for squares.
    int GetColour() const { return colour_; }
    const std::vector<VerticalChartSquare>& GetSquares() const { return squares_; }
    const TextLine& GetLabel() const { return *label_; }
    // x of the label's left edge.
    int GetLabelPosition() const { return labelPosition_; }

private:
    Type type_;
    int position_ = 0;
    int thickness_;
    int length_;
    int colour_;
    std::vector<VerticalChartSquare> squares_;
    std::unique_ptr<TextLine> label_;
    int labelPosition_ = 0;
};
