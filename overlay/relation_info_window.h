#pragma once

#include "overlay/columns_window.h"
#include "overlay/relation_entry.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The relations of the agent selected in an agents window, as that window's child at its right:
// one column per group with the group's name as header, one line per related item in the colour
// of its relation, and behind every line a RelationEntry, so that each program's overlay can draw
// lines from the agent's object to the objects of the entries under the mouse.
class RelationInfoWindow : public ColumnsWindow {
public:
    // A column window of that many columns (at least one), each with no entries.
    RelationInfoWindow(std::string_view name, int columns, const FontEntry* font, int textColour,
                       int backgroundColour, int frameColour);

    // Appends an entry to the column and its text, in the colour and the window's font, as a
    // line of its own; nothing outside the columns.
    void AddEntry(int column, std::string_view name, std::uint16_t objectId, std::string_view text,
                  int colour);
    // The column's entries, entry j behind line j; null outside the columns. They live until the
    // column changes.
    const std::vector<RelationEntry>* GetEntries(int column) const;

    // Where a screen point lies: the column under it (or -1), and the entry of the line under it.
    struct Hit {
        int column = -1;
        const RelationEntry* entry = nullptr;
    };
    // Outside the window, on its right edge, and in a column below its last line (its bottom
    // border, or the part of a shorter column under its lines): column -1 and no entry, since
    // the point is on no relation. In the header band (its bottom edge included): the column
    // without entry, which stands for all of the column's entries. Else the column and the entry
    // of the first line whose bottom lies below the point: the border above the first line
    // belongs to it, and a line's bottom edge to the next line.
    Hit EntryAt(int x, int y) const;
    // Calls visit with each entry a screen point stands for (EntryAt): the entry under it, or
    // every entry of the column whose header band it is on; with none elsewhere.
    template <class Visit> void ForEachEntryAt(int x, int y, Visit&& visit) const;

    // Deletes the entries, then the headers and lines; the sizes stay.
    void Clear() override;

private:
    std::vector<std::vector<RelationEntry>> entries_;
};

template <class Visit> void RelationInfoWindow::ForEachEntryAt(int x, int y, Visit&& visit) const {
    const Hit hit = EntryAt(x, y);
    if (hit.entry != nullptr) {
        visit(*hit.entry);
        return;
    }
    if (const std::vector<RelationEntry>* entries = GetEntries(hit.column))
        for (const RelationEntry& entry : *entries)
            visit(entry);
}
