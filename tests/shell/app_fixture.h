#pragma once

// Sets up what the program start would: a working folder with a configuration file, the engine
// environment and the configuration reader in their globals; then makes the test application.

#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "engine/environment.h"
#include "tests/shell/recording_video.h"
#include "tests/shell/test_app.h"
#include "tests/support/program_globals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

inline const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tavril-shell-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        ExitCleanup();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

    static void Write(const std::string& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }

    // The globals of a started program, with the given configuration and command line.
    void Start(const std::string& config = "FPS=1000\nAPPLICATION_TITLE=Test\n",
               std::vector<const char*> args = {"-video=null"}) {
        // Keys that every application reads; a value in the test's own text comes first and wins.
        Write("test.cfg", config + "MAX_OBJECT_COUNT=16\nUSE_NETWORK=false\n");
        MakeProgramGlobals(std::move(args), "test.cfg");
    }
    // Puts a recording video driver in place of the real one.
    RecordingRenderer& Record() {
        auto renderer = std::make_shared<RecordingRenderer>(std::make_shared<engine::FontServer>());
        g_environment->Register<engine::Renderer>(renderer);
        return *renderer;
    }
    TestApp& Make() {
        new TestApp(g_environment);
        return static_cast<TestApp&>(*g_app);
    }
    // One frame of the run loop.
    void Frame() {
        g_environment->Query<engine::VirtualClock>()->Advance();
        g_environment->Query<engine::EventQueue>()->Process();
    }
    void Post(const engine::Event& event) {
        g_environment->Query<engine::EventQueue>()->Post(event);
    }

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

// Runs the statement in a child process whose standard output is its standard error, and expects
// it to end with the exit code of a fatal end, 1, after printing text matching the pattern.
#define EXPECT_FATAL_EXIT_PRINTING(statement, pattern)                                             \
    EXPECT_EXIT(                                                                                   \
        {                                                                                          \
            ::dup2(STDERR_FILENO, STDOUT_FILENO);                                                  \
            statement;                                                                             \
        },                                                                                         \
        ::testing::ExitedWithCode(1), pattern)
