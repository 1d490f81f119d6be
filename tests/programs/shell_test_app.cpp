// A small application on the shell for program tests: it loads a font and a sprite named by its
// configuration, draws boxes, lines, a circle, text and the sprite every frame, prints a line for
// every key, click and menu command, opens a popup menu on a right click, and says when it is
// deleted. It runs from a folder holding "testapp.cfg".

#include "base/app_config.h"
#include "base/globals.h"
#include "base/program_start.h"
#include "overlay/popup_menu.h"
#include "shell/app_base.h"

#include <cstdio>

namespace {

class ShellTestApp : public AppBase {
public:
    explicit ShellTestApp(engine::Environment* registry) : AppBase(registry) {}
    ~ShellTestApp() override { std::printf("Application deleted after %d frames.\n", frames_); }

    void CreateMenus() override {
        PopupMenu* menu = OpenPopupMenu(font_);
        menu->Hide();
        for (const char* item : {"Red", "Green", "Blue"})
            menu->AddItem(item);
    }
    bool LoadResources() override {
        font_ = LoadFont("FONT_TEST", g_config->Get("FONT_TEST"));
        sprite_ = LoadSprite("SPRITE_TEST", g_config->Get("SPRITE_TEST"));
        CreateMenus();
        std::printf("Resources loaded.\n");
        return true;
    }
    void UpdateFrame() override { ++frames_; }
    void DrawOverlay() override {
        DrawBox(10, 10, 100, 50, colour_);
        DrawThickLine(10, 80, 200, 120, FindRGB(255, 255, 0));
        DrawCircle(300, 100, 40, 32, FindRGB(0, 255, 255));
        DrawText("Frame " + std::to_string(frames_), font_, 10, 140, FindRGB(255, 255, 255));
        DrawSprite(sprite_, 150, 10);
    }
    void OnKey(int key) override { std::printf("Key %d\n", key); }
    void OnMouseDown(int x, int y, int button) override {
        std::printf("Mouse down %d %d %d\n", x, y, button);
        if (button == 2) {
            GetPopupMenu()->MoveTo(x, y);
            GetPopupMenu()->Show();
        }
    }
    void OnMouseUp(int x, int y, int button) override {
        std::printf("Mouse up %d %d %d\n", x, y, button);
    }
    void OnMouseMove(int x, int y) override { std::printf("Mouse move %d %d\n", x, y); }
    void OnMenuCommand(int item) override {
        std::printf("Menu command %d\n", item);
        const int colours[] = {FindRGB(255, 0, 0), FindRGB(0, 255, 0), FindRGB(0, 0, 255)};
        if (item >= 1 && item <= 3)
            colour_ = colours[item - 1];
    }

private:
    FontEntry* font_ = nullptr;
    SpriteEntry* sprite_ = nullptr;
    int frames_ = 0;
    int colour_ = 0xFF0000;
};

} // namespace

int main(int argc, char* argv[]) {
    if (!StartProgram(argc, argv, "testapp.cfg"))
        return 0;
    g_app = new ShellTestApp(g_environment);
    g_app->Run();
    return 0;
}
