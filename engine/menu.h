#pragma once

#include "engine/application.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Font;

// One entry of a menu: a text that sends a command.
struct MenuItem {
    static constexpr int kStateChecked = 8;

    std::string text;
    std::uint32_t command = 0;
    int state = 0;

    bool IsChecked() const { return (state & kStateChecked) != 0; }
    void SetChecked(bool on) { state = on ? (state | kStateChecked) : (state & ~kStateChecked); }
};

// A menu component: a framed column of items in a font. A mouse button going down on an item
// while the menu is visible posts the item's command and is taken; a button going down elsewhere
// on the menu is taken too; every other event passes on. Its size follows its items.
class Menu : public Component {
public:
    explicit Menu(std::shared_ptr<const Font> font) : font_(std::move(font)) {}

    void SetFont(std::shared_ptr<const Font> font) { font_ = std::move(font); }
    // Appends an item; the menu owns it.
    MenuItem& AddItem(std::string text, std::uint32_t command);
    // The first item with that command, or null.
    MenuItem* FindItem(std::uint32_t command);
    int ItemCount() const { return static_cast<int>(items_.size()); }

    int GetWidth() const;
    int GetHeight() const;
    // The index of the item under the point, or -1.
    int ItemAt(int x, int y) const;

    bool HandleEvent(Event& event) override;
    void Draw(Canvas& canvas) override;

private:
    int ItemHeight() const;

    std::shared_ptr<const Font> font_;
    std::vector<MenuItem> items_;
};

} // namespace engine
