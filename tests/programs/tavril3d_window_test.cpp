// tavril3d in a real X window under Xvfb, fed a town and a car with its info text by a simpeer
// script and driven by xdotool: F1, M twice, a right click and the menu's second item, ESC. Each
// step waits until the screen, read from Xvfb's frame buffer, shows its effect, and the picture
// is then checked pixel by pixel.
#include "tests/programs/discovery_port.h"
#include "tests/programs/tavril3d_fixture.h"
#include "tests/programs/xvfb_session.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace {

// A picture in the binary PPM format (P6, maximum 255), as netpbm writes it.
Picture ReadPpm(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maximum = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255)
        return {};
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()),
            static_cast<std::streamsize>(picture.rgb.size()));
    return in ? picture : Picture{};
}

bool Green(const Picture::Rgb& c) {
    return c.g > c.r + 80 && c.g > c.b + 60;
}
bool Red(const Picture::Rgb& c) {
    return c.r > c.g + 80 && c.r > c.b + 80;
}
bool White(const Picture::Rgb& c) {
    return c.r > 230 && c.g > 230 && c.b > 230;
}

// The runs of neighbouring columns in the rows [top, bottom) that hold a pixel of the kind.
int Runs(const Picture& p, int top, int bottom, bool (*kind)(const Picture::Rgb&)) {
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < p.width; ++x) {
        bool any = false;
        for (int y = top; y < bottom && !any; ++y)
            any = kind(p.At(x, y));
        runs += any && !inRun;
        inRun = any;
    }
    return runs;
}

// The first column from the left in the rows [top, bottom) that holds a pixel of the kind.
int FirstColumn(const Picture& p, int top, int bottom, bool (*kind)(const Picture::Rgb&)) {
    for (int x = 0; x < p.width; ++x)
        for (int y = top; y < bottom; ++y)
            if (kind(p.At(x, y)))
                return x;
    return -1;
}

// The help bar at the bottom: green V L G B T and red F on its first line, red S A R M and green
// C on its second, in white text.
constexpr int kHelpLine1 = 730, kHelpLine2 = 748, kHelpEnd = 766;

bool HelpBarShown(const Picture& p) {
    return Runs(p, kHelpLine1, kHelpLine2, Green) == 5 && Runs(p, kHelpLine2, kHelpEnd, Red) == 4;
}

// The black and the pure red pixels above the middle of the screen, where the car's agents window
// stands with its red agent square.
struct AgentsBox {
    int black = 0;
    int red = 0;
};

AgentsBox AgentsWindowPixels(const Picture& p) {
    AgentsBox box;
    for (int x = 400; x < 624; ++x)
        for (int y = 280; y < 400; ++y) {
            const Picture::Rgb c = p.At(x, y);
            box.black += c.r == 0 && c.g == 0 && c.b == 0;
            box.red += c.r == 255 && c.g == 0 && c.b == 0;
        }
    return box;
}

bool AgentsWindowShown(const Picture& p) {
    const AgentsBox box = AgentsWindowPixels(p);
    return box.black > 2000 && box.red > 20;
}

// The pixels from the row `top` down that differ from the map picture.
int MapMisses(const Picture& shot, const Picture& screen, int top) {
    int misses = 0;
    for (int y = top; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const Picture::Rgb a = shot.At(x, y), b = screen.At(x, y);
            misses += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    return misses;
}

// The light grey pixels where the popup menu opens at (300, 200).
int MenuGrey(const Picture& p) {
    int count = 0;
    for (int x = 305; x < 455; ++x)
        for (int y = 205; y < 300; ++y) {
            const Picture::Rgb c = p.At(x, y);
            count += c.r == c.g && c.g == c.b && c.r > 150 && c.r < 230;
        }
    return count;
}

// A town and, in the middle of the static view, a car with an info text and an agent.
const char* const kWorld =
    R"(CREATE ID=1 NAME="Jakarta" TYPE="CITY" TEXTURE="TEXTURE_CITY_BAZE" RADIUS=3277
CREATE ID=2 NAME="Car01" TYPE="CAR" TEXTURE="TEXTURE_CAR_KABINA_TEXTURE07" RADIUS=0
SETPOS_2D ID=1 X=19660 Y=31130 ANGLE=0
SETPOS_2D ID=2 X=21053 Y=32768 ANGLE=0
SETINFO ID=2 STRING="<b>Car01<r><n>12 crates of grain"
AGENT_INFO NAME="Driver01" TYPE=1 PARENT_ID=2
)";

class Tavril3DWindowTest : public Tavril3DTest {
protected:
    void SetUp() override {
        Tavril3DTest::SetUp();
        RequireFreeDiscoveryPort();
    }
};

TEST_F(Tavril3DWindowTest, KeysMenuAndPicturesInARealWindow) {
    Configure("LOGFILE=run.log\nFPS=25\nSCENARIO_NAME=" + UniqueScenarioName());
    WriteFile("world.script", kWorld);
    // The logo and the map picture of the data set, in the PPM format; the logo's alpha apart.
    ASSERT_EQ(std::system(("cd '" + Dir().string() +
                           "' && pngtopnm sprites/logo.png > logo.ppm && pngtopnm -alpha "
                           "sprites/logo.png > logo_alpha.pgm && pngtopnm "
                           "maps/screen_1024.png > screen.ppm")
                              .c_str()),
              0);
    const Picture logo = ReadPpm(Dir() / "logo.ppm");
    const Picture screen = ReadPpm(Dir() / "screen.ppm");
    std::ifstream alphaFile(Dir() / "logo_alpha.pgm", std::ios::binary);
    std::string magic;
    int aw = 0, ah = 0, maximum = 0;
    alphaFile >> magic >> aw >> ah >> maximum;
    alphaFile.get();
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(aw) * ah);
    alphaFile.read(reinterpret_cast<char*>(alpha.data()),
                   static_cast<std::streamsize>(alpha.size()));
    ASSERT_EQ(logo.width, aw);
    ASSERT_EQ(screen.width, 1024);
    const int belowLogo = 10 + logo.height;

    XvfbSession session(Dir(), 1024, 768, "tavril3d",
                        {"-video=opengl", "-canvas=x11", "-mode=1024x768"});
    StartedProgram& viewer = session.Program();
    ASSERT_TRUE(viewer.WaitForOutput("UDP ready.\n")) << viewer.Out();
    // simpeer keeps its connection until it is stopped; the first picture waits for its world.
    StartedProgram peer(ProgramPath("simpeer"), Dir(),
                        {"script", "world.script", "--name", UniqueScenarioName(), "--timeout",
                         "30", "--wait", "60"});
    ASSERT_TRUE(session.FocusWindow("tavril3d"));

    session.Xdotool({"key", "F1"});
    const Picture picture = session.WaitForScreen(
        [](const Picture& p) { return HelpBarShown(p) && AgentsWindowShown(p); });
    ASSERT_EQ(picture.width, 1024);
    ASSERT_EQ(picture.height, 768);
    // The help bar, its first letters green (V) and red (S), centred at the bottom.
    EXPECT_EQ(Runs(picture, kHelpLine1, kHelpLine2, Green), 5);
    EXPECT_EQ(Runs(picture, kHelpLine1, kHelpLine2, Red), 1);
    EXPECT_EQ(Runs(picture, kHelpLine2, kHelpEnd, Green), 1);
    EXPECT_EQ(Runs(picture, kHelpLine2, kHelpEnd, Red), 4);
    EXPECT_GT(Runs(picture, kHelpLine1, kHelpEnd, White), 10);
    const int v = FirstColumn(picture, kHelpLine1, kHelpLine2, Green);
    EXPECT_LT(v, FirstColumn(picture, kHelpLine1, kHelpLine2, White));
    EXPECT_LT(FirstColumn(picture, kHelpLine2, kHelpEnd, Red),
              FirstColumn(picture, kHelpLine2, kHelpEnd, Green));
    int right = 0;
    for (int x = 0; x < 1024; ++x)
        for (int y = kHelpLine1; y < kHelpEnd; ++y)
            if (White(picture.At(x, y)))
                right = x;
    EXPECT_NEAR(v + right, 1024, 6) << "left " << v << " right " << right;
    // The car's agents window stands above the middle of the screen, where the car is.
    EXPECT_GT(AgentsWindowPixels(picture).black, 2000);
    EXPECT_GT(AgentsWindowPixels(picture).red, 20);

    // In map mode the map picture exactly everywhere under the logo.
    session.Xdotool({"key", "m"});
    const Picture map = session.WaitForScreen(
        [&](const Picture& p) { return MapMisses(p, screen, belowLogo) == 0; });
    EXPECT_EQ(MapMisses(map, screen, belowLogo), 0);
    // The logo at the top right, its opaque pixels exactly, in both views.
    int logoMisses = 0, opaque = 0;
    for (const Picture* shot : {&picture, &map})
        for (int y = 0; y < logo.height; ++y)
            for (int x = 0; x < logo.width; ++x) {
                if (alpha[static_cast<std::size_t>(y) * aw + x] != 255)
                    continue;
                ++opaque;
                const Picture::Rgb want = logo.At(x, y);
                const Picture::Rgb got = shot->At(1024 - 10 - logo.width + x, 10 + y);
                logoMisses += want.r != got.r || want.g != got.g || want.b != got.b;
            }
    EXPECT_GT(opaque, 1000);
    EXPECT_EQ(logoMisses, 0);

    // Back in the 3D view, the right click opens the menu there; its second item takes the
    // click and closes it.
    session.Xdotool({"key", "m"});
    EXPECT_TRUE(HelpBarShown(session.WaitForScreen(HelpBarShown)));
    session.Xdotool({"mousemove", "--window", "WINDOW", "300", "200", "click", "3"});
    EXPECT_GT(MenuGrey(session.WaitForScreen([](const Picture& p) { return MenuGrey(p) > 5000; })),
              5000);
    session.Xdotool({"mousemove", "--window", "WINDOW", "310", "225", "click", "1"});
    EXPECT_LT(MenuGrey(session.WaitForScreen([](const Picture& p) { return MenuGrey(p) < 500; })),
              500);

    session.Xdotool({"key", "Escape"});
    const RunResult run = session.WaitForEnd();
    EXPECT_FALSE(run.stopped) << "ESC did not end the program";
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    const RunResult fed = peer.Stop();
    EXPECT_NE(fed.out.find("Connected to "), std::string::npos) << fed.out;
    EXPECT_NE(ReadFile("run.log").find("SETINFO(ID=2"), std::string::npos);
}

} // namespace
