/*
 * Keeps, for each column of a column window, a list of relation entries parallel to that column's
 * text lines, so a screen point can be turned back into the column or the entry behind the line
 * under it. AddEntry appends to both lists together and Clear empties both, which keeps entry j
 * behind line j; EntryAt walks column widths and line bottoms to find the hit.
 */
#include "overlay/relation_info_window.h"

RelationInfoWindow::RelationInfoWindow(std::string_view name, int columns, const FontEntry* font,
                                       int textColour, int backgroundColour, int frameColour)
    : ColumnsWindow(name, WindowKind::RelationInfo, columns, font, textColour, backgroundColour,
                    frameColour),
      entries_(static_cast<std::size_t>(GetColumnCount())) {
}

void RelationInfoWindow::AddEntry(int column, std::string_view name, std::uint16_t objectId,
                                  std::string_view text, int colour) {
    if (!IsColumn(column))
        return;
    // The entry and its line are appended together; this pairing lets EntryAt take line j's index
    // as the entry index.
    entries_[column].emplace_back(name, objectId, text, colour);
    AddText(column, text, true, colour, nullptr);
}

const std::vector<RelationEntry>* RelationInfoWindow::GetEntries(int column) const {
    return IsColumn(column) ? &entries_[column] : nullptr;
}

RelationInfoWindow::Hit RelationInfoWindow::EntryAt(int x, int y) const {
    if (!Contains(x, y))
        return {};
    int column = 0;
    // The point lies in a column while x is left of that column's right edge. Example: columns 100
    // and 80 wide at X 0 with x 150: right 100 ≤ 150 moves to column 1, and right 180 > 150 stops
    // there. Passing the last right edge gives no hit.
    for (int right = GetX() + GetColumnWidth(0); right <= x; right += GetColumnWidth(column)) {
        if (++column == GetColumnCount())
            return {};
    }
    const int bandBottom = GetY() + GetHeaderHeight();
    // The header band includes its bottom row.
    if (y <= bandBottom)
        return {column, nullptr};
    const TextLineArray& lines = *GetLines(column);
    const std::vector<RelationEntry>& entries = entries_[column];
    for (int j = 0; j < lines.Count(); ++j) {
        const TextLine* line = lines.Get(j);
        // Line positions are taken as offsets below the header band, and the first line whose
        // bottom is below y wins.
        if (y < bandBottom + line->GetY() + line->GetHeight()) {
            // A line added as plain text has no relation behind it.
            if (static_cast<std::size_t>(j) >= entries.size())
                return {};
            return {column, &entries[j]};
        }
    }
    return {};
}

void RelationInfoWindow::Clear() {
    for (std::vector<RelationEntry>& column : entries_)
        column.clear();
    ColumnsWindow::Clear();
}
