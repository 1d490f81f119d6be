/*
 * Counts, per message type 1 to 18, the records received and the messages dropped, held in atomic
 * arrays at index type − 1. FrameCounts gathers one frame in plain integers, and Add folds them in
 * at once. OnClick toggles the enabled and graphed flags. Layout turns one snapshot of counts and
 * flags into drawable rows with bar widths.
 */
#include "protocol/com_analyzer.h"

#include <algorithm>
#include <bit>

namespace {

// The names are in type order, so type t reads entry t − 1.
constexpr std::array<const char*, ComAnalyzer::kTypeCount> kTypeNames = {
    "RESET",       "CREATE",    "KILL",       "SETPOS_2D",  "SETPOS_3D",    "SETINFO",
    "CONNECTION",  "SPECIAL",   "VISIBILITY", "AGENT_INFO", "REMOVE_AGENT", "SETINFO_FRAME",
    "SHOW_ACTION", "SETRADIUS", "SETRADIUS2", "SETCHART",   "REMOVECHART",  "SETPOS_3D_EXT",
};

// Rows are 24 pixels apart; the bars start at x 240 and end 20 pixels before the right edge.
constexpr int kRowPitch = 24;
// The bar start of 240 plus the 20-pixel right margin gives 260.
constexpr int kBarMargin = 260;

} // namespace

ComAnalyzer g_comAnalyzer;

ComAnalyzer::ComAnalyzer() {
    for (int i = 0; i < kTypeCount; ++i) {
        enabled_[i] = true;
        graphed_[i] = true;
    }
    ResetCounters();
}

void ComAnalyzer::ResetCounters() {
    for (int i = 0; i < kTypeCount; ++i) {
        received_[i].store(0, std::memory_order_relaxed);
        dropped_[i].store(0, std::memory_order_relaxed);
    }
}

void ComAnalyzer::CountReceived(int type) {
    if (InRange(type))
        received_[type - 1].fetch_add(1, std::memory_order_relaxed);
}

void ComAnalyzer::CountDropped(int type) {
    if (InRange(type))
        dropped_[type - 1].fetch_add(1, std::memory_order_relaxed);
}

void ComAnalyzer::Add(FrameCounts& counts) {
    // Only the types marked in touched_ are visited. For example, touched 0b101 visits i = 0, then
    // i = 2, because touched &= touched − 1 clears the lowest set bit.
    for (std::uint32_t touched = counts.touched_; touched != 0; touched &= touched - 1) {
        const int i = std::countr_zero(touched);
        if (counts.received_[i] != 0)
            received_[i].fetch_add(counts.received_[i], std::memory_order_relaxed);
        if (counts.dropped_[i] != 0)
            dropped_[i].fetch_add(counts.dropped_[i], std::memory_order_relaxed);
        // The frame's counts are cleared here so the same FrameCounts can gather the next frame.
        counts.received_[i] = 0;
        counts.dropped_[i] = 0;
    }
    counts.touched_ = 0;
}

bool ComAnalyzer::IsEnabled(int type) const {
    // Types outside the range report enabled, so unknown types are never filtered by these flags.
    return !InRange(type) || enabled_[type - 1].load(std::memory_order_relaxed);
}

bool ComAnalyzer::IsGraphed(int type) const {
    return !InRange(type) || graphed_[type - 1].load(std::memory_order_relaxed);
}

std::uint32_t ComAnalyzer::GetReceived(int type) const {
    return InRange(type) ? received_[type - 1].load(std::memory_order_relaxed) : 0;
}

std::uint32_t ComAnalyzer::GetDropped(int type) const {
    return InRange(type) ? dropped_[type - 1].load(std::memory_order_relaxed) : 0;
}

void ComAnalyzer::OnClick(int, int y, int button) {
    // Integer division truncates toward zero, so y from -12 to 11 gives row -1 as well.
    const int row = (y + kRowPitch / 2) / kRowPitch - 1;
    if (row < 0 || row >= kTypeCount)
        return;
    // Buttons other than 1 and 2 change nothing.
    if (button == 1)
        graphed_[row] = !graphed_[row].load();
    else if (button == 2)
        enabled_[row] = !enabled_[row].load();
}

ComAnalyzer::Panel ComAnalyzer::Layout(int screenWidth) const {
    Panel panel;
    std::uint32_t largest = 0;
    for (int i = 0; i < kTypeCount; ++i) {
        Row& row = panel[i];
        row.type = i + 1;
        row.y = kRowPitch * (i + 1);
        row.name = kTypeNames[i];
        // One snapshot per row, so the bars and the numbers agree.
        row.received = received_[i].load(std::memory_order_relaxed);
        row.dropped = dropped_[i].load(std::memory_order_relaxed);
        row.graphed = graphed_[i].load(std::memory_order_relaxed);
        const bool enabled = enabled_[i].load(std::memory_order_relaxed);
        // A disabled type is red whatever its graphed flag; an enabled but ungraphed type is gray.
        row.nameColor = !enabled       ? PaletteColor::Red
                        : !row.graphed ? PaletteColor::Gray
                                       : PaletteColor::Yellow;
        // Only graphed received counts set the scale.
        if (row.graphed)
            largest = std::max(largest, row.received);
    }
    const int barArea = std::max(screenWidth - kBarMargin, 0);
    // For example, a width of 1024 gives a bar area of 764. With largest 382 the scale is 2, so a
    // count of 100 draws 200 pixels.
    const double scale = largest > 0 ? static_cast<double>(barArea) / largest : 0.0;
    const auto bar = [scale](std::uint32_t count) {
        const int width = static_cast<int>(count * scale);
        // A zero width becomes 1 so every graphed bar stays visible. When largest is 0 the scale
        // is 0 and all graphed bars are 1 pixel wide.
        return width == 0 ? 1 : width;
    };
    for (Row& row : panel) {
        // Ungraphed rows fill the whole area, which Draw paints gray.
        row.receivedBar = row.graphed ? bar(row.received) : barArea;
        row.droppedBar = row.graphed ? bar(row.dropped) : barArea;
    }
    return panel;
}

const char* ComAnalyzer::TypeName(int type) {
    return InRange(type) ? kTypeNames[type - 1] : "";
}
