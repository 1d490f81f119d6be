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
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

struct RunOptions {
    // Variables set for the program on top of the test's own environment (replacing any of the
    // same name).
    std::vector<std::pair<std::string, std::string>> env;
    // When the program is still running after this long it is sent SIGTERM, and SIGKILL 5 s later.
    std::chrono::milliseconds timeLimit{60000};
};

struct RunResult {
    // The exit status, or minus the signal number when a signal ended the program.
    int exitCode = -1;
    // True when the time limit ran out and the program was signalled.
    bool timedOut = false;
    std::string out; // everything the program wrote to standard output
    std::string err; // everything it wrote to standard error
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

private:
    std::filesystem::path dir_;
};
