#pragma once

#include "overlay/overlay_window.h"
#include "overlay/text_line.h"

#include <memory>
#include <string_view>
#include <vector>

class FontEntry;

// A table of text columns side by side: each column may have a header in a band along the top,
// closed by a line under all headers, and has its lines stacked below the band. It belongs to no
// object of its own (as the child of an agents window it takes that window's owner).
//
// Column i begins at the sum of the widths of the columns before it; its header stands at
// (border, border) from the window's top, its lines relative to the column's left edge and the
// band's bottom. A column is at least the minimum of the column windows wide and high
// (g_overlay's, plus twice the border) and never becomes narrower; its height follows its lines.
// The window is as wide as all columns and as high as the band and the tallest column.
//
// A column index outside 0 to count - 1 makes every column operation do nothing.
class ColumnsWindow : public OverlayWindow {
public:
    // Reads WINDOW_BORDER_SIZE; at least one column, each of the minimum size without header or
    // lines; framed, visible, no owner, at (0, 0). The font is never null.
    ColumnsWindow(std::string_view name, int columns, const FontEntry* font, int textColour,
                  int backgroundColour, int frameColour);
    // Deletes the headers and the lines.
    ~ColumnsWindow() override;

    // Replaces the column's header; the band and the column grow to hold it. Colour -1: the
    // window's text colour; null font: the window's font.
    void SetHeader(int column, std::string_view text, int colour = -1,
                   const FontEntry* font = nullptr);
    // Adds a line piece at the column's cursor, then moves the cursor after it, or with newline
    // to the column's left border under its lowest piece; a piece past the column's lowest or
    // rightmost so far sizes the column to them plus the border. Colour -1 and null font as
    // SetHeader's.
    void AddText(int column, std::string_view text, bool newline, int colour = -1,
                 const FontEntry* font = nullptr);
    // Sets the column's width to the largest of the width asked, the minimum and its width now,
    // its height to the larger of the height asked and the minimum; the window's size follows.
    void SetColumnSize(int column, int width, int height);
    // The column's cursor to its left border under its lowest piece.
    void NewLine(int column);
    // Deletes every header and line; the cursors go back to (border, border). The sizes of the
    // columns, the band and the window stay.
    virtual void Clear();
    void SetFrameColour(int colour) { frameColour_ = colour; }
    void SetFramed(bool framed) { framed_ = framed; }

    // As Draw, whatever the form.
    void DrawAs(bool expanded) override;
    // Nothing while hidden; else, when framed, the box with its frame on its edges and the line
    // under the band; always the headers, the lines and a line between each two columns. The
    // child is not drawn.
    void Draw() override;
    // A column window (whatever this one's class) with copies of the headers and lines, the
    // column sizes, cursors and maxima, the band, the size, the frame flag and the visibility, at
    // (0, 0).
    std::unique_ptr<OverlayWindow> Clone(std::string_view name) const override;

    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    // The column's header, or null (also outside the columns).
    const TextLine* GetHeader(int column) const;
    // The column's lines, or null outside the columns.
    const TextLineArray* GetLines(int column) const;
    // The column's width and height; 0 outside the columns.
    int GetColumnWidth(int column) const;
    int GetColumnHeight(int column) const;
    // The height of the header band: the tallest header plus twice the border; 0 without headers.
    int GetHeaderHeight() const { return headerHeight_; }
    int GetBorder() const { return border_; }

protected:
    ColumnsWindow(std::string_view name, WindowKind kind, int columns, const FontEntry* font,
                  int textColour, int backgroundColour, int frameColour);

    bool IsColumn(int column) const { return column >= 0 && column < GetColumnCount(); }

private:
    struct Column {
        std::unique_ptr<TextLine> header;
        TextLineArray lines;
        int width = 0;
        int height = 0;
        int cursorX = 0;
        int cursorY = 0;
        int maxRight = 0;
        int maxBottom = 0;
    };

    // The window's size from the columns and the band.
    void Resize();

    int border_;
    int textColour_;
    int frameColour_;
    const FontEntry* font_;
    bool framed_ = true;
    int headerHeight_ = 0;
    std::vector<Column> columns_;
};
