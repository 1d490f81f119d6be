// Pictures loaded on a heap that refuses blocks: whichever block of a load is refused, the
// decoder's or the one that holds the picture, the load throws std::bad_alloc, as every allocation
// of the program does, or gives the whole picture; it never answers as for a file that is no
// picture.
#include "engine/image.h"
#include "tests/scene3d/refusing_heap.h"

#include <stb/stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

class ImageMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tavril-image-memory-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // A refusal that no load took must not reach the next test.
        RefuseBlockAfter(SIZE_MAX);
        std::filesystem::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

struct Format {
    const char* name;
    std::function<int(const char*, const std::uint8_t*)> write;
};

TEST_F(ImageMemoryTest, EveryBlockOfALoadRefusedThrowsNoMemory) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 13);
    const Format formats[] = {
        {"picture.png",
         [](const char* f, const std::uint8_t* p) {
             return stbi_write_png(f, kWidth, kHeight, 4, p, kWidth * 4);
         }},
        {"picture.jpg",
         [](const char* f, const std::uint8_t* p) {
             return stbi_write_jpg(f, kWidth, kHeight, 4, p, 90);
         }},
        {"picture.bmp",
         [](const char* f, const std::uint8_t* p) {
             return stbi_write_bmp(f, kWidth, kHeight, 4, p);
         }},
        {"picture.tga",
         [](const char* f, const std::uint8_t* p) {
             return stbi_write_tga(f, kWidth, kHeight, 4, p);
         }},
    };
    const std::string notAPicture = Path("not-a-picture.png");
    std::ofstream(notAPicture) << "no picture";
    for (const Format& format : formats) {
        SCOPED_TRACE(format.name);
        const std::string file = Path(format.name);
        ASSERT_NE(format.write(file.c_str(), rgba.data()), 0);
        const std::size_t before = BlocksHandedOut();
        const std::optional<engine::Image> loaded = engine::LoadImage(file);
        const std::size_t blocks = BlocksHandedOut() - before;
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->width, kWidth);
        EXPECT_EQ(loaded->height, kHeight);
        // The decoder's own blocks, then the picture's, the last.
        ASSERT_GE(blocks, 2u);
        std::vector<std::size_t> thrown;
        for (std::size_t block = 0; block < blocks; ++block) {
            SCOPED_TRACE(block);
            RefuseBlockAfter(block);
            try {
                // A block that the decoder could do without (its look whether the file is of
                // another format) leaves the picture whole.
                const std::optional<engine::Image> image = engine::LoadImage(file);
                ASSERT_TRUE(image.has_value());
                EXPECT_EQ(image->rgba, loaded->rgba);
            } catch (const std::bad_alloc&) {
                thrown.push_back(block);
            }
            // The refusal is of that load alone.
            EXPECT_FALSE(engine::LoadImage(notAPicture).has_value());
        }
        ASSERT_GE(thrown.size(), 2u);
        EXPECT_LT(thrown.front(), blocks - 1) << "a block of the decoder";
        EXPECT_EQ(thrown.back(), blocks - 1) << "the picture's block";
        EXPECT_TRUE(engine::LoadImage(file).has_value());
    }
    EXPECT_FALSE(engine::LoadImage(Path("missing.png")).has_value());
}

} // namespace
