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

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

struct RunOptions {
    // Variables set for the program on top of the test's own environment (replacing any of the
    // same name).
    std::vector<std::pair<std::string, std::string>> env;
    // When the program is still running after this long it is sent SIGTERM, and SIGKILL 5 s later.
    std::chrono::milliseconds timeLimit{60000};
    // The bytes of address space the program may hold (RLIMIT_AS); 0 for no limit of the test's
    // own.
    std::size_t addressSpace = 0;
};

struct RunResult {
    // The exit status, or minus the signal number when a signal ended the program.
    int exitCode = -1;
    // True when the program still ran when its time limit ran out or the test stopped it, and
    // was signalled.
    bool timedOut = false;
    // Seconds from the start of the program to its end.
    double seconds = 0;
    std::string out; // everything the program wrote to standard output
    std::string err; // everything it wrote to standard error
};

// A program started in the background, its output collected while it runs, so that a test can
// wait for what the program prints before it goes on (a viewer's "UDP ready." before simpeer
// looks for it) and end the program once what it waited for is done.
class RunningProgram {
public:
    // Starts the program at that path in workDir with standard input from /dev/null.
    RunningProgram(const std::filesystem::path& program, const std::filesystem::path& workDir,
                   const std::vector<std::string>& args = {}, const RunOptions& options = {});
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    // Ends the program as Stop does when it still runs.
    ~RunningProgram();

    // Waits until the program's standard output holds the text, the program has ended, or the
    // time is up; whether the text came.
    bool WaitForOutput(std::string_view text, std::chrono::milliseconds limit);
    // Whether the program has ended and its output has been read.
    bool HasEnded();
    // Waits until the program ends by itself or by its time limit, and gives its result.
    RunResult Wait();
    // Sends the program SIGTERM, its orderly way out (SIGKILL 5 s later), unless it has ended,
    // waits for its end and gives its result.
    RunResult Stop();

private:
    // Reads the output and waits for the end, signalling the program when its time is up or a
    // stop is asked for.
    void Watch(int pid, int outFd, int errFd, std::chrono::milliseconds timeLimit);

    std::mutex mutex_;
    std::condition_variable changed_;
    RunResult result_;
    bool ended_ = false;
    bool stopAsked_ = false;
    std::thread watcher_;
};

// The full path of a program built into the build's bin folder.
std::filesystem::path ProgramPath(std::string_view program);

// Runs the program at that path in workDir with standard input from /dev/null, and returns when
// it has ended and its output streams are read.
RunResult RunProgram(const std::filesystem::path& program, const std::filesystem::path& workDir,
                     const std::vector<std::string>& args = {}, const RunOptions& options = {});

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
    // Starts a program of the bin folder in the working folder, in the background.
    std::unique_ptr<RunningProgram> Start(std::string_view program,
                                          const std::vector<std::string>& args = {},
                                          const RunOptions& options = {}) const;
    // Feeds a viewer started in the working folder, with LOGFILE=run.log and the network on,
    // through simpeer (with --expect expected.log unless the arguments name another file), each
    // step waiting with a deadline for what the one before brings about: simpeer is started once
    // the viewer answers discovery ("UDP ready.") and has printed each of the ready lines; the
    // call returns once the viewer's log holds as much as simpeer expects and the viewer has
    // printed each of the end lines, or once it has ended. Returns simpeer's result.
    RunResult FeedViewer(RunningProgram& viewer, std::vector<std::string> simpeerArgs,
                         const std::vector<std::string>& readyLines = {},
                         const std::vector<std::string>& endLines = {}) const;

private:
    std::filesystem::path dir_;
};
