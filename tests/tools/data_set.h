#pragma once

#include <array>
#include <filesystem>
#include <map>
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
