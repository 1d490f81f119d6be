// Both viewers, without network, with a recording and a log that are not plain files on a disk
// with room: a FIFO without a writer or without a reader, a writer or a reader that goes quiet,
// a recording that is empty or cut, a file that fills up, a device that takes nothing, and
// links of another user. The frames always go on, and each failure has its lines. A recording of
// a peer's cars whose textures the data set lacks ends neither viewer.
#include "tests/programs/program_fifo.h"
#include "tests/programs/program_runner.h"
#include "tests/support/fifo_ends.h"

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kF10 = 1020;
constexpr int kF11 = 1021;

std::string Key(int frame, int code) {
    return std::to_string(frame) + " key " + std::to_string(code) + "\n";
}

// One record of KILL(ID=id) at the time.
std::string KillRecord(std::uint16_t id, std::uint32_t time = 0) {
    const std::uint32_t header[2] = {time, 7};
    return std::string(reinterpret_cast<const char*>(header), sizeof header) +
           std::string("\3\2\0\0\0", 5) + static_cast<char>(id & 0xff) + static_cast<char>(id >> 8);
}

// The records of KILL(ID=1) to KILL(ID=count), all due at once, and their log lines after the
// replay's reset.
std::string KillRecords(int count) {
    std::string records;
    for (int id = 1; id <= count; ++id)
        records += KillRecord(static_cast<std::uint16_t>(id));
    return records;
}
std::string KillLines(int count) {
    std::string lines = "RESET();\n";
    for (int id = 1; id <= count; ++id)
        lines += "KILL(ID=" + std::to_string(id) + ");\n";
    return lines;
}

// The viewer of the parameter in a working folder that shows the generated data set, with its
// configuration's test lines before the generated ones (the first of duplicate keys wins).
class ViewerFilesTest : public ProgramTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(TAVRIL_DATA_DIR))
            if (entry.path().filename() != Config())
                std::filesystem::create_symlink(entry.path(), Dir() / entry.path().filename());
    }
    std::string Program() const { return GetParam(); }
    std::string Config() const { return Program() + ".cfg"; }
    void Configure(const std::string& lines) {
        std::ifstream generated(std::filesystem::path(TAVRIL_DATA_DIR) / Config());
        WriteFile(Config(), lines + "\nUSE_NETWORK=false\nFPS=100\n" +
                                std::string(std::istreambuf_iterator<char>(generated), {}));
    }
    // The lines of a start that loads the resources, after the log's line.
    std::string Loading() const {
        return Program() == "tavril3d" ? "Loading fonts ... Done.\nLoading bitmaps ... Done.\n"
                                         "Loading textures ... Done.\nCreating houses ... Done.\n"
                                       : "Loading fonts ... Done.\nLoading bitmaps ... Done.\n";
    }
    RunOptions WithInput(const std::string& script, RunOptions options = {}) const {
        WriteFile("input.txt", script);
        options.env.emplace_back("TAVRIL_TEST_INPUT", (Dir() / "input.txt").string());
        options.timeLimit = kEffectLimit;
        return options;
    }
    RunResult RunViewer(const std::string& script, const RunOptions& options = {}) const {
        return Run(Program(), {"-video=null"}, WithInput(script, options));
    }
    std::unique_ptr<StartedProgram> StartViewer(const std::string& script) const {
        return Start(Program(), {"-video=null"}, WithInput(script));
    }
    std::string Path(const char* name) const { return (Dir() / name).string(); }
    void MakeFifo(const char* name) const { ASSERT_EQ(mkfifo(Path(name).c_str(), 0600), 0); }
};

TEST_P(ViewerFilesTest, AReplayFromAFifoWithoutAWriterHoldsUpNoFrame) {
    Configure("RECORDER_FILE=session.rec");
    MakeFifo("session.rec");
    const RunResult r = RunViewer(Key(3, '0') + Key(30, 27));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, Loading() + "Replaying started ...\nReplaying stopped.\n");
}

TEST_P(ViewerFilesTest, SigtermEndsAReplayThatWaitsForAFifosWriter) {
    Configure("RECORDER_FILE=session.rec");
    MakeFifo("session.rec");
    const auto viewer = StartViewer(Key(3, '0'));
    ASSERT_TRUE(viewer->WaitForOutput("Replaying started ...\n")) << viewer->Out();
    const RunResult r = viewer->Stop();
    EXPECT_EQ(r.exitCode, 0) << "the viewer did not end on SIGTERM";
    EXPECT_EQ(r.out, Loading() + "Replaying started ...\nReplaying stopped.\n");
}

TEST_P(ViewerFilesTest, AFifosWriterThatGoesQuietHoldsUpNoFrame) {
    Configure("RECORDER_FILE=session.rec\nLOGFILE=run.log");
    MakeFifo("session.rec");
    // ESC comes two seconds after the replay's start, while the writer is still there, quiet.
    const auto viewer = StartViewer(Key(3, '0') + Key(200, 27));
    const int writer = OpenEnd(Path("session.rec"), O_WRONLY);
    ASSERT_GE(writer, 0) << "the viewer did not open the FIFO";
    const std::string sent = KillRecord(3) + KillRecord(4, 30) + KillRecord(5).substr(0, 3);
    EXPECT_EQ(write(writer, sent.data(), sent.size()), ssize_t(sent.size()));
    EXPECT_TRUE(viewer->WaitForEnd()) << "the frames stopped while the writer was quiet";
    const RunResult r = viewer->Wait();
    close(writer);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Logfile \"run.log\" created.\n" + Loading() +
                         "Replaying started ...\nReplaying stopped.\n");
    EXPECT_EQ(ReadFile("run.log"), "RESET();\nKILL(ID=3);\nKILL(ID=4);\n");
}

TEST_P(ViewerFilesTest, AFifosRecordsEndOnceItsWriterHasGone) {
    Configure("RECORDER_FILE=session.rec\nLOGFILE=run.log");
    MakeFifo("session.rec");
    const auto viewer = StartViewer(Key(3, '0'));
    const int writer = OpenEnd(Path("session.rec"), O_WRONLY);
    ASSERT_GE(writer, 0) << "the viewer did not open the FIFO";
    const std::string sent = KillRecord(3) + KillRecord(4, 30) + KillRecord(5).substr(0, 3);
    EXPECT_EQ(write(writer, sent.data(), sent.size()), ssize_t(sent.size()));
    close(writer);
    EXPECT_TRUE(viewer->WaitForOutput(
        "Warning: Recording \"session.rec\" ends inside a record, 3 bytes left out!\n"))
        << viewer->Out();
    const RunResult r = viewer->Stop();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ReadFile("run.log"), "RESET();\nKILL(ID=3);\nKILL(ID=4);\n");
}

TEST_P(ViewerFilesTest, F11IntoAFifoThatNoOneReadsSaysWhyAndRecordsNothing) {
    Configure("RECORDER_FILE=session.rec");
    MakeFifo("session.rec");
    const RunResult r = RunViewer(Key(3, kF11) + Key(10, 27));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, Loading() + "\nError: Cannot create file \"session.rec\"\n\n"
                                 "Reason: No such device or address\n");
}

TEST_P(ViewerFilesTest, ARecordingThatIsEmptyOrCutSaysSoAfterItsWholeRecords) {
    const struct {
        std::string file;
        int records;
        std::string line;
    } cases[] = {
        {"", 0, "Warning: Recording \"session.rec\" is empty!\n"},
        {KillRecord(1).substr(0, 5), 0,
         "Warning: Recording \"session.rec\" ends inside a record, 5 bytes left out!\n"},
        {KillRecords(2) + KillRecord(3).substr(0, 10), 2,
         "Warning: Recording \"session.rec\" ends inside a record, 10 bytes left out!\n"},
    };
    Configure("RECORDER_FILE=session.rec\nLOGFILE=run.log");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        WriteFile("session.rec", c.file);
        const RunResult r = RunViewer(Key(3, '0') + Key(10, 27));
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, "Logfile \"run.log\" created.\n" + Loading() + "Replaying started ...\n" +
                             c.line + "Replaying stopped.\n");
        EXPECT_EQ(ReadFile("run.log"), KillLines(c.records));
    }
}

// simpeer's recording of a peer's cars whose textures the data set lacks at some level ("nope",
// "", the tread that has three levels), among cars it has. tavril3d makes no object of them and
// says which material each misses; tavril2d shows them with its first car's sprites. Either
// takes every record and runs on until ESC, which ends it with code 0; tavril3d's edit mode, on
// through the replay, still saves the layout when it goes off.
TEST_P(ViewerFilesTest, ARecordingOfCarsOfTexturesTheDataSetLacksEndsNeitherViewer) {
    WriteFile("script.txt",
              "CREATE ID=1 NAME=\"Car01\" TYPE=\"CAR\" TEXTURE=\"TEXTURE_CAR_KABINA_TEXTURE07\" "
              "RADIUS=0\n"
              "CREATE ID=2 NAME=\"Nope\" TYPE=\"CAR\" TEXTURE=\"nope\" RADIUS=0\n"
              "SETPOS_2D ID=2 X=20000 Y=20000 ANGLE=0\n"
              "CREATE ID=3 NAME=\"Empty\" TYPE=\"CAR\" TEXTURE=\"\" RADIUS=0\n"
              "CREATE ID=4 NAME=\"Dirt\" TYPE=\"CAR\" TEXTURE=\"TEXTURE_CAR1_DIRT\" RADIUS=0\n"
              "SETPOS_2D ID=1 X=20000 Y=20000 ANGLE=0\n"
              "CREATE ID=5 NAME=\"Bandit\" TYPE=\"BANDIT_CAR\" TEXTURE=\"nope\" RADIUS=0\n");
    const RunResult peer = Run(
        "simpeer", {"--record", "session.rec", "--expect", "expected.log", "script", "script.txt"});
    ASSERT_EQ(peer.exitCode, 0) << peer.out << peer.err;
    Configure("RECORDER_FILE=session.rec\nLOGFILE=run.log");
    const bool editor = Program() == "tavril3d";
    const std::string refusals = editor
                                     ? "Warning: Cannot find material \"nope_LOD1\"!\n"
                                       "Warning: Cannot find material \"_LOD1\"!\n"
                                       "Warning: Cannot find material \"TEXTURE_CAR1_DIRT_LOD4\"!\n"
                                       "Warning: Cannot find material \"nope_LOD1\"!\n"
                                     : "";
    const std::string logged = "RESET();\n" + ReadFile("expected.log");
    const auto viewer = StartViewer((editor ? Key(2, 'E') : "") + Key(3, '0') + "4 wait " +
                                    Path("done") + "\n" + (editor ? Key(5, 'e') : "") + Key(6, 27));
    // The last record is a refusal, said in the pass that applies every record before it.
    EXPECT_TRUE(viewer->WaitUntil([&] {
        return ReadFile("run.log") == logged && viewer->Out().ends_with(refusals);
    })) << viewer->Out();
    WriteFile("done", "");
    const RunResult r = viewer->Wait();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.timedOut) << "ESC did not end the viewer";
    EXPECT_EQ(r.out, "Logfile \"run.log\" created.\n" + Loading() +
                         (editor ? "Edit Mode ON.\n" : "") + "Replaying started ...\n" + refusals +
                         (editor ? "Edit Mode OFF.\n" : "") + "Replaying stopped.\n");
    EXPECT_EQ(ReadFile("run.log"), logged);
    EXPECT_EQ(Exists("editor.txt"), editor);
}

TEST_P(ViewerFilesTest, ARecordingThatCannotBeWrittenSaysWhy) {
    // /dev/full takes nothing; a file at its size limit takes the first reset and not the next.
    Configure("RECORDER_FILE=/dev/full");
    RunResult r = RunViewer(Key(3, kF11) + Key(5, '0') + Key(10, 27));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, Loading() + "Recording started ...\n"
                                 "\nError: Cannot write file \"/dev/full\"\n\n"
                                 "Reason: No space left on device\n"
                                 "Recording stopped.\n"
                                 // /dev/full reads as zeros.
                                 "\nError: Corrupt record in \"/dev/full\"!\n\n"
                                 "Replaying started ...\nReplaying stopped.\n");

    Configure("RECORDER_FILE=session.rec");
    RunOptions limited;
    limited.fileSize = 20;
    r = RunViewer(Key(3, kF11) + Key(5, '0') + Key(7, '0') + Key(10, 27), limited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, Loading() + "Recording started ...\n"
                                 "Cannot start replaying while recording is in progress.\n"
                                 "\nError: Cannot write file \"session.rec\"\n\n"
                                 "Reason: File too large\n"
                                 "Recording stopped.\n"
                                 "Replaying started ...\nReplaying stopped.\n");
    // The first reset's record, whole, and nothing of the second.
    EXPECT_EQ(ReadFile("session.rec"), std::string(4, '\0') + std::string("\5\0\0\0\1\0\0\0\0", 9));
}

TEST_P(ViewerFilesTest, ALogThatFillsUpSaysSoOnceAndKeepsWholeLines) {
    Configure("RECORDER_FILE=session.rec\nLOGFILE=run.log");
    WriteFile("session.rec", KillRecords(3000));
    RunOptions limited;
    limited.fileSize = 20000;
    RunResult r = RunViewer(Key(3, '0') + Key(10, 27), limited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Logfile \"run.log\" created.\n" + Loading() +
                         "Replaying started ...\n"
                         "Warning: Cannot write logfile \"run.log\": File too large; the log "
                         "stops here!\n"
                         "Replaying stopped.\n");
    const std::string log = ReadFile("run.log");
    EXPECT_GT(log.size(), 19000u);
    EXPECT_TRUE(log.ends_with(";\n"));
    EXPECT_EQ(log, KillLines(3000).substr(0, log.size()));

    Configure("RECORDER_FILE=session.rec\nLOGFILE=/dev/full");
    r = RunViewer(Key(3, '0') + Key(10, 27));
    EXPECT_EQ(r.exitCode, 0);
    // The replay's reset is its first line.
    EXPECT_EQ(r.out, "Logfile \"/dev/full\" created.\n" + Loading() +
                         "Warning: Cannot write logfile \"/dev/full\": No space left on device; "
                         "the log stops here!\n"
                         "Replaying started ...\nReplaying stopped.\n");
}

TEST_P(ViewerFilesTest, ALogFifoThatNoOneReadsIsNoLog) {
    Configure("LOGFILE=run.log");
    MakeFifo("run.log");
    const RunResult r = RunViewer(Key(10, 27));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Warning: Cannot create logfile \"run.log\"!\n"
                     "Reason: No such device or address\n" +
                         Loading());
}

TEST_P(ViewerFilesTest, ALogFifoWhoseReaderStopsHoldsUpNoFrame) {
    Configure("RECORDER_FILE=session.rec\nLOGFILE=run.log");
    MakeFifo("run.log");
    const int reader = OpenEnd(Path("run.log"), O_RDONLY);
    ASSERT_GE(reader, 0);
    // Far more lines than the FIFO holds, at once.
    WriteFile("session.rec", KillRecords(20000));
    const RunResult r = RunViewer(Key(3, '0') + Key(30, 27));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    // What waits at the end is said to be lost.
    EXPECT_EQ(r.out, "Logfile \"run.log\" created.\n" + Loading() +
                         "Replaying started ...\nReplaying stopped.\n"
                         "Warning: Cannot write logfile \"run.log\": Resource temporarily "
                         "unavailable; the log stops here!\n");
    const std::string taken = ReadAvailable(reader);
    close(reader);
    EXPECT_GE(taken.size(), 4096u);
    EXPECT_EQ(taken, KillLines(20000).substr(0, taken.size()));
}

TEST_P(ViewerFilesTest, ALogFifosReaderThatComesBackGetsEveryLineWhole) {
    Configure("RECORDER_FILE=session.rec\nLOGFILE=run.log");
    MakeFifo("run.log");
    const int reader = OpenEnd(Path("run.log"), O_RDONLY);
    ASSERT_GE(reader, 0);
    WriteFile("session.rec", KillRecords(20000));
    // The lines of one frame, far more than the FIFO holds, then no more; the reader comes back
    // only after a later frame has said so: the rest goes out with the frames that follow.
    const auto viewer = StartViewer(Key(3, '0') + Key(10, '['));
    ASSERT_TRUE(viewer->WaitForOutput("FPS=99\n")) << viewer->Out();
    const std::string expected = KillLines(20000);
    const std::string taken = ReadWhileRunning(*viewer, reader, expected.size());
    close(reader);
    const RunResult r = viewer->Stop();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(taken == expected) << taken.size() << " bytes of " << expected.size();
    EXPECT_EQ(r.out, "Logfile \"run.log\" created.\n" + Loading() +
                         "Replaying started ...\nFPS=99\nReplaying stopped.\n");
}

TEST_P(ViewerFilesTest, ALogOnTheStandardErrorThatIsAPipe) {
    Configure("RECORDER_FILE=session.rec\nLOGFILE=/dev/stderr");
    WriteFile("session.rec", KillRecords(3));
    const RunResult r = RunViewer(Key(3, '0') + Key(10, 27));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Logfile \"/dev/stderr\" created.\n" + Loading() +
                         "Replaying started ...\nReplaying stopped.\n");
    EXPECT_EQ(r.err, KillLines(3));
}

TEST_P(ViewerFilesTest, LinksOfAnotherUserAreNotFollowedToARootOnlyFile) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to give the links to another user";
    Configure("RECORDER_FILE=session.rec\nLOGFILE=run.log");
    WriteFile("secret/rec", "secret\n");
    WriteFile("secret/log", "secret\n");
    for (const char* name : {"secret/rec", "secret/log"})
        ASSERT_EQ(chmod(Path(name).c_str(), 0600), 0);
    for (const auto& [link, target] :
         {std::pair{"session.rec", "secret/rec"}, std::pair{"run.log", "secret/log"}}) {
        ASSERT_EQ(symlink(target, Path(link).c_str()), 0);
        ASSERT_EQ(lchown(Path(link).c_str(), 65534, 65534), 0);
    }
    // F11, then the replay of the same name.
    const RunResult r = RunViewer(Key(3, kF11) + Key(5, '0') + Key(10, 27));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Warning: Cannot create logfile \"run.log\"!\n"
                     "Reason: Link \"run.log\" belongs to another user\n" +
                         Loading() +
                         "\nError: Cannot create file \"session.rec\"\n\n"
                         "Reason: Link \"session.rec\" belongs to another user\n"
                         "\nError: Cannot open file \"session.rec\"\n\n"
                         "Reason: Link \"session.rec\" belongs to another user\n");
    EXPECT_EQ(ReadFile("secret/rec"), "secret\n");
    EXPECT_EQ(ReadFile("secret/log"), "secret\n");
}

INSTANTIATE_TEST_SUITE_P(Viewers, ViewerFilesTest, ::testing::Values("tavril3d", "tavril2d"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
