/*
 * Writes the data set's files beneath one root folder. Each writer passes its relative path
 * through Prepare, which joins it to the root and creates any missing parent folders. Text goes
 * through a stream, pictures go through stb_image_write, and files are copied with
 * std::filesystem. Failed writes throw std::runtime_error naming the relative path.
 */
#include "tools/makedata/data_folder.h"

#include "tools/makedata/raster.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <fstream>
#include <stdexcept>

DataFolder::DataFolder(std::filesystem::path root) : root_(std::move(root)) {
}

std::filesystem::path DataFolder::Prepare(const std::string& path) const {
    std::filesystem::path full = root_ / path;
    // Does nothing when the folders already exist, and throws std::filesystem::filesystem_error
    // when they cannot be made.
    std::filesystem::create_directories(full.parent_path());
    return full;
}

void DataFolder::WriteText(const std::string& path, const std::string& text) const {
    std::ofstream out(Prepare(path), std::ios::binary | std::ios::trunc);
    out << text;
    // Checked after writing, so a file that failed to open and a failed write both throw.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void DataFolder::WritePng(const std::string& path, const Raster& picture, bool withAlpha) const {
    const int channels = withAlpha ? 4 : 3;
    const std::vector<unsigned char> bytes = picture.Bytes(channels);
    const std::string full = Prepare(path).string();
    // Rows are tightly packed, so the stride is width × channels. For example, 32 pixels in RGBA
    // make 128 bytes.
    if (!stbi_write_png(full.c_str(), picture.Width(), picture.Height(), channels, bytes.data(),
                        picture.Width() * channels))
        throw std::runtime_error("cannot write " + path);
}

void DataFolder::WriteGreyPng(const std::string& path, int width, int height,
                              const unsigned char* values) const {
    const std::string full = Prepare(path).string();
    if (!stbi_write_png(full.c_str(), width, height, 1, values, width))
        throw std::runtime_error("cannot write " + path);
}

void DataFolder::CopyFile(const std::filesystem::path& from, const std::string& path) const {
    // Replaces an existing file. On failure copy_file throws filesystem_error, not runtime_error.
    std::filesystem::copy_file(from, Prepare(path),
                               std::filesystem::copy_options::overwrite_existing);
}
