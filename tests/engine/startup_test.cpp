/*
 * Starts the engine from command-line style arguments and checks what the plugins provide. The
 * null video driver offers a renderer, 2D canvas, font server, texture manager, file system, clock
 * and keyboard, but no pixels. Unknown plugins or window systems fail, withheld interfaces vanish,
 * and FindRGB gives stable values. A menu turns a click into a command event. Each test builds an
 * Environment through Make, then calls RequestPlugins before OpenApplication.
 */
#include "engine/application.h"
#include "engine/canvas.h"
#include "engine/clock.h"
#include "engine/file_system.h"
#include "engine/font.h"
#include "engine/keyboard.h"
#include "engine/menu.h"
#include "engine/startup.h"
#include "engine/texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::vector<std::string> kPlugins = {engine::kPluginFileSystem, engine::kPluginVideo,
                                           engine::kPluginFontServer};

engine::Environment Make(std::vector<const char*> args) {
    // Puts the program name first, as the first argument of a command line.
    args.insert(args.begin(), "prog");
    return engine::Environment(static_cast<int>(args.size()), args.data());
}

TEST(Startup, NullDriverHasEveryPieceButNoPixels) {
    auto env = Make({"-video=null", "-mode=640x480"});
    ASSERT_TRUE(engine::RequestPlugins(env, kPlugins));
    ASSERT_TRUE(engine::OpenApplication(env));
    const auto renderer = env.Query<engine::Renderer>();
    ASSERT_TRUE(renderer);
    EXPECT_FALSE(renderer->HasPixels());
    const auto canvas = renderer->GetDriver2D();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->GetWidth(), 640);
    EXPECT_EQ(canvas->GetHeight(), 480);
    EXPECT_FALSE(canvas->HasNativeWindow());
    ASSERT_TRUE(canvas->GetFontServer());
    EXPECT_TRUE(canvas->GetFontServer()->LoadFont(kFontFile, 10));
    ASSERT_NE(renderer->GetTextureManager(), nullptr);
    engine::Image image;
    image.width = 3072;
    image.height = 1536;
    // Exactly width * height * 4 bytes, the size RegisterTexture accepts.
    image.rgba.resize(size_t(3072) * 1536 * 4);
    const auto pixmap =
        engine::Pixmap::Create(renderer->GetTextureManager()->RegisterTexture(image));
    ASSERT_TRUE(pixmap);
    EXPECT_EQ(pixmap->Width(), 3072);
    EXPECT_EQ(pixmap->Height(), 1536);
    pixmap->Draw(*renderer, 5, 5);
    // The null driver draws nothing it can read back, so ReadPixels gives nothing.
    EXPECT_FALSE(renderer->ReadPixels());
    // A picture whose bytes do not fill it is refused, as the OpenGL driver refuses it.
    image.rgba.pop_back();
    EXPECT_FALSE(renderer->GetTextureManager()->RegisterTexture(image));
    // With this setup the file system accepts "~" and refuses "/tmp".
    EXPECT_TRUE(env.Query<engine::FileSystem>()->ChDir("~"));
    EXPECT_FALSE(env.Query<engine::FileSystem>()->ChDir("/tmp"));
    EXPECT_TRUE(env.Query<engine::VirtualClock>());
    EXPECT_TRUE(env.Query<engine::KeyboardDriver>());
}

TEST(Startup, UnknownPluginFailsTheRequest) {
    auto env = Make({"-video=null"});
    // The request fails on the unknown name, yet the file system asked for before it stays
    // available.
    EXPECT_FALSE(engine::RequestPlugins(env, {engine::kPluginFileSystem, "engine.nothing"}));
    EXPECT_TRUE(env.Query<engine::FileSystem>());
}

TEST(Startup, NoRendererOrUnknownWindowSystemCannotOpen) {
    auto bare = Make({"-video=null"});
    // Without RequestPlugins there is no renderer, so opening fails.
    EXPECT_FALSE(engine::OpenApplication(bare));
    auto env = Make({"-video=opengl", "-canvas=no-such-window-system"});
    ASSERT_TRUE(engine::RequestPlugins(env, kPlugins));
    EXPECT_FALSE(engine::OpenApplication(env));
}

TEST(Startup, WithheldPiecesOfTheRendererAreMissing) {
    auto env = Make({"-video=null"});
    ASSERT_TRUE(engine::RequestPlugins(env, kPlugins));
    setenv("TAVRIL_TEST_WITHHOLD", "iGraphics2D,iTextureManager", 1);
    const auto renderer = env.Query<engine::Renderer>();
    EXPECT_FALSE(renderer->GetDriver2D());
    EXPECT_EQ(renderer->GetTextureManager(), nullptr);
    setenv("TAVRIL_TEST_WITHHOLD", "iFontServer", 1);
    // Only iFontServer is withheld now, so the canvas is found again but its font server is not.
    EXPECT_FALSE(renderer->GetDriver2D()->GetFontServer());
    unsetenv("TAVRIL_TEST_WITHHOLD");
}

TEST(Canvas, FindRGBIsDeterministicDistinctAndNeverMinusOne) {
    auto env = Make({"-video=null"});
    ASSERT_TRUE(engine::RequestPlugins(env, kPlugins));
    const auto canvas = env.Query<engine::Renderer>()->GetDriver2D();
    EXPECT_EQ(canvas->FindRGB(12, 34, 56), canvas->FindRGB(12, 34, 56));
    EXPECT_NE(canvas->FindRGB(12, 34, 56), canvas->FindRGB(12, 34, 57));
    EXPECT_NE(canvas->FindRGB(1, 0, 0), canvas->FindRGB(0, 1, 0));
    EXPECT_NE(canvas->FindRGB(255, 255, 255), -1);
    // Components outside 0 to 255 still give a usable index, not -1.
    EXPECT_NE(canvas->FindRGB(-5, 300, 1000), -1);
    EXPECT_GE(canvas->FindRGB(255, 255, 255), 0);
}

// A frame of the run loop with the null driver delivers the menu's command for a click.
TEST(Menu, ClickOnAVisibleItemBecomesItsCommandAndIsTaken) {
    auto env = Make({"-video=null"});
    ASSERT_TRUE(engine::RequestPlugins(env, kPlugins));
    ASSERT_TRUE(engine::OpenApplication(env));
    struct App : engine::Application {
        using Application::Application;
        std::vector<std::string> seen;
        bool HandleEvent(engine::Event& e) override {
            // The base handler runs first; events it takes, such as the menu's click, are not
            // recorded here.
            if (Application::HandleEvent(e))
                return true;
            if (e.type == engine::kEventCommand)
                seen.push_back("command " + std::to_string(e.command));
            else if (e.type == engine::kEventMouseDown)
                seen.push_back("down " + std::to_string(e.x));
            return false;
        }
    } app(env);
    ASSERT_TRUE(app.Initialize());
    const auto font = engine::FontServer().LoadFont(kFontFile, 10);
    auto* menu = app.Insert(std::make_unique<engine::Menu>(font));
    menu->AddItem("First", 101);
    menu->AddItem("Second item", 102);
    menu->SetPos(100, 50);
    EXPECT_GT(menu->GetWidth(), font->GetTextWidth("Second item"));
    // Two items share the menu's height after 4 pixels of border, so each is (height - 4) / 2.
    const int itemHeight = (menu->GetHeight() - 4) / 2;
    auto click = [&](int x, int y) {
        engine::Event e;
        e.type = engine::kEventMouseDown;
        e.x = x;
        e.y = y;
        e.button = 1;
        env.Query<engine::EventQueue>()->Post(e);
        env.Query<engine::EventQueue>()->Process();
    };
    // From y 50, the first item starts 2 below, so 50 + 2 + itemHeight + 1 is one pixel into the
    // second item.
    click(110, 50 + 2 + itemHeight + 1); // on the second item
    // x 99 is left of the menu at x 100, so the click reaches the app as a mouse down.
    click(99, 55);                       // beside the menu
    menu->Hide();
    // A hidden menu lets the click through as a plain mouse down.
    click(110, 55); // on a hidden menu
    menu->Show();
    menu->SetPos(0, 0);
    click(5, 2 + itemHeight / 2); // on the first item, after the move
    // Only clicks on visible items become commands, in the order they were posted.
    EXPECT_EQ(app.seen,
              (std::vector<std::string>{"command 102", "down 99", "down 110", "command 101"}));
    // A point below the last item hits no item and gives -1.
    EXPECT_EQ(menu->ItemAt(5, menu->GetHeight() + 3), -1);
    ASSERT_NE(menu->FindItem(102), nullptr);
    EXPECT_EQ(menu->FindItem(103), nullptr);
    menu->FindItem(102)->SetChecked(true);
    EXPECT_EQ(menu->FindItem(102)->state, engine::MenuItem::kStateChecked);
    menu->Close();
    // Closing the menu removes it from the application's components.
    EXPECT_EQ(app.ComponentCount(), 0);
}

} // namespace
