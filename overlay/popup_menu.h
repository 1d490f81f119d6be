#pragma once

#include "engine/application.h"
#include "engine/menu.h"

#include <cstdint>
#include <string_view>

class FontEntry;

// The command that hides the popup menu; item n of the menu sends kPopupMenuCommand + n.
constexpr std::uint32_t kPopupMenuCommand = 66666;

// The application's popup menu: a menu component, child of the application, in a font of the
// font cache. Item n (counted from 1) sends the command kPopupMenuCommand + n. Made by the
// application object's OpenPopupMenu and ended only by Destroy.
class PopupMenu {
public:
    // Inserts the menu component on top of the owner's children.
    PopupMenu(engine::Application& owner, FontEntry* font);
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    void AddItem(std::string_view text);
    // Moves the menu's top-left corner, keeping its size; a hidden menu moves too.
    void MoveTo(int x, int y);
    void Show();
    void Hide();
    bool IsVisible() const;
    engine::Menu* GetMenu() const { return menu_; }
    // Sets or clears the check mark of item n; nothing when there is no such item.
    void SetItemChecked(int n, bool on);
    // Closes the menu component (when there still is one) and deletes this wrapper.
    void Destroy();

private:
    ~PopupMenu() = default;

    engine::Menu* menu_;
    FontEntry* font_;
    int itemCount_ = 0;
};
