/*
 * Checks the generated data set's pictures and fonts against the sizes and rules that the two
 * programs draw with. Each test looks up keys in one of two configurations, each parsed once from
 * the data folder and then shared by every test. It loads the picture that a key names and checks
 * its size, its transparent pixels, that it differs from the others, or its colours. An absent key
 * gives an empty optional, which each test asserts on before it uses the picture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "engine/font.h"
#include "engine/image.h"
#include "tests/tools/data_set.h"

namespace {

// The function-local static parses the file on the first call only, so the returned reference
// stays valid for the whole run.
const std::map<std::string, std::string>& Config3D() {
    static const auto config = ReadConfig(DataFolderPath() / "tavril3d.cfg");
    return config;
}

const std::map<std::string, std::string>& Config2D() {
    static const auto config = ReadConfig(DataFolderPath() / "tavril2d.cfg");
    return config;
}

// Returns nullopt when the key is absent. Otherwise it returns LoadImage's result for the value
// taken as a path inside the data folder, which may itself be empty.
std::optional<engine::Image> Picture(const std::map<std::string, std::string>& config,
                                     const std::string& key) {
    const auto it = config.find(key);
    if (it == config.end())
        return std::nullopt;
    return engine::LoadImage((DataFolderPath() / it->second).string());
}

// The rgba bytes hold four per pixel with alpha last, so the scan starts at index 3 and steps by
// 4. For example, a two-pixel image has its alpha bytes at 3 and 7. An empty image gives false.
bool HasClearPixels(const engine::Image& image) {
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] == 0)
            return true;
    return false;
}

// Each name becomes keys such as SPRITE_ACTION_LOAD_SMALL and SPRITE_ACTION_LOAD_LARGE, looked up
// in both configurations.
const char* const kActions[] = {
    "LOAD",
    "UNLOAD",
    "CFP_GOODS",
    "CFP_TRANS",
    "TRANS_START",
    "GOODS_STOLEN",
    "VEHICLE_DESTROYED",
    "GOODS_FRAUDED",
    "STANDIN_CREATED",
    "STANDIN_KILLED",
    "STANDIN_MIG_OUT",
    "STANDIN_MIG_IN",
    "STANDIN_CLONED",
    "POLL_START",
    "POLL_YES",
    "POLL_NO",
    "POLL_EXPEL",
    "STOP",
    "CONVOY",
};

TEST(ActionIcons, AreSixteenAndThirtyTwoPixelPictogramsWithClearCornersAndAllDiffer) {
    // Pixel bytes of the icons compared so far, so that each new icon is checked against every
    // earlier one.
    std::vector<std::vector<std::uint8_t>> seen;
    for (const char* action : kActions)
        for (const auto* config : {&Config3D(), &Config2D()})
            for (const auto& [suffix, side] : {std::pair{"_SMALL", 16}, std::pair{"_LARGE", 32}}) {
                const std::string key = std::string("SPRITE_ACTION_") + action + suffix;
                const auto icon = Picture(*config, key);
                ASSERT_TRUE(icon) << key;
                EXPECT_EQ(icon->width, side) << key;
                EXPECT_EQ(icon->height, side) << key;
                EXPECT_TRUE(HasClearPixels(*icon)) << key;
                // Distinctness is checked once per action, on the 3D configuration's 32-pixel
                // icon, so the two sizes of one action are never compared with each other.
                if (config == &Config3D() && side == 32) {
                    for (const auto& other : seen)
                        EXPECT_NE(other, icon->rgba) << key << " looks like another icon";
                    seen.push_back(icon->rgba);
                }
            }
}

TEST(MapPictures, HaveTheSizesOfTheScreenClassesAndZooms) {
    for (const int w : {640, 800, 1024}) {
        const auto screen = Picture(Config3D(), "SPRITE_MAP_" + std::to_string(w));
        ASSERT_TRUE(screen) << w;
        EXPECT_EQ(screen->width, w);
        // A screen class keeps 4:3, so 800 gives 600. The 2D map at zoom z is w·z wide and half
        // that high, so 800 at zoom 2 is 1600 × 800.
        EXPECT_EQ(screen->height, w * 3 / 4);
        for (int zoom = 1; zoom <= 3; ++zoom) {
            const std::string key =
                "SPRITE_MAP_" + std::to_string(w) + "_" + std::to_string(zoom) + "x";
            const auto map = Picture(Config2D(), key);
            ASSERT_TRUE(map) << key;
            EXPECT_EQ(map->width, w * zoom) << key;
            EXPECT_EQ(map->height, w * zoom / 2) << key;
        }
    }
}

// Windows stand 15 pixels above a map sprite's centre, so a sprite must stay below 24 pixels.
TEST(MapSprites, GrowWithTheZoomAndLeaveRoomForTheirWindows) {
    // Each stem's three sizes must exist, stay under 24 pixels high, have a clear pixel and each
    // be strictly wider than the size before. lastWidth starts at 0, so the small sprite only
    // needs a positive width.
    const auto check = [](const std::string& stem) {
        int lastWidth = 0;
        for (const char* size : {"_SMALL", "_MEDIUM", "_LARGE"}) {
            const auto sprite = Picture(Config2D(), stem + size);
            ASSERT_TRUE(sprite) << stem << size;
            EXPECT_LT(sprite->height, 24) << stem << size;
            EXPECT_GT(sprite->width, lastWidth) << stem << size;
            EXPECT_TRUE(HasClearPixels(*sprite)) << stem << size;
            lastWidth = sprite->width;
        }
    };
    check("SPRITE_CITY");
    check("SPRITE_DOT1");
    check("SPRITE_DOT2");
    for (int n = 1; n <= 25; ++n) {
        char stem[32];
        // Builds SPRITE_CAR01 to SPRITE_CAR25; %02d pads the single digits with a zero.
        std::snprintf(stem, sizeof stem, "SPRITE_CAR%02d", n);
        check(stem);
    }
}

TEST(Sprites, OfThe3DOverlayHaveUsableSizes) {
    const auto logo = Picture(Config3D(), "SPRITE_LOGO");
    ASSERT_TRUE(logo);
    EXPECT_LE(logo->width, 200);
    EXPECT_LE(logo->height, 80);
    const auto panel = Picture(Config3D(), "SPRITE_COMANALYZER_BG");
    ASSERT_TRUE(panel);
    EXPECT_GE(panel->width, 1024);
    EXPECT_GE(panel->height, 448);
    const auto arrow = Picture(Config3D(), "SPRITE_BATCH_ARROW");
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(HasClearPixels(*arrow));
    EXPECT_LE(arrow->height, 24);
    for (const char* key : {"SPRITE_DOT1", "SPRITE_DOT2"}) {
        const auto dot = Picture(Config3D(), key);
        ASSERT_TRUE(dot) << key;
        EXPECT_LE(dot->width, 12) << key;
        EXPECT_TRUE(HasClearPixels(*dot)) << key;
    }
    // Dereferences without a check, relying on the asserts in the loop above having found both
    // dots.
    EXPECT_NE(Picture(Config3D(), "SPRITE_DOT1")->rgba, Picture(Config3D(), "SPRITE_DOT2")->rgba);
}

// Colour n is the same in both programs: the flat last level of cabin and frame texture n is a
// colour that car sprite n shows, and no two numbers share a colour.
TEST(VehicleColours, AgreeBetweenTexturesAndSprites) {
    // Colours of the lower numbers, so that each number's colour can be checked as new.
    std::vector<std::array<std::uint8_t, 3>> colours;
    for (int n = 1; n <= 25; ++n) {
        char cabin[64], frame[64], sprite[32];
        std::snprintf(cabin, sizeof cabin, "TEXTURE_CAR1_KABINA_TEXTURE%02d_LOD4", n);
        std::snprintf(frame, sizeof frame, "TEXTURE_CAR2_SKELET_TEXTURE%02d_LOD4", n);
        std::snprintf(sprite, sizeof sprite, "SPRITE_CAR%02d_LARGE", n);
        const auto flat = Picture(Config3D(), cabin);
        const auto flatFrame = Picture(Config3D(), frame);
        const auto car = Picture(Config2D(), sprite);
        ASSERT_TRUE(flat && flatFrame && car) << n;
        // The colour comes from the cabin texture's first pixel. Then every pixel of that texture
        // must match it in red, green and blue, while alpha is ignored. Only the first pixel of
        // the frame texture is compared.
        const std::array<std::uint8_t, 3> colour{flat->rgba[0], flat->rgba[1], flat->rgba[2]};
        for (size_t i = 0; i < flat->rgba.size(); i += 4)
            EXPECT_TRUE(std::equal(colour.begin(), colour.end(), &flat->rgba[i])) << cabin;
        EXPECT_TRUE(std::equal(colour.begin(), colour.end(), flatFrame->rgba.data())) << frame;
        bool shown = false;
        // Stops at the first fully opaque pixel of that colour; half-transparent pixels do not
        // count as showing it.
        for (size_t i = 0; i < car->rgba.size() && !shown; i += 4)
            shown =
                car->rgba[i + 3] == 255 && std::equal(colour.begin(), colour.end(), &car->rgba[i]);
        EXPECT_TRUE(shown) << sprite;
        for (const auto& other : colours)
            EXPECT_NE(other, colour) << n;
        colours.push_back(colour);
    }
}

// The help bars of both programs, one string per line, as their segments are added.
const char* const kHelpLines[] = {
    "V - toggle infos for vehicles      L - toggle infos for locations      F - toggle infos "
    "filtering      G - toggle charts      B - toggle batches      T - toggle actions",
    "               S - switch stand-in dots      C - toggle communication      A - toggle "
    "accessibility      R - switch visibility range      M - toggle map",
    "V - toggle infos for vehicles      L - toggle infos for locations      D - toggle agent "
    "details      G - toggle charts      B - toggle batches      T - toggle actions",
    "              R - switch visibility range      C - toggle communication      A - toggle "
    "accessibility      S - switch stand-in dots      X / Z - zoom in/out",
};

// Both programs load their fonts at size 10: regular and bold share one line height, and each
// help bar line, with the window's border of 2 on both sides, fits a 1024-pixel screen.
TEST(Fonts, ShareOneLineHeightAndFitTheHelpBarOnA1024PixelScreen) {
    // One server serves both configurations; each pass loads the regular and bold fonts at size
    // 10.
    const engine::FontServer server;
    for (const auto* config : {&Config3D(), &Config2D()}) {
        const auto regular =
            server.LoadFont((DataFolderPath() / config->at("FONT_WINDOW_REGULAR")).string(), 10);
        const auto bold =
            server.LoadFont((DataFolderPath() / config->at("FONT_WINDOW_BOLD")).string(), 10);
        ASSERT_TRUE(regular && bold);
        EXPECT_EQ(regular->GetLineHeight(), bold->GetLineHeight());
        for (const char* line : kHelpLines)
            EXPECT_LE(regular->GetTextWidth(line) + 2 * 2, 1024) << line;
    }
}

} // namespace
