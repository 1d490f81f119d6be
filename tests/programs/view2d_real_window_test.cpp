// The 2D program in a real X window under Xvfb, driven by xdotool as a user drives it: the map
// dragged with the left button, then zoomed in with X; a picture of the window taken with xwd
// must show the 2x map picture where the drag and the zoom put it, and ESC ends the program with
// exit code 0.
#include "engine/image.h"
#include "tests/programs/view2d_data_set.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The pixels of an XWD picture of 24 or 32 bits a pixel, as xwd writes them.
struct XwdPicture {
    int width = 0;
    int height = 0;
    std::vector<std::array<int, 3>> rgb;

    std::array<int, 3> At(int x, int y) const {
        return rgb[static_cast<std::size_t>(y) * width + x];
    }
};

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

int Shift(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

std::optional<XwdPicture> ReadXwd(const std::string& bytes) {
    constexpr std::size_t kHeaderFields = 25;
    if (bytes.size() < kHeaderFields * 4)
        return std::nullopt;
    const auto field = [&](int index) {
        return BigEndian(bytes, static_cast<std::size_t>(index) * 4);
    };
    const std::uint32_t headerSize = field(0), width = field(4), height = field(5);
    const std::uint32_t lsbFirst = field(7) == 0, bitsPerPixel = field(11),
                        bytesPerLine = field(12);
    const std::uint32_t masks[3] = {field(14), field(15), field(16)};
    const std::size_t data = headerSize + static_cast<std::size_t>(field(19)) * 12;
    const std::size_t pixelBytes = bitsPerPixel / 8;
    if ((pixelBytes != 3 && pixelBytes != 4) || width > 10000 || height > 10000 ||
        data + static_cast<std::size_t>(bytesPerLine) * height > bytes.size())
        return std::nullopt;
    XwdPicture picture{static_cast<int>(width), static_cast<int>(height), {}};
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at =
                data + static_cast<std::size_t>(y) * bytesPerLine + x * pixelBytes;
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < pixelBytes; ++i) {
                const std::uint32_t byte = static_cast<std::uint8_t>(bytes[at + i]);
                value |= lsbFirst ? byte << (8 * i) : byte << (8 * (pixelBytes - 1 - i));
            }
            std::array<int, 3> rgb{};
            for (int c = 0; c < 3; ++c)
                rgb[c] = static_cast<int>((value & masks[c]) >> Shift(masks[c]));
            picture.rgb.push_back(rgb);
        }
    return picture;
}

bool Near(const std::array<int, 3>& a, const std::uint8_t* b) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > 3)
            return false;
    return true;
}

using View2DRealWindowTest = View2DDataSetTest;

TEST_F(View2DRealWindowTest, DraggedAndZoomedTheWindowShowsTheMapWhereTheyPutIt) {
    UseDataSet("USE_NETWORK=false\nFPS=25\nAPPLICATION_TITLE=tavril2d window test");
    WriteFile("drive.sh", R"(#!/bin/sh
"$1" -video=opengl -mode=800x600 > out.txt 2>&1 &
pid=$!
win=""
for _ in $(seq 100); do
  win=$(xdotool search --name "tavril2d window test" 2>/dev/null | head -1) && [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { kill $pid; echo "no window"; exit 1; }
xdotool windowfocus --sync "$win"
sleep 0.5
xdotool mousemove --window "$win" 400 300 mousedown 1
sleep 0.2
xdotool mousemove --window "$win" 425 320
sleep 0.2
xdotool mousemove --window "$win" 450 340 mouseup 1
sleep 0.2
xdotool key x
sleep 1
xwd -id "$win" -silent > shot.xwd
xdotool key Escape
wait $pid
echo "exit $?" >> out.txt
)");
    RunOptions options;
    options.timeLimit = std::chrono::seconds(60);
    const RunResult r =
        RunProgram("/bin/sh", Dir(),
                   {"-c", "xvfb-run -a -s '-screen 0 800x600x24' sh drive.sh \"$0\"",
                    ProgramPath("tavril2d").string()},
                   options);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(ReadFile("out.txt").find("exit 0"), std::string::npos) << ReadFile("out.txt");

    const std::optional<XwdPicture> shot = ReadXwd(ReadFile("shot.xwd"));
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 800);
    ASSERT_EQ(shot->height, 600);
    const std::optional<engine::Image> map =
        engine::LoadImage(TAVRIL_DATA_DIR "/maps/map_800_2x.png");
    ASSERT_TRUE(map);
    // Scroll (0, 100), dragged by (50, 40), zoomed about (400, 300): the 2x picture at
    // (-300, -20). Not dragged it would stand at (-400, -100).
    const auto matches = [&](int scrollX, int scrollY) {
        int count = 0;
        for (int y = 120; y < 480; y += 40)
            for (int x = 40; x < 760; x += 40)
                count += Near(shot->At(x, y), map->Pixel(x - scrollX, y - scrollY)) ? 1 : 0;
        return count;
    };
    const int samples = 9 * 18;
    EXPECT_GT(matches(-300, -20), samples * 8 / 10);
    EXPECT_LT(matches(-400, -100), samples / 2);
}

} // namespace
