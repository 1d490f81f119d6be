/*
 * Wraps one engine menu component as the application's popup. Items get consecutive command codes
 * above kPopupMenuCommand, and placement and visibility go straight to the component until Destroy
 * closes it and deletes the wrapper.
 */
#include "overlay/popup_menu.h"

#include "base/font_entry.h"

#include <string>

PopupMenu::PopupMenu(engine::Application& owner, FontEntry* font)
    : menu_(owner.Insert(std::make_unique<engine::Menu>(font->GetFont()))), font_(font) {
}

void PopupMenu::AddItem(std::string_view text) {
    // Counting before the add makes the first item number 1, so it sends kPopupMenuCommand + 1 and
    // never sends the bare hide command.
    ++itemCount_;
    menu_->AddItem(std::string(text), kPopupMenuCommand + static_cast<std::uint32_t>(itemCount_));
}

void PopupMenu::MoveTo(int x, int y) {
    menu_->SetPos(x, y);
}

void PopupMenu::Show() {
    menu_->Show();
}

void PopupMenu::Hide() {
    menu_->Hide();
}

bool PopupMenu::IsVisible() const {
    return (menu_->GetState() & engine::Component::kStateVisible) != 0;
}

void PopupMenu::SetItemChecked(int n, bool on) {
    if (engine::MenuItem* item = menu_->FindItem(kPopupMenuCommand + static_cast<std::uint32_t>(n)))
        item->SetChecked(on);
}

void PopupMenu::Destroy() {
    if (menu_ != nullptr) {
        menu_->Close();
        menu_ = nullptr;
    }
    // The destructor is private, so this is the only way a wrapper ends, and it must be on the
    // heap; nothing may use it after this call.
    delete this;
}
