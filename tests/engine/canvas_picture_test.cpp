/*
 * Draws boxes, pixels, lines, text and sprites through the engine's 2D driver in a 320 x 240
 * OpenGL window, reads the frame back and checks chosen pixels. Each test gets a fresh environment
 * from SetUp, which clears the screen to black so that Lit can treat any non-black pixel as drawn,
 * and TearDown releases canvas, renderer and environment in that order. MakePixmap fills an RGBA
 * image one pixel at a time, registers it as a texture and wraps it as a drawable sprite.
 */
#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/renderer.h"
#include "engine/startup.h"
#include "engine/texture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// The text tests load this system font; where it is missing they stop at the check on the loaded
// font.
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// These must match the -mode argument given in SetUp, which asserts that the canvas has this size.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Rgb {
    int r, g, b;
};

class CanvasPicture : public ::testing::Test {
protected:
    void SetUp() override {
        // The count of 3 handed to the environment has to match the length of this array.
        const char* args[] = {"prog", "-video=opengl", "-mode=320x240"};
        env_ = std::make_unique<engine::Environment>(3, args);
        ASSERT_TRUE(engine::RequestPlugins(
            *env_, {engine::kPluginFileSystem, engine::kPluginVideo, engine::kPluginFontServer}));
        ASSERT_TRUE(engine::OpenApplication(*env_));
        renderer_ = env_->Query<engine::Renderer>();
        canvas_ = renderer_->GetDriver2D();
        ASSERT_EQ(canvas_->GetWidth(), kWidth);
        ASSERT_EQ(canvas_->GetHeight(), kHeight);
        canvas_->Clear(canvas_->FindRGB(0, 0, 0));
    }
    void TearDown() override {
        canvas_.reset();
        renderer_.reset();
        env_.reset();
    }

    int Colour(Rgb c) const { return canvas_->FindRGB(c.r, c.g, c.b); }
    // Reads back the whole frame; At and Lit look only at this copy, so they see the picture as it
    // was at the last Read.
    void Read() {
        auto image = renderer_->ReadPixels();
        ASSERT_TRUE(image);
        frame_ = std::move(*image);
    }
    Rgb At(int x, int y) const {
        const auto* p = frame_.Pixel(x, y);
        return {p[0], p[1], p[2]};
    }
    bool Lit(int x, int y) const {
        const Rgb c = At(x, y);
        return c.r + c.g + c.b > 0;
    }
    // pixel(x, y) returns four bytes in R, G, B, A order, which are copied into that pixel of the
    // image.
    std::unique_ptr<engine::Pixmap> MakePixmap(int w, int h, auto pixel) {
        engine::Image image;
        image.width = w;
        image.height = h;
        image.rgba.resize(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto v = pixel(x, y);
                std::copy(v.begin(), v.end(), image.Pixel(x, y));
            }
        return engine::Pixmap::Create(renderer_->GetTextureManager()->RegisterTexture(image));
    }

    std::unique_ptr<engine::Environment> env_;
    std::shared_ptr<engine::Renderer> renderer_;
    std::shared_ptr<engine::Canvas> canvas_;
    engine::Image frame_;
};

// Each channel may be off by 2 to allow for small rounding in colour conversion and blending; the
// do-while makes the macro a single statement.
#define EXPECT_RGB(actual, er, eg, eb)                                                             \
    do {                                                                                           \
        const Rgb a_ = (actual);                                                                   \
        EXPECT_NEAR(a_.r, er, 2);                                                                  \
        EXPECT_NEAR(a_.g, eg, 2);                                                                  \
        EXPECT_NEAR(a_.b, eb, 2);                                                                  \
    } while (0)

TEST_F(CanvasPicture, BoxesCoverExactlyTheirPixels) {
    canvas_->DrawBox(10, 10, 50, 30, Colour({255, 0, 0}));
    canvas_->DrawBox(70, 10, 0, 30, Colour({255, 255, 255})); // zero width: nothing
    canvas_->DrawPixel(100, 5, Colour({0, 0, 255}));
    Read();
    // DrawBox(x, y, w, h) covers x to x + w - 1 and y to y + h - 1: 50 x 30 from (10, 10) ends at
    // (59, 39), so column 60 and row 40 stay dark.
    EXPECT_RGB(At(10, 10), 255, 0, 0);
    EXPECT_RGB(At(59, 39), 255, 0, 0);
    EXPECT_FALSE(Lit(60, 10));
    EXPECT_FALSE(Lit(9, 10));
    EXPECT_FALSE(Lit(10, 40));
    EXPECT_FALSE(Lit(70, 20));
    EXPECT_RGB(At(100, 5), 0, 0, 255);
    EXPECT_FALSE(Lit(101, 5));
}

TEST_F(CanvasPicture, LinesCoverTheirPixelsAndBothEnds) {
    canvas_->DrawLine(10.0f, 100.0f, 100.0f, 100.0f, Colour({0, 255, 0}));
    canvas_->DrawLine(200.0f, 10.0f, 200.0f, 60.0f, Colour({0, 0, 255}));
    canvas_->DrawLine(20.0f, 150.0f, 60.0f, 190.0f, Colour({255, 255, 0}));
    canvas_->DrawLine(150.5f, 120.0f, 150.5f, 120.0f, Colour({255, 0, 255})); // a point
    Read();
    for (int x = 10; x <= 100; ++x) {
        SCOPED_TRACE(x);
        EXPECT_RGB(At(x, 100), 0, 255, 0);
    }
    EXPECT_FALSE(Lit(9, 100));
    EXPECT_FALSE(Lit(101, 100));
    EXPECT_FALSE(Lit(50, 99));
    EXPECT_FALSE(Lit(50, 101));
    for (int y = 10; y <= 60; ++y) {
        SCOPED_TRACE(y);
        EXPECT_RGB(At(200, y), 0, 0, 255);
    }
    EXPECT_FALSE(Lit(199, 30));
    EXPECT_FALSE(Lit(201, 30));
    // The diagonal: every column from 20 to 60 has its pixel on the diagonal lit, and nothing
    // lies more than one pixel beside it.
    for (int x = 20; x <= 60; ++x) {
        // The 45-degree line from (20, 150) to (60, 190) has y = 150 + (x - 20); one pixel of
        // slack on either side absorbs how the rasteriser rounds.
        const int y = 150 + (x - 20);
        EXPECT_TRUE(Lit(x, y) || Lit(x, y - 1) || Lit(x, y + 1)) << x;
        EXPECT_FALSE(Lit(x, y - 3)) << x;
        EXPECT_FALSE(Lit(x, y + 3)) << x;
    }
    // A zero-length line still lights the pixel it starts in, and 150.5 falls in column 150.
    EXPECT_RGB(At(150, 120), 255, 0, 255);
}

TEST_F(CanvasPicture, TextStaysInsideItsMeasuredBox) {
    const auto font = canvas_->GetFontServer()->LoadFont(kFontFile, 10);
    ASSERT_TRUE(font);
    const std::string text = "Hello, World 123";
    int w = 0, h = 0;
    font->GetDimensions(text, w, h);
    canvas_->Write(*font, 20, 30, Colour({255, 255, 255}), -1, text);
    canvas_->DrawBox(20, 80, 50, 20, Colour({0, 0, 255}));
    canvas_->Write(*font, 22, 82, Colour({255, 255, 0}), -1, "xx"); // transparent background
    canvas_->Write(*font, 20, 120, Colour({255, 255, 255}), Colour({255, 0, 0}), "ab");
    Read();
    // The scan covers only rows 0 to 69, above the blue box at y = 80, and expects every lit pixel
    // inside the measured box from (20, 30) to (20 + w, 30 + h); more than 40 lit pixels shows
    // that text was drawn at all.
    int lit = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Lit(x, y)) {
                ++lit;
                EXPECT_TRUE(x >= 20 && x < 20 + w && y >= 30 && y < 30 + h) << x << "," << y;
            }
    EXPECT_GT(lit, 40);
    // Around the yellow letters the blue box is still there.
    EXPECT_RGB(At(21, 81), 0, 0, 255);
    // This point lies two pixels past the measured width of "xx", which the check expects to be
    // still inside the 50-wide blue box.
    EXPECT_RGB(At(22 + font->GetTextWidth("xx") + 2, 85), 0, 0, 255);
    // A background colour fills the text's box, corners included.
    EXPECT_RGB(At(20, 120), 255, 0, 0);
    // The far corner of the filled background sits at the measured width minus one and the line
    // height minus one, using the h measured for the other string in the same font.
    EXPECT_RGB(At(20 + font->GetTextWidth("ab") - 1, 120 + h - 1), 255, 0, 0);
}

TEST_F(CanvasPicture, SpritesBlendTheirAlphaInCallOrder) {
    // Left half opaque blue, right half red at alpha 128.
    const auto sprite = MakePixmap(8, 4, [](int x, int) {
        return x < 4 ? std::array<std::uint8_t, 4>{0, 0, 255, 255}
                     : std::array<std::uint8_t, 4>{255, 0, 0, 128};
    });
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->Width(), 8);
    EXPECT_EQ(sprite->Height(), 4);
    canvas_->DrawBox(50, 50, 20, 20, Colour({0, 255, 0}));
    sprite->Draw(*renderer_, 50, 50);
    // Interleaved: a box over the sprite, then the sprite again beside it.
    canvas_->DrawBox(50, 52, 2, 2, Colour({255, 255, 255}));
    sprite->Draw(*renderer_, 100, 50);
    canvas_->DrawBox(101, 50, 1, 1, Colour({255, 255, 0}));
    Read();
    EXPECT_RGB(At(50, 50), 0, 0, 255);
    EXPECT_RGB(At(53, 53), 0, 0, 255);
    // Red at alpha 128 over green blends to 255 * 128 / 255 = 128 red and 255 * 127 / 255 = 127
    // green.
    EXPECT_RGB(At(54, 50), 128, 127, 0); // half red over green
    EXPECT_RGB(At(57, 53), 128, 127, 0);
    EXPECT_RGB(At(58, 50), 0, 255, 0); // beside the sprite
    EXPECT_RGB(At(50, 54), 0, 255, 0); // below it
    // (51, 53) lies in the white 2 x 2 box drawn after the sprite, so a later call covers an
    // earlier one.
    EXPECT_RGB(At(51, 53), 255, 255, 255);
    EXPECT_RGB(At(100, 50), 0, 0, 255);
    EXPECT_RGB(At(101, 50), 255, 255, 0);
    EXPECT_RGB(At(104, 51), 128, 0, 0); // half red over black
}

// Sprites that share the driver's pages with the glyphs: more of them than one page holds, some
// released and their room given to new ones; each shows its own pixels, in call order with the
// others and with text.
TEST_F(CanvasPicture, ManySpritesAndTextShowTheirOwnPixelsInCallOrder) {
    // Each index gets its own colour; for i up to 39, 255 - i * 6 stays at 21 or above, so no
    // channel goes negative.
    const auto colour = [](int i) { return Rgb{(i * 6) % 256, 255 - i * 6, (i * 37) % 256}; };
    const auto solid = [&](int side, int i) {
        return MakePixmap(side, side, [&](int, int) {
            const Rgb c = colour(i);
            return std::array<std::uint8_t, 4>{std::uint8_t(c.r), std::uint8_t(c.g),
                                               std::uint8_t(c.b), 255};
        });
    };
    std::vector<std::unique_ptr<engine::Pixmap>> sprites;
    for (int i = 0; i < 30; ++i)
        sprites.push_back(solid(200, i));
    // Each replacement is created before the assignment destroys the sprite it replaces, so old
    // and new pages are live at the same moment.
    for (int i = 0; i < 10; ++i)
        sprites[i] = solid(150, 30 + i);
    // Each sprite a little right of and below the one before: its top-left pixel shows it alone.
    for (int i = 0; i < 30; ++i)
        sprites[i]->Draw(*renderer_, i * 5, i * 3);
    Read();
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(testing::Message() << "sprite " << i);
        // The first ten now show the colours of their replacements, 30 to 39.
        const Rgb c = colour(i < 10 ? 30 + i : i);
        EXPECT_RGB(At(i * 5, i * 3), c.r, c.g, c.b);
    }
    // Sprite 29 is drawn last at (145, 87) and is 200 wide and high, so it covers the bottom-right
    // screen corner.
    EXPECT_RGB(At(319, 239), colour(29).r, colour(29).g, colour(29).b);

    // Text over one sprite, then another sprite over part of the text.
    canvas_->Clear(Colour({0, 0, 0}));
    const auto font = canvas_->GetFontServer()->LoadFont(kFontFile, 24);
    ASSERT_TRUE(font);
    sprites[20]->Draw(*renderer_, 0, 0);
    canvas_->Write(*font, 10, 10, Colour({255, 255, 255}), -1, "MMMMMMMMMM");
    sprites[5]->Draw(*renderer_, 100, 0);
    Read();
    // sprites[5] is one of the replacements, so its colour is colour(35).
    const Rgb under = colour(20), over = colour(35);
    int text = 0, wrong = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 10; x < 200; ++x) {
            const Rgb c = At(x, y);
            const bool white = c.r > 250 && c.g > 250 && c.b > 250;
            const Rgb background = x < 100 ? under : over;
            const bool plain = std::abs(c.r - background.r) <= 2 &&
                               std::abs(c.g - background.g) <= 2 &&
                               std::abs(c.b - background.b) <= 2;
            text += x < 100 && white ? 1 : 0;
            // From x = 100 every pixel must show the second sprite's plain colour: it is drawn
            // after the text, so it hides any glyphs that reach under it.
            wrong += x >= 100 && !plain ? 1 : 0;
        }
    EXPECT_GT(text, 100) << "the text shows over the first sprite";
    EXPECT_EQ(wrong, 0) << "the second sprite hides the text";
}

TEST_F(CanvasPicture, LargePixmapsKeepTheirSizeAndPixels) {
    // Each pixel records its own position: red is x mod 256, green is y mod 256 and blue is 16
    // times x / 256, so a pixel read back shows which picture pixel landed there.
    const auto big = MakePixmap(3072, 1536, [](int x, int y) {
        return std::array<std::uint8_t, 4>{std::uint8_t(x & 0xFF), std::uint8_t(y & 0xFF),
                                           std::uint8_t((x >> 8) * 16), 255};
    });
    ASSERT_TRUE(big);
    EXPECT_EQ(big->Width(), 3072);
    EXPECT_EQ(big->Height(), 1536);
    // Drawn at (-2900, -1400), only the picture's last 3072 - 2900 = 172 columns and 1536 - 1400 =
    // 136 rows fall on screen.
    big->Draw(*renderer_, -2900, -1400);
    Read();
    // Screen (x, y) shows picture pixel (x + 2900, y + 1400).
    for (const auto& [x, y] : {std::pair{0, 0}, {171, 135}, {100, 50}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const int px = x + 2900, py = y + 1400;
        EXPECT_RGB(At(x, y), px & 0xFF, py & 0xFF, (px >> 8) * 16);
    }
    // Column 172 and row 136 lie just past the picture's edge.
    EXPECT_FALSE(Lit(172, 10));
    EXPECT_FALSE(Lit(10, 136));
}

TEST_F(CanvasPicture, ClippingAndHugeCoordinatesAreHarmless) {
    canvas_->DrawBox(-10, -10, 20, 20, Colour({255, 0, 0}));
    // INT_MIN + INT_MAX is -1, so this box ends at x = -2 and y = -2, just before the screen.
    canvas_->DrawBox(INT_MIN, INT_MIN, INT_MAX, INT_MAX, Colour({0, 255, 0}));
    canvas_->DrawBox(INT_MAX - 5, 10, INT_MAX, 10, Colour({0, 255, 0}));
    // Reaching far past both edges, this line is clipped to the whole of row 230, checked at
    // columns 0 and 319.
    canvas_->DrawLine(-1e9f, 230.0f, 1e9f, 230.0f, Colour({0, 0, 255}));
    canvas_->DrawLine(1e30f, 1e30f, -1e30f, -1e30f, Colour({0, 0, 255}));
    canvas_->DrawLine(0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 5.0f,
                      Colour({255, 255, 255}));
    canvas_->DrawPixel(-1, 5, Colour({255, 255, 255}));
    canvas_->DrawPixel(kWidth, 5, Colour({255, 255, 255}));
    const auto font = canvas_->GetFontServer()->LoadFont(kFontFile, 10);
    canvas_->Write(*font, INT_MAX - 3, INT_MIN, Colour({255, 255, 255}), 0, "text");
    canvas_->Write(*font, -100000, 200, Colour({255, 255, 255}), -1, std::string(20000, 'W'));
    Read();
    // The box from (-10, -10) of size 20 keeps only its on-screen part, columns and rows 0 to 9.
    EXPECT_RGB(At(0, 0), 255, 0, 0);
    EXPECT_RGB(At(9, 9), 255, 0, 0);
    EXPECT_RGB(At(0, 230), 0, 0, 255);
    EXPECT_RGB(At(319, 230), 0, 0, 255);
    // (10, 10) lies just past the red box and must not be reached by any of the huge boxes.
    EXPECT_FALSE(Lit(10, 10));
    EXPECT_FALSE(Lit(300, 5));
}

} // namespace
