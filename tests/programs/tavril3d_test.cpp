// tavril3d as a user starts it, without network: its start lines and ESC, a missing map or window
// font, edit mode written to editor.txt, and the recorder's keys around a replay.
#include "tests/programs/tavril3d_fixture.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kF10 = 1020;
constexpr int kF11 = 1021;
constexpr int kF12 = 1022;

// Builds an input script line: Key(10, 27) gives "10 key 27", which feeds key code 27 to the
// viewer at frame 10.
std::string Key(int frame, int code) {
    return std::to_string(frame) + " key " + std::to_string(code);
}

class Tavril3DStartTest : public Tavril3DTest {};

TEST_F(Tavril3DStartTest, StartsWithItsLinesAndEndsOnEscWithCodeZero) {
    Configure("LOGFILE=run.log\nUSE_NETWORK=false\nFPS=100");
    // ESC at frame 10 ends the run normally. Without network nothing reaches the log, so run.log
    // is created but stays empty.
    const RunResult r = RunViewer({Key(10, 27)});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, "Logfile \"run.log\" created.\n" + kLoadingLines);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadFile("run.log"), "");
}

TEST_F(Tavril3DStartTest, AMissingMapEndsTheProgramBeforeItRuns) {
    Configure("USE_NETWORK=false\nMAP_FILE=nowhere.json");
    const RunResult r = RunViewer({Key(10, 27)});
    EXPECT_EQ(r.exitCode, 1);
    // The error line is the whole output, so none of the loading lines comes before it.
    EXPECT_EQ(r.out, "\nError: Cannot load map \"nowhere.json\"!\n\n");
}

TEST_F(Tavril3DStartTest, AWindowFontThatCannotBeLoadedEndsTheStart) {
    Configure("USE_NETWORK=false\nFONT_WINDOW_REGULAR=fonts/nowhere.ttf");
    const RunResult r = RunViewer({Key(10, 27)});
    EXPECT_EQ(r.exitCode, 1);
    // The error names the window font's key, not its file.
    EXPECT_EQ(r.out, "\nError: Cannot load font \"FONT_WINDOW_REGULAR\"!\n\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Tavril3DStartTest, EditModeTwiceWritesTheLayoutOfTheHouses) {
    Configure("USE_NETWORK=false\nFPS=100");
    // Upper and lower case E both toggle edit mode: ON at frame 3 and OFF at frame 4, which writes
    // editor.txt. ESC ends the run at frame 6.
    const RunResult r = RunViewer({Key(3, 'E'), Key(4, 'e'), Key(6, 27)});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kLoadingLines + "Edit Mode ON.\nEdit Mode OFF.\n");
    const std::string layout = ReadFile("editor.txt");
    // The layout holds 51 line ends. Each line names a house and three numbers in fixed columns,
    // with the names padded so the commas line up.
    EXPECT_EQ(std::count(layout.begin(), layout.end(), '\n'), 51);
    EXPECT_EQ(layout.substr(0, layout.find('\n')),
              "\"Robatal_HOUSE1_1\"      , 254.2187,  94.6094, 0.2793");
    EXPECT_NE(layout.find("\n\"Jampang-kulon_HOUSE1_1\", 211.3672, 690.7813, 6.2831\n"),
              std::string::npos);
}

TEST_F(Tavril3DStartTest, AReplayStartWhileRecordingRecordsTheResetAndIsRefused) {
    Configure("USE_NETWORK=false\nFPS=100\nRECORDER_FILE=session.rec");
    // F11 at frame 3 starts recording, '0' at frame 5 tries to start a replay and is refused, and
    // F11 at frame 7 stops the recording.
    const RunResult r = RunViewer({Key(3, kF11), Key(5, '0'), Key(7, kF11), Key(9, 27)});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kLoadingLines + "Recording started ...\n"
                                     "Cannot start replaying while recording is in progress.\n"
                                     "Recording stopped.\n");
    const std::string recorded = ReadFile("session.rec");
    // Without network the refused replay start left the only record: 13 bytes, with its time zero
    // in the first four and the rest compared byte for byte.
    ASSERT_EQ(recorded.size(), 13u);
    EXPECT_EQ(recorded.substr(0, 4), std::string(4, '\0'));
    EXPECT_EQ(recorded.substr(4), std::string("\5\0\0\0\1\0\0\0\0", 9));
}

// A recording made by the viewer (see the network tests) replayed: the reset first, then every
// frame; pause, fast playback and F12 answer with their lines.
TEST_F(Tavril3DStartTest, ZeroReplaysARecordingAfterAReset) {
    Configure("USE_NETWORK=false\nFPS=100\nRECORDER_FILE=session.rec\nLOGFILE=run.log");
    // Two KILL frames 30 ms apart.
    std::string recording;
    // Appends one record in the viewer's form: an 8-byte header of time and payload length 7, then
    // five fixed bytes and the id low byte first. For example, record(30, 4) adds the header {30,
    // 7} and ends with the bytes 4 and 0.
    const auto record = [&](std::uint32_t time, std::uint16_t id) {
        const std::uint32_t header[2] = {time, 7};
        recording.append(reinterpret_cast<const char*>(header), sizeof header);
        recording += std::string("\3\2\0\0\0", 5) + static_cast<char>(id & 0xff) +
                     static_cast<char>(id >> 8);
    };
    record(0, 3);
    record(30, 4);
    WriteFile("session.rec", recording);
    // '0' at frame 3 starts the replay. Space twice toggles pause, F10 twice toggles fast
    // playback, F12 at frame 24 stops replaying, and ESC ends the run.
    const RunResult r = RunViewer({Key(3, '0'), Key(20, ' '), Key(21, ' '), Key(22, kF10),
                                   Key(23, kF10), Key(24, kF12), Key(30, 27)});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Logfile \"run.log\" created.\n" + kLoadingLines +
                         "Replaying started ...\nPause ON.\nPause OFF.\n"
                         "Fast playback ON.\nFast playback OFF.\n"
                         "Replaying stopped.\n");
    // The replay logs the reset before the KILL lines of both frames.
    EXPECT_EQ(ReadFile("run.log"), "RESET();\nKILL(ID=3);\nKILL(ID=4);\n");
}

} // namespace
