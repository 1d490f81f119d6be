#include "tests/programs/program_runner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kKillGrace{5000};
// How long output is still collected after the program has ended (a child it left behind may
// hold the pipes open).
constexpr std::chrono::milliseconds kDrainLimit{1000};

// The program's environment: the test's own, with the options' variables set on top.
std::vector<std::string> MakeEnvironment(const RunOptions& options) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        const std::string_view name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& extra : options.env)
            replaced = replaced || extra.first == name;
        if (!replaced)
            env.emplace_back(entry);
    }
    for (const auto& [name, value] : options.env)
        env.push_back(name + "=" + value);
    return env;
}

std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reads what is there; false when the pipe is closed.
bool ReadSome(int fd, std::string& into) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

} // namespace

std::filesystem::path ProgramPath(std::string_view program) {
    return std::filesystem::path(TAVRIL_BIN_DIR) / program;
}

RunningProgram::RunningProgram(const std::filesystem::path& program,
                               const std::filesystem::path& workDir,
                               const std::vector<std::string>& args, const RunOptions& options) {
    std::vector<std::string> argTexts{program.string()};
    argTexts.insert(argTexts.end(), args.begin(), args.end());
    std::vector<std::string> envTexts = MakeEnvironment(options);
    std::vector<char*> argv = PointersTo(argTexts);
    std::vector<char*> envp = PointersTo(envTexts);
    const std::string dir = workDir.string();
    const rlimit addressSpace{options.addressSpace, options.addressSpace};

    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot make pipes";
        ended_ = true;
        return;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "cannot fork";
        ended_ = true;
        return;
    }
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull < 0 || dup2(devNull, STDIN_FILENO) < 0 || dup2(outPipe[1], STDOUT_FILENO) < 0 ||
            dup2(errPipe[1], STDERR_FILENO) < 0 || chdir(dir.c_str()) != 0 ||
            (options.addressSpace != 0 && setrlimit(RLIMIT_AS, &addressSpace) != 0))
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    watcher_ =
        std::thread(&RunningProgram::Watch, this, pid, outPipe[0], errPipe[0], options.timeLimit);
}

RunningProgram::~RunningProgram() {
    Stop();
}

void RunningProgram::Watch(int pid, int outFd, int errFd, std::chrono::milliseconds timeLimit) {
    fcntl(outFd, F_SETFL, O_NONBLOCK);
    fcntl(errFd, F_SETFL, O_NONBLOCK);
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&result_.out, &result_.err};
    const auto start = Clock::now();
    auto nextSignalAt = start + timeLimit;
    int nextSignal = SIGTERM;
    bool exited = false;
    Clock::time_point drainUntil{};
    while (true) {
        const bool open = fds[0].fd >= 0 || fds[1].fd >= 0;
        if (exited && (!open || Clock::now() >= drainUntil))
            break;
        poll(fds, 2, 20);
        {
            std::lock_guard lock(mutex_);
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) &&
                    !ReadSome(fds[i].fd, *sinks[i])) {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                }
            }
            if (!exited) {
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) {
                    exited = true;
                    drainUntil = Clock::now() + kDrainLimit;
                    result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
                    result_.seconds = std::chrono::duration<double>(Clock::now() - start).count();
                } else {
                    if (stopAsked_ && nextSignal == SIGTERM)
                        nextSignalAt = Clock::now();
                    if (Clock::now() >= nextSignalAt && nextSignal != 0) {
                        result_.timedOut = true;
                        kill(pid, nextSignal);
                        nextSignal = nextSignal == SIGTERM ? SIGKILL : 0;
                        nextSignalAt = Clock::now() + kKillGrace;
                    }
                }
            }
        }
        changed_.notify_all();
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
}

bool RunningProgram::WaitForOutput(std::string_view text, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
        return result_.out.find(text) != std::string::npos || ended_;
    }) && result_.out.find(text) != std::string::npos;
}

bool RunningProgram::HasEnded() {
    std::lock_guard lock(mutex_);
    return ended_;
}

RunResult RunningProgram::Wait() {
    if (watcher_.joinable())
        watcher_.join();
    std::lock_guard lock(mutex_);
    return result_;
}

RunResult RunningProgram::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopAsked_ = true;
    }
    return Wait();
}

RunResult RunProgram(const std::filesystem::path& program, const std::filesystem::path& workDir,
                     const std::vector<std::string>& args, const RunOptions& options) {
    return RunningProgram(program, workDir, args, options).Wait();
}

void ProgramTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavril-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a temporary folder";
    dir_ = pattern;
}

void ProgramTest::TearDown() {
    std::error_code ignored;
    if (!dir_.empty())
        std::filesystem::remove_all(dir_, ignored);
}

void ProgramTest::WriteFile(const std::filesystem::path& relative,
                            std::string_view contents) const {
    const auto path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    ASSERT_TRUE(file.good()) << "cannot write " << path;
}

std::string ProgramTest::ReadFile(const std::filesystem::path& relative) const {
    std::ifstream file(dir_ / relative, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

bool ProgramTest::Exists(const std::filesystem::path& relative) const {
    return std::filesystem::exists(dir_ / relative);
}

RunResult ProgramTest::Run(std::string_view program, const std::vector<std::string>& args,
                           const RunOptions& options) const {
    return RunProgram(ProgramPath(program), dir_, args, options);
}

std::unique_ptr<RunningProgram> ProgramTest::Start(std::string_view program,
                                                   const std::vector<std::string>& args,
                                                   const RunOptions& options) const {
    return std::make_unique<RunningProgram>(ProgramPath(program), dir_, args, options);
}

RunResult ProgramTest::FeedViewer(RunningProgram& viewer, std::vector<std::string> simpeerArgs,
                                  const std::vector<std::string>& readyLines,
                                  const std::vector<std::string>& endLines) const {
    constexpr std::chrono::seconds kDeadline{60};
    EXPECT_TRUE(viewer.WaitForOutput("UDP ready.\n", kDeadline)) << "the viewer did not get ready";
    for (const std::string& line : readyLines)
        EXPECT_TRUE(viewer.WaitForOutput(line, kDeadline)) << "the viewer did not print " << line;
    std::string expected = "expected.log";
    const auto named = std::find(simpeerArgs.begin(), simpeerArgs.end(), "--expect");
    if (named == simpeerArgs.end())
        simpeerArgs.insert(simpeerArgs.begin(), {"--expect", expected});
    else if (named + 1 != simpeerArgs.end())
        expected = *(named + 1);
    const RunResult peer = Run("simpeer", simpeerArgs);
    // Once simpeer is done, what it sent may still be on its way into the viewer.
    const auto end = Clock::now() + kDeadline;
    while (!viewer.HasEnded() && ReadFile("run.log").size() < ReadFile(expected).size() &&
           Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const std::string& line : endLines)
        EXPECT_TRUE(viewer.WaitForOutput(line, kDeadline)) << "the viewer did not print " << line;
    return peer;
}
