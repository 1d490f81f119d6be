/*
 * Turns a text window into a single-selection list whose selection is mirrored to the simulation
 * peer. Every change goes through DeselectAll, which sends a deselection for the selected line and
 * clears the application's batch windows, before Select sends the new selection. Flags live in a
 * vector that grows only as far as the highest index selected, so lines past its end count as
 * unselected.
 */
#include "overlay/request_list_window.h"

#include "base/drawing_services.h"
#include "overlay/overlay_host.h"
#include "protocol/message_codec.h"
#include "protocol/palette.h"

RequestListWindow::RequestListWindow(std::string_view name, const FontEntry* font, int textColour,
                                     int backgroundColour, int frameColour)
    : TextWindow(name, WindowKind::RequestList, font, textColour, backgroundColour, frameColour) {
}

RequestListWindow::~RequestListWindow() {
    // The peer is told of the deselection when the list goes, and the batch windows are cleared
    // with it.
    DeselectAll();
}

void RequestListWindow::AddLine(std::string_view text) {
    AddText(text, true);
}

int RequestListWindow::LineAt(int x, int y) const {
    if (!Contains(x, y))
        return -1;
    for (int i = 0; i < GetLineCount(); ++i) {
        const int top = GetY() + GetLine(i)->GetY();
        // Both the top and the bottom row count, so a row shared by two lines goes to the upper
        // one, which the loop finds first.
        if (top <= y && y <= top + GetLine(i)->GetHeight())
            return i;
    }
    return -1;
}

void RequestListWindow::Select(int index, bool on) {
    // Returning when the line already has the wanted state avoids resending messages and clearing
    // batch windows for nothing.
    if (index < 0 || index >= GetLineCount() || on == IsSelected(index))
        return;
    // Clearing first keeps at most one line selected; a deselection ends here.
    DeselectAll();
    if (!on)
        return;
    g_overlay->SendToPeer(MessageCodec::EncodeRequestSelect(GetLine(index)->GetText()));
    if (selected_.size() <= static_cast<std::size_t>(index))
        selected_.resize(index + 1);
    selected_[index] = true;
}

void RequestListWindow::SelectByName(std::string_view name, bool on) {
    for (int i = 0; i < GetLineCount(); ++i) {
        if (GetLine(i)->GetText() == name) {
            Select(i, on);
            return;
        }
    }
}

void RequestListWindow::DeselectAll() {
    for (int i = 0; i < GetLineCount(); ++i) {
        if (IsSelected(i)) {
            g_overlay->SendToPeer(MessageCodec::EncodeRequestDeselect(GetLine(i)->GetText()));
            selected_[i] = false;
        }
    }
    // Runs even when nothing was selected, so every call empties the batch windows.
    g_overlay->ClearBatchWindows();
}

bool RequestListWindow::IsSelected(int index) const {
    return index >= 0 && index < GetLineCount() &&
           static_cast<std::size_t>(index) < selected_.size() && selected_[index];
}

std::optional<std::string> RequestListWindow::FirstSelected() const {
    for (int i = 0; i < GetLineCount(); ++i) {
        if (IsSelected(i))
            return GetLine(i)->GetText();
    }
    return std::nullopt;
}

void RequestListWindow::Draw() {
    if (!IsVisible())
        return;
    DrawFrame();
    // Looked up on each draw, so the colours follow the palette as it is now.
    const int green = GetPaletteColor(PaletteColor::Green);
    const int white = GetPaletteColor(PaletteColor::White);
    for (int i = 0; i < GetLineCount(); ++i) {
        const TextLine* line = GetLine(i);
        g_drawing->DrawText(line->GetText(), line->GetFont(), GetX() + line->GetX(),
                            GetY() + line->GetY(), IsSelected(i) ? green : white);
    }
}
