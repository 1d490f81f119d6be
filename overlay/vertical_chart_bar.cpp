/*
 * Builds chart bars with a white label measured in the given font. The copy constructor clones the
 * label, so each bar owns its own label line.
 */
#include "overlay/vertical_chart_bar.h"

#include "protocol/palette.h"

VerticalChartBar::VerticalChartBar(Type type, std::string_view label, const FontEntry* font,
                                   int thickness, int length, int colour)
    : type_(type), thickness_(thickness), length_(length), colour_(colour),
      label_(std::make_unique<TextLine>(label, GetPaletteColor(PaletteColor::White), font)) {
}

VerticalChartBar::VerticalChartBar(const VerticalChartBar& other)
    : type_(other.type_), position_(other.position_), thickness_(other.thickness_),
      length_(other.length_), colour_(other.colour_), squares_(other.squares_),
      label_(other.label_->Clone()), labelPosition_(other.labelPosition_) {
}
