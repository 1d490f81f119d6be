/*
 * Turns the bytes of an XWD screen dump into a Picture of 8-bit RGB triples, rows from the top.
 * ReadXwd reads the big-endian header fields and skips the colour entries after the header. It
 * checks that every line holds its pixels and that the file holds every line. Then each pixel's
 * value is built in the file's byte order and split by the three colour masks, each shifted down
 * by Shift.
 */
#include "tests/programs/screen_picture.h"

namespace {

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// Counts the zero bits below the mask's lowest set bit: 0x00ff00 gives 8. A zero mask gives 0.
int Shift(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

Picture ReadXwd(const std::string& bytes) {
    constexpr std::size_t kHeaderFields = 25;
    if (bytes.size() < kHeaderFields * 4)
        return {};
    const auto field = [&](int index) {
        return BigEndian(bytes, static_cast<std::size_t>(index) * 4);
    };
    const std::uint32_t headerSize = field(0), width = field(4), height = field(5);
    const std::uint32_t lsbFirst = field(7) == 0, bitsPerPixel = field(11),
                        bytesPerLine = field(12);
    const std::uint32_t masks[3] = {field(14), field(15), field(16)};
    // The pixels start after the header and 12 bytes for each colour entry: with a 108-byte header
    // and one entry, at 120.
    const std::size_t data = headerSize + static_cast<std::size_t>(field(19)) * 12;
    const std::size_t pixelBytes = bitsPerPixel / 8;
    // Each line must hold its pixels, and the file every line: no pixel is read past the end.
    if ((pixelBytes != 3 && pixelBytes != 4) || width > 10000 || height > 10000 ||
        bytesPerLine < width * pixelBytes ||
        data + static_cast<std::size_t>(bytesPerLine) * height > bytes.size())
        return {};
    Picture picture{static_cast<int>(width), static_cast<int>(height), {}};
    picture.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at =
                data + static_cast<std::size_t>(y) * bytesPerLine + x * pixelBytes;
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < pixelBytes; ++i) {
                const std::uint32_t byte = static_cast<std::uint8_t>(bytes[at + i]);
                // Field 7 at 0 means the least significant byte comes first; otherwise the first
                // byte is the most significant.
                value |= lsbFirst ? byte << (8 * i) : byte << (8 * (pixelBytes - 1 - i));
            }
            for (const std::uint32_t mask : masks)
                picture.rgb.push_back(static_cast<std::uint8_t>((value & mask) >> Shift(mask)));
        }
    return picture;
}
