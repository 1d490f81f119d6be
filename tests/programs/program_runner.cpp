#include "tests/programs/program_runner.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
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

RunResult RunProgram(const std::filesystem::path& program, const std::filesystem::path& workDir,
                     const std::vector<std::string>& args, const RunOptions& options) {
    RunResult result;
    std::vector<std::string> argTexts{program.string()};
    argTexts.insert(argTexts.end(), args.begin(), args.end());
    std::vector<std::string> envTexts = MakeEnvironment(options);
    std::vector<char*> argv = PointersTo(argTexts);
    std::vector<char*> envp = PointersTo(envTexts);
    const std::string dir = workDir.string();

    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot make pipes";
        return result;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "cannot fork";
        return result;
    }
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull < 0 || dup2(devNull, STDIN_FILENO) < 0 || dup2(outPipe[1], STDOUT_FILENO) < 0 ||
            dup2(errPipe[1], STDERR_FILENO) < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
    fcntl(errPipe[0], F_SETFL, O_NONBLOCK);

    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    const auto start = Clock::now();
    auto nextSignalAt = start + options.timeLimit;
    int nextSignal = SIGTERM;
    bool exited = false;
    Clock::time_point drainUntil{};
    while (true) {
        const bool open = fds[0].fd >= 0 || fds[1].fd >= 0;
        if (exited && (!open || Clock::now() >= drainUntil))
            break;
        poll(fds, 2, 20);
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
                result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            } else if (Clock::now() >= nextSignalAt && nextSignal != 0) {
                result.timedOut = true;
                kill(pid, nextSignal);
                nextSignal = nextSignal == SIGTERM ? SIGKILL : 0;
                nextSignalAt = Clock::now() + kKillGrace;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
    return result;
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
