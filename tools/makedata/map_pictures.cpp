#include <future>
#include <string>
#include <vector>

#include "tools/makedata/data_folder.h"
#include "tools/makedata/height_map.h"
#include "tools/makedata/landscape.h"
#include "tools/makedata/makers.h"
#include "tools/makedata/settings.h"
#include "tools/makedata/world.h"

namespace {

// The top half of the 2D map square at a side of `side` pixels. Pixel (px, py) shows the map
// fraction (mx, mz) = ((px + 0.5) / side, (py + 0.5) / side), the world point
// z = (1 - mx) × 800, x = (0.5 - mz) × 800: z = 800 at the left edge, x = 400 at the top.
Raster MapPicture(const HeightMap& heights, int side, int zoom) {
    const int height = side / 2;
    const double perPixel = world::kExtentZ / side;
    const auto worldX = [&](double py) { return world::kExtentZ * 0.5 - py * perPixel; };
    const auto worldZ = [&](double px) { return world::kExtentZ - px * perPixel; };
    Raster picture(side, height, landscape::kMapSea);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < side; ++px) {
            const double x = worldX(py + 0.5), z = worldZ(px + 0.5);
            if (!heights.IsLand(x, z))
                continue;
            Rgba colour = landscape::Land(heights, x, z);
            // A darker rim along the coast.
            const double d = perPixel;
            if (!heights.IsLand(x + d, z) || !heights.IsLand(x - d, z) ||
                !heights.IsLand(x, z + d) || !heights.IsLand(x, z - d))
                colour = Scale(colour, 0.72);
            picture.Set(px, py, colour);
        }
    for (const world::Road& road : world::Roads())
        picture.FillCapsule(
            {(world::kExtentZ - road.z0) / perPixel, (world::kExtentZ * 0.5 - road.x0) / perPixel},
            {(world::kExtentZ - road.z1) / perPixel, (world::kExtentZ * 0.5 - road.x1) / perPixel},
            0.7 * zoom, landscape::kRoad);
    return picture;
}

} // namespace

void MakeMapPictures(const DataFolder& folder, Settings& settings, const HeightMap& heights) {
    settings.Section("Map pictures");
    // The pictures are drawn and written side by side; each comes out the same whichever thread
    // makes it.
    std::vector<std::future<void>> work;
    for (const int side : {640, 800, 1024}) {
        const std::string w = std::to_string(side);
        for (int zoom = 1; zoom <= 3; ++zoom) {
            const std::string file = "maps/map_" + w + "_" + std::to_string(zoom) + "x.png";
            settings.Add("SPRITE_MAP_" + w + "_" + std::to_string(zoom) + "x", file,
                         Reader::Viewer2D);
            // The 3D program's map mode shows a whole screen: the 1x picture where the 2D
            // program first shows it, on the sea.
            const std::string screenFile = zoom == 1 ? "maps/screen_" + w + ".png" : "";
            if (zoom == 1)
                settings.Add("SPRITE_MAP_" + w, screenFile, Reader::Viewer3D);
            work.push_back(
                std::async(std::launch::async, [&folder, &heights, side, zoom, file, screenFile] {
                    const Raster picture = MapPicture(heights, side * zoom, zoom);
                    folder.WritePng(file, picture, false);
                    if (!screenFile.empty()) {
                        Raster screen(side, side * 3 / 4, landscape::kMapSea);
                        screen.Paste(picture, 0, side / 8);
                        folder.WritePng(screenFile, screen, false);
                    }
                }));
        }
    }
    for (std::future<void>& w : work)
        w.get();
}
