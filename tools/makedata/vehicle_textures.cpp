/*
 * Paints the textures of both vehicles and saves each under its settings key. The small procedural
 * pictures (tread, rim, crate sides, grille, painted body) and the grains from surfaces are built
 * once at full size. Levels saves a picture as _LOD1 and halved copies as the further levels. The
 * closing loop writes two textures for each vehicle colour: a truck cabin without a stripe and a
 * bandit car frame with one. Each gets three halved levels and a flat fourth.
 */
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "tools/makedata/model_files.h"
#include "tools/makedata/noise.h"
#include "tools/makedata/settings.h"
#include "tools/makedata/surfaces.h"
#include "tools/makedata/vehicle_colours.h"
#include "tools/makedata/vehicle_parts.h"

namespace {

// Tyre rubber with tread bars across the picture's width: the side of a tyre wraps the
// picture once around, so the bars show the wheel turning.
Raster Tread(int size) {
    Raster picture(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // x * 12 / size splits the width into 12 bands, and the even bands are the darker
            // bars, so 64 pixels give six bars about 5.3 pixels wide.
            const bool bar = (x * 12 / size) % 2 == 0;
            const double shade = bar ? 0.75 : 1.0;
            // A seeded hash jitters each pixel's shade around the bar or gap shade.
            picture.Set(x, y, Scale(Opaque(58, 54, 50), shade * (0.9 + 0.2 * Hash01(x, y, 71))));
        }
    return picture;
}

// A wheel rim seen face on (the caps of a wheel map the picture around their centre): a metal
// disc with five holes, so its turning shows.
Raster Rim(int size, Rgba metal) {
    // The corners outside the disc keep this darker edge colour at 0.8 of the metal.
    Raster picture(size, size, Scale(metal, 0.8));
    const double c = size / 2.0;
    // A radius of 0.95 of the half side leaves a thin darker ring at the edge.
    picture.FillCircle(c, c, c * 0.95, metal);
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * std::numbers::pi * i / 5;
        // The five holes lie 72 degrees apart, their centres 0.55 of the radius out: at size 32, c
        // is 16, so each centre is 8.8 pixels from the middle with a hole radius of 2.56.
        picture.FillCircle(c + std::cos(a) * c * 0.55, c + std::sin(a) * c * 0.55, c * 0.16,
                           Opaque(40, 40, 40));
    }
    // Drawn last, the hub sits on top of the disc.
    picture.FillCircle(c, c, c * 0.2, Scale(metal, 0.7));
    return picture;
}

Raster CrateSides(int size) {
    Raster picture = surfaces::Planks(size, Opaque(196, 140, 72), 4, 81);
    const Rgba dark = Opaque(112, 72, 32);
    // The frame band is a tenth of the side, 6.4 pixels at size 64.
    const double b = size * 0.1;
    picture.FillRect(0, 0, size, b, dark);
    picture.FillRect(0, size - b, size, size, dark);
    picture.FillRect(0, 0, b, size, dark);
    picture.FillRect(size - b, 0, size, size, dark);
    // A diagonal brace of width b runs from one inner corner to the opposite one, drawn over the
    // planks.
    picture.FillCapsule({b, b}, {size - b, size - b}, b / 2, dark);
    return picture;
}

Raster Grille(int size) {
    Raster picture(size, size, Opaque(40, 40, 44));
    for (int bar = 0; bar < 6; ++bar) {
        // Each bar starts a quarter into its sixth of the height and is a twelfth of the side
        // tall, so it fills the middle half of that sixth.
        const double y = (bar + 0.25) * size / 6.0;
        picture.FillRect(0, y, size, y + size / 12.0, Opaque(170, 170, 176));
    }
    return picture;
}

// The painted body: the colour, lighter towards the picture's top, with a dark seam around.
Raster Paint(int size, Rgba colour, bool stripe) {
    Raster picture(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture.Set(x, y, Scale(colour, 1.12 - 0.24 * y / size));
    if (stripe)
        picture.FillRect(0, size * 0.42, size, size * 0.58, Scale(colour, 0.6));
    const Rgba seam = Scale(colour, 0.55);
    // The seam is 1/32 of the side, two pixels at size 64.
    const double w = size / 32.0;
    picture.FillRect(0, 0, size, w, seam);
    picture.FillRect(0, size - w, size, size, seam);
    picture.FillRect(0, 0, w, size, seam);
    picture.FillRect(size - w, 0, size, size, seam);
    return picture;
}

void Levels(const DataFolder& folder, Settings& settings, const std::string& key,
            const Raster& first, int levels) {
    // Level n is the picture halved n - 1 times, so 64 pixels give 64, 32 and 16 over three
    // levels.
    for (int level = 1; level <= levels; ++level)
        SaveTexture(folder, settings, key + "_LOD" + std::to_string(level),
                    surfaces::Halved(first, level - 1));
}

} // namespace

void MakeVehicleTextures(const DataFolder& folder, Settings& settings) {
    const auto save = [&](const std::string& key, const Raster& picture) {
        SaveTexture(folder, settings, key, picture);
    };
    // Truck parts.
    Levels(folder, settings, "TEXTURE_CAR1_BEDNA", CrateSides(64), 2);
    Levels(folder, settings, "TEXTURE_CAR1_DIRT", Tread(64), 3);
    Levels(folder, settings, "TEXTURE_CAR1_WOOD", surfaces::Planks(64, Opaque(150, 104, 58), 8, 91),
           3);
    // The 16-pixel grains are saved once, under keys without a _LOD suffix.
    save("TEXTURE_CAR1_BROWN", surfaces::Grain(16, Opaque(112, 70, 40), 0.15, 101));
    save("TEXTURE_CAR1_DARKGRAY", surfaces::Grain(16, Opaque(60, 60, 64), 0.1, 102));
    save("TEXTURE_CAR1_MIDGRAY", surfaces::Grain(16, Opaque(110, 110, 114), 0.1, 103));
    save("TEXTURE_CAR1_LIGHTGRAY", Rim(32, Opaque(196, 198, 204)));
    save("TEXTURE_CAR1_RED", surfaces::Grain(16, Opaque(230, 30, 24), 0.05, 104));
    save("TEXTURE_CAR1_WHITE", surfaces::Grain(16, Opaque(250, 250, 236), 0.03, 105));
    // Bandit car parts.
    save("TEXTURE_CAR2_BLATNIKY", surfaces::Grain(16, Opaque(60, 66, 50), 0.12, 111));
    save("TEXTURE_CAR2_BLINKRY", surfaces::Grain(16, Opaque(255, 150, 20), 0.05, 112));
    save("TEXTURE_CAR2_CHLADIC", Grille(32));
    save("TEXTURE_CAR2_KOLO_DISK", Rim(32, Opaque(150, 150, 156)));
    Levels(folder, settings, "TEXTURE_CAR2_KOLO_PNEU", Tread(64), 3);
    save("TEXTURE_CAR2_RAMY", surfaces::Grain(16, Opaque(170, 172, 178), 0.12, 113));
    save("TEXTURE_CAR2_SKLA", surfaces::Grain(16, Opaque(170, 200, 220), 0.05, 114));
    save("TEXTURE_CAR2_SVETLA", surfaces::Grain(16, Opaque(255, 250, 210), 0.03, 115));
    // The painted cabins and frames, one per colour, the last level a flat colour.
    for (int n = 1; n <= kVehicleColourCount; ++n) {
        char number[8];
        // %02d gives two digits, so colour 7 becomes the key suffix 07.
        std::snprintf(number, sizeof number, "%02d", n);
        for (const auto& [stem, stripe] : {std::pair{"TEXTURE_CAR1_KABINA_TEXTURE", false},
                                           std::pair{"TEXTURE_CAR2_SKELET_TEXTURE", true}}) {
            const std::string key = std::string(stem) + number;
            Levels(folder, settings, key, Paint(64, VehicleColour(n), stripe), 3);
            // The fourth level is a 4 by 4 flat fill of the colour, with no gradient, stripe or
            // seam.
            save(key + "_LOD4", Raster(4, 4, VehicleColour(n)));
        }
    }
}
