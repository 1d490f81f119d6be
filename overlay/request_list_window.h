#pragma once

#include "overlay/text_window.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The child of an agents window while its agent "HumRed" is selected: one line per request
// name, of which at most one is selected. Selecting a line sends REQUEST_SELECT with its text to
// the simulation; every deselection sends REQUEST_DESELECT and then destroys all batch windows
// of the application. Every line is selectable, however many there are.
class RequestListWindow : public TextWindow {
public:
    RequestListWindow(std::string_view name, const FontEntry* font, int textColour,
                      int backgroundColour, int frameColour);
    // Deselects (which sends the selected line's deselection and clears the batch windows).
    ~RequestListWindow() override;

    // The text as a line of its own under the others, in the window's colour and font.
    void AddLine(std::string_view text);
    // The index of the line under the point, or -1: outside the window, and on the frame and
    // border above the first line and below the last. Beside a line (on the left or right border
    // or frame) gives that line; on a pixel row of two lines, the upper one.
    int LineAt(int x, int y) const;
    // Selects or deselects the line; nothing outside the lines or when the line is already so.
    // A change deselects first, then a selection sends REQUEST_SELECT.
    void Select(int index, bool on);
    // Select on the first line whose text is exactly the name; nothing when there is none.
    void SelectByName(std::string_view name, bool on);
    // Sends REQUEST_DESELECT for the selected line and clears its flag; then, always, destroys
    // every batch window of the application.
    void DeselectAll();
    // False outside the lines.
    bool IsSelected(int index) const;
    // The text of the selected line, or nothing.
    std::optional<std::string> FirstSelected() const;

    // As a text window, but every line in the palette's green when selected and white otherwise.
    void Draw() override;

private:
    std::vector<bool> selected_;
};
