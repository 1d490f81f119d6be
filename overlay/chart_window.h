#pragma once

#include "overlay/overlay_window.h"
#include "overlay/text_line.h"
#include "protocol/chart_messages.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

class FontEntry;

// A named chart of a displayed object (kind Chart): a title over rows, each a label with a bar
// whose size shows a value from 0 to 255 over a dark grey background of full size, or with small
// coloured squares that name something. It stands centred above its owner's window anchor and
// draws a leader line down to the owner. The horizontal and the vertical chart share this face;
// each lays its rows out its own way.
//
// The title stands at (border + 1, border + 1), the title separator at 2 × border + 1 + the
// title's height, both from the top left corner. A chart without rows is 0 × 0 and shows only
// its title.
//
// A chart with an owner is held in that owner's chart list: its Close asks the owner to remove
// the chart of its name, which deletes it.
class ChartWindow : public OverlayWindow {
public:
    // Appends a bar row in the colour for the value (0 to 255; values outside are taken as the
    // nearer end); the chart's size follows.
    virtual void AddBar(std::string_view label, int colour, int value) = 0;
    // Appends a row of squares, one per item in its colour, in order; the chart's size follows.
    virtual void AddSquares(std::string_view label, std::span<const SetChartItem> items) = 0;
    // Deletes every row: the chart is 0 × 0 again and keeps its title.
    virtual void Clear() = 0;
    // The name of the square under the screen point, edges included; null when there is none.
    // It lives until the rows change.
    virtual const std::string* SquareAt(int x, int y) const = 0;

    // With an owner, places the chart's bottom edge centred on the owner's window anchor. An
    // anchor behind the camera hides the chart where it stands; one in front shows it again
    // unless the owner is hidden.
    void UpdatePosition();
    // Unless hidden, the owner draws its leader line in the frame colour.
    void DrawLeader();
    // Sets the closed flag; a chart with an owner then asks it to remove the chart of this
    // name, which deletes the chart before this returns.
    void Close();
    bool IsClosed() const { return closed_; }

    // As Draw, whatever the form.
    void DrawAs(bool expanded) override;
    // Nothing while hidden; else the box, the frame on its edges, the title separator, the title
    // and the rows. The child is not drawn.
    void Draw() override;

    // The title line: the chart's name, or the original's in a copy.
    const TextLine& GetTitle() const { return *title_; }
    const FontEntry* GetFont() const { return font_; }
    int GetFrameColour() const { return frameColour_; }
    int GetBorder() const { return border_; }
    // A bar's thickness (the squares' side) and the size of a bar of value 255, pixels.
    int GetThickness() const { return thickness_; }
    int GetFullLength() const { return fullLength_; }

protected:
    // Reads WINDOW_BORDER_SIZE and the two keys of the thickness and the full length; attached
    // to the owner, at (0, 0), 0 × 0, not closed, titled with the name. The font is never null.
    ChartWindow(std::string_view name, WindowOwner* owner, const FontEntry* font, int textColour,
                int backgroundColour, int frameColour, const char* thicknessKey,
                const char* lengthKey);
    // A chart of the original's owner, looks, title line, position and size; its visibility
    // that of a new chart, not hovered, not closed.
    ChartWindow(std::string_view name, const ChartWindow& original);

    // Draws the rows of the chart whose top left corner is at (x, y).
    virtual void DrawRows(int x, int y) const = 0;
    // The bar's length for a value out of a full length: to the nearest pixel, halves up.
    static int ScaledLength(int value, int fullLength);

    // The colour of the background behind every bar.
    int GetDarkGrey() const { return darkGrey_; }

private:
    std::unique_ptr<TextLine> title_;
    const FontEntry* font_;
    int frameColour_;
    int border_;
    int thickness_;
    int fullLength_;
    int darkGrey_;
    bool closed_ = false;
};
