// Screen pictures read from XWD files made here: the pixels of either byte order and pixel size,
// lines with padding after their pixels, and headers that promise more than the file holds.
#include "tests/programs/screen_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The colours of a 2 × 2 picture, rows from the top.
const std::vector<Picture::Rgb> kColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {18, 52, 86}};

struct Layout {
    int width = 2;
    int height = 2;
    std::uint32_t bitsPerPixel = 32;
    bool lsbFirst = true;
    std::uint32_t bytesPerLine = 12; // 8 bytes of pixels and 4 of padding
    std::uint32_t colourEntries = 1; // 12 bytes each, between the header and the pixels
    std::size_t missingBytes = 0;    // cut from the end of the file
};

void PutBigEndian(std::string& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>(value >> shift & 0xff);
}

// An XWD file of kColours (repeated as far as the layout's pixels go) in that layout: 0xRRGGBB
// pixels.
std::string Xwd(const Layout& layout) {
    constexpr std::uint32_t kHeaderBytes = 25 * 4 + 8; // the fields, then a window name
    std::uint32_t fields[25] = {};
    fields[0] = kHeaderBytes;
    fields[4] = layout.width;
    fields[5] = layout.height;
    fields[7] = layout.lsbFirst ? 0 : 1;
    fields[11] = layout.bitsPerPixel;
    fields[12] = layout.bytesPerLine;
    fields[14] = 0xff0000;
    fields[15] = 0x00ff00;
    fields[16] = 0x0000ff;
    fields[19] = layout.colourEntries;
    std::string bytes;
    for (const std::uint32_t field : fields)
        PutBigEndian(bytes, field);
    bytes.resize(kHeaderBytes + layout.colourEntries * 12, 'c');
    const std::size_t pixelBytes = layout.bitsPerPixel / 8;
    for (int y = 0; y < layout.height; ++y) {
        std::string line;
        for (int x = 0; x < layout.width; ++x) {
            const Picture::Rgb c = kColours[(y * layout.width + x) % kColours.size()];
            const std::uint32_t value = c.r << 16 | c.g << 8 | c.b;
            for (std::size_t i = 0; i < pixelBytes; ++i) {
                const std::size_t shift = layout.lsbFirst ? 8 * i : 8 * (pixelBytes - 1 - i);
                line += static_cast<char>(value >> shift & 0xff);
            }
        }
        line.resize(layout.bytesPerLine, 'p');
        bytes += line;
    }
    bytes.resize(bytes.size() - layout.missingBytes);
    return bytes;
}

TEST(ScreenPictureTest, ReadsThePixelsOfEitherByteOrderAndPixelSize) {
    const struct {
        const char* name;
        Layout layout;
    } cases[] = {
        {"32 bits, least significant byte first, padded lines", {}},
        {"32 bits, most significant byte first", {.lsbFirst = false, .bytesPerLine = 8}},
        {"24 bits, padded lines", {.bitsPerPixel = 24, .bytesPerLine = 8}},
        {"24 bits, no colour entries", {.bitsPerPixel = 24, .bytesPerLine = 6, .colourEntries = 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = ReadXwd(Xwd(c.layout));
        ASSERT_EQ(picture.width, 2);
        ASSERT_EQ(picture.height, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                const Picture::Rgb want = kColours[y * 2 + x], got = picture.At(x, y);
                EXPECT_EQ(got.r, want.r) << x << "," << y;
                EXPECT_EQ(got.g, want.g) << x << "," << y;
                EXPECT_EQ(got.b, want.b) << x << "," << y;
            }
        }
    }
}

TEST(ScreenPictureTest, AHeaderThatPromisesMoreThanTheFileHoldsGivesNoPicture) {
    const struct {
        const char* name;
        Layout layout;
    } cases[] = {
        // The file holds every line the header names, but a line is shorter than its pixels:
        // the last pixels would lie past the end.
        {"lines of half their pixels", {.width = 4, .bytesPerLine = 8}},
        {"lines a byte short of their pixels", {.bitsPerPixel = 24, .bytesPerLine = 5}},
        {"a file a byte short of its last line", {.missingBytes = 1}},
        {"a file without its pixels", {.missingBytes = 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = ReadXwd(Xwd(c.layout));
        EXPECT_EQ(picture.width, 0);
        EXPECT_EQ(picture.height, 0);
        EXPECT_TRUE(picture.rgb.empty());
    }
}

} // namespace
