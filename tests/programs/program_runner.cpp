/*
 * Starts programs beside a test and collects what they write. The constructor prepares every
 * string and limit, forks, and in the child points standard input at /dev/null and the output
 * streams at two pipes, applies the limits and execs. A reader thread then drains both pipes into
 * result_ under mutex_, while the test thread polls Ended() through waitpid in its waits. Finish
 * signals when needed, reaps, lets the reader drain, joins it and closes the pipes, exactly once,
 * since the destructor also calls it. ProgramTest gives each test a fresh temporary folder that
 * Run and Start use as the working folder.
 */
#include "tests/programs/program_runner.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// MakeEnvironment copies the test's own environment from here.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The pause between SIGTERM and SIGKILL, both after a Stop and after the time limit.
constexpr std::chrono::milliseconds kKillGrace{5000};
// How often a wait looks again.
constexpr std::chrono::milliseconds kPollPause{10};
// How long output is still collected after the program has ended (a child it left behind may
// hold the pipes open).
constexpr std::chrono::milliseconds kDrainLimit{1000};

// The program's environment: the test's own without the options' unset variables, with the
// options' variables set on top.
std::vector<std::string> MakeEnvironment(const RunOptions& options) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        // An entry without '=' has npos from find, so its whole text counts as the name.
        const std::string_view name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // Dropping any variable that options.env sets means each one appears once: with PATH=/bin
        // in the test and {PATH, "/x"} in the options, the program gets only PATH=/x.
        for (const auto& extra : options.env)
            replaced = replaced || extra.first == name;
        for (const auto& removed : options.unset)
            replaced = replaced || removed == name;
        if (!replaced)
            env.emplace_back(entry);
    }
    for (const auto& [name, value] : options.env)
        env.push_back(name + "=" + value);
    return env;
}

// The pointers point into the strings' own buffers, so texts must outlive them and must not
// change; the final null is the terminator execve needs.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

std::filesystem::path ProgramPath(std::string_view program) {
    return std::filesystem::path(TAVRIL_BIN_DIR) / program;
}

StartedProgram::StartedProgram(const std::filesystem::path& program,
                               const std::filesystem::path& workDir,
                               const std::vector<std::string>& args, const RunOptions& options)
    : name_(program.filename().string()) {
    // argv[0] is the full path, which execve at the end of the child also takes as the file to
    // run.
    std::vector<std::string> argTexts{program.string()};
    argTexts.insert(argTexts.end(), args.begin(), args.end());
    std::vector<std::string> envTexts = MakeEnvironment(options);
    std::vector<char*> argv = PointersTo(argTexts);
    std::vector<char*> envp = PointersTo(envTexts);
    const std::string dir = workDir.string();
    // Strings and limits are all made before the fork, so the child allocates nothing.
    const char* outputFile = options.outputFile.empty() ? nullptr : options.outputFile.c_str();
    // Soft and hard limits are equal, so the program cannot raise its own cap.
    const rlimit addressSpace{options.addressSpace, options.addressSpace};
    const rlimit fileSize{options.fileSize, options.fileSize};

    int outPipe[2], errPipe[2];
    // O_CLOEXEC keeps the pipe ends out of the program; only the copies that dup2 makes on 1 and 2
    // survive exec, since dup2 clears that flag.
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot make pipes";
        return;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot make pipes";
        close(outPipe[0]);
        close(outPipe[1]);
        return;
    }
    // On a failed fork pid_ stays negative: Ended() then reports the program as ended, and Finish
    // returns exitCode -1.
    pid_ = fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int devNull = open("/dev/null", O_RDONLY);
        // Any failure while preparing the child gives exit code 127, the same as a failed execve.
        if (devNull < 0 || dup2(devNull, STDIN_FILENO) < 0 || dup2(outPipe[1], STDOUT_FILENO) < 0 ||
            dup2(errPipe[1], STDERR_FILENO) < 0 || chdir(dir.c_str()) != 0 ||
            (options.addressSpace != 0 && setrlimit(RLIMIT_AS, &addressSpace) != 0) ||
            (options.fileSize != 0 && setrlimit(RLIMIT_FSIZE, &fileSize) != 0))
            _exit(127);
        if (outputFile != nullptr) {
            // Without O_CREAT the file must already exist, and opening a FIFO for writing waits
            // until a reader has it open.
            const int output = open(outputFile, O_WRONLY);
            if (output < 0 || dup2(output, STDOUT_FILENO) < 0)
                _exit(127);
            close(output);
        }
        // Closing after the redirection means closing 1 closes the pipe or the output file.
        for (const int closed : options.closedStreams)
            close(closed);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The parent must drop its write ends, or the reader would never see end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid_ < 0) {
        ADD_FAILURE() << "cannot fork";
        close(outPipe[0]);
        close(errPipe[0]);
        return;
    }
    pipes_[0] = outPipe[0];
    pipes_[1] = errPipe[0];
    // Non-blocking, so a read after poll never stalls the reader thread.
    fcntl(pipes_[0], F_SETFL, O_NONBLOCK);
    fcntl(pipes_[1], F_SETFL, O_NONBLOCK);
    // Finish sends the first signal when this deadline passes.
    signalAt_ = Clock::now() + options.timeLimit;
    reader_ = std::thread(&StartedProgram::Read, this);
}

StartedProgram::~StartedProgram() {
    // Finish also joins the reader thread, which must happen before the std::thread member is
    // destroyed.
    if (pid_ > 0 && !finished_)
        Finish(true);
}

void StartedProgram::Read() {
    pollfd fds[2] = {{pipes_[0], POLLIN, 0}, {pipes_[1], POLLIN, 0}};
    while ((fds[0].fd >= 0 || fds[1].fd >= 0) && !stopReading_) {
        // The 20 ms timeout makes the loop recheck stopReading_ even while nothing arrives.
        poll(fds, 2, 20);
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR also lead to a read, so end of file shows up as a read of 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                std::lock_guard lock(mutex_);
                (i == 0 ? result_.out : result_.err).append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                // poll skips negative descriptors, so a stream at its end drops out; EINTR and
                // EAGAIN just retry.
                fds[i].fd = -1;
            }
        }
    }
    readerDone_ = true;
}

bool StartedProgram::Ended() {
    // The child is reaped only once; status_ and endedAt_ are fixed at that moment.
    if (pid_ > 0 && !ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) {
        ended_ = true;
        endedAt_ = Clock::now();
    }
    return ended_ || pid_ < 0;
}

::testing::AssertionResult StartedProgram::WaitUntil(const std::function<bool()>& condition,
                                                     std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!condition()) {
        // Once the program has ended and its output is read, nothing changes any more.
        if (Ended() && (readerDone_ || Clock::now() >= endedAt_ + kDrainLimit))
            return condition() ? ::testing::AssertionSuccess() : NotCome(limit);
        if (Clock::now() >= deadline)
            return NotCome(limit);
        std::this_thread::sleep_for(kPollPause);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult StartedProgram::WaitForEnd(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!Ended()) {
        if (Clock::now() >= deadline)
            return NotCome(limit);
        std::this_thread::sleep_for(kPollPause);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult StartedProgram::WaitForOutput(std::string_view text,
                                                         std::chrono::milliseconds limit) {
    return WaitUntil([&] { return Out().find(text) != std::string::npos; }, limit);
}

::testing::AssertionResult StartedProgram::NotCome(std::chrono::milliseconds limit) {
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    if (pid_ < 0)
        return result << name_ << " was not started";
    if (!Ended())
        result << name_ << " still runs after " << limit.count() << " ms";
    else if (WIFEXITED(status_))
        result << name_ << " ended with exit code " << WEXITSTATUS(status_);
    else
        result << name_ << " was ended by signal " << WTERMSIG(status_) << " ("
               << strsignal(WTERMSIG(status_)) << ")";
    // The reader thread may still be appending to err.
    std::lock_guard lock(mutex_);
    if (result_.err.empty())
        return result << ", with nothing on its standard error\n";
    return result << "; its standard error:\n" << result_.err;
}

std::string StartedProgram::Out() const {
    std::lock_guard lock(mutex_);
    return result_.out;
}

void StartedProgram::Signal(int signal) {
    // A reaped pid may belong to another process, so nothing is sent after the end.
    if (pid_ > 0 && !Ended())
        kill(pid_, signal);
}

RunResult StartedProgram::Stop() {
    return Finish(true);
}

RunResult StartedProgram::Wait() {
    return Finish(false);
}

RunResult StartedProgram::Finish(bool stop) {
    if (pid_ < 0 || finished_) {
        std::lock_guard lock(mutex_);
        return result_;
    }
    int nextSignal = SIGTERM;
    // After Stop: SIGTERM at once, stopped set, SIGKILL 5 s later. After Wait: SIGTERM at the time
    // limit, then SIGKILL 5 s later, then nothing more.
    if (stop && !Ended()) {
        kill(pid_, SIGTERM);
        result_.stopped = true;
        nextSignal = SIGKILL;
        signalAt_ = Clock::now() + kKillGrace;
    }
    while (!Ended()) {
        if (Clock::now() >= signalAt_ && nextSignal != 0) {
            // A stopped program never counts as timed out, even when it needs SIGKILL.
            result_.timedOut = result_.timedOut || !result_.stopped;
            kill(pid_, nextSignal);
            nextSignal = nextSignal == SIGTERM ? SIGKILL : 0;
            signalAt_ = Clock::now() + kKillGrace;
        }
        std::this_thread::sleep_for(kPollPause);
    }
    // The wait for the reader lasts at most kDrainLimit after the end; then stopReading_ makes it
    // give up on pipes that a leftover child still holds.
    while (!readerDone_ && Clock::now() < endedAt_ + kDrainLimit)
        std::this_thread::sleep_for(kPollPause);
    stopReading_ = true;
    reader_.join();
    // The pipes are closed only after the join, so the reader never polls a closed descriptor.
    close(pipes_[0]);
    close(pipes_[1]);
    finished_ = true;
    std::lock_guard lock(mutex_);
    // A program killed by signal 9 gives -9.
    result_.exitCode = WIFEXITED(status_) ? WEXITSTATUS(status_) : -WTERMSIG(status_);
    return result_;
}

RunResult RunProgram(const std::filesystem::path& program, const std::filesystem::path& workDir,
                     const std::vector<std::string>& args, const RunOptions& options) {
    // The destructor of the temporary then finds the program finished and does nothing.
    return StartedProgram(program, workDir, args, options).Wait();
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void ProgramTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavril-test-XXXXXX").string();
    // mkdtemp replaces the Xs in place in the string's writable buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a temporary folder";
    // When mkdtemp fails, dir_ stays empty and TearDown removes nothing.
    dir_ = pattern;
}

void ProgramTest::TearDown() {
    // With the error_code, a removal failure does not throw from TearDown.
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
    // ASSERT_TRUE returns only from WriteFile; the calling test records the failure and carries
    // on.
    ASSERT_TRUE(file.good()) << "cannot write " << path;
}

std::string ProgramTest::ReadFile(const std::filesystem::path& relative) const {
    return ReadWholeFile(dir_ / relative);
}

bool ProgramTest::Exists(const std::filesystem::path& relative) const {
    return std::filesystem::exists(dir_ / relative);
}

RunResult ProgramTest::Run(std::string_view program, const std::vector<std::string>& args,
                           const RunOptions& options) const {
    return RunProgram(ProgramPath(program), dir_, args, options);
}

std::unique_ptr<StartedProgram> ProgramTest::Start(std::string_view program,
                                                   const std::vector<std::string>& args,
                                                   const RunOptions& options) const {
    return std::make_unique<StartedProgram>(ProgramPath(program), dir_, args, options);
}
