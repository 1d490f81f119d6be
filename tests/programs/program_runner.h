#pragma once

// Starting the real programs from GoogleTest tests.
//
//   class StartTest : public ProgramTest {};
//   TEST_F(StartTest, Help) {
//       WriteFile("tavril3d.cfg", "LOGFILE=run.log\n");
//       const RunResult r = Run("tavril3d", {"-help"});
//       EXPECT_EQ(r.exitCode, 0);
//   }
//
// Each ProgramTest gets a fresh temporary working folder, removed again after the test; the
// program runs in it, so the relative file names of its configuration resolve there. Programs are
// found in the build's bin folder. Tests that start a viewer with the network on must be in a test
// executable registered with RESOURCE_LOCK udp5555, and use discovery_port.h: the port checked in
// SetUp, and a scenario name of their own for the viewer and simpeer.
//
// A program that must run beside the test is started, and the test waits for the effect it
// needs, never for a fixed time:
//
//   const auto viewer = Start("tavril3d", {"-video=null"});
//   ASSERT_TRUE(viewer->WaitForOutput("UDP ready.\n"));
//   ...
//   const RunResult r = viewer->Stop();

#include "tests/support/effect_limit.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

struct RunOptions {
    // Variables set for the program on top of the test's own environment (replacing any of the
    // same name).
    std::vector<std::pair<std::string, std::string>> env;
    // Variables of the test's environment that the program does not get.
    std::vector<std::string> unset;
    // When the program is still running after this long it is sent SIGTERM, and SIGKILL 5 s later.
    std::chrono::milliseconds timeLimit{60000};
    // The bytes of address space the program may hold (RLIMIT_AS); 0 for no limit of the test's
    // own.
    std::size_t addressSpace = 0;
    // Standard descriptors (0, 1, 2) that the program starts with closed, as `>&-` leaves them;
    // what it would write there the test does not see.
    std::vector<int> closedStreams;
    // A file that takes the program's standard output in place of the test's pipe, opened for
    // writing as it is (a FIFO whose reader the test holds, say); the test's Out() then stays
    // empty.
    std::string outputFile;
    // The bytes a file the program writes may grow to (RLIMIT_FSIZE), a full disk in effect; 0
    // for no limit of the test's own.
    std::size_t fileSize = 0;
};

struct RunResult {
    // The exit status, or minus the signal number when a signal ended the program.
    int exitCode = -1;
    // True when the time limit ran out and the program was signalled.
    bool timedOut = false;
    // True when the test stopped the program while it was still running.
    bool stopped = false;
    std::string out; // everything the program wrote to standard output
    std::string err; // everything it wrote to standard error
};

// The full path of a program built into the build's bin folder.
std::filesystem::path ProgramPath(std::string_view program);

// A program started in workDir with standard input from /dev/null, running beside the test,
// which waits for the effects it needs (a line of its output, a file) and then ends it or waits
// for its end. Its output is read as it comes, so it never blocks on a full pipe. A program
// still running when this goes away is stopped.
class StartedProgram {
public:
    StartedProgram(const std::filesystem::path& program, const std::filesystem::path& workDir,
                   const std::vector<std::string>& args = {}, const RunOptions& options = {});
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    ~StartedProgram();

    // The waits below give whether their effect came; when it did not, the result's message says
    // how the program ended (its exit code or signal) or that it still runs, and what it wrote
    // to its standard error, so that a program that failed shows apart from a slow one.

    // Polls the condition until it holds, the program has ended or the limit is up.
    ::testing::AssertionResult WaitUntil(const std::function<bool()>& condition,
                                         std::chrono::milliseconds limit = kEffectLimit);
    // Whether the program ends within the limit.
    ::testing::AssertionResult WaitForEnd(std::chrono::milliseconds limit = kEffectLimit);
    // Whether the program writes the text to its standard output within the limit.
    ::testing::AssertionResult WaitForOutput(std::string_view text,
                                             std::chrono::milliseconds limit = kEffectLimit);
    // What the program wrote to its standard output so far.
    std::string Out() const;
    // The program's process id; -1 when it could not be started.
    pid_t Pid() const { return pid_; }
    // Sends the signal to the program when it still runs.
    void Signal(int signal);
    // Sends SIGTERM, the orderly way out, when the program still runs (SIGKILL 5 s later), and
    // returns the result once it has ended.
    RunResult Stop();
    // Returns the result once the program has ended by itself or at its time limit.
    RunResult Wait();

private:
    bool Ended();
    // A failed wait's result: how the program ended, or that it still runs after the limit, and
    // its standard error so far.
    ::testing::AssertionResult NotCome(std::chrono::milliseconds limit);
    RunResult Finish(bool stop);
    void Read();

    std::string name_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
    bool finished_ = false;
    std::chrono::steady_clock::time_point endedAt_;
    std::chrono::steady_clock::time_point signalAt_;
    mutable std::mutex mutex_;
    RunResult result_;        // its output as far as it is read; the rest once it has ended
    int pipes_[2] = {-1, -1}; // the reading ends of standard output and standard error
    std::atomic<bool> stopReading_ = false;
    std::atomic<bool> readerDone_ = false;
    std::thread reader_;
};

// Runs the program at that path in workDir with standard input from /dev/null, and returns when
// it has ended and its output streams are read.
RunResult RunProgram(const std::filesystem::path& program, const std::filesystem::path& workDir,
                     const std::vector<std::string>& args = {}, const RunOptions& options = {});

// The whole contents of a file (empty when it cannot be read).
std::string ReadWholeFile(const std::filesystem::path& path);

// A test with a fresh temporary working folder.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& Dir() const { return dir_; }
    // Writes a file below the working folder, creating the folders on its way.
    void WriteFile(const std::filesystem::path& relative, std::string_view contents) const;
    // The contents of a file below the working folder (empty when it cannot be read).
    std::string ReadFile(const std::filesystem::path& relative) const;
    bool Exists(const std::filesystem::path& relative) const;
    // Runs a program of the bin folder in the working folder.
    RunResult Run(std::string_view program, const std::vector<std::string>& args = {},
                  const RunOptions& options = {}) const;
    // Starts a program of the bin folder in the working folder, beside the test.
    std::unique_ptr<StartedProgram> Start(std::string_view program,
                                          const std::vector<std::string>& args = {},
                                          const RunOptions& options = {}) const;

private:
    std::filesystem::path dir_;
};
