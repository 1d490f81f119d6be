/*
 * Splits recordings into frames and checks that a viewer recording into a paused FIFO keeps
 * running and loses no record. The check makes the FIFO and holds its read end before the viewer
 * starts, then lets simpeer play while nothing is read. It then runs simpeer once more to record
 * the same world itself and compares what the FIFO yields with that, frame by frame.
 */
#include "tests/programs/simpeer_recording.h"

#include "tests/programs/program_fifo.h"
#include "tests/programs/simpeer_play.h"
#include "tests/support/fifo_ends.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::vector<std::string> RecordedFrames(const std::string& recording) {
    std::vector<std::string> frames;
    std::size_t at = 0;
    // Each record is a 4-byte time, a 4-byte length in host byte order and that many bytes, so a
    // 7-byte frame moves at on by 15. A tail shorter than 8 bytes is dropped, and a cut payload is
    // kept as far as it goes.
    while (at + 8 <= recording.size()) {
        std::uint32_t length = 0;
        std::memcpy(&length, recording.data() + at + 4, 4);
        frames.push_back(recording.substr(at + 8, length));
        at += 8 + length;
    }
    return frames;
}

void ExpectRecordingIntoAPausedFifoLosesNothing(
    const std::filesystem::path& dir, const std::string& fifo,
    const std::function<std::unique_ptr<StartedProgram>()>& start,
    const std::vector<std::string>& world) {
    ASSERT_EQ(mkfifo((dir / fifo).c_str(), 0600), 0);
    const int reader = OpenEnd((dir / fifo).string(), O_RDONLY);
    ASSERT_GE(reader, 0);
    const auto viewer = start();
    ASSERT_TRUE(viewer->WaitForOutput("Recording started ...\n")) << viewer->Out();
    // Far more than the FIFO holds, while its reader reads nothing: the frames go on.
    const RunResult peer = PlayTo(*viewer, dir, world);
    EXPECT_EQ(peer.exitCode, 0) << peer.out << peer.err;
    EXPECT_TRUE(viewer->WaitUntil([&] { return Logged(dir); })) << "the frames stopped";
    EXPECT_TRUE(ReadWholeFile(dir / "run.log") == ReadWholeFile(dir / "expected.log"));
    // The reader comes back, and frame after frame what waited reaches it, each record whole.
    std::vector<std::string> record{"--record", "simpeer.rec"};
    record.insert(record.end(), world.begin(), world.end());
    ASSERT_EQ(RunProgram(ProgramPath("simpeer"), dir, record).exitCode, 0);
    const std::string expected = ReadWholeFile(dir / "simpeer.rec");
    const std::string taken = ReadWhileRunning(*viewer, reader, expected.size());
    close(reader);
    const RunResult r = viewer->Stop();
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(taken.size(), expected.size());
    // Frames are compared with their times set aside, while the byte counts above must match
    // exactly.
    EXPECT_TRUE(RecordedFrames(taken) == RecordedFrames(expected));
    EXPECT_EQ(r.out.find("Error:"), std::string::npos) << r.out;
}
