/*
 * Builds square rasters of plain materials. Grain scales one colour per pixel by a seeded hash.
 * Planks stripes boards along y, with one tone per board and dark gaps. Halved shrinks a picture
 * by two repeatedly.
 */
#include "tools/makedata/surfaces.h"

#include "tools/makedata/noise.h"

namespace surfaces {

Raster Grain(int size, Rgba colour, double strength, std::uint32_t seed) {
    Raster picture(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture.Set(x, y, Scale(colour, 1 + strength * (Hash01(x, y, seed) - 0.5)));
    return picture;
}

Raster Planks(int size, Rgba wood, int count, std::uint32_t seed) {
    Raster picture(size, size);
    const double board = static_cast<double>(size) / count;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // With size 64 and count 4, board is 16: row y = 20 falls in board 1 at within = 4,
            // above the gap cut-off of 1.6.
            const int index = static_cast<int>(y / board);
            const double within = y - index * board;
            // The base shade hashes only the board index, so each board gets one tone, and the
            // noise along x adds its grain.
            double shade = 0.85 + 0.2 * Hash01(index, 0, seed);
            shade *= 1 + 0.08 * ValueNoise(x * 8.0 / size, index * 3.1, seed + 1);
            if (within < board * 0.1)
                shade *= 0.55; // the gap between two boards
            picture.Set(x, y, Scale(wood, shade));
        }
    return picture;
}

Raster Halved(const Raster& picture, int times) {
    Raster out = picture;
    for (int i = 0; i < times; ++i)
        out = out.Shrunk(2);
    return out;
}

} // namespace surfaces
