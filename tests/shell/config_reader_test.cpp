/*
 * Tests the configuration reader and the readers built on it. TestConfig and ConfigFileTest parse
 * throwaway files to check the line grammar, long lines, added entries and lookups from several
 * threads. AppConfig tests check which missing keys or files end the program and with which line.
 * ProgramConfig points the global g_config at a file of the test's own, so the whole-number,
 * real-number and USE_NETWORK readers can be checked against it. Death tests send standard output
 * to standard error first, because that is what EXPECT_EXIT matches.
 */
#include "base/app_config.h"
#include "base/config_number.h"
#include "base/config_reader.h"
#include "base/config_whole_number.h"
#include "base/globals.h"
#include "base/use_network.h"

#include "tests/shell/stdout_capture.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A marker that no case file holds as a value, so a missing key can be told apart from an empty
// value such as "KEY=" giving "".
constexpr const char* kMissing = "<missing>";

// A reader that answers a missing key with a marker instead of ending the program.
class TestConfig : public ConfigReader {
public:
    using ConfigReader::ConfigReader;

protected:
    // Get hands back whatever this returns for an unknown key; a string literal, so the pointer
    // stays good after the call.
    const char* OnMissingKey(std::string_view) const override { return kMissing; }
};

class ConfigFileTest : public ::testing::Test {
protected:
    // Each test may write many files, one per case, and all of them are removed here when the test
    // ends.
    void TearDown() override {
        for (const auto& path : files_)
            std::filesystem::remove(path);
    }

    // Writes the text to a new temporary file and returns its path.
    std::string Write(const std::string& text) {
        std::string path = (std::filesystem::temp_directory_path() / "tavril-cfg-XXXXXX").string();
        // mkstemp replaces the XXXXXX in path with a unique name and creates the file. Only the
        // name is needed, so the descriptor is closed at once and the text is written through a
        // stream.
        const int fd = mkstemp(path.data());
        EXPECT_GE(fd, 0);
        close(fd);
        files_.push_back(path);
        // Binary mode keeps the bytes as given, so a case's "\r\n" reaches the reader unchanged.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

private:
    std::vector<std::string> files_;
};

struct LineCase {
    const char* file;
    const char* key;
    // Compared through value_or(kMissing), so nullopt means Get must answer with the marker.
    std::optional<std::string> value; // nullopt: the key is not found
};

TEST_F(ConfigFileTest, ParsesEachLineByTheGrammar) {
    const LineCase cases[] = {
        {"FPS=25\n", "FPS", "25"},
        {" \tFPS \t= \t25 \t\r\n", "FPS", "25"},
        {"MY KEY = a b \n", "MY KEY", "a b"},
        {"KEY\r=1\n", "KEY", "1"},
        {"KEY=a=b\n", "KEY", "a=b"},
        {"KEY=\n", "KEY", ""},
        {"KEY=   \n", "KEY", ""},
        {"KEY=a\tb\n", "KEY", "a\tb"},
        {"FPS=25 ; frames\n", "FPS", "25 ; frames"},
        // Quotes: one at either end goes, blanks inside stay, inner quotes stay.
        {"KEY=\"  a b  \"\n", "KEY", "  a b  "},
        {"KEY = \" x \" \n", "KEY", " x "},
        {"KEY=\"\"\n", "KEY", ""},
        {"KEY=\"\n", "KEY", ""},
        {"KEY=\"abc\n", "KEY", "abc"},
        {"KEY=abc\"\n", "KEY", "abc"},
        {"KEY=a\"b\"c\n", "KEY", "a\"b\"c"},
        {"KEY=\"\"\"\n", "KEY", "\""},
        // Only a leading ";" makes a comment; "#" is part of the key.
        {";KEY=1\n", ";KEY", std::nullopt},
        {"  ; KEY=1\n", "; KEY", std::nullopt},
        {"#KEY=1\n", "#KEY", "1"},
        // A line without "=" is skipped; a leading "=" makes an empty key.
        {"KEY\n", "KEY", std::nullopt},
        {"=value\n", "", "value"},
        // Keys are compared byte for byte.
        {"FPS=25\n", "fps", std::nullopt},
        {"FPS=25\n", "FPS ", std::nullopt},
        // The first of two equal keys wins; a last line without a line feed is read.
        {"KEY=1\nKEY=2\n", "KEY", "1"},
        {"A=1\nB=2", "B", "2"},
        {"A=1\n\n\t\n;c\nB=2\n", "B", "2"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "file \"" << c.file << "\" key \"" << c.key << "\"");
        // Each case gets its own file and reader, so no key leaks from one case into the next.
        const TestConfig config(Write(c.file));
        EXPECT_EQ(std::string(config.Get(c.key)), c.value.value_or(kMissing));
    }
}

TEST_F(ConfigFileTest, LongLinesAreReadIn4095CharacterPieces) {
    // 5000 characters: the first 4095 are one line, the rest another.
    const std::string first = "A=" + std::string(4093, 'a');
    const std::string rest = "B=" + std::string(903, 'b');
    ASSERT_EQ((first + rest).size(), 5000u);
    // Exactly 4095 characters before the line feed: the line feed alone is the next piece.
    const std::string exact = "C=" + std::string(4093, 'c');

    // After the exact 4095-character C line, its line feed is read alone as an empty line and
    // skipped, so D is still found.
    const TestConfig config(Write(first + rest + "\n" + exact + "\nD=4\n"));
    EXPECT_EQ(std::string(config.Get("A")), first.substr(2));
    EXPECT_EQ(std::string(config.Get("B")), rest.substr(2));
    EXPECT_EQ(std::string(config.Get("C")), exact.substr(2));
    EXPECT_EQ(std::string(config.Get("D")), "4");
}

TEST_F(ConfigFileTest, AddedEntriesComeAfterTheFileOnes) {
    TestConfig config(Write("KEY=file\n"));
    // Added entries go after the file's, and the first match wins, so KEY stays "file" while NEW
    // is found.
    config.Add("KEY", "added");
    config.Add("NEW", "x");
    EXPECT_EQ(std::string(config.Get("KEY")), "file");
    EXPECT_EQ(std::string(config.Get("NEW")), "x");
}

TEST_F(ConfigFileTest, LookupsFromSeveralThreadsAtOnceFindTheirOwnKeys) {
    std::string text;
    constexpr int kKeys = 200;
    for (int i = 0; i < kKeys; ++i)
        text += "KEY" + std::to_string(i) + "=" + std::to_string(i * 7) + "\n";
    const TestConfig config(Write(text));

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int n = 0; n < 20000; ++n) {
                // Each thread starts at its own offset and steps 13 keys at a time: for t = 1 and
                // n = 0 the key is KEY51. Four threads share one const reader with no lock.
                const int i = (n * 13 + t * 51) % kKeys;
                if (std::string(config.Get("KEY" + std::to_string(i))) != std::to_string(i * 7))
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(ConfigFileTest, AppConfigReadsAMissingLogfileAsEmptyWithoutALine) {
    const AppConfig config(Write("FPS=25\n"));
    std::string value = kMissing;
    // LOGFILE is the one missing key shown to come back empty, and nothing is printed for it.
    EXPECT_EQ(CaptureStdout([&] { value = config.Get("LOGFILE"); }), "");
    EXPECT_EQ(value, "");
    EXPECT_EQ(std::string(config.Get("FPS")), "25");
}

TEST_F(ConfigFileTest, AppConfigFindAnswersAMissingKeyWithNullWithoutALine) {
    const AppConfig config(Write("SCENARIO_NAME=island\nFPS=\n"));
    const char* missing = kMissing;
    // Find answers a missing key with null rather than ending the program. Keys match by letter
    // case, and a key that is present but empty gives "", not null.
    EXPECT_EQ(CaptureStdout([&] { missing = config.Find("LOGFILE"); }), "");
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(config.Find("scenario_name"), nullptr);
    ASSERT_NE(config.Find("SCENARIO_NAME"), nullptr);
    EXPECT_EQ(std::string(config.Find("SCENARIO_NAME")), "island");
    ASSERT_NE(config.Find("FPS"), nullptr);
    EXPECT_EQ(std::string(config.Find("FPS")), "");
}

// The lines below go to the standard output; the child of a death test sends them to its
// standard error, which is what EXPECT_EXIT matches.
void ToStderr() {
    // The flush sends output buffered so far to the old standard output, so none of it is mixed
    // into what the death test matches.
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

TEST_F(ConfigFileTest, AppConfigEndsTheProgramOnAMissingKey) {
    // The file holds "fps" but not "FPS"; a key in the wrong letter case still counts as missing.
    const AppConfig config(Write("LOGFILE=x.log\nfps=25\n"));
    EXPECT_EXIT(
        {
            ToStderr();
            config.Get("FPS");
        },
        ::testing::ExitedWithCode(1), "^\nError: Config parameter \"FPS\" not found!\n\n$");
}

TEST_F(ConfigFileTest, MissingOrUnreadableFileEndsTheProgram) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    // One path whose folder does not exist and one that is a folder, not a file: both end with the
    // same "not found" line.
    for (const std::string& path : {std::string("/no/such/folder/tavril3d.cfg"), folder}) {
        SCOPED_TRACE(path);
        EXPECT_EXIT(
            {
                ToStderr();
                AppConfig config(path);
            },
            ::testing::ExitedWithCode(1), "^\nError: Config file \"" + path + "\" not found!\n\n$");
    }
}

// The program's configuration (g_config) on a file of the test's own, for the readers of numbers
// and switches.
class ProgramConfig : public ConfigFileTest {
protected:
    void TearDown() override {
        // g_config is deleted and cleared before the base class removes the files it was read
        // from.
        delete g_config;
        g_config = nullptr;
        ConfigFileTest::TearDown();
    }
    void Use(const std::string& text) {
        // Every Use replaces the program's configuration with one read from a new file.
        delete g_config;
        g_config = new AppConfig(Write(text));
    }
};

struct WholeCase {
    const char* value;
    std::optional<long> number; // nullopt: not a whole number
};

TEST_F(ProgramConfig, AWholeNumberIsASignAndDigitsAndNothingElse) {
    const WholeCase cases[] = {
        {"25", 25},
        {"+25", 25},
        {"-3", -3},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        // Beyond a long: the nearest long, which every whole-number key's range refuses.
        {"99999999999999999999", LONG_MAX},
        {"-99999999999999999999", LONG_MIN},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"25fps", std::nullopt},
        {"25 ; frames", std::nullopt},
        {"2.5", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"+-1", std::nullopt},
        {"2 5", std::nullopt},
        // Blanks inside quotes stay part of the value.
        {"\" 25\"", std::nullopt},
        {"\"25\t\"", std::nullopt},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "KEY=" << c.value);
        Use(std::string("KEY=") + c.value + "\n");
        // IsWholeNumber and ReadWholeNumber must agree. A value it refuses ends the program with
        // the whole-number line instead of returning.
        EXPECT_EQ(IsWholeNumber(g_config->Get("KEY")), c.number.has_value());
        if (c.number) {
            EXPECT_EQ(ReadWholeNumber("KEY"), *c.number);
        } else {
            EXPECT_EXIT(
                {
                    ToStderr();
                    ReadWholeNumber("KEY");
                },
                ::testing::ExitedWithCode(1),
                "^\nError: Config parameter \"KEY\" must be a whole number!\n\n$");
        }
    }
}

TEST_F(ProgramConfig, AMissingWholeNumberKeyEndsTheProgramWithItsLine) {
    Use("OTHER=1\n");
    EXPECT_EXIT(
        {
            ToStderr();
            ReadWholeNumber("KEY");
        },
        ::testing::ExitedWithCode(1), "^\nError: Config parameter \"KEY\" not found!\n\n$");
}

struct RealCase {
    const char* key;
    const char* value;
    std::optional<double> number; // nullopt: out of range
};

// Each real-number key in its range as atof reads it; not finite or outside the range, the
// key's out-of-range line.
TEST_F(ProgramConfig, RealNumbersOutsideTheirKeysRangeOrNotFiniteEndTheProgram) {
    const RealCase cases[] = {
        {"CAMERA_FLYBY2_SPEED", "25", 25.0},
        {"CAMERA_FLYBY2_SPEED", "0", 0.0},
        {"CAMERA_FLYBY2_SPEED", "2000", 2000.0},
        {"CAMERA_FLYBY2_SPEED", "2000.5", std::nullopt},
        {"CAMERA_FLYBY2_SPEED", "-inf", std::nullopt},
        {"CAMERA_FLYBY2_SPEED", "-1e308", std::nullopt},
        {"CAMERA_FLYBY2_SPEED", "-0.5", std::nullopt},
        {"CAMERA_FLYBY1_SPEED", "360", 360.0},
        {"CAMERA_FLYBY1_SPEED", "361", std::nullopt},
        {"CAMERA_FLYBY1_SPEED", "inf", std::nullopt},
        {"CAMERA_SPEED_MOVE", "1000", 1000.0},
        {"CAMERA_SPEED_MOVE", "1000.1", std::nullopt},
        {"CAMERA_SPEED_MOVE", "nan", std::nullopt},
        {"CAMERA_SPEED_ROT", "100", 100.0},
        {"CAMERA_SPEED_ROT", "-1", std::nullopt},
        {"CAMERA_XMIN", "-1e6", -1.0e6},
        {"CAMERA_XMIN", "-1000001", std::nullopt},
        {"CAMERA_ZMAX", "1e400", std::nullopt},
        {"CAMERA_YMAX", "-NAN", std::nullopt},
        {"TERR_CALC_STEP", "-2", -2.0},
        {"TERR_CALC_STEP", "1e7", std::nullopt},
        {"CONNECTION_TIMEOUT", "86400", 86400.0},
        {"CONNECTION_TIMEOUT", "-1", std::nullopt},
        {"ACTION_TIMEOUT", "Infinity", std::nullopt},
        {"ACTION_SPEED_COEF", "-1000", -1000.0},
        {"ACTION_SPEED_COEF", "1e3x", 1000.0},
        {"ACTION_SPEED_COEF", "1001", std::nullopt},
        {"HOUSE6_LOD_THRESHOLD3", "10000", 10000.0},
        {"CAR1_LOD_THRESHOLD1", "1e6", 1.0e6},
        {"CITY_LOD_THRESHOLD3", "1e300", std::nullopt},
        {"WINDOW_FILTER_DIST_DETAILS", "-infinity", std::nullopt},
        {"TERRAIN_LOD_THRESHOLD2", "0x1p30", std::nullopt},
        // What atof reads as no number is 0, in every range that holds 0.
        {"ACTION_ICON_THRESHOLD", "far", 0.0},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << "=" << c.value);
        // Each key tested must have a range that FindRealRange knows, or the case stops here.
        const std::optional<RealRange> range = FindRealRange(c.key);
        ASSERT_TRUE(range.has_value());
        Use(std::string(c.key) + "=" + c.value + "\n");
        if (c.number) {
            EXPECT_EQ(ReadConfigReal(c.key, *range), *c.number);
        } else {
            EXPECT_EXIT(
                {
                    ToStderr();
                    ReadConfigReal(c.key, *range);
                },
                ::testing::ExitedWithCode(1),
                "^\nError: Config parameter \"" + std::string(c.key) + "\" out of range!\n\n$");
        }
    }
}

TEST_F(ProgramConfig, ARealNumberIsReadAtItsFirstUseAndKept) {
    // Made before g_config holds the key, so building it reads nothing; the value is first read by
    // Get.
    ConfigNumber speed("CAMERA_FLYBY2_SPEED");
    Use("CAMERA_FLYBY2_SPEED=25\n");
    EXPECT_EQ(speed.Get(), 25.0);
    Use("CAMERA_FLYBY2_SPEED=-inf\n");
    // The reading kept from the first Get stays, though the new file's value is out of range; only
    // a fresh ConfigNumber reads the new file, and it ends the program.
    EXPECT_EQ(speed.Get(), 25.0);
    ConfigNumber fresh("CAMERA_FLYBY2_SPEED");
    EXPECT_EXIT(
        {
            ToStderr();
            fresh.Get();
        },
        ::testing::ExitedWithCode(1),
        "^\nError: Config parameter \"CAMERA_FLYBY2_SPEED\" out of range!\n\n$");
}

TEST_F(ProgramConfig, UseNetworkIsTrueOrFalseInAnyLetterCaseAndAnythingElseIsOffWithALine) {
    const std::string warning =
        "Warning: Config parameter \"USE_NETWORK\" must be true or false; the network stays off!\n";
    const struct {
        const char* value;
        bool on;
        bool warned;
    } cases[] = {
        {"true", true, false},   {"TRUE", true, false},      {"tRuE", true, false},
        {"false", false, false}, {"FALSE", false, false},    {"False", false, false},
        {"yes", false, true},    {"1", false, true},         {"", false, true},
        {"truee", false, true},  {"\"true \"", false, true}, {"on", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "USE_NETWORK=" << c.value);
        Use(std::string("USE_NETWORK=") + c.value + "\n");
        // Starts opposite to the expected answer, so the check proves that ReadUseNetwork set it.
        bool on = !c.on;
        // CaptureStdout returns what the call printed: the warning for any value other than true
        // or false, in any letter case, and nothing otherwise.
        EXPECT_EQ(CaptureStdout([&] { on = ReadUseNetwork(); }), c.warned ? warning : "");
        EXPECT_EQ(on, c.on);
    }
}

} // namespace
