// The writer of recordings and logs: whole pieces in order whatever the reader of a pipe takes,
// no write that waits, a bound on what waits, and every way the file can fail.
#include "base/bounded_writer.h"
#include "base/pipe_signal.h"
#include "tests/support/fifo_ends.h"
#include "tests/support/file_size_limit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A pipe whose writing end is non-blocking and holds one page, so that it fills at once.
struct SmallPipe {
    SmallPipe() {
        EXPECT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
        EXPECT_GT(fcntl(ends[1], F_SETPIPE_SZ, 4096), 0);
    }
    ~SmallPipe() {
        for (int end : ends)
            if (end >= 0)
                close(end);
    }
    // The writing end, handed over.
    FileHandle TakeWriter() { return FileHandle(std::exchange(ends[1], -1)); }
    int reader() const { return ends[0]; }
    int ends[2] = {-1, -1};
};

// Pieces of sizes that do not divide the pipe's room, each of its own bytes.
std::vector<std::string> Pieces(int count, std::size_t size) {
    std::vector<std::string> pieces;
    for (int i = 0; i < count; ++i)
        pieces.push_back(std::string(size + static_cast<std::size_t>(i) % 7, char('a' + i % 26)));
    return pieces;
}

std::string Joined(const std::vector<std::string>& pieces) {
    std::string all;
    for (const std::string& piece : pieces)
        all += piece;
    return all;
}

TEST(BoundedWriter, PiecesReachAPipeWholeAndInOrderWhateverItsReaderTakes) {
    SmallPipe pipe;
    BoundedWriter writer(pipe.TakeWriter(), 1 << 20);
    const std::vector<std::string> pieces = Pieces(300, 1000);
    std::string taken;
    {
        HangGuard guard("writing into a full pipe");
        // The reader takes a little now and then; the writer goes on meanwhile.
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::string& piece = pieces[i];
            const std::size_t half = piece.size() / 2;
            ASSERT_TRUE(writer.Write(std::string_view(piece).substr(0, half),
                                     std::string_view(piece).substr(half)));
            if (i % 50 == 49)
                taken += ReadAvailable(pipe.reader());
        }
    }
    EXPECT_GT(writer.Waiting(), 0u);
    const auto limit = std::chrono::steady_clock::now() + kEffectLimit;
    while (writer.Waiting() > 0 && std::chrono::steady_clock::now() < limit) {
        taken += ReadAvailable(pipe.reader());
        ASSERT_TRUE(writer.Drain());
    }
    taken += ReadAvailable(pipe.reader());
    EXPECT_TRUE(taken == Joined(pieces)) << taken.size() << " bytes of " << Joined(pieces).size();
    EXPECT_EQ(writer.Close(), 0);
}

TEST(BoundedWriter, ASmallPieceThatFitsNeverPassesOneThatWaits) {
    SmallPipe pipe;
    BoundedWriter writer(pipe.TakeWriter(), 1 << 20);
    // The page holds 96 bytes more: the next piece, written whole or not at all by the pipe,
    // waits; a smaller one after it would fit.
    const std::string pieces[] = {std::string(4000, 'a'), std::string(200, 'b'),
                                  std::string(50, 'c')};
    for (const std::string& piece : pieces)
        ASSERT_TRUE(writer.Write(piece));
    std::string taken = ReadAvailable(pipe.reader());
    ASSERT_TRUE(writer.Drain());
    taken += ReadAvailable(pipe.reader());
    EXPECT_EQ(taken, pieces[0] + pieces[1] + pieces[2]);
}

// What the writer is given, and how it fails: the error, and what the reader or the file holds
// after it.
struct Failure {
    const char* name;
    // Makes the file in the folder; its contents are read back from the path it returns, or
    // from the pipe's reading end.
    std::function<FileHandle(const std::string& folder, std::string& path, int& reader)> make;
    std::size_t bound;
    // Limits the file's size around the writes; 0 for no limit.
    rlim_t sizeLimit;
    int pieceCount;
    int error;
    // How many whole pieces reach the file, where the test can see; -1 where it cannot.
    int wholePieces;
};

void PrintTo(const Failure& failure, std::ostream* out) {
    *out << failure.name;
}

class BoundedWriterFailure : public ::testing::TestWithParam<Failure> {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavril-writer-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string folder_;
};

TEST_P(BoundedWriterFailure, FailsForGoodWithTheReasonAndWholePiecesOnly) {
    std::string path;
    int reader = -1;
    BoundedWriter writer(GetParam().make(folder_, path, reader), GetParam().bound);
    const std::vector<std::string> pieces = Pieces(GetParam().pieceCount, 3000);
    int accepted = 0;
    {
        HangGuard guard("writing the pieces");
        std::optional<FileSizeLimit> limit;
        if (GetParam().sizeLimit > 0)
            limit.emplace(GetParam().sizeLimit);
        for (const std::string& piece : pieces)
            accepted += writer.Write(piece) ? 1 : 0;
    }
    EXPECT_EQ(writer.Error(), GetParam().error);
    EXPECT_LT(accepted, GetParam().pieceCount);
    // Once failed, it writes nothing more.
    EXPECT_FALSE(writer.Write("more"));
    EXPECT_FALSE(writer.Drain());
    EXPECT_EQ(writer.Waiting(), 0u);
    EXPECT_EQ(writer.Close(), 0);
    if (GetParam().wholePieces >= 0) {
        std::string written;
        if (reader >= 0) {
            written = ReadAvailable(reader);
            close(reader);
        } else {
            std::ifstream in(path, std::ios::binary);
            written.assign(std::istreambuf_iterator<char>(in), {});
        }
        const std::vector<std::string> whole(pieces.begin(),
                                             pieces.begin() + GetParam().wholePieces);
        EXPECT_EQ(written, Joined(whole));
    } else if (reader >= 0) {
        close(reader);
    }
}

FileHandle OpenForWriting(const std::string& path) {
    return FileHandle(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BoundedWriterFailure,
    ::testing::Values(
        Failure{"FullDevice",
                [](const std::string&, std::string&, int&) {
                    return FileHandle(open("/dev/full", O_WRONLY | O_CLOEXEC));
                },
                1 << 20, 0, 3, ENOSPC, -1},
        // The file's size limit stands for a full disk: the piece begun is cut off again.
        Failure{"RegularFileFillsUp",
                [](const std::string& folder, std::string& path, int&) {
                    path = folder + "/out";
                    return OpenForWriting(path);
                },
                1 << 20, 8000, 5, EFBIG, 2},
        // A full disk right at the end of the second piece: that piece is whole, and kept.
        Failure{"RegularFileFillsUpAtAPiecesEnd",
                [](const std::string& folder, std::string& path, int&) {
                    path = folder + "/out";
                    return OpenForWriting(path);
                },
                1 << 20, 3000 + 3001, 5, EFBIG, 2},
        // A reader gone is a failed write (EPIPE), not the end of the test program by SIGPIPE.
        Failure{"ReaderGone",
                [](const std::string&, std::string&, int&) {
                    SmallPipe pipe;
                    return pipe.TakeWriter();
                },
                1 << 20, 0, 2, EPIPE, -1},
        // A reader that does not read: the pipe's page, then 10000 bytes wait, and the piece
        // that would go past them fails.
        Failure{"ReaderDoesNotRead",
                [](const std::string&, std::string&, int& reader) {
                    SmallPipe pipe;
                    reader = std::exchange(pipe.ends[0], -1);
                    return pipe.TakeWriter();
                },
                10000, 0, 10, EAGAIN, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// In a thread that holds SIGPIPE back, as every thread of the programs does, and in the threads
// it starts, a reader gone is EPIPE too; the signal that the write raised is still pending, as
// the write alone leaves it: no call around the write held the signal back and took it again.
TEST(BoundedWriter, ThreadsThatHoldThePipeSignalBackWriteWithNoCallAroundTheWrite) {
    std::thread holding([] {
        BlockPipeSignal();
        EXPECT_TRUE(PipeSignalBlocked());
        std::thread started([] {
            EXPECT_TRUE(PipeSignalBlocked());
            FileHandle file;
            {
                SmallPipe pipe;
                file = pipe.TakeWriter();
            }
            BoundedWriter writer(std::move(file), 1 << 20);
            EXPECT_FALSE(writer.Write("line\n"));
            EXPECT_EQ(writer.Error(), EPIPE);
            sigset_t pending;
            ASSERT_EQ(sigpending(&pending), 0);
            EXPECT_EQ(sigismember(&pending, SIGPIPE), 1);
        });
        started.join();
    });
    holding.join();
    // A thread that lets SIGPIPE through is seen to, and its writes hold the signal back
    // themselves (ReaderGone above).
    std::thread letting([] {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        ASSERT_EQ(pthread_sigmask(SIG_UNBLOCK, &pipeSignal, nullptr), 0);
        EXPECT_FALSE(PipeSignalBlocked());
    });
    letting.join();
}

TEST(BoundedWriter, ClosingWithBytesWaitingSaysTheyWereNotTaken) {
    SmallPipe pipe;
    BoundedWriter writer(pipe.TakeWriter(), 1 << 20);
    ASSERT_TRUE(writer.Write(std::string(10000, 'x')));
    EXPECT_GT(writer.Waiting(), 0u);
    EXPECT_EQ(writer.Close(), EAGAIN);
    EXPECT_EQ(ReadAvailable(pipe.reader()).size(), 4096u);
}

TEST(BoundedWriter, ClosingAfterEverythingWasTakenFindsNothing) {
    SmallPipe pipe;
    BoundedWriter writer(pipe.TakeWriter(), 1 << 20);
    ASSERT_TRUE(writer.Write(std::string(10000, 'x')));
    std::string taken = ReadAvailable(pipe.reader());
    ASSERT_TRUE(writer.Drain());
    taken += ReadAvailable(pipe.reader());
    ASSERT_TRUE(writer.Drain());
    taken += ReadAvailable(pipe.reader());
    EXPECT_EQ(taken, std::string(10000, 'x'));
    EXPECT_EQ(writer.Close(), 0);
}

} // namespace
