#include "overlay/popup_menu.h"
#include "shell/app_base.h"

PopupMenu* AppBase::OpenPopupMenu(FontEntry* font) {
    ClosePopupMenu();
    // The new menu component goes on top of the application's children.
    popupMenu_ = new PopupMenu(*this, font);
    return popupMenu_;
}

void AppBase::ClosePopupMenu() {
    if (popupMenu_ != nullptr) {
        popupMenu_->Destroy();
        popupMenu_ = nullptr;
    }
}

void AppBase::RebuildMenus() {
    ClosePopupMenu();
    CreateMenus();
}
