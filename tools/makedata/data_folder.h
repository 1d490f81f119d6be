#pragma once

#include <filesystem>
#include <string>

class Raster;

// The folder the data set is written into. Every path given here is relative to it; missing
// folders are made on the way.
class DataFolder {
public:
    explicit DataFolder(std::filesystem::path root);

    void WriteText(const std::string& path, const std::string& text) const;
    // Writes the picture as PNG with 4 channels (alpha kept) or 3 (opaque).
    void WritePng(const std::string& path, const Raster& picture, bool withAlpha) const;
    // Writes one 8-bit channel per pixel as a grey PNG.
    void WriteGreyPng(const std::string& path, int width, int height,
                      const unsigned char* values) const;
    void CopyFile(const std::filesystem::path& from, const std::string& path) const;

private:
    std::filesystem::path Prepare(const std::string& path) const;

    std::filesystem::path root_;
};
