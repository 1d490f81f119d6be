/*
 * Checks the recording format and the runner's --record path. Each record holds a 32-bit
 * little-endian time counted from the first record, a 32-bit length and the frame bytes. A fixture
 * gives each test its own temporary directory and a Run helper that parses arguments and runs them
 * against captured output and error streams. The tests write records directly, turn a script into
 * a recording whose sleeps become record times, and check which runs are refused and with which
 * exit code.
 */
#include "tools/simpeer/hex.h"
#include "tools/simpeer/options.h"
#include "tools/simpeer/recording_writer.h"
#include "tools/simpeer/runner.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace simpeer;

namespace {

// Parses hex text written in the test; value() throws on text that is not hex, which fails the
// test.
Bytes Hex(const char* text) {
    return ParseHex(text).value();
}

// Reads the whole file as raw bytes; binary mode keeps every byte unchanged.
Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

class SimpeerRecording : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep the directories of concurrent runs and of
        // different tests apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("simpeer_recording_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    // Removes the directory and everything written in it, also after a failed test.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs with out_ and err_ as the console and returns the run's exit code, for comparison with
    // the EXIT_ constants.
    int Run(const std::vector<std::string>& arguments) {
        auto parsed = ParseOptions(arguments);
        EXPECT_TRUE(std::holds_alternative<Options>(parsed));
        return simpeer::Run(std::get<Options>(parsed), Console{out_, err_});
    }

    std::filesystem::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(SimpeerRecording, RecordsCarryTimeFromTheFirstRecordLengthAndTheFrame) {
    // At time 0 the record is four time bytes, the length 5, and then the five frame bytes.
    EXPECT_EQ(ToHex(RecordBytes(0, Hex("01 00 00 00 00"))),
              "00 00 00 00 05 00 00 00 01 00 00 00 00");

    const auto path = dir_ / "three.rec";
    RecordingWriter writer(path.string());
    ASSERT_TRUE(writer.IsOpen());
    EXPECT_TRUE(writer.Write(1000, Hex("01 00 00 00 00")));
    EXPECT_TRUE(writer.Write(1000, Hex("03 02 00 00 00 07 00")));
    // Times count from the first write. 71536 - 1000 = 70536 is stored little-endian as 88 13 01
    // 00, while both records written at 1000 get time 0.
    EXPECT_TRUE(writer.Write(71536, Hex("0f 00 00 00 00")));
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(writer.RecordCount(), 3u);
    EXPECT_EQ(ToHex(ReadFile(path)), ToHex(Hex("00 00 00 00 05 00 00 00 01 00 00 00 00 "
                                               "00 00 00 00 07 00 00 00 03 02 00 00 00 07 00 "
                                               "88 13 01 00 05 00 00 00 0f 00 00 00 00")));
}

TEST_F(SimpeerRecording, AScriptBecomesARecordingWithItsPauses) {
    const auto script = dir_ / "two.txt";
    // The script mixes named commands, raw hex and sleeps. The sleeps add up to record times of 40
    // and 40 + 960 = 1000, which the recording holds as 28 00 00 00 and e8 03 00 00.
    std::ofstream(script) << "KILL ID=7\nsleep 40\nhex 0f 00 00 00 00\nsleep 960\nRESET\n";
    const auto recording = dir_ / "two.rec";
    const auto expect = dir_ / "two.log";
    EXPECT_EQ(Run({"script", script.string(), "--record", recording.string(), "--expect",
                   expect.string()}),
              EXIT_DONE)
        << err_.str();
    EXPECT_EQ(ToHex(ReadFile(recording)), ToHex(Hex("00 00 00 00 07 00 00 00 03 02 00 00 00 07 00 "
                                                    "28 00 00 00 05 00 00 00 0f 00 00 00 00 "
                                                    "e8 03 00 00 05 00 00 00 01 00 00 00 00")));
    // The expect file holds the log lines of the named commands only; the hex record adds no line.
    const Bytes lines = ReadFile(expect);
    EXPECT_EQ(std::string(lines.begin(), lines.end()), "KILL(ID=7);\nRESET();\n");
    EXPECT_NE(out_.str().find("Wrote 3 records to"), std::string::npos);
}

TEST_F(SimpeerRecording, ARecordingNeedsAnEndAndAWritableFile) {
    // Logistics without --duration never ends, so the run is refused before any file is created.
    EXPECT_EQ(Run({"logistics", "--record", (dir_ / "endless.rec").string()}), EXIT_BAD_INPUT);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "endless.rec"));
    // A recording into a directory that does not exist fails as a file error.
    EXPECT_EQ(Run({"smoke", "--record", (dir_ / "missing" / "smoke.rec").string()}),
              EXIT_FILE_ERROR);
    // Given a two-second duration, the same scenario ends and writes a nonempty file.
    EXPECT_EQ(Run({"logistics", "--duration", "2", "--record", (dir_ / "short.rec").string()}),
              EXIT_DONE);
    EXPECT_GT(std::filesystem::file_size(dir_ / "short.rec"), 0u);
}

} // namespace
