#include "tests/programs/xvfb_session.h"

#include <thread>

namespace {

constexpr std::chrono::milliseconds kScreenPause{50};

} // namespace

XvfbSession::XvfbSession(const std::filesystem::path& dir, int width, int height,
                         std::string_view program, const std::vector<std::string>& args)
    : dir_(dir) {
    std::filesystem::create_directories(dir_ / "fb");
    RunOptions ended;
    // Ended by the test, never by a time limit of their own.
    ended.timeLimit = std::chrono::hours(1);
    // The server takes the first free display and writes its number once it takes connections.
    // Without -noreset it would start afresh each time its last client leaves, as each xdotool
    // search does before the program has connected, and the program connecting at that moment
    // would find no server.
    server_ = std::make_unique<StartedProgram>(
        "/usr/bin/Xvfb", dir_,
        std::vector<std::string>{"-displayfd", "1", "-screen", "0",
                                 std::to_string(width) + "x" + std::to_string(height) + "x24",
                                 "-nolisten", "tcp", "-noreset", "-fbdir", (dir_ / "fb").string()},
        ended);
    if (server_->WaitForOutput("\n")) {
        const std::string out = server_->Out();
        display_ = ":" + out.substr(0, out.find('\n'));
    } else {
        ADD_FAILURE() << "the X server did not start: " << server_->Stop().err;
    }
    RunOptions options = OnServer();
    // SDL drops a click that it reads within 10 ms of the focus event, which a busy machine
    // makes likely when it reads both in one go.
    options.env.emplace_back("SDL_MOUSE_FOCUS_CLICKTHROUGH", "1");
    options.timeLimit = ended.timeLimit;
    program_ = std::make_unique<StartedProgram>(ProgramPath(program), dir_, args, options);
}

bool XvfbSession::FocusWindow(const std::string& title) {
    const auto found = program_->WaitUntil([&] {
        const RunResult search =
            RunProgram("/usr/bin/xdotool", dir_, {"search", "--name", title}, OnServer());
        window_ = search.out.substr(0, search.out.find('\n'));
        return search.exitCode == 0 && !window_.empty();
    });
    return found && Xdotool({"windowfocus", "--sync", "WINDOW"});
}

bool XvfbSession::Xdotool(std::vector<std::string> args) {
    for (std::string& arg : args)
        if (arg == "WINDOW")
            arg = window_;
    const RunResult r = RunProgram("/usr/bin/xdotool", dir_, args, OnServer());
    EXPECT_EQ(r.exitCode, 0) << "xdotool " << args.front() << ": " << r.err;
    return r.exitCode == 0;
}

Picture XvfbSession::Screen() const {
    return ReadXwd(ReadWholeFile(dir_ / "fb" / "Xvfb_screen0"));
}

Picture XvfbSession::WaitForScreen(const std::function<bool(const Picture&)>& condition,
                                   std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Picture picture = Screen();
    while (!(picture.width > 0 && condition(picture)) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kScreenPause);
        picture = Screen();
    }
    return picture;
}

RunResult XvfbSession::WaitForEnd() {
    program_->WaitForEnd();
    return program_->Stop();
}

RunOptions XvfbSession::OnServer() const {
    RunOptions options;
    options.env = {{"DISPLAY", display_}};
    options.timeLimit = kEffectLimit;
    return options;
}
