#include "tests/shell/app_fixture.h"

#include <stb/stb_image_write.h>

namespace {

// The application's drawing on a real offscreen window, read back before the frame is shown.
class AppPicture : public AppFixture {
protected:
    TestApp& Open() {
        Start("FPS=1000\nAPPLICATION_TITLE=Picture\n", {"-video=opengl", "-mode=320x240"});
        TestApp& app = Make();
        renderer_ = app.GetRegistry()->Query<engine::Renderer>().get();
        return app;
    }
    // The application's whole drawing of one frame, then the pixels.
    void DrawAndRead(TestApp& app) {
        app.Draw();
        auto image = renderer_->ReadPixels();
        ASSERT_TRUE(image);
        frame_ = std::move(*image);
    }
    std::array<int, 3> At(int x, int y) const {
        const auto* p = frame_.Pixel(x, y);
        return {p[0], p[1], p[2]};
    }

private:
    engine::Renderer* renderer_ = nullptr;
    engine::Image frame_;
};

TEST_F(AppPicture, OverlayTintedSpriteTextAndThePopupMenuOnTop) {
    TestApp& app = Open();
    std::vector<unsigned char> white(4 * 4 * 4, 255);
    stbi_write_png("white.png", 4, 4, 4, white.data(), 16);
    SpriteEntry* tinted = app.LoadTintedSprite("TINTED", "white.png", 128, 64, 255);
    // Opaque grey 200: tinted, its channels keep 156.9, 50.2 and 0.8 without the fractions.
    std::vector<unsigned char> grey(4 * 4 * 4, 200);
    for (size_t i = 3; i < grey.size(); i += 4)
        grey[i] = 255;
    stbi_write_png("grey.png", 4, 4, 4, grey.data(), 16);
    SpriteEntry* greyTinted = app.LoadTintedSprite("GREY", "grey.png", 200, 64, 1);
    FontEntry* font = app.LoadFont("FONT", kDejaVu);
    int textWidth = 0, textHeight = 0;
    font->GetFont()->GetDimensions("Menu", textWidth, textHeight);
    app.overlay = [&](TestApp& a) {
        a.DrawBox(10, 10, 20, 20, a.FindRGB(255, 0, 0));
        a.DrawSprite(tinted, 40, 10);
        a.DrawSprite(greyTinted, 60, 10);
        a.DrawThickLine(10, 50, 100, 50, a.FindRGB(0, 0, 255));
        a.DrawBox(100, 100, 60, 60, a.FindRGB(0, 255, 0));
        a.DrawText("Menu", font, 200, 10, a.FindRGB(255, 255, 255));
    };
    PopupMenu* menu = app.OpenPopupMenu(font);
    menu->AddItem("Item");
    menu->MoveTo(100, 100);
    menu->Show();
    DrawAndRead(app);
    EXPECT_EQ(At(15, 15), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(At(41, 11), (std::array<int, 3>{128, 64, 255}));
    EXPECT_EQ(At(44, 11), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(At(61, 11), (std::array<int, 3>{156, 50, 0}));
    // The thick line covers the rows on both sides of its centre.
    EXPECT_EQ(At(50, 49), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(At(50, 50), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(At(50, 51), (std::array<int, 3>{0, 0, 255}));
    // The menu lies over the green box; beside it the box shows.
    EXPECT_NE(At(102, 102), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(At(155, 155), (std::array<int, 3>{0, 255, 0}));
    int lit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 190; x < 320; ++x)
            if (At(x, y) != std::array<int, 3>{0, 0, 0}) {
                ++lit;
                EXPECT_TRUE(x >= 200 && x < 200 + textWidth && y >= 10 && y < 10 + textHeight);
            }
    EXPECT_GT(lit, 10);

    // Hidden, the menu is not drawn.
    menu->Hide();
    DrawAndRead(app);
    EXPECT_EQ(At(102, 102), (std::array<int, 3>{0, 255, 0}));
}

} // namespace
