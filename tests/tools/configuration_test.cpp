/*
 * Checks each viewer's configuration file against the list of keys that KeysReadBy gives for its
 * program, running every parameterised test once per file. The file must hold every key the
 * program reads and no other key, hold whole numbers or in-range decimals in number keys, and name
 * only files that load as their kind. CheckFile does that loading by kind and returns an empty
 * string on success or a short reason. A last test compares the two files on the settings they
 * must share or must not share.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <strings.h>

#include "base/config_ranges.h"
#include "base/config_whole_number.h"
#include "engine/font.h"
#include "engine/image.h"
#include "engine/mesh_factory.h"
#include "tests/tools/data_set.h"
#include "tests/tools/key_index.h"

namespace {

// Pairs a program with the name of its configuration file in the data folder; PrintTo shows only
// the name in test output.
struct ConfigFile {
    Program program;
    const char* name;
};

class ConfigurationFile : public testing::TestWithParam<ConfigFile> {
protected:
    // Reads the file anew on each call; a missing file gives an empty map, which the first test's
    // ASSERT_FALSE reports.
    std::map<std::string, std::string> Config() const {
        return ReadConfig(DataFolderPath() / GetParam().name);
    }
};

// What is wrong with the file a value names, or "" when it loads as its kind.
std::string CheckFile(ValueKind kind, const std::string& value) {
    const std::filesystem::path file = DataFolderPath() / value;
    // The empty-value check gives an empty value the same message as a missing file, because the
    // data folder joined with "" names the folder itself.
    if (value.empty() || !std::filesystem::is_regular_file(file))
        return "missing file '" + value + "'";
    switch (kind) {
    case ValueKind::Font:
        // Size 10 is arbitrary; only whether the file loads as a font matters.
        return engine::FontServer().LoadFont(file.string(), 10) ? "" : "not a font";
    case ValueKind::Sprite:
    case ValueKind::Texture:
        return engine::LoadImage(file.string()) ? "" : "not a picture";
    // The steps run in order and the first failure is returned: parse, faces all triangles, every
    // corner textured, and only then the engine's own loader.
    case ValueKind::Model: {
        const ObjSummary obj = ReadObj(file);
        if (!obj.error.empty())
            return obj.error;
        if (obj.triangles == 0 || !obj.allFacesTriangles)
            return "not a triangle mesh";
        if (!obj.everyCornerTextured)
            return "corners without texture coordinates";
        return engine::LoadMeshFactory(file.string()) ? "" : "refused by the engine's loader";
    }
    // Text, Number, Map and TexturePattern land here; EveryFileItNamesLoads handles those kinds
    // itself and never passes them in.
    default:
        return "not a file key";
    }
}

TEST_P(ConfigurationFile, HoldsEveryKeyTheProgramReads) {
    const auto config = Config();
    ASSERT_FALSE(config.empty()) << GetParam().name;
    for (const KeyUse& use : KeysReadBy(GetParam().program))
        EXPECT_TRUE(config.contains(use.key)) << use.key;
}

TEST_P(ConfigurationFile, HoldsNoKeyTheProgramDoesNotRead) {
    std::set<std::string> read;
    for (const KeyUse& use : KeysReadBy(GetParam().program))
        read.insert(use.key);
    for (const auto& [key, value] : Config())
        EXPECT_TRUE(read.contains(key)) << key;
}

// A real-number key holds a decimal within the range that the programs hold it to; any other
// number key holds a whole number.
TEST_P(ConfigurationFile, NumbersAreWholeNumbersOrDecimalsInTheirRanges) {
    const auto config = Config();
    for (const KeyUse& use : KeysReadBy(GetParam().program)) {
        if (use.kind != ValueKind::Number || !config.contains(use.key))
            continue;
        const std::string& value = config.at(use.key);
        const std::optional<RealRange> range = FindRealRange(use.key);
        // A key without a real range must be a whole number, so a decimal such as "2.5" in such a
        // key fails.
        if (!range) {
            EXPECT_TRUE(IsWholeNumber(value)) << use.key << "=" << value;
            continue;
        }
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        // strtod stops at the first character it cannot use, so "1.5x" leaves end at 'x' and
        // fails. An empty value leaves end at its terminator, so emptiness is checked separately.
        EXPECT_TRUE(!value.empty() && *end == '\0') << use.key << "=" << value;
        EXPECT_GE(number, range->min) << use.key << "=" << value;
        EXPECT_LE(number, range->max) << use.key << "=" << value;
    }
}

TEST_P(ConfigurationFile, EveryFileItNamesLoads) {
    const auto config = Config();
    for (const KeyUse& use : KeysReadBy(GetParam().program)) {
        if (!config.contains(use.key))
            continue;
        const std::string& value = config.at(use.key);
        if (use.kind == ValueKind::Text || use.kind == ValueKind::Number)
            continue;
        // The map file only has to exist here; its contents are not loaded.
        if (use.kind == ValueKind::Map) {
            EXPECT_TRUE(std::filesystem::is_regular_file(DataFolderPath() / value)) << use.key;
        } else if (use.kind == ValueKind::TexturePattern) {
            // One %d, filled with the block number + 1 for the 4 × 8 blocks, and no other %.
            const size_t at = value.find("%d");
            ASSERT_NE(at, std::string::npos) << use.key;
            // Together with the next check, this rules out any other % before or after the one %d.
            // For example, "t%d_%d.png" fails here.
            EXPECT_EQ(value.find('%', at + 2), std::string::npos) << use.key;
            EXPECT_EQ(value.find('%'), at) << use.key;
            for (int block = 1; block <= 32; ++block) {
                std::string file = value;
                // Replaces the two characters "%d" with the block number, so "t%d.png" becomes
                // "t7.png" for block 7.
                file.replace(at, 2, std::to_string(block));
                EXPECT_EQ(CheckFile(ValueKind::Texture, file), "") << use.key << " " << file;
            }
        } else {
            EXPECT_EQ(CheckFile(use.kind, value), "") << use.key << "=" << value;
        }
    }
}

void PrintTo(const ConfigFile& file, std::ostream* out) {
    *out << file.name;
}

// The name generator labels the instances Viewer3D and Viewer2D instead of by index.
INSTANTIATE_TEST_SUITE_P(BothPrograms, ConfigurationFile,
                         testing::Values(ConfigFile{Program::Viewer3D, "tavril3d.cfg"},
                                         ConfigFile{Program::Viewer2D, "tavril2d.cfg"}),
                         [](const auto& info) {
                             return info.param.program == Program::Viewer3D ? "Viewer3D"
                                                                            : "Viewer2D";
                         });

TEST(Configuration, RunsNetworkedWithoutLogAndRecordsToOneFile) {
    const auto config3d = ReadConfig(DataFolderPath() / "tavril3d.cfg");
    const auto config2d = ReadConfig(DataFolderPath() / "tavril2d.cfg");
    for (const auto* config : {&config3d, &config2d}) {
        // LOGFILE must be present yet empty, so its presence is asserted first: a missing key and
        // an empty value would otherwise look the same.
        ASSERT_TRUE(config->contains("LOGFILE"));
        EXPECT_EQ(config->at("LOGFILE"), "");
        // Compared without case, so "TRUE" or "True" also pass.
        EXPECT_EQ(strcasecmp(config->at("USE_NETWORK").c_str(), "true"), 0);
        EXPECT_NE(config->at("RECORDER_FILE"), "");
        EXPECT_NE(config->at("SCENARIO_NAME"), "");
        // atoi gives 0 for text that is not a number, so a non-numeric FPS fails as well.
        EXPECT_GE(std::atoi(config->at("FPS").c_str()), 1);
    }
    EXPECT_EQ(config3d.at("RECORDER_FILE"), config2d.at("RECORDER_FILE"));
    EXPECT_NE(config3d.at("APPLICATION_TITLE"), config2d.at("APPLICATION_TITLE"));
}

} // namespace
