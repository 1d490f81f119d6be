/*
 * Runs the data generator twice, each time into a fresh temporary folder, and checks that both
 * runs produce the same set of relative file paths with byte-identical contents.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

namespace {

std::filesystem::path TemporaryFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "makedata-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place. On failure an empty path is returned, which the test's
    // ASSERT rejects.
    if (!mkdtemp(name.data()))
        return {};
    return name;
}

std::map<std::string, std::string> Contents(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            // Files are keyed by their path relative to the root, so the same file in the two
            // folders gets the same key.
            files[std::filesystem::relative(entry.path(), root).string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
    return files;
}

TEST(Generator, WritesTheSameBytesOnEveryRun) {
    const std::filesystem::path first = TemporaryFolder(), second = TemporaryFolder();
    ASSERT_FALSE(first.empty() || second.empty());
    for (const auto& folder : {first, second}) {
        // Each argument is single-quoted so that a path containing spaces reaches the generator as
        // one argument.
        const std::string command = std::string("'") + MAKEDATA_PROGRAM + "' '" + folder.string() +
                                    "' '" + TAVRIL_FONT_DIR + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const auto a = Contents(first), b = Contents(second);
    // Requiring more than 500 files keeps two nearly empty runs from passing by matching each
    // other.
    EXPECT_GT(a.size(), 500u);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.contains(name)) << name;
        EXPECT_TRUE(bytes == b.at(name)) << name << " differs";
    }
    std::filesystem::remove_all(first);
    std::filesystem::remove_all(second);
}

} // namespace
