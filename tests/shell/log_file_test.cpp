// The log named by LOGFILE: what it opens and refuses, whole lines whatever its reader does, and
// one warning line when the log stops.
#include "base/log_file.h"
#include "tests/protocol/console_capture.h"
#include "tests/support/fifo_ends.h"
#include "tests/support/file_size_limit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Each test gets its own folder from mkdtemp with the log path run.log inside it, a FIFO reader
// descriptor only if MakeReadFifo runs, and a console capture, so that the warning LogFile prints
// can be compared word for word.
class LogFileUse : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavril-log-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside pattern's own buffer, so pattern names the real
        // folder afterwards; a null return means there is no folder, and the test stops before
        // using one.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        name_ = folder_ + "/run.log";
    }
    void TearDown() override {
        // reader_ stays -1 unless MakeReadFifo ran, so only a descriptor that was really opened is
        // closed.
        if (reader_ >= 0)
            close(reader_);
        // remove_all also takes away the FIFOs, links and files the tests leave at the log's name.
        std::filesystem::remove_all(folder_);
    }
    std::string Contents(const std::string& path) const {
        // Reads the whole file as bytes; if the file is missing, the stream fails at once and the
        // result is empty.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A FIFO at the log's name with a reader that reads only when the test says.
    void MakeReadFifo() {
        ASSERT_EQ(mkfifo(name_.c_str(), 0600), 0);
        // The read end is opened before the log opens the write end, because a FIFO with no reader
        // is refused, as the AFifoThatNoOneReads case expects.
        reader_ = OpenEnd(name_, O_RDONLY);
        ASSERT_GE(reader_, 0);
    }

    std::string folder_;
    std::string name_;
    int reader_ = -1;
    ConsoleCapture console_;
};

// What lies at the log's name when it cannot be opened, and the reason given.
struct Refusal {
    const char* name;
    // Builds the obstacle at the log's path before Open is called.
    void (*make)(const std::string& name);
    // Compared whole with the text Open writes into its reason argument.
    const char* reason;
};

// Lets gtest print a case by its name alone, not by the struct's bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class LogFileRefusal : public LogFileUse, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LogFileRefusal, SaysWhy) {
    GetParam().make(name_);
    std::string reason;
    {
        // Opening a FIFO for writing with no reader blocks unless the open is nonblocking, so the
        // call runs under the guard.
        HangGuard guard("opening the log");
        EXPECT_EQ(LogFile::Open(name_, reason), nullptr);
    }
    EXPECT_EQ(reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LogFileRefusal,
    ::testing::Values(
        Refusal{"InAFolderThatIsNotThere",
                [](const std::string& name) {
                    // Removing the parent folder leaves the log's name in a folder that no longer
                    // exists.
                    std::filesystem::remove(std::filesystem::path(name).parent_path());
                },
                "No such file or directory"},
        Refusal{"AFolder", [](const std::string& name) { std::filesystem::create_directory(name); },
                "Is a directory"},
        Refusal{"AFifoThatNoOneReads",
                [](const std::string& name) { ASSERT_EQ(mkfifo(name.c_str(), 0600), 0); },
                "No such device or address"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogFileUse, ALinkOfAnotherUserIsNotFollowed) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to give the link to another user";
    const std::string target = folder_ + "/root-only";
    std::ofstream(target) << "secret\n";
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    ASSERT_EQ(symlink(target.c_str(), name_.c_str()), 0);
    // lchown changes the owner of the link itself, not of its target, handing it to uid and gid
    // 65534, which differ from root's 0.
    ASSERT_EQ(lchown(name_.c_str(), 65534, 65534), 0);
    std::string reason;
    EXPECT_EQ(LogFile::Open(name_, reason), nullptr);
    EXPECT_EQ(reason, "Link \"" + name_ + "\" belongs to another user");
    // The target's old content still being there shows that Open neither wrote to it nor emptied
    // it through the link.
    EXPECT_EQ(Contents(target), "secret\n");
}

TEST_F(LogFileUse, AnOldFileIsEmptiedAndALinkOfTheUserFollowed) {
    const std::string target = folder_ + "/old.log";
    // The old text is longer than the new line, so any bytes left behind after a write without
    // truncation would show up in the comparison below.
    std::ofstream(target) << "an old log, longer than the new one\n";
    // The relative target "old.log" is resolved against the link's own folder.
    ASSERT_EQ(symlink("old.log", name_.c_str()), 0);
    std::string reason;
    {
        const std::unique_ptr<LogFile> log = LogFile::Open(name_, reason);
        ASSERT_NE(log, nullptr) << reason;
        log->Write("KILL(ID=3);\n");
    }
    // The scope above has ended, so the log has been destroyed before the file is read.
    EXPECT_EQ(Contents(target), "KILL(ID=3);\n");
    EXPECT_EQ(console_.Text(), "");
}

TEST_F(LogFileUse, ADeviceAndAReadFifoAreLogsToo) {
    std::string reason;
    {
        const std::unique_ptr<LogFile> log = LogFile::Open("/dev/null", reason);
        ASSERT_NE(log, nullptr) << reason;
        log->Write("RESET();\n");
    }
    MakeReadFifo();
    {
        const std::unique_ptr<LogFile> log = LogFile::Open(name_, reason);
        ASSERT_NE(log, nullptr) << reason;
        log->Write("RESET();\n");
        // No Drain is called here, so the line reaches the FIFO during Write itself.
        EXPECT_EQ(ReadAvailable(reader_), "RESET();\n");
    }
    EXPECT_EQ(console_.Text(), "");
}

TEST_F(LogFileUse, TheProgramsOwnDescriptorOfAPipeIsALogByItsNames) {
    int ends[2];
    // O_NONBLOCK on the read end keeps a read of an empty pipe from waiting.
    ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    // Their last links name no path: "pipe:[4711]".
    for (const std::string& name :
         {"/proc/self/fd/" + std::to_string(ends[1]), "/dev/fd/" + std::to_string(ends[1])}) {
        SCOPED_TRACE(name);
        std::string reason;
        // Each pass opens and then destroys its own log before the next name is tried and before
        // the pipe is closed.
        const std::unique_ptr<LogFile> log = LogFile::Open(name, reason);
        ASSERT_NE(log, nullptr) << reason;
        log->Write("RESET();\n");
        EXPECT_EQ(ReadAvailable(ends[0]), "RESET();\n");
    }
    close(ends[0]);
    close(ends[1]);
}

// Lines of one length, numbered.
std::string Line(int i) {
    // With %06d, each line is 12 + 6 + 13 = 31 bytes for every i below 1,000,000, which fits the
    // 40-byte buffer with its terminating null.
    char line[40];
    std::snprintf(line, sizeof line, "SETCHART(ID=%06d, NAME=\"x\");\n", i);
    return line;
}

// A log whose file fails: one warning line with the reason, and no more lines written.
struct LogFailure {
    const char* name;
    enum Kind { Regular, FullDevice, ReadFifo } kind;
    // Passed as LogFile's third constructor argument; the ReadFifo case uses it as the number of
    // bytes allowed to wait.
    std::size_t bound;
    rlim_t sizeLimit; // 0 for none
    const char* reason;
    // The lines the file holds afterwards, where the test reads a regular file; -1 otherwise.
    int wholeLines;
};

void PrintTo(const LogFailure& failure, std::ostream* out) {
    *out << failure.name;
}

class LogFileFailure : public LogFileUse, public ::testing::WithParamInterface<LogFailure> {};

TEST_P(LogFileFailure, OneWarningLineAndTheLogStops) {
    if (GetParam().kind == LogFailure::FullDevice)
        std::filesystem::create_symlink("/dev/full", name_);
    if (GetParam().kind == LogFailure::ReadFifo)
        MakeReadFifo();
    // Builds the log straight from a descriptor, without Open's checks; O_NONBLOCK makes a full
    // FIFO fail with EAGAIN instead of blocking, and O_CREAT makes the regular file.
    auto log = std::make_unique<LogFile>(
        FileHandle(open(name_.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600)), name_,
        GetParam().bound);
    {
        HangGuard guard("writing the log");
        // The limit exists only inside this block and applies only where sizeLimit is above 0.
        std::optional<FileSizeLimit> limit;
        if (GetParam().sizeLimit > 0)
            limit.emplace(GetParam().sizeLimit);
        // 5000 lines are 155,000 bytes, more than the 100-byte limit, and more than 64 KiB plus
        // 10,000 waiting bytes, so every case reaches its failure.
        for (int i = 0; i < 5000; ++i) {
            log->Write(Line(i));
            if (i % 10 == 0)
                log->Drain();
        }
        // Destroying the log inside the guard means a last write during destruction cannot hang
        // the test either.
        log.reset();
    }
    // Exactly one warning line is expected, even though many writes come after the first failure.
    EXPECT_EQ(console_.Text(), "Warning: Cannot write logfile \"" + name_ +
                                   "\": " + GetParam().reason + "; the log stops here!\n");
    if (GetParam().wholeLines >= 0) {
        std::string lines;
        for (int i = 0; i < GetParam().wholeLines; ++i)
            lines += Line(i);
        EXPECT_EQ(Contents(name_), lines);
    }
}

// In the first case, 100 bytes hold 3 × 31 = 93 bytes of whole lines and 7 bytes of the fourth
// line.
INSTANTIATE_TEST_SUITE_P(
    Files, LogFileFailure,
    ::testing::Values(
        // Room for three lines and a part of the fourth, which is cut off again.
        LogFailure{"RegularFileFillsUp", LogFailure::Regular, LogFile::kMaxWaitingBytes, 100,
                   "File too large", 3},
        LogFailure{"FullDevice", LogFailure::FullDevice, LogFile::kMaxWaitingBytes, 0,
                   "No space left on device", -1},
        // 64 KiB go into the FIFO, then 10000 bytes wait, then the log stops.
        LogFailure{"ReaderDoesNotRead", LogFailure::ReadFifo, 10000, 0,
                   "Resource temporarily unavailable", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogFileUse, LinesWaitingAtTheEndAreSaidToBeLost) {
    MakeReadFifo();
    std::string reason;
    std::unique_ptr<LogFile> log = LogFile::Open(name_, reason);
    ASSERT_NE(log, nullptr) << reason;
    HangGuard guard("writing to a FIFO that is not read");
    // 3000 lines are 93,000 bytes with no Drain, so bytes are still waiting when the log is
    // destroyed.
    for (int i = 0; i < 3000; ++i)
        log->Write(Line(i));
    EXPECT_EQ(console_.Text(), "");
    // Destruction is where the waiting bytes are found unwritable and the warning is printed.
    log.reset();
    EXPECT_EQ(console_.Text(), "Warning: Cannot write logfile \"" + name_ +
                                   "\": Resource temporarily unavailable; the log stops here!\n");
}

// Lines come from the network thread and the main thread at once, and each frame drains.
TEST_F(LogFileUse, LinesOfTwoThreadsStayWholeThroughASlowReader) {
    MakeReadFifo();
    std::string reason;
    // A raw pointer, so that the thread's lambda can share it; it is deleted only after join.
    LogFile* log = LogFile::Open(name_, reason).release();
    ASSERT_NE(log, nullptr) << reason;
    HangGuard guard("writing to a FIFO read now and then");
    constexpr int kLines = 20000;
    // This thread writes numbers 0 to 19,999 and the main thread writes 20,000 to 39,999, so each
    // line's number tells which thread wrote it.
    std::thread network([log] {
        for (int i = 0; i < kLines; ++i)
            log->Write(Line(i));
    });
    std::string taken;
    for (int i = 0; i < kLines; ++i) {
        log->Write(Line(kLines + i));
        // Only the main thread drains, once every 100 lines, while the network thread keeps
        // writing.
        if (i % 100 == 0) {
            log->Drain();
            taken += ReadAvailable(reader_);
        }
    }
    network.join();
    const auto limit = std::chrono::steady_clock::now() + kEffectLimit;
    // The loop waits for 2 × 20,000 × 31 = 1,240,000 bytes, or until the deadline passes.
    while (taken.size() < 2 * kLines * Line(0).size() && std::chrono::steady_clock::now() < limit) {
        log->Drain();
        taken += ReadAvailable(reader_);
    }
    delete log;
    EXPECT_EQ(console_.Text(), "");
    ASSERT_EQ(taken.size(), 2 * kLines * Line(0).size());
    // Each thread's lines, whole and in its order.
    int next[2] = {0, kLines};
    for (std::size_t at = 0; at < taken.size(); at += Line(0).size()) {
        const std::string line = taken.substr(at, Line(0).size());
        // The digits follow the first '='; stoi of "000123, NAME=…" stops at the comma and gives
        // 123.
        const int number = std::stoi(line.substr(line.find('=') + 1));
        int& expected = next[number >= kLines ? 1 : 0];
        ASSERT_EQ(line, Line(expected)) << "at byte " << at;
        ++expected;
    }
}

} // namespace
