#pragma once

// A program of the bin folder in a window of an X server of its own (Xvfb), driven by xdotool as
// a user drives it and seen through the server's frame buffer. Each step of a test waits for the
// effect of the one before (a line of the program, a picture on the screen), so a busy machine
// only makes the test slower.

#include "tests/programs/program_runner.h"
#include "tests/programs/screen_picture.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class XvfbSession {
public:
    // Starts the server with a screen of that size, then the program with its arguments in dir
    // on it; the server keeps its frame buffer in dir too.
    XvfbSession(const std::filesystem::path& dir, int width, int height, std::string_view program,
                const std::vector<std::string>& args);

    // The program: what it prints, its end.
    StartedProgram& Program() { return *program_; }
    // Waits for the program's window of that title and gives it the input focus; false when
    // none comes in time.
    bool FocusWindow(const std::string& title);
    // Runs xdotool on the server with the arguments, where "WINDOW" stands for the focused
    // window; whether it succeeded.
    bool Xdotool(std::vector<std::string> args);
    // The screen as it stands now.
    Picture Screen() const;
    // Reads the screen until the condition holds on it, or the limit is up; the last picture.
    Picture WaitForScreen(const std::function<bool(const Picture&)>& condition,
                          std::chrono::milliseconds limit = kEffectLimit);
    // Waits for the program to end by itself, ends it when it has not in time (stopped says
    // so), and returns its result.
    RunResult WaitForEnd();

private:
    // Options that run a program as a client of the server.
    RunOptions OnServer() const;

    std::filesystem::path dir_;
    std::string display_;
    std::string window_;
    // Declared in this order so that the program ends before its server.
    std::unique_ptr<StartedProgram> server_;
    std::unique_ptr<StartedProgram> program_;
};
