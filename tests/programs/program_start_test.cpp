/*
 * Starts the tavril3d program in a folder of its own and checks what it prints and its exit code
 * during the start: the -help text, a missing configuration file, warnings for arguments it does
 * not understand, and how the LOGFILE key opens, truncates or fails to open the log. Every run
 * that gets past the log ends with code 1 at the missing capacity key, so each expected output is
 * the log's lines followed by kNoCapacity. LogFileTest writes old.log and, for one case, an unread
 * FIFO before each start. Each case names the log file that must then exist and be empty.
 */
#include "tests/programs/program_runner.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

// After the log the program makes its application, whose object table reads the first key that
// these configurations leave out.
const std::string kNoCapacity = "\nError: Config parameter \"MAX_OBJECT_COUNT\" not found!\n\n";

// Adds nothing to ProgramTest; it only gives these tests their suite name.
class ProgramStartTest : public ProgramTest {};

TEST_F(ProgramStartTest, HelpPrintsTheOptionsWithoutReadingTheConfiguration) {
    // Once without a configuration file, once with one whose log file must not be created.
    for (const bool withConfig : {false, true}) {
        SCOPED_TRACE(withConfig ? "with tavril3d.cfg" : "without tavril3d.cfg");
        // The configuration is written only on the second pass, so the first pass really runs
        // without the file; with the list reversed the file would be there for both passes.
        if (withConfig)
            WriteFile("tavril3d.cfg", "LOGFILE=run.log\n");
        const RunResult r = Run("tavril3d", {"-help"});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.starts_with("Options:\n")) << r.out;
        for (const char* option :
             {"-help", "-video=", "-canvas=", "-mode=", "-plugin=", "-verbose"})
            EXPECT_NE(r.out.find(option), std::string::npos) << option;
        // No Error line shows the configuration was never read: without the file a read would
        // print the missing-file error.
        EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
        // run.log would exist had the configuration been read and its LOGFILE acted on.
        EXPECT_FALSE(Exists("run.log"));
    }
}

TEST_F(ProgramStartTest, MissingConfigurationFileIsReportedAndEndsWithCodeOne) {
    const RunResult r = Run("tavril3d");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "\nError: Config file \"tavril3d.cfg\" not found!\n\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(ProgramStartTest, ArgumentsNotUnderstoodAreWarnedOfBeforeTheConfigurationIsRead) {
    const std::string warnings = "Warning: Ignored option \"-foo\"!\n"
                                 "Warning: Ignored argument \"stray\"!\n";
    // -video=null is understood, so only -foo and the bare word are warned of, in the order they
    // were given.
    RunResult r = Run("tavril3d", {"-foo", "stray", "-video=null"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, warnings + "\nError: Config file \"tavril3d.cfg\" not found!\n\n");

    WriteFile("tavril3d.cfg", "LOGFILE=run.log\n");
    r = Run("tavril3d", {"-foo", "stray", "-video=null"});
    EXPECT_EQ(r.exitCode, 1);
    // With a configuration the warnings still come first, then the log line, then the error for
    // the missing capacity key.
    EXPECT_EQ(r.out, warnings + "Logfile \"run.log\" created.\n" + kNoCapacity);
}

struct LogCase {
    const char* name;
    const char* config;
    const char* expectedOut;
    const char* createdLog;     // the log file that must exist afterwards, empty, or null for none
    const char* fifo = nullptr; // a FIFO made before the start, that no one reads
};

// Lets gtest show a case by its name instead of by the struct's bytes.
void PrintTo(const LogCase& c, std::ostream* os) {
    *os << c.name;
}

class LogFileTest : public ProgramTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(LogFileTest, OpensTheLogNamedByLogfile) {
    const LogCase& c = GetParam();
    // old.log is written before every case so that ExistingIsTruncated can see its earlier content
    // gone.
    WriteFile("old.log", "left from an earlier run\n");
    WriteFile("tavril3d.cfg", c.config);
    if (c.fifo) {
        // The FIFO sits at the log's path, so the open of the log meets a pipe with no reader.
        ASSERT_EQ(mkfifo((Dir() / c.fifo).c_str(), 0600), 0);
    }
    RunOptions options;
    // The limit turns a start that blocks on the FIFO into a timedOut result instead of a hung
    // suite.
    options.timeLimit = kEffectLimit;
    const RunResult r = Run("tavril3d", {}, options);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, c.expectedOut + kNoCapacity);
    // A null createdLog checks no file. An existing one must be empty, which for old.log means its
    // earlier line was cut away.
    if (c.createdLog) {
        EXPECT_TRUE(Exists(c.createdLog));
        EXPECT_EQ(ReadFile(c.createdLog), "");
    }
}

// The last argument names each instance by its name field, so those names must be unique and made
// only of letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogFileTest,
    ::testing::Values(
        LogCase{"NoKey", "FPS=25\n", "", nullptr}, LogCase{"EmptyValue", "LOGFILE=\n", "", nullptr},
        LogCase{"Created", "LOGFILE=run.log\n", "Logfile \"run.log\" created.\n", "run.log"},
        LogCase{"QuotedWithBlanks", "LOGFILE = \"my run.log\" \n",
                "Logfile \"my run.log\" created.\n", "my run.log"},
        LogCase{"ExistingIsTruncated", "LOGFILE=old.log\n", "Logfile \"old.log\" created.\n",
                "old.log"},
        LogCase{"PercentInName", "LOGFILE=100%s.log\n", "Logfile \"100%s.log\" created.\n",
                "100%s.log"},
        LogCase{"MissingFolder", "LOGFILE=no/such/folder/run.log\n",
                "Warning: Cannot create logfile \"no/such/folder/run.log\"!\n"
                "Reason: No such file or directory\n",
                nullptr},
        LogCase{"Folder", "LOGFILE=.\n",
                "Warning: Cannot create logfile \".\"!\nReason: Is a directory\n", nullptr},
        // The start goes on at once, without a log.
        LogCase{"AFifoThatNoOneReads", "LOGFILE=run.log\n",
                "Warning: Cannot create logfile \"run.log\"!\n"
                "Reason: No such device or address\n",
                nullptr, "run.log"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramStartTest, LogfileNameLongerThan1024CharactersIsUsedWhole) {
    std::filesystem::path folder;
    // Five folders of 250 letters plus five separators and "run.log" give 1250 + 5 + 7 = 1262
    // characters.
    for (const char letter : {'a', 'b', 'c', 'd', 'e'})
        folder /= std::string(250, letter);
    const std::string name = (folder / "run.log").string();
    ASSERT_GT(name.size(), 1024u);
    // Only the folders are made here; the program must create the file itself.
    std::filesystem::create_directories(Dir() / folder);
    WriteFile("tavril3d.cfg", "LOGFILE=" + name + "\n");

    const RunResult r = Run("tavril3d");
    EXPECT_EQ(r.exitCode, 1);
    // The whole name shows in the log line and the file exists, so neither the open nor the
    // message cuts the name at 1024 characters.
    EXPECT_EQ(r.out, "Logfile \"" + name + "\" created.\n" + kNoCapacity);
    EXPECT_TRUE(Exists(name));
}

} // namespace
