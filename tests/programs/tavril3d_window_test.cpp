// tavril3d in a real X window under Xvfb, fed a town and a car with its info text by a simpeer
// script and driven by xdotool: F1, M twice, a right click and the menu's second item, ESC. The
// screen is read from Xvfb's frame buffer file at each step and checked pixel by pixel.
#include "tests/programs/discovery_port.h"
#include "tests/programs/tavril3d_fixture.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace {

// A picture in the binary PPM format (P6, maximum 255), as netpbm writes it.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    struct Rgb {
        int r, g, b;
    };
    Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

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

const char* const kDrive = R"(#!/bin/sh
# Inside xvfb-run: the viewer, simpeer's script, the keys and clicks, a picture of each step.
fb=$1 bin=$2 name=$3
"$bin/tavril3d" -video=opengl -mode=1024x768 > out.txt 2>&1 &
pid=$!
win=""
for _ in $(seq 100); do
  win=$(xdotool search --name "tavril3d" 2>/dev/null | head -1) && [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { kill $pid; echo "no window"; exit 1; }
"$bin/simpeer" script world.script --name "$name" --timeout 10 --wait 20 > peer.txt 2>&1 &
peer=$!
shot() { sleep "$1"; xwdtopnm "$fb/Xvfb_screen0" > "$2" 2>/dev/null; }
sleep 2
xdotool windowfocus --sync "$win"
xdotool key F1
shot 2 static.ppm
xdotool key m
shot 1 map.ppm
xdotool key m
sleep 0.5
xdotool mousemove --window "$win" 300 200 click 3
shot 1 menu.ppm
xdotool mousemove --window "$win" 310 225 click 1
shot 1 flyby.ppm
xdotool key Escape
wait $pid
echo "exit $?" > exit.txt
kill $peer 2>/dev/null
exit 0
)";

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
    WriteFile("drive.sh", kDrive);
    std::filesystem::permissions(Dir() / "drive.sh", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    std::filesystem::create_directory(Dir() / "fb");
    const std::string bin = ProgramPath("tavril3d").parent_path().string();
    const RunResult run = RunProgram(
        "/usr/bin/xvfb-run", Dir(),
        {"-a", "-s", "-screen 0 1024x768x24 -fbdir " + (Dir() / "fb").string(),
         (Dir() / "drive.sh").string(), (Dir() / "fb").string(), bin, UniqueScenarioName()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(ReadFile("exit.txt"), "exit 0\n") << ReadFile("out.txt");
    EXPECT_NE(ReadFile("peer.txt").find("Connected to "), std::string::npos);
    EXPECT_NE(ReadFile("run.log").find("SETINFO(ID=2"), std::string::npos);

    const Picture picture = ReadPpm(Dir() / "static.ppm");
    ASSERT_EQ(picture.width, 1024);
    ASSERT_EQ(picture.height, 768);
    // The help bar: green V L G B T and red F on its first line, red S A R M and green C on its
    // second, in white text, its first letters green (V) and red (S), centred at the bottom.
    const int line1 = 730, line2 = 748, end = 766;
    EXPECT_EQ(Runs(picture, line1, line2, Green), 5);
    EXPECT_EQ(Runs(picture, line1, line2, Red), 1);
    EXPECT_EQ(Runs(picture, line2, end, Green), 1);
    EXPECT_EQ(Runs(picture, line2, end, Red), 4);
    EXPECT_GT(Runs(picture, line1, end, White), 10);
    const int v = FirstColumn(picture, line1, line2, Green);
    EXPECT_LT(v, FirstColumn(picture, line1, line2, White));
    EXPECT_LT(FirstColumn(picture, line2, end, Red), FirstColumn(picture, line2, end, Green));
    int right = 0;
    for (int x = 0; x < 1024; ++x)
        for (int y = line1; y < end; ++y)
            if (White(picture.At(x, y)))
                right = x;
    EXPECT_NEAR(v + right, 1024, 6) << "left " << v << " right " << right;

    // The car's agents window stands above the middle of the screen, where the car is: a black
    // box with its red agent square.
    int black = 0, red = 0;
    for (int x = 400; x < 624; ++x)
        for (int y = 280; y < 400; ++y) {
            const Picture::Rgb c = picture.At(x, y);
            black += c.r == 0 && c.g == 0 && c.b == 0;
            red += c.r == 255 && c.g == 0 && c.b == 0;
        }
    EXPECT_GT(black, 2000);
    EXPECT_GT(red, 20);

    // The logo at the top right, its opaque pixels exactly; in map mode the map picture
    // exactly everywhere under it.
    ASSERT_EQ(std::system(("cd '" + Dir().string() +
                           "' && pngtopnm sprites/logo.png > logo.ppm && pngtopnm -alpha "
                           "sprites/logo.png > logo_alpha.pgm && pngtopnm "
                           "maps/screen_1024.png > screen.ppm")
                              .c_str()),
              0);
    const Picture logo = ReadPpm(Dir() / "logo.ppm");
    std::ifstream alphaFile(Dir() / "logo_alpha.pgm", std::ios::binary);
    std::string magic;
    int aw = 0, ah = 0, maximum = 0;
    alphaFile >> magic >> aw >> ah >> maximum;
    alphaFile.get();
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(aw) * ah);
    alphaFile.read(reinterpret_cast<char*>(alpha.data()),
                   static_cast<std::streamsize>(alpha.size()));
    ASSERT_EQ(logo.width, aw);
    const Picture map = ReadPpm(Dir() / "map.ppm");
    const Picture screen = ReadPpm(Dir() / "screen.ppm");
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
    int mapMisses = 0;
    for (int y = 10 + logo.height; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const Picture::Rgb a = map.At(x, y), b = screen.At(x, y);
            mapMisses += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    EXPECT_EQ(mapMisses, 0);

    // The right click opened the menu there; its second item took the click and closed it.
    const Picture menu = ReadPpm(Dir() / "menu.ppm");
    const Picture flyby = ReadPpm(Dir() / "flyby.ppm");
    const auto grey = [](const Picture& p) {
        int count = 0;
        for (int x = 305; x < 455; ++x)
            for (int y = 205; y < 300; ++y) {
                const Picture::Rgb c = p.At(x, y);
                count += c.r == c.g && c.g == c.b && c.r > 150 && c.r < 230;
            }
        return count;
    };
    EXPECT_GT(grey(menu), 5000);
    EXPECT_LT(grey(flyby), 500);
}

} // namespace
