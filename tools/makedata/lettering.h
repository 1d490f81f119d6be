#pragma once

#include <memory>
#include <string>

#include "tools/makedata/raster.h"

// Draws text into pictures with a TrueType font (for the logo and the pictograms that carry a
// sign). ASCII only.
class Lettering {
public:
    explicit Lettering(const std::string& fontFile);
    ~Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    // Draws the text at the given pixel size with the middle of its ink box at (cx, cy).
    void DrawCentred(Raster& picture, const std::string& text, int pixelSize, double cx, double cy,
                     Rgba colour) const;

private:
    struct Face;
    std::unique_ptr<Face> face_;
};
