// How the viewers end, as a script or a launcher sees it: exit code 1 after its error line for
// every fatal end, 0 for a normal end; a viewer started with standard streams closed runs as
// usual, and so does one whose console's reader has gone. Both programs run on the generated data
// set; the network rows answer on UDP 5555.
#include "tests/programs/address_space_cap.h"
#include "tests/programs/discovery_port.h"
#include "tests/programs/program_runner.h"
#include "tests/programs/simpeer_play.h"
#include "tests/protocol/loopback.h"
#include "tests/support/fifo_ends.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::vector<std::string> kBothViewers{"tavril3d", "tavril2d"};

// The line that each viewer prints last when its resources are loaded and its frames run.
std::string RunningLine(const std::string& viewer) {
    return viewer == "tavril3d" ? "Creating houses ... Done.\n" : "Loading bitmaps ... Done.\n";
}

class ViewerEndTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        RequireFreeDiscoveryPort();
        for (const auto& entry : std::filesystem::directory_iterator(TAVRIL_DATA_DIR)) {
            if (entry.path().extension() != ".cfg")
                std::filesystem::create_symlink(entry.path(), Dir() / entry.path().filename());
        }
    }
    // The viewer's generated configuration with the lines before it (the first of duplicate keys
    // wins), without any line of the key left out, if one is named.
    void Configure(const std::string& viewer, const std::string& lines,
                   const std::string& leftOut = "") const {
        std::ifstream generated(std::filesystem::path(TAVRIL_DATA_DIR) / (viewer + ".cfg"));
        std::istringstream all(lines + "\n" +
                               std::string(std::istreambuf_iterator<char>(generated), {}));
        std::string config;
        for (std::string line; std::getline(all, line);) {
            if (leftOut.empty() || !line.starts_with(leftOut + "="))
                config += line + "\n";
        }
        WriteFile(viewer + ".cfg", config);
    }
    // Options with the input script's lines ("FRAME key CODE", ...).
    RunOptions WithInput(const std::string& script) const {
        WriteFile("input.txt", script);
        RunOptions options;
        options.env = {{"TAVRIL_TEST_INPUT", (Dir() / "input.txt").string()}};
        options.timeLimit = 30s;
        return options;
    }
};

// What the test does beside a running viewer.
enum class Beside {
    Nothing,
    // Holds UDP 5555 while the viewer starts.
    HoldTheDiscoveryPort,
    // Sends a discovery request once the viewer is ready for one.
    AskForTheViewer,
};

struct FatalEnd {
    const char* name;
    std::vector<std::string> viewers;
    std::string lines;   // configuration lines before the generated ones
    std::string leftOut; // a key left out of the configuration, "*" for no configuration file
    std::vector<std::string> args;
    std::string input;  // the input script; ESC at frame 100 follows it
    std::size_t capMiB; // the address space the viewer may hold; 0 for no cap
    Beside beside;
    std::string line; // the error line, VIEWER standing for the viewer's name
};

// Every row ends the viewer with its error line as the last thing it prints, and exit code 1,
// before the ESC that would end it well: ESC at frame 100 ends a viewer that runs on with code 0.
TEST_F(ViewerEndTest, EveryFatalEndHasExitCodeOneAfterItsLine) {
    const std::string offline = "USE_NETWORK=false\nFPS=100";
    const std::string online = "USE_NETWORK=true\nFPS=100\nSCENARIO_NAME=" + UniqueScenarioName();
    const FatalEnd rows[] = {
        {"no configuration file",
         kBothViewers,
         "",
         "*",
         {},
         "",
         0,
         Beside::Nothing,
         "Config file \"VIEWER.cfg\" not found!"},
        {"a key missing at the start",
         kBothViewers,
         offline,
         "FPS",
         {},
         "",
         0,
         Beside::Nothing,
         "Config parameter \"FPS\" not found!"},
        {"a key missing at its first use in a frame",
         {"tavril3d"},
         offline,
         "CAMERA_SPEED_MOVE",
         {},
         "2 key 1011\n",
         0,
         Beside::Nothing,
         "Config parameter \"CAMERA_SPEED_MOVE\" not found!"},
        {"a value out of range",
         kBothViewers,
         offline + "\nMAX_OBJECT_COUNT=65537",
         "",
         {},
         "",
         0,
         Beside::Nothing,
         "Config parameter \"MAX_OBJECT_COUNT\" out of range!"},
        {"a frame rate below 1",
         kBothViewers,
         "FPS=0\n" + offline,
         "",
         {},
         "",
         0,
         Beside::Nothing,
         "Config parameter \"FPS\" must be at least 1!"},
        {"a whole number that is none",
         kBothViewers,
         "FPS=25fps\n" + offline,
         "",
         {},
         "",
         0,
         Beside::Nothing,
         "Config parameter \"FPS\" must be a whole number!"},
        {"a real number that is not finite, at its first use",
         {"tavril3d"},
         offline + "\nCAMERA_FLYBY2_SPEED=-inf",
         "",
         {},
         "",
         0,
         Beside::Nothing,
         "Config parameter \"CAMERA_FLYBY2_SPEED\" out of range!"},
        {"a font that cannot be loaded",
         kBothViewers,
         offline + "\nFONT_WINDOW_REGULAR=fonts/missing.ttf",
         "",
         {},
         "",
         0,
         Beside::Nothing,
         "Cannot load font \"FONT_WINDOW_REGULAR\"!"},
        {"a picture that cannot be loaded",
         kBothViewers,
         offline + "\nSPRITE_LOGO=sprites/missing.png",
         "",
         {},
         "",
         0,
         Beside::Nothing,
         "Cannot load image \"sprites/missing.png\"!"},
        {"a map that cannot be loaded",
         {"tavril3d"},
         offline + "\nMAP_FILE=missing.json",
         "",
         {},
         "",
         0,
         Beside::Nothing,
         "Cannot load map \"missing.json\"!"},
        {"a window that cannot be opened",
         kBothViewers,
         offline,
         "",
         {"-video=opengl", "-canvas=no-such-window-system"},
         "",
         0,
         Beside::Nothing,
         "Cannot init plugins!"},
        {"the discovery port taken",
         kBothViewers,
         online,
         "",
         {},
         "",
         0,
         Beside::HoldTheDiscoveryPort,
         "Cannot bind to port 5555!"},
        {"no scenario name for a discovery request",
         kBothViewers,
         online,
         "SCENARIO_NAME",
         {},
         "",
         0,
         Beside::AskForTheViewer,
         "Config parameter \"SCENARIO_NAME\" not found!"},
        {"no memory for the object table",
         kBothViewers,
         offline + "\nMAX_OBJECT_COUNT=65536",
         "",
         {},
         "",
         1024,
         Beside::Nothing,
         "Cannot allocate object table (MAX_OBJECT_COUNT=65536)!"},
        {"no memory for the data set",
         kBothViewers,
         offline,
         "",
         {},
         "",
         48,
         Beside::Nothing,
         "Not enough memory!"},
    };
    for (const FatalEnd& row : rows) {
        for (const std::string& viewer : row.viewers) {
            SCOPED_TRACE(viewer + ": " + row.name);
            if (row.capMiB != 0 && kSanitized) {
                // A sanitizer's shadow memory does not fit under a cap.
                continue;
            }
            std::filesystem::remove(Dir() / (viewer + ".cfg"));
            if (row.leftOut != "*")
                Configure(viewer, row.lines, row.leftOut);
            RunOptions options = WithInput(row.input + "100 key 27\n");
            options.addressSpace = row.capMiB * kMiB;
            std::vector<std::string> args{"-video=null"};
            args.insert(args.end(), row.args.begin(), row.args.end());

            SocketHandle held;
            if (row.beside == Beside::HoldTheDiscoveryPort) {
                held = OccupyUdp(kDiscoveryPort);
                ASSERT_TRUE(held.IsOpen());
            }
            const auto program = Start(viewer, args, options);
            if (row.beside == Beside::AskForTheViewer) {
                ASSERT_TRUE(program->WaitForOutput("UDP ready.\n")) << program->Out();
                UdpClient client;
                ASSERT_TRUE(
                    client.Send(kDiscoveryPort, ToBytes(std::string("Are you there?") + '\0')));
            }
            const RunResult r = program->Wait();
            held.Reset();

            std::string line = row.line;
            if (const auto at = line.find("VIEWER"); at != std::string::npos)
                line.replace(at, 6, viewer);
            EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
            EXPECT_FALSE(r.timedOut);
            EXPECT_TRUE(r.out.ends_with("\nError: " + line + "\n\n")) << r.out;
        }
    }
}

// The ways a viewer ends well; a signal comes once its frames run.
TEST_F(ViewerEndTest, EveryNormalEndHasExitCodeZero) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int signal; // sent once the viewer runs, or 0
        bool help;
    } rows[] = {
        {"ESC", {"-video=null"}, "5 key 27\n", 0, false},
        {"Ctrl-C", {"-video=null"}, "", SIGINT, false},
        {"SIGTERM", {"-video=null"}, "", SIGTERM, false},
        {"the help option", {"-help"}, "", 0, true},
    };
    for (const auto& row : rows) {
        for (const std::string& viewer : kBothViewers) {
            SCOPED_TRACE(viewer + ": " + row.name);
            Configure(viewer, "USE_NETWORK=false\nFPS=100");
            const auto program = Start(viewer, row.args, WithInput(row.input));
            if (row.signal != 0) {
                ASSERT_TRUE(program->WaitForOutput(RunningLine(viewer))) << program->Out();
                program->Signal(row.signal);
            }
            const RunResult r = program->Wait();
            EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
            EXPECT_FALSE(r.timedOut);
            EXPECT_EQ(r.out.find("Error:"), std::string::npos) << r.out;
            EXPECT_EQ(r.out.starts_with("Options:\n"), row.help) << r.out;
        }
    }
}

// Started with standard output or standard error closed (or with all three streams closed), a
// viewer's log and sockets must not take their numbers: a log in descriptor 1 would fill with the
// console lines, and a socket in descriptor 2 would get what the viewer writes to its standard
// error; each closed one is the null device for the whole run. The viewer cannot say that it is
// ready, so simpeer looks for it until it answers; ESC comes once the log holds the stream.
TEST_F(ViewerEndTest, AViewerWithoutAStandardStreamTakesAStreamAndEndsOnEsc) {
    const std::vector<std::vector<int>> closings{{1}, {2}, {0, 1, 2}};
    for (const std::string& viewer : kBothViewers) {
        for (const std::vector<int>& closed : closings) {
            std::string names;
            for (const int descriptor : closed)
                names += " " + std::to_string(descriptor);
            SCOPED_TRACE(viewer + " with" + names + " closed");
            for (const char* file : {"run.log", "expected.log", "logged"})
                std::filesystem::remove(Dir() / file);
            Configure(viewer, "USE_NETWORK=true\nFPS=100\nLOGFILE=run.log\nSCENARIO_NAME=" +
                                  UniqueScenarioName());
            RunOptions options =
                WithInput("1 wait " + (Dir() / "logged").string() + "\n2 key 27\n");
            options.closedStreams = closed;
            const auto program = Start(viewer, {"-video=null"}, options);

            const RunResult peer =
                Run("simpeer", {"--name", UniqueScenarioName(), "--timeout", "30", "--expect",
                                (Dir() / "expected.log").string(), "--speed", "0", "smoke"});
            EXPECT_EQ(peer.exitCode, 0) << peer.out << peer.err;
            EXPECT_TRUE(program->WaitUntil([&] { return Logged(Dir()); }));
            // The log and both sockets are open by now.
            for (const int descriptor : closed) {
                std::error_code gone;
                EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(program->Pid()) +
                                                            "/fd/" + std::to_string(descriptor),
                                                        gone),
                          std::filesystem::path("/dev/null"))
                    << "descriptor " << descriptor;
            }
            WriteFile("logged", "");
            const RunResult r = program->Wait();

            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_FALSE(r.timedOut) << "ESC did not end the viewer";
            if (std::find(closed.begin(), closed.end(), 1) != closed.end()) {
                EXPECT_EQ(r.out, "");
            }
            const std::string expected = ReadFile("expected.log");
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(ReadFile("run.log"), expected);
        }
    }
}

// A viewer whose console's reader has gone runs on, its console lines lost, and ends on ESC as
// ever: the frame rate's line, printed once the reader has gone, ends no viewer by SIGPIPE.
TEST_F(ViewerEndTest, AViewerWhoseConsoleReaderHasGoneRunsOnAndEndsOnEsc) {
    const std::string console = (Dir() / "console").string();
    for (const std::string& viewer : kBothViewers) {
        SCOPED_TRACE(viewer);
        for (const char* file : {"console", "gone"})
            std::filesystem::remove(Dir() / file);
        Configure(viewer, "USE_NETWORK=false\nFPS=100");
        ASSERT_EQ(mkfifo(console.c_str(), 0600), 0);
        const int reader = OpenEnd(console, O_RDONLY);
        ASSERT_GE(reader, 0);
        RunOptions options =
            WithInput("1 wait " + (Dir() / "gone").string() + "\n2 key 93\n3 key 27\n");
        options.outputFile = console;
        const auto program = Start(viewer, {"-video=null"}, options);
        std::string taken;
        EXPECT_TRUE(program->WaitUntil([&] {
            taken += ReadAvailable(reader);
            return taken.find(RunningLine(viewer)) != std::string::npos;
        })) << taken;
        close(reader);
        WriteFile("gone", "");
        const RunResult r = program->Wait();

        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_FALSE(r.timedOut) << "ESC did not end the viewer";
    }
}

// With the relay dots on, the relays among a few objects of a large table are chosen over those
// objects, not over every id up to the highest, and a choice still running when SIGTERM comes
// gives way: the viewer ends as ever. A choice over every id up to 16,383 kept it for a minute.
TEST_F(ViewerEndTest, SigtermEndsAViewerChoosingRelaysInALargeTable) {
    WriteFile("script.txt", "CREATE ID=0 NAME=\"Car0\" TYPE=\"CAR\" "
                            "TEXTURE=\"TEXTURE_CAR_KABINA_TEXTURE07\" RADIUS=0\n"
                            "+CREATE ID=1 NAME=\"Car1\" TYPE=\"CAR\" "
                            "TEXTURE=\"TEXTURE_CAR_KABINA_TEXTURE07\" RADIUS=0\n"
                            "+CREATE ID=2 NAME=\"Car2\" TYPE=\"CAR\" "
                            "TEXTURE=\"TEXTURE_CAR_KABINA_TEXTURE07\" RADIUS=0\n"
                            "+CREATE ID=16383 NAME=\"Car3\" TYPE=\"CAR\" "
                            "TEXTURE=\"TEXTURE_CAR_KABINA_TEXTURE07\" RADIUS=0\n"
                            "VISIBILITY IDS=0,1,1,2,2,16383\n");
    for (const std::string& viewer : kBothViewers) {
        SCOPED_TRACE(viewer);
        for (const char* file : {"run.log", "expected.log"})
            std::filesystem::remove(Dir() / file);
        Configure(viewer, "USE_NETWORK=true\nFPS=100\nLOGFILE=run.log\nMAX_OBJECT_COUNT=16384\n"
                          "SCENARIO_NAME=" +
                              UniqueScenarioName());
        // S three times: off, flag dots, both, relay dots.
        const auto program =
            Start(viewer, {"-video=null"}, WithInput("1 key S\n2 key S\n3 key S\n"));
        const RunResult peer =
            PlayTo(*program, Dir(), {"--speed", "0", "script", (Dir() / "script.txt").string()});
        EXPECT_EQ(peer.exitCode, 0) << peer.out << peer.err;
        const RunResult r = StopOnceLogged(*program, Dir());

        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(ReadFile("run.log"), ReadFile("expected.log"));
    }
}

} // namespace
