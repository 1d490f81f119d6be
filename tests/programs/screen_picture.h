#pragma once

// Pictures of a screen as the program tests read them back: 8 bits a colour, rows from the top.

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    struct Rgb {
        int r, g, b;
    };

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // three bytes a pixel

    Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// The picture in the bytes of an XWD file of 24 or 32 bits a pixel, as xwd and Xvfb's frame
// buffer file hold it; an empty picture when the bytes hold none: also when the header gives a
// line fewer bytes than its pixels take, or the file fewer than its lines.
Picture ReadXwd(const std::string& bytes);
