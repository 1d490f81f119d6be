#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

// Reading the data set that the build wrote, for the tests.

// The data folder of the build.
std::filesystem::path DataFolderPath();

// The key=value lines of a configuration file (lines starting with ";" are comments); the
// first of two equal keys wins, as in the programs.
std::map<std::string, std::string> ReadConfig(const std::filesystem::path& file);

struct ObjSummary {
    std::string error; // empty when the file parsed
    size_t triangles = 0;
    bool allFacesTriangles = true;
    bool everyCornerTextured = true;
    std::array<float, 3> low{}, high{}; // bounds of the vertices
};
ObjSummary ReadObj(const std::filesystem::path& file);

// Line height and text width in pixels of a TrueType file at a pixel size; nothing when the
// file does not parse as a font.
struct FontMetrics {
    int lineHeight = 0;
    int Width(const std::string& text) const;
    std::map<char, int> advances; // of the printable ASCII characters
};
std::optional<FontMetrics> ReadFont(const std::filesystem::path& file, int pixelSize);
