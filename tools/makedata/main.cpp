// makedata: writes the default data set of both viewers (configuration files, fonts, sprites,
// textures, mesh factories and the map) into a folder. The same program always writes the same
// bytes.

#include <cstdio>
#include <exception>
#include <filesystem>

#include "tools/makedata/data_folder.h"
#include "tools/makedata/height_map.h"
#include "tools/makedata/lettering.h"
#include "tools/makedata/makers.h"
#include "tools/makedata/settings.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: makedata OUTPUT_FOLDER FONT_FOLDER\n");
        return 2;
    }
    try {
        const DataFolder folder{std::filesystem::path(argv[1])};
        const std::filesystem::path fontDir(argv[2]);
        const Lettering lettering((fontDir / "DejaVuSans-Bold.ttf").string());
        const HeightMap heights = HeightMap::Generate();
        Settings settings;

        MakePlainSettings(settings);
        MakeFonts(folder, settings, fontDir);
        MakeTerrain(folder, settings, heights);
        MakeMapPictures(folder, settings, heights);
        MakeSprites(folder, settings, lettering);
        MakeActionIcons(folder, settings, lettering);
        MakeVehicles(folder, settings);
        MakeTownBase(folder, settings);
        MakeHouses(folder, settings);

        folder.WriteText("tavril3d.cfg", settings.FileFor(Reader::Viewer3D));
        folder.WriteText("tavril2d.cfg", settings.FileFor(Reader::Viewer2D));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makedata: %s\n", e.what());
        return 1;
    }
    return 0;
}
