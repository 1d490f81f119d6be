/*
 * Lays out, draws and hit-tests a framed vertical menu. Every size is computed on demand from the
 * font's line height and text widths, plus fixed border, padding and check-mark space. HandleEvent
 * maps a mouse-down to an item through ItemAt and posts that item's command to the application
 * rather than running it, so the command arrives later as its own event. Draw walks the items with
 * the same ItemHeight that ItemAt divides by, which keeps drawn rows and clickable rows aligned.
 */
#include "engine/menu.h"

#include "engine/canvas.h"
#include "engine/font.h"

#include <algorithm>

namespace engine {

namespace {

constexpr int kBorder = 2;
constexpr int kPadding = 4;
constexpr int kCheckSpace = 10; // room for the check mark left of every text

} // namespace

// The reference points into items_, so a later AddItem may move the item it refers to.
MenuItem& Menu::AddItem(std::string text, std::uint32_t command) {
    items_.push_back(MenuItem{std::move(text), command, 0});
    return items_.back();
}

MenuItem* Menu::FindItem(std::uint32_t command) {
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [command](const MenuItem& i) { return i.command == command; });
    return found == items_.end() ? nullptr : &*found;
}

int Menu::ItemHeight() const {
    // Without a font each row is only the padding high, 4 pixels.
    return (font_ ? font_->GetLineHeight() : 0) + kPadding;
}

int Menu::GetWidth() const {
    int widest = 0;
    for (const auto& item : items_)
        widest = std::max(widest, font_ ? font_->GetTextWidth(item.text) : 0);
    // Example: a widest text of 50 pixels gives 50 + 10 + 2 * 4 + 2 * 2 = 72.
    return widest + kCheckSpace + 2 * kPadding + 2 * kBorder;
}

int Menu::GetHeight() const {
    return static_cast<int>(items_.size()) * ItemHeight() + 2 * kBorder;
}

int Menu::ItemAt(int x, int y) const {
    const long long left = static_cast<long long>(GetX()) + kBorder;
    const long long top = static_cast<long long>(GetY()) + kBorder;
    const long long right = static_cast<long long>(GetX()) + GetWidth() - kBorder;
    // Points on the frame border get -1; there is no bottom test because an index past the last
    // item also gives -1.
    if (x < left || x >= right || y < top)
        return -1;
    // Example: a line height of 12 makes rows 16 high, so y = top + 20 gives row 1.
    const long long index = (y - top) / ItemHeight();
    return index < static_cast<long long>(items_.size()) ? static_cast<int>(index) : -1;
}

bool Menu::HandleEvent(Event& event) {
    if (!IsVisible() || event.type != kEventMouseDown)
        return false;
    const long long right = static_cast<long long>(GetX()) + GetWidth();
    const long long bottom = static_cast<long long>(GetY()) + GetHeight();
    // Outside the menu's rectangle the event passes on; inside, even on the frame where ItemAt
    // gives -1, it is taken.
    if (event.x < GetX() || event.y < GetY() || event.x >= right || event.y >= bottom)
        return false;
    const int index = ItemAt(event.x, event.y);
    if (index >= 0 && GetApp() != nullptr) {
        Event command = GetApp()->CreateEvent();
        command.type = kEventCommand;
        command.command = items_[static_cast<size_t>(index)].command;
        GetApp()->PostEvent(command);
    }
    return true;
}

void Menu::Draw(Canvas& canvas) {
    if (!font_)
        return;
    const int x = GetX(), y = GetY(), w = GetWidth(), h = GetHeight();
    // Dark outer frame, then a white inner line, then the grey face from kBorder inwards; each box
    // overdraws the middle of the previous one, so the order matters.
    canvas.DrawBox(x, y, w, h, canvas.FindRGB(64, 64, 64));
    canvas.DrawBox(x + 1, y + 1, w - 2, h - 2, canvas.FindRGB(255, 255, 255));
    canvas.DrawBox(x + kBorder, y + kBorder, w - 2 * kBorder, h - 2 * kBorder,
                   canvas.FindRGB(192, 192, 192));
    const int black = canvas.FindRGB(0, 0, 0);
    int top = y + kBorder;
    for (const auto& item : items_) {
        const int textTop = top + kPadding / 2;
        // The 5-pixel mark is centred on the text line: half the line height, less 2.
        if (item.IsChecked())
            canvas.DrawBox(x + kBorder + kPadding, textTop + font_->GetLineHeight() / 2 - 2, 5, 5,
                           black);
        canvas.Write(*font_, x + kBorder + kPadding + kCheckSpace, textTop, black, -1, item.text);
        top += ItemHeight();
    }
}

} // namespace engine
