/*
 * Builds and draws a table of text columns. Headers go into one shared band and lines flow through
 * a cursor kept per column. Every change to a column's size goes through SetColumnSize, which
 * applies the host's minimum and then recomputes the window's size in Resize. Each column also
 * keeps the rightmost and lowest edge of its pieces so far (maxRight, maxBottom), so AddText and
 * NewLine agree on where the next line starts. Clear drops the text but keeps every size, and
 * Clone copies all of this state field by field.
 */
#include "overlay/columns_window.h"

#include "base/config_size.h"
#include "base/drawing_services.h"
#include "base/globals.h"
#include "overlay/overlay_host.h"

#include <algorithm>

// The public form always uses kind Columns; derived windows pass their own kind through the
// protected constructor.
ColumnsWindow::ColumnsWindow(std::string_view name, int columns, const FontEntry* font,
                             int textColour, int backgroundColour, int frameColour)
    : ColumnsWindow(name, WindowKind::Columns, columns, font, textColour, backgroundColour,
                    frameColour) {
}

ColumnsWindow::ColumnsWindow(std::string_view name, WindowKind kind, int columns,
                             const FontEntry* font, int textColour, int backgroundColour,
                             int frameColour)
    : OverlayWindow(name, kind), border_(ReadConfigSize("WINDOW_BORDER_SIZE")),
      textColour_(textColour), frameColour_(frameColour), font_(font),
      columns_(static_cast<std::size_t>(std::max(columns, 1))) {
    SetBackgroundColour(backgroundColour);
    for (int i = 0; i < GetColumnCount(); ++i) {
        Column& column = columns_[i];
        // border_ is declared and so initialised before columns_, and headerHeight_ is already 0
        // here, so the first Resize counts no band.
        column.cursorX = column.cursorY = border_;
        // Asking for 0 × 0 leaves exactly the minimum plus twice the border.
        SetColumnSize(i, 0, 0);
    }
}

ColumnsWindow::~ColumnsWindow() {
    // This runs during destruction, so only this class's Clear is reached, never a derived
    // override.
    ColumnsWindow::Clear();
}

void ColumnsWindow::SetColumnSize(int index, int width, int height) {
    if (!IsColumn(index))
        return;
    const WindowSize minimum = g_overlay->MinimumSize(MinimumSizeKind::Columns);
    Column& column = columns_[index];
    // The current width takes part, so a column never narrows: with a minimum width of 50 and a
    // border of 2, asking for 30 on an 80-wide column keeps 80.
    column.width = std::max({width, minimum.width + 2 * border_, column.width});
    // Unlike the width, the height can drop back to the asked value, but never below the minimum
    // plus twice the border.
    column.height = std::max(height, minimum.height + 2 * border_);
    Resize();
}

void ColumnsWindow::Resize() {
    int width = 0;
    int tallest = 0;
    // Columns 60 and 80 wide, 40 and 70 high, under a band of 20, give a window of 140 × 90.
    for (const Column& column : columns_) {
        width += column.width;
        tallest = std::max(tallest, column.height);
    }
    SetSize(width, headerHeight_ + tallest);
}

void ColumnsWindow::SetHeader(int index, std::string_view text, int colour, const FontEntry* font) {
    if (!IsColumn(index))
        return;
    Column& column = columns_[index];
    column.header =
        std::make_unique<TextLine>(text, colour == -1 ? textColour_ : colour, font ? font : font_);
    column.header->SetPosition(border_, border_);
    // The band only ever grows, so a later, shorter header leaves it as high as before.
    headerHeight_ = std::max(headerHeight_, column.header->GetHeight() + 2 * border_);
    // The current height is passed back unchanged, so only the width can grow here.
    SetColumnSize(index, std::max(column.header->GetWidth() + 2 * border_, column.width),
                  column.height);
}

void ColumnsWindow::AddText(int index, std::string_view text, bool newline, int colour,
                            const FontEntry* font) {
    if (!IsColumn(index))
        return;
    Column& column = columns_[index];
    auto line =
        std::make_unique<TextLine>(text, colour == -1 ? textColour_ : colour, font ? font : font_);
    // Positions are relative to the column's left edge and the band's bottom; Draw adds those
    // offsets.
    line->SetPosition(column.cursorX, column.cursorY);
    const int right = column.cursorX + line->GetWidth();
    const int bottom = column.cursorY + line->GetHeight();
    // With a border of 2, a 40 × 12 piece at (2, 2) reaches 42, 14, so the column is asked for 44
    // × 16, which the minimum may raise.
    if (right > column.maxRight || bottom > column.maxBottom) {
        column.maxRight = std::max(column.maxRight, right);
        column.maxBottom = std::max(column.maxBottom, bottom);
        SetColumnSize(index, column.maxRight + border_, column.maxBottom + border_);
    }
    if (newline) {
        column.cursorX = border_;
        // The next line starts under the lowest piece of the whole column, not just under this
        // one.
        column.cursorY = column.maxBottom;
    } else {
        // Without a newline the cursor only moves right; its y stays, so the following pieces
        // share this top.
        column.cursorX = right;
    }
    column.lines.Add(std::move(line));
}

void ColumnsWindow::NewLine(int index) {
    if (!IsColumn(index))
        return;
    Column& column = columns_[index];
    // With no pieces yet, maxBottom is 0, so the cursor goes to y 0 rather than to the border.
    column.cursorX = border_;
    column.cursorY = column.maxBottom;
}

void ColumnsWindow::Clear() {
    for (Column& column : columns_) {
        column.header.reset();
        column.lines.Clear();
        column.cursorX = column.cursorY = border_;
        // Widths, heights and the band stay, so a refilled column never comes out smaller than
        // before.
        column.maxRight = column.maxBottom = 0;
    }
}

const TextLine* ColumnsWindow::GetHeader(int index) const {
    return IsColumn(index) ? columns_[index].header.get() : nullptr;
}

const TextLineArray* ColumnsWindow::GetLines(int index) const {
    return IsColumn(index) ? &columns_[index].lines : nullptr;
}

int ColumnsWindow::GetColumnWidth(int index) const {
    return IsColumn(index) ? columns_[index].width : 0;
}

int ColumnsWindow::GetColumnHeight(int index) const {
    return IsColumn(index) ? columns_[index].height : 0;
}

void ColumnsWindow::DrawAs(bool) {
    Draw();
}

void ColumnsWindow::Draw() {
    if (!IsVisible())
        return;
    const int x = GetX(), y = GetY(), w = CurrentWidth(), h = CurrentHeight();
    // With a band height of 0, the band line lies on the top edge.
    if (framed_) {
        g_drawing->DrawBox(x, y, w, h, GetBackgroundColour());
        g_drawing->DrawLine(x, y, x + w, y, frameColour_);
        g_drawing->DrawLine(x, y + h, x + w, y + h, frameColour_);
        g_drawing->DrawLine(x, y, x, y + h, frameColour_);
        g_drawing->DrawLine(x + w, y, x + w, y + h, frameColour_);
        g_drawing->DrawLine(x, y + headerHeight_, x + w, y + headerHeight_, frameColour_);
    }
    // left adds up the widths of the columns already drawn, giving each column's x offset.
    int left = 0;
    for (int i = 0; i < GetColumnCount(); ++i) {
        const Column& column = columns_[i];
        if (const TextLine* header = column.header.get())
            g_drawing->DrawText(header->GetText(), header->GetFont(), x + left + header->GetX(),
                                y + header->GetY(), header->GetColour());
        for (int j = 0; j < column.lines.Count(); ++j) {
            const TextLine* line = column.lines.Get(j);
            g_drawing->DrawText(line->GetText(), line->GetFont(), x + left + line->GetX(),
                                y + headerHeight_ + line->GetY(), line->GetColour());
        }
        left += column.width;
        // The separators between columns are drawn whether or not the window is framed, and run
        // its full height.
        if (i + 1 < GetColumnCount())
            g_drawing->DrawLine(x + left, y, x + left, y + h, frameColour_);
    }
}

std::unique_ptr<OverlayWindow> ColumnsWindow::Clone(std::string_view name) const {
    // Built through the public constructor, so the copy has kind Columns and sits at (0, 0); the
    // fields set below overwrite the minimum sizes its constructor gave.
    auto copy = std::make_unique<ColumnsWindow>(name, GetColumnCount(), font_, textColour_,
                                                GetBackgroundColour(), frameColour_);
    for (int i = 0; i < GetColumnCount(); ++i) {
        const Column& from = columns_[i];
        Column& to = copy->columns_[i];
        if (from.header)
            to.header = from.header->Clone();
        to.lines.AddCopiesOf(from.lines);
        to.width = from.width;
        to.height = from.height;
        to.cursorX = from.cursorX;
        to.cursorY = from.cursorY;
        to.maxRight = from.maxRight;
        to.maxBottom = from.maxBottom;
    }
    copy->headerHeight_ = headerHeight_;
    copy->framed_ = framed_;
    // Copies the width, height and hidden flag, not the position.
    copy->CopySizeAndVisibility(*this);
    return copy;
}
