/*
 * Tests the message recorder, which writes each enqueued frame to a file as a record: a 32-bit
 * little-endian time in ms since the first record, a 32-bit frame length, then the frame. It also
 * replays such files into a sink as their times come. A fake tick source is moved by hand, so each
 * Pump after an Advance shows exactly which records fell due. Console text is checked whole, so
 * every message, warning and error for cut or corrupt files, FIFOs and failing reads or writes
 * must match exactly.
 */
#include "collecting_sink.h"
#include "console_capture.h"
#include "poll_hook.h"
#include "protocol/frame_limits.h"
#include "protocol/message_header.h"
#include "protocol/message_recorder.h"
#include "protocol/replay_pump.h"
#include "protocol/tick_source.h"

#include "tests/support/effect_limit.h"
#include "tests/support/fifo_ends.h"
#include "tests/support/file_size_limit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Ticks move only through Advance, so a test decides exactly when records fall due. The count is
// atomic because StartRecording and StopRecording run on another thread in the table-lock test and
// may read it there.
class FakeClock : public TickSource {
public:
    std::int64_t GetTicks() const override { return ticks.load(); }
    void Advance(std::int64_t ms) { ticks += ms; }
    std::atomic<std::int64_t> ticks = 0;
};

// Appends the value little-endian, low byte first, as the time and length fields of a record are
// laid out; 2500 gives C4 09 00 00.
void PutU32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// One record of a recording file as it stands on disk.
Bytes Record(std::uint32_t time, const Bytes& frame) {
    Bytes record;
    // Time first, then the frame's length, then the frame: kReset's 5-byte frame makes a 13-byte
    // record.
    PutU32(record, time);
    PutU32(record, static_cast<std::uint32_t>(frame.size()));
    record.insert(record.end(), frame.begin(), frame.end());
    return record;
}

Bytes Concat(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Each test gets its own temporary folder, removed with everything in it on teardown, and a
// recorder bound to the fake clock and the table lock.
class MessageRecorderTest : public ::testing::Test {
protected:
    MessageRecorderTest() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavril-recorder-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so the folder's name is read back from pattern
        // afterwards.
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        path = (directory / "run.rec").string();
        // Starting the clock far from zero shows that record times count from the first record
        // rather than being taken from the clock: a recording whose first frame comes at tick
        // 223456 still writes time 0.
        clock.ticks = 100000;
    }
    ~MessageRecorderTest() override { std::filesystem::remove_all(directory); }

    // What the table's enqueue does while recording.
    bool Enqueue(const Bytes& frame) {
        // The lock is taken around each WriteRecord, so the recorder's start and stop, which wait
        // for this lock, meet it as they would in use. WriteRecord answers false when no recording
        // takes the frame.
        std::lock_guard lock(tableLock);
        return recorder.WriteRecord(frame.data(), frame.size());
    }
    void WriteFile(const Bytes& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Bytes ReadFile() {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // PumpReplay hands every record that has fallen due to the sink and returns how many it
    // handed.
    int Pump() { return PumpReplay(recorder, sink); }
    // Replays the file from the start; the records due at the start are pumped once.
    int StartReplay(const Bytes& file) {
        WriteFile(file);
        EXPECT_TRUE(recorder.StartReplay(path));
        return Pump();
    }

    std::filesystem::path directory;
    std::string path;
    FakeClock clock;
    TableMutex tableLock;
    CollectingSink sink;
    ConsoleCapture console;
    // Declared after clock and tableLock, which it is built from, since members are constructed in
    // declaration order.
    MessageRecorder recorder{clock, tableLock};
};

// kReset is a 5-byte frame with no payload, kKill carries 2 payload bytes and kSetPos 7, so their
// records are 13, 15 and 20 bytes long.
const Bytes kReset = MakeFrame(1, {});
const Bytes kKill = MakeFrame(3, {7, 0});
const Bytes kSetPos = MakeFrame(4, {7, 0, 1, 2, 3, 4, 64});

TEST_F(MessageRecorderTest, RecordTimesCountFromTheFirstRecord) {
    ASSERT_TRUE(recorder.StartRecording(path));
    EXPECT_TRUE(recorder.IsRecording());
    // 123456 ms pass before the first record, yet its time is written as 0: the recording's clock
    // starts at the first record, not at StartRecording.
    clock.Advance(123456);
    ASSERT_TRUE(Enqueue(kReset));
    // Records reach the file as they are enqueued, not only when the recording stops, so the first
    // one can be read back here.
    EXPECT_EQ(ReadFile(), (Bytes{0, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0}));
    ASSERT_TRUE(Enqueue(kKill));
    clock.Advance(2500);
    ASSERT_TRUE(Enqueue(kSetPos));
    recorder.StopRecording();
    EXPECT_FALSE(recorder.IsRecording());
    // Once the recording is stopped, the recorder refuses frames and Enqueue reports false.
    EXPECT_FALSE(Enqueue(kKill));
    // kKill came with no pause after kReset, so both carry time 0; kSetPos, enqueued 2500 ms
    // later, carries 2500.
    EXPECT_EQ(ReadFile(), Concat({Record(0, kReset), Record(0, kKill), Record(2500, kSetPos)}));
    EXPECT_EQ(console.Text(), "Recording started ...\nRecording stopped.\n");
}

TEST_F(MessageRecorderTest, RecordingAgainReplacesTheFileAndStartsItsTimesAtZero) {
    ASSERT_TRUE(recorder.StartRecording(path));
    ASSERT_TRUE(Enqueue(kKill));
    clock.Advance(5000);
    // Starting again stops the running recording, which prints its stop line, and truncates the
    // file. kKill's record is gone, and kReset's time restarts at 0 despite the 5000 ms gone by.
    ASSERT_TRUE(recorder.StartRecording(path));
    ASSERT_TRUE(Enqueue(kReset));
    EXPECT_EQ(ReadFile(), Record(0, kReset));
    EXPECT_EQ(console.Text(), "Recording started ...\nRecording stopped.\nRecording started ...\n");
}

TEST_F(MessageRecorderTest, EveryRecordOfALongRecordingCountsFromTheFirst) {
    // Records a millisecond apart, past where a narrow count of records (65536) would wrap and
    // start the times again.
    constexpr std::uint32_t kRecords = 70000;
    ASSERT_TRUE(recorder.StartRecording(path));
    // The clock advances after each enqueue, so record i is written i ms after the first and must
    // carry time i, up to 69999.
    for (std::uint32_t i = 0; i < kRecords; ++i, clock.Advance(1))
        ASSERT_TRUE(Enqueue(kKill));
    recorder.StopRecording();
    const Bytes file = ReadFile();
    const std::size_t size = Record(0, kKill).size();
    ASSERT_EQ(file.size(), kRecords * size);
    for (std::uint32_t i = 0; i < kRecords; ++i) {
        const auto at = file.begin() + std::ptrdiff_t(i * size);
        // Stops at the first wrong record and prints its time, read little-endian, so a fault is
        // reported once rather than for thousands of records.
        if (Bytes(at, at + std::ptrdiff_t(size)) != Record(i, kKill)) {
            ADD_FAILURE() << "record " << i << " has time "
                          << (at[0] | at[1] << 8 | at[2] << 16 | std::uint32_t(at[3]) << 24);
            break;
        }
    }
}

TEST_F(MessageRecorderTest, RecordsAreReplayedWhenTheirTimeHasCome) {
    const Bytes frames[] = {kReset, kKill, kSetPos, MakeFrame(14, {7, 0, 10, 0})};
    // The start pumps once at the replay's first tick and hands over the two time-0 records;
    // kSetPos is due 40 ms in and the last frame 1000 ms in.
    EXPECT_EQ(StartReplay(Concat({Record(0, frames[0]), Record(0, frames[1]), Record(40, frames[2]),
                                  Record(1000, frames[3])})),
              2);
    // At 39 ms nothing is due. The record at 40 comes on the pump at exactly 40, so a record is
    // due when its time is reached, not only after it is passed.
    clock.Advance(39);
    EXPECT_EQ(Pump(), 0);
    clock.Advance(1);
    EXPECT_EQ(Pump(), 1);
    // 959 more ms bring the clock to 999 ms, one short of the last record.
    clock.Advance(959);
    EXPECT_EQ(Pump(), 0);
    clock.Advance(1);
    EXPECT_EQ(Pump(), 1);
    EXPECT_EQ(sink.Frames(), std::vector<Bytes>(std::begin(frames), std::end(frames)));

    // After the last record the replay stays on and idle.
    clock.Advance(100000);
    // A replay that has run out of records does not end on its own; only StopReplay ends it.
    EXPECT_EQ(Pump(), 0);
    EXPECT_TRUE(recorder.IsReplaying());
    recorder.StopReplay();
    EXPECT_FALSE(recorder.IsReplaying());
    EXPECT_EQ(console.Text(), "Replaying started ...\nReplaying stopped.\n");
}

TEST_F(MessageRecorderTest, RecordingReplaysAsItWasRecorded) {
    ASSERT_TRUE(recorder.StartRecording(path));
    const std::vector<std::pair<int, Bytes>> script{
        {0, kReset},
        {0, kKill},
        {40, kSetPos},
        {960, MakeFrame(6, ToBytes(std::string("a") + '\0'))}};
    for (const auto& [pause, frame] : script) {
        clock.Advance(pause);
        ASSERT_TRUE(Enqueue(frame));
    }
    recorder.StopRecording();

    // The pause before replaying shows that replay times count from the replay's start, not from
    // the ticks the recording saw.
    clock.Advance(77777);
    ASSERT_TRUE(recorder.StartReplay(path));
    std::vector<int> perFrame;
    // Pumps once every 10 ms, 110 times, so pump n runs at n*10 ms: the records at 0, 40 and 1000
    // ms fall on pumps 0, 4 and 100.
    for (int frame = 0; frame < 1100; frame += 10, clock.Advance(10))
        perFrame.push_back(Pump());
    EXPECT_EQ(perFrame[0], 2);
    EXPECT_EQ(perFrame[4], 1);
    EXPECT_EQ(perFrame[100], 1);
    EXPECT_EQ(sink.Count(), script.size());
    for (std::size_t i = 0; i < script.size(); ++i)
        EXPECT_EQ(sink.Frames()[i], script[i].second);
}

TEST_F(MessageRecorderTest, PauseDelaysEveryLaterRecord) {
    // Only the time-0 record is due at the start; kKill is due at 100 ms and kSetPos at 200.
    EXPECT_EQ(StartReplay(Concat({Record(0, kReset), Record(100, kKill), Record(200, kSetPos)})),
              1);
    clock.Advance(50);
    // Paused at 50 ms, with kKill still 50 ms away.
    recorder.TogglePause();
    EXPECT_TRUE(recorder.IsPaused());
    // Time spent paused does not count: after 10000 ms nothing has come.
    clock.Advance(10000);
    EXPECT_EQ(Pump(), 0);
    recorder.TogglePause();
    // After resuming, kKill still needs the 50 ms it lacked at the pause: 49 ms give nothing and
    // 50 give it. kSetPos follows 100 ms later, so both are shifted by the whole pause.
    clock.Advance(49);
    EXPECT_EQ(Pump(), 0);
    clock.Advance(1);
    EXPECT_EQ(Pump(), 1);
    clock.Advance(99);
    EXPECT_EQ(Pump(), 0);
    clock.Advance(1);
    EXPECT_EQ(Pump(), 1);
    EXPECT_EQ(console.Text(), "Replaying started ...\nPause ON.\nPause OFF.\n");
}

TEST_F(MessageRecorderTest, FastPlaybackEnqueuesAtMostTwentyPerFrame) {
    std::vector<Bytes> records;
    // Fifty records a second apart, each with its index as the first payload byte so that their
    // order can be checked.
    for (std::uint32_t i = 0; i < 50; ++i)
        records.push_back(Record(i * 1000, MakeFrame(3, {static_cast<std::uint8_t>(i), 0})));
    // Switched on before the replay starts, so even the start's pump is capped at 20 records,
    // although only the first is due by its time.
    recorder.ToggleFastPlayback();
    EXPECT_EQ(StartReplay(Concat(records)), 20);
    EXPECT_EQ(Pump(), 20);
    // Switched off: the next record (time 40000) is due at once, the next after 1000 ms.
    recorder.ToggleFastPlayback();
    // Slow timing resumes from the next record rather than from the file's start. Forty records
    // have gone, and record 40 (time 40000) is due at once instead of 40 s after the replay began.
    EXPECT_EQ(Pump(), 1);
    clock.Advance(999);
    EXPECT_EQ(Pump(), 0);
    clock.Advance(1);
    EXPECT_EQ(Pump(), 1);
    ASSERT_EQ(sink.Count(), 42u);
    // Byte 5 is the first payload byte, after the 5-byte frame header, and holds the record's
    // index.
    for (std::size_t i = 0; i < 42; ++i)
        EXPECT_EQ(sink.Frames()[i][5], i);
    EXPECT_EQ(console.Text(), "Fast playback ON.\nReplaying started ...\nFast playback OFF.\n");
}

TEST_F(MessageRecorderTest, FastPlaybackKeepsItsStateFromOneReplayToTheNext) {
    recorder.ToggleFastPlayback();
    const Bytes file = Concat({Record(0, kReset), Record(60000, kKill)});
    // In fast playback the record at 60000 ms comes on the same pump as the first, so both come at
    // the start.
    EXPECT_EQ(StartReplay(file), 2);
    // Starting a replay over a running one stops it first, as the console shows, and fast playback
    // stays on.
    EXPECT_EQ(StartReplay(file), 2);
    EXPECT_TRUE(recorder.IsFastPlayback());
    EXPECT_EQ(console.Text(), "Fast playback ON.\nReplaying started ...\nReplaying stopped.\n"
                              "Replaying started ...\n");
}

// What a replay leaves to the next one: its fast playback, never its pause.
struct ReplayBefore {
    const char* name;
    bool fast;      // fast playback switched on during the first replay
    bool stopFirst; // the first replay stopped before the next starts (else the start stops it)
};

// gtest uses this overload to print the parameter by its name in test names and failure messages
// instead of its raw bytes.
void PrintTo(const ReplayBefore& before, std::ostream* out) {
    *out << before.name;
}

class NextReplayTest : public MessageRecorderTest,
                       public ::testing::WithParamInterface<ReplayBefore> {};

TEST_P(NextReplayTest, StartsUnpausedAfterAPausedReplay) {
    const Bytes file = Concat({Record(0, kReset), Record(60000, kKill)});
    const bool fast = GetParam().fast;
    StartReplay(file);
    if (fast)
        recorder.ToggleFastPlayback();
    recorder.TogglePause();
    if (GetParam().stopFirst)
        recorder.StopReplay();
    // Frames and console lines from the first replay are set aside, so only those of the second
    // replay are compared.
    const std::size_t earlier = sink.Count();
    const std::string before = console.Text();

    // With fast playback carried over, the second replay's start hands over both records; without
    // it, only the time-0 one. The pause is not carried, even though the first replay ended
    // paused.
    EXPECT_EQ(StartReplay(file), fast ? 2 : 1);
    EXPECT_FALSE(recorder.IsPaused());
    EXPECT_EQ(recorder.IsFastPlayback(), fast);
    const std::vector<Bytes> frames = sink.Frames();
    const std::vector<Bytes> replayed(frames.begin() + std::ptrdiff_t(earlier), frames.end());
    EXPECT_EQ(replayed, (fast ? std::vector<Bytes>{kReset, kKill} : std::vector<Bytes>{kReset}));
    // The new replay's pause toggles from off to on and prints Pause ON.
    recorder.TogglePause();
    EXPECT_TRUE(recorder.IsPaused());
    // If the first replay was not stopped, starting the second stops it and prints that line
    // first.
    EXPECT_EQ(console.Text().substr(before.size()),
              std::string(GetParam().stopFirst ? "" : "Replaying stopped.\n") +
                  "Replaying started ...\nPause ON.\n");
}

INSTANTIATE_TEST_SUITE_P(Replays, NextReplayTest,
                         ::testing::Values(ReplayBefore{"Paused", false, false},
                                           ReplayBefore{"PausedAndStopped", false, true},
                                           ReplayBefore{"PausedInFastPlayback", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageRecorderTest, LargeRecordsGrowTheBuffersAndReplayIntact) {
    // Large payloads of 10000 and 70000 bytes sit between small frames, all at time 0, so every
    // record comes with the start's pump. The kKill after the first large frame shows that it left
    // nothing behind for the next record to take as its own.
    const std::vector<Bytes> frames{kKill, MakeFrame(9, Pattern(10000)), kKill,
                                    MakeFrame(9, Pattern(70000, 3)),
                                    MakeFrame(9, Pattern(4091, 5))};
    std::vector<Bytes> records;
    for (const Bytes& frame : frames)
        records.push_back(Record(0, frame));
    EXPECT_EQ(StartReplay(Concat(records)), int(frames.size()));
    EXPECT_EQ(sink.Frames(), frames);
}

struct BadFile {
    const char* name;
    Bytes tail;   // what follows two good records
    bool corrupt; // reported as corrupt and followed by a good record; otherwise the file ends,
                  // the tail left out
};

void PrintTo(const BadFile& file, std::ostream* out) {
    *out << file.name;
}

class BadRecordTest : public MessageRecorderTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadRecordTest, ReplayEndsAtTheBadRecord) {
    // Nothing after a corrupt record can be trusted to start a record, not even a good one.
    const Bytes after = GetParam().corrupt ? Record(0, kKill) : Bytes{};
    EXPECT_EQ(StartReplay(Concat({Record(0, kReset), Record(10, kKill), GetParam().tail, after})),
              1);
    for (int i = 0; i < 5; ++i) {
        clock.Advance(1000);
        Pump();
    }
    EXPECT_EQ(sink.Frames(), (std::vector<Bytes>{kReset, kKill}));
    // A bad record ends the records, not the replay: the replay stays on until stopped, like one
    // that ran to its end.
    EXPECT_TRUE(recorder.IsReplaying());
    const std::string corruptLine = "\nError: Corrupt record in \"" + path + "\"!\n\n";
    // The cut warning counts the tail's bytes, which are all that follows the last whole record.
    const std::string cutLine = "Warning: Recording \"" + path + "\" ends inside a record, " +
                                std::to_string(GetParam().tail.size()) + " bytes left out!\n";
    EXPECT_EQ(console.Text(),
              "Replaying started ...\n" + (GetParam().corrupt ? corruptLine : cutLine));
}

// The eight bytes that open a record, with any length, so a case can announce a length its frame
// does not have.
Bytes Header(std::uint32_t time, std::uint32_t length) {
    Bytes header;
    PutU32(header, time);
    PutU32(header, length);
    return header;
}

// The first n bytes, used to end a file inside a record.
Bytes Cut(const Bytes& bytes, std::size_t n) {
    return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
}

// A 113-byte record (8 record header bytes, 5 frame header bytes, 100 payload bytes), so cuts at
// 6, 10 and 60 fall inside its length field, its frame's header and its payload.
const Bytes kLong = Record(20, MakeFrame(9, Pattern(100)));

// The two cases with a length at the cap differ only in the frame that follows. A 5-byte frame
// under that length is corrupt, while a frame whose own size matches the cap but whose bytes stop
// after 100 is a cut file. So the record's length is judged against the frame's header, not only
// against the bytes left. A length above the cap is corrupt even where the file also ends early.
INSTANTIATE_TEST_SUITE_P(
    Files, BadRecordTest,
    ::testing::Values(
        BadFile{"LengthZero", Header(20, 0), true},
        BadFile{"LengthBelowAFrameHeader", Concat({Header(20, 4), {1, 0, 0, 0}}), true},
        BadFile{"LengthAboveTheCap", Concat({Header(20, kMaxFrameLength + 1), MakeFrame(9, {})}),
                true},
        BadFile{"LengthAboveTheFrame", Concat({Header(20, 8), kSetPos}), true},
        BadFile{"LengthBelowTheFrame", Concat({Header(20, 13), kSetPos}), true},
        BadFile{"HugeLengthShortFile", Concat({Header(20, 0xFFFFFFFF), kKill}), true},
        BadFile{"CutInTheTime", {20, 0}, false}, BadFile{"CutInTheLength", Cut(kLong, 6), false},
        BadFile{"CutInTheFrameHeader", Cut(kLong, 10), false},
        BadFile{"CutInThePayload", Cut(kLong, 60), false},
        BadFile{"LengthAtTheCapAboveTheFrame",
                Concat({Header(20, kMaxFrameLength), MakeFrame(9, {})}), true},
        BadFile{"AnnouncedAtTheCapButShort",
                Concat({Header(20, kMaxFrameLength),
                        Cut(MakeFrame(9, Bytes(kMaxFrameLength - MessageHeader::kSize)), 100)}),
                false}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a recording's records end: at the end of a whole record without a word, else with one
// line, after every whole record has been replayed.
struct RecordingEnd {
    const char* name;
    Bytes file;
    std::size_t records;       // replayed whole
    const char* lineAfterName; // after "Warning: Recording "NAME""; empty for none
};

void PrintTo(const RecordingEnd& end, std::ostream* out) {
    *out << end.name;
}

class RecordingEndTest : public MessageRecorderTest,
                         public ::testing::WithParamInterface<RecordingEnd> {};

TEST_P(RecordingEndTest, SaysWhetherTheFileIsEmptyOrCutInsideARecord) {
    // Three pumps 1000 ms apart let every whole record come, kKill at 40 ms included, before the
    // console is checked.
    StartReplay(GetParam().file);
    for (int i = 0; i < 3; ++i) {
        clock.Advance(1000);
        Pump();
    }
    EXPECT_EQ(sink.Count(), GetParam().records);
    EXPECT_TRUE(recorder.IsReplaying());
    const std::string line = GetParam().lineAfterName;
    // A file that ends between records prints nothing; an empty file says so instead of reporting
    // a cut.
    EXPECT_EQ(console.Text(),
              "Replaying started ...\n" +
                  (line.empty() ? "" : "Warning: Recording \"" + path + "\"" + line + "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, RecordingEndTest,
    ::testing::Values(RecordingEnd{"Empty", {}, 0, " is empty!"},
                      RecordingEnd{"OneByte", {0}, 0, " ends inside a record, 1 byte left out!"},
                      RecordingEnd{"FiveBytes", Cut(Record(0, kKill), 5), 0,
                                   " ends inside a record, 5 bytes left out!"},
                      RecordingEnd{"WholeRecords", Concat({Record(0, kReset), Record(40, kKill)}),
                                   2, ""},
                      RecordingEnd{"CutAfterWholeRecords",
                                   Concat({Record(0, kReset), Record(40, kKill), Cut(kLong, 60)}),
                                   2, " ends inside a record, 60 bytes left out!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageRecorderTest, RecordingAndReplayingExcludeEachOther) {
    WriteFile(Record(0, kReset));
    const std::string other = (directory / "other.rec").string();
    ASSERT_TRUE(recorder.StartReplay(path));
    // While a replay runs, StartRecording refuses and leaves the replay running; the reverse holds
    // below.
    EXPECT_FALSE(recorder.StartRecording(other));
    EXPECT_TRUE(recorder.IsReplaying());
    recorder.StopReplay();
    ASSERT_TRUE(recorder.StartRecording(other));
    EXPECT_FALSE(recorder.StartReplay(path));
    EXPECT_TRUE(recorder.IsRecording());
    // StopAll ends whichever of the two runs, here the recording.
    recorder.StopAll();
    EXPECT_EQ(console.Text(), "Replaying started ...\n"
                              "Cannot start recording while replaying is in progress.\n"
                              "Replaying stopped.\n"
                              "Recording started ...\n"
                              "Cannot start replaying while recording is in progress.\n"
                              "Recording stopped.\n");
}

TEST_F(MessageRecorderTest, FilesThatCannotBeOpenedAreReported) {
    const std::string missing = (directory / "missing" / "run.rec").string();
    // The missing folder makes both fail with ENOENT; replay reports it as a file it cannot open,
    // recording as one it cannot create.
    EXPECT_FALSE(recorder.StartReplay(missing));
    EXPECT_FALSE(recorder.StartRecording(missing));
    EXPECT_FALSE(recorder.IsReplaying());
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_EQ(console.Text(), "\nError: Cannot open file \"" + missing + "\"\n\n" +
                                  "Reason: No such file or directory\n" +
                                  "\nError: Cannot create file \"" + missing + "\"\n\n" +
                                  "Reason: No such file or directory\n");
}

// What lies at the replay's file name when no replay can start, the error line after "Error: ",
// and the lines after it.
struct Unreplayable {
    const char* name;
    // Makes what lies there, in the test's folder when it needs one; empty when the system has
    // none.
    std::string (*make)(const std::filesystem::path& directory);
    const char* lineBeforeName;
    const char* lineAfterName;
    const char* reasonLine;
};

void PrintTo(const Unreplayable& file, std::ostream* out) {
    *out << file.name;
}

class UnreplayableTest : public MessageRecorderTest,
                         public ::testing::WithParamInterface<Unreplayable> {};

TEST_P(UnreplayableTest, SaysWhyAndStartsNoReplay) {
    // make may create the file in the test's folder; an empty name means the system lacks it, and
    // the case is skipped.
    const std::string file = GetParam().make(directory);
    if (file.empty())
        GTEST_SKIP() << "Not run, the system has no such file";
    EXPECT_FALSE(recorder.StartReplay(file));
    EXPECT_FALSE(recorder.IsReplaying());
    // With no replay started, pumping hands over nothing and StopReplay prints no line, as the
    // exact console text checks.
    EXPECT_EQ(Pump(), 0);
    recorder.StopReplay();
    // A read failure is named on the error line itself, with no separate reason line, unlike a
    // failure to open.
    EXPECT_EQ(console.Text(), std::string("\nError: ") + GetParam().lineBeforeName + file +
                                  GetParam().lineAfterName + "\n\n" + GetParam().reasonLine);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreplayableTest,
    ::testing::Values(
        Unreplayable{"Folder",
                     [](const std::filesystem::path& directory) {
                         // A folder where the recording should be, which the recorder reports as a
                         // file it cannot open, with the reason EISDIR gives.
                         std::filesystem::create_directory(directory / "run.rec");
                         return (directory / "run.rec").string();
                     },
                     "Cannot open file \"", "\"", "Reason: Is a directory\n"},
        // A process's memory read from address 0, which is never mapped: the first read fails.
        Unreplayable{"FirstReadFails",
                     [](const std::filesystem::path&) {
                         return std::filesystem::exists("/proc/self/mem")
                                    ? std::string("/proc/self/mem")
                                    : std::string();
                     },
                     "Cannot read file \"", "\": Input/output error", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageRecorderTest, AFifoReplaysLikeAFile) {
    // A FIFO at the recording's name; mode 0600 lets only the test's user open it.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const Bytes records = Concat({Record(0, kReset), Record(0, kKill)});
    // The writer comes once the replay has opened the FIFO, writes the whole recording and goes.
    std::thread writer([&] {
        const int fd = OpenEnd(path, O_WRONLY);
        ASSERT_GE(fd, 0) << "the replay did not open the FIFO: " << std::strerror(errno);
        EXPECT_EQ(write(fd, records.data(), records.size()), ssize_t(records.size()));
        close(fd);
    });
    {
        HangGuard guard("the replay's start");
        EXPECT_TRUE(recorder.StartReplay(path));
    }
    // Every record is due at once, and is replayed as soon as it has come.
    const auto limit = std::chrono::steady_clock::now() + kEffectLimit;
    // Pumps until both records have come or kEffectLimit runs out, since the writer's bytes arrive
    // at no set tick; both records are at time 0, so only their arrival is waited for.
    while (sink.Count() < 2 && std::chrono::steady_clock::now() < limit)
        Pump();
    // Joined before the checks, so the writer's expectations have run and its descriptor is
    // closed.
    writer.join();
    EXPECT_EQ(sink.Frames(), (std::vector<Bytes>{kReset, kKill}));
    // The writer closing after whole records ends the data without any warning, and the replay
    // stays on.
    EXPECT_TRUE(recorder.IsReplaying());
    EXPECT_EQ(console.Text(), "Replaying started ...\n");
}

TEST_F(MessageRecorderTest, AFifoWriterThatComesAndGoesWhileTheReplayLooksIsReplayed) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const Bytes records = Concat({Record(0, kReset), Record(0, kKill)});
    // The replay's start finds nothing to read and looks whether a writer has been and gone:
    // just then the writer comes, writes the whole recording and goes.
    const BeforeNextPoll writer([&] {
        const int fd = OpenEnd(path, O_WRONLY);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        EXPECT_EQ(write(fd, records.data(), records.size()), ssize_t(records.size()));
        close(fd);
    });
    // Writer.Ran() is checked right after StartReplay, so the bytes are already in the FIFO when
    // the first pump takes both records.
    ASSERT_TRUE(recorder.StartReplay(path));
    EXPECT_TRUE(writer.Ran());
    EXPECT_EQ(Pump(), 2);
    EXPECT_EQ(sink.Frames(), (std::vector<Bytes>{kReset, kKill}));
    EXPECT_TRUE(recorder.IsReplaying());
    EXPECT_EQ(console.Text(), "Replaying started ...\n");
}

TEST_F(MessageRecorderTest, AFifoReplaysWhatComesAndEndsOnlyOnceAWriterHasGone) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    {
        HangGuard guard("the replay's start without a writer");
        // The start succeeds with no writer present and prints only its start line.
        ASSERT_TRUE(recorder.StartReplay(path));
    }
    // Pumps `frames` times, advancing the clock by `step` ms after each pump, and sums what came.
    const auto pumpFrames = [&](int frames, int step) {
        HangGuard guard("the replay's frames");
        int replayed = 0;
        for (int i = 0; i < frames; ++i, clock.Advance(step))
            replayed += Pump();
        return replayed;
    };
    // No writer yet: frames go on, with no record and no end.
    EXPECT_EQ(pumpFrames(5, 1000), 0);
    EXPECT_TRUE(recorder.IsReplaying());

    const int writer = OpenEnd(path, O_WRONLY);
    ASSERT_GE(writer, 0) << std::strerror(errno);
    // The first 11 bytes of kSetPos's 20-byte record: its 8 header bytes and 3 bytes of its frame.
    const Bytes cut = Cut(Record(0, kSetPos), 11);
    const Bytes sent = Concat({Record(0, kReset), Record(30, kKill), cut});
    ASSERT_EQ(write(writer, sent.data(), sent.size()), ssize_t(sent.size()));
    // The recorded spacing counts from the first record's coming, not from the replay's start.
    EXPECT_EQ(pumpFrames(3, 10), 1);
    // The pump 30 ms after kReset's arrival hands over kKill.
    EXPECT_EQ(pumpFrames(1, 10), 1);
    EXPECT_EQ(sink.Frames(), (std::vector<Bytes>{kReset, kKill}));
    // The writer has gone quiet in the middle of a record: frames go on, and it is no end.
    EXPECT_EQ(pumpFrames(5, 1000), 0);
    EXPECT_EQ(console.Text(), "Replaying started ...\n");

    // Closing the only write end gives the replay end-of-file, and only now are the 11 waiting
    // bytes reported as a cut record.
    close(writer);
    pumpFrames(1, 10);
    EXPECT_EQ(sink.Count(), 2u);
    EXPECT_TRUE(recorder.IsReplaying());
    EXPECT_EQ(console.Text(), "Replaying started ...\nWarning: Recording \"" + path +
                                  "\" ends inside a record, 11 bytes left out!\n");
}

TEST_F(MessageRecorderTest, AFifoThatNoOneReadsIsNotRecordedInto) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    {
        HangGuard guard("the recording's start without a reader");
        // Opening a FIFO for writing without blocking fails with ENXIO when no reader has it open.
        // The recorder reports this as a file it cannot create, and the start neither hangs nor
        // begins a recording.
        EXPECT_FALSE(recorder.StartRecording(path));
    }
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_EQ(console.Text(), "\nError: Cannot create file \"" + path +
                                  "\"\n\nReason: No such device or address\n");
}

TEST_F(MessageRecorderTest, ARecordingReaderThatStopsReadingHoldsNothingUp) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // The test holds the read end from the start, so the recording opens, but it reads nothing
    // until every frame has been enqueued.
    const int reader = OpenEnd(path, O_RDONLY);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(recorder.StartRecording(path));
    // Far more than the FIFO holds, in records that do not fit its room evenly.
    std::vector<Bytes> frames;
    Bytes expected;
    for (std::uint8_t i = 0; i < 40; ++i) {
        // Each payload is 10007 bytes with its own pattern, which makes 10020-byte records and
        // 400800 bytes in all.
        frames.push_back(MakeFrame(9, Pattern(10007, i)));
        expected = Concat({expected, Record(0, frames.back())});
    }
    {
        HangGuard guard("recording into a FIFO that is not read");
        // Every enqueue still succeeds: the recorder keeps what the FIFO cannot take instead of
        // holding up the caller.
        for (const Bytes& frame : frames)
            EXPECT_TRUE(Enqueue(frame));
    }
    // The reader takes what there is, and each frame's drain what waited.
    Bytes taken;
    const auto limit = std::chrono::steady_clock::now() + kEffectLimit;
    // Alternates reading what the FIFO holds with Drain, which writes on what the recorder kept,
    // until every byte has arrived or kEffectLimit passes.
    while (taken.size() < expected.size() && std::chrono::steady_clock::now() < limit) {
        taken = Concat({taken, ToBytes(ReadAvailable(reader))});
        recorder.Drain();
    }
    // Byte-for-byte equality shows that the kept bytes went out in order and that no record was
    // split or lost.
    EXPECT_TRUE(taken == expected) << taken.size() << " bytes of " << expected.size();
    recorder.StopRecording();
    close(reader);
    EXPECT_EQ(console.Text(), "Recording started ...\nRecording stopped.\n");
}

// The writes that end a recording into a FIFO, and what its reader finds then: whole records
// only, where the failure leaves a choice.
struct FifoEnd {
    const char* name;
    // What the reader does once the recording has started: stop reading, or close its end.
    bool readerCloses;
    // The sizes of the records' payloads, enqueued one after the other.
    std::vector<std::size_t> payloads;
    bool stopRecording; // the recording is then stopped by F11
    const char* reason;
};

void PrintTo(const FifoEnd& end, std::ostream* out) {
    *out << end.name;
}

class FifoEndTest : public MessageRecorderTest, public ::testing::WithParamInterface<FifoEnd> {};

TEST_P(FifoEndTest, EndsTheRecordingWithTheWriteLineAndItsReason) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    int reader = OpenEnd(path, O_RDONLY);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(recorder.StartRecording(path));
    // Closing the read end at once makes the next write fail with EPIPE; otherwise the reader
    // simply never reads, and the bytes pile up.
    if (GetParam().readerCloses) {
        close(reader);
        reader = -1;
    }
    {
        HangGuard guard("recording into the FIFO");
        // Stops enqueuing once the recording has ended, so frames after the failure are never
        // offered.
        for (std::size_t i = 0; i < GetParam().payloads.size() && recorder.IsRecording(); ++i)
            Enqueue(MakeFrame(9, Pattern(GetParam().payloads[i], std::uint8_t(i))));
        if (GetParam().stopRecording)
            recorder.StopRecording();
    }
    EXPECT_FALSE(recorder.IsRecording());
    // Every case ends with one write error, its reason, then the stop line; the stop comes from
    // the failure, or from StopRecording in the last case.
    EXPECT_EQ(console.Text(), "Recording started ...\n\nError: Cannot write file \"" + path +
                                  "\"\n\nReason: " + GetParam().reason + "\nRecording stopped.\n");
    // reader is -1 when the test has already closed it.
    if (reader >= 0)
        close(reader);
}

INSTANTIATE_TEST_SUITE_P(
    Fifos, FifoEndTest,
    ::testing::Values(
        // A reader gone makes the write fail, never the program end by SIGPIPE.
        FifoEnd{"ReaderClosed", true, {100}, false, "Broken pipe"},
        // 64 MB wait at most; the record that would go past that ends the recording.
        FifoEnd{"BeyondTheBound",
                false,
                {16 << 20, 16 << 20, 16 << 20, 16 << 20, 16 << 20},
                false,
                "Resource temporarily unavailable"},
        // What waits when the recording stops can no longer be written.
        FifoEnd{"StoppedWithRecordsWaiting",
                false,
                {200000},
                true,
                "Resource temporarily unavailable"}),
    [](const auto& info) { return std::string(info.param.name); });

// Lets the first reads of one file through and refuses every later one, as an on-access scanner
// refuses a file it does not trust: the kernel asks before each read, and a refused read fails
// with EPERM.
class ReadGate {
public:
    // A content-class fanotify group needs privilege to create. On failure, Unavailable says why
    // and no answering thread is started.
    ReadGate(const std::string& file, int allowedReads) {
        fd_ = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            unavailable_ = errno == EPERM ? "Not run, it needs root"
                                          : "Not run, no fanotify: " + ErrorText(errno);
            return;
        }
        // FAN_ACCESS_PERM on this one file makes each read of it wait for the group's answer.
        if (fanotify_mark(fd_, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, file.c_str()) != 0) {
            unavailable_ = "Not run, the kernel does not ask before reads: " + ErrorText(errno);
            return;
        }
        // Answers run on their own thread because the test's reads block in the kernel until they
        // are answered.
        answers_ = std::thread([this, allowedReads] { Answer(allowedReads); });
    }
    ReadGate(const ReadGate&) = delete;
    ReadGate& operator=(const ReadGate&) = delete;
    // stop_ is set before joining, so the answering loop ends within one 10 ms poll; the group is
    // closed afterwards, since the thread uses it until then.
    ~ReadGate() {
        stop_ = true;
        if (answers_.joinable())
            answers_.join();
        if (fd_ >= 0)
            close(fd_);
    }

    // Why the gate could not be set up; empty when it stands.
    const std::string& Unavailable() const { return unavailable_; }

private:
    static std::string ErrorText(int error) { return std::generic_category().message(error); }

    void Answer(int allowedReads) {
        int asked = 0;
        pollfd ready{fd_, POLLIN, 0};
        while (!stop_) {
            // The 10 ms timeout lets the loop see stop_ even when no read is waiting for an
            // answer.
            if (poll(&ready, 1, 10) <= 0)
                continue;
            alignas(fanotify_event_metadata) char buffer[4096];
            // One read can return several events; FAN_EVENT_OK and FAN_EVENT_NEXT walk them within
            // the bytes read.
            ssize_t length = read(fd_, buffer, sizeof buffer);
            for (auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
                 FAN_EVENT_OK(event, length); event = FAN_EVENT_NEXT(event, length)) {
                // asked counts every event across reads, so with allowedReads of 1 the first read
                // passes and every later one is refused with EPERM.
                const fanotify_response answer{
                    event->fd, std::uint32_t(asked++ < allowedReads ? FAN_ALLOW : FAN_DENY)};
                EXPECT_EQ(write(fd_, &answer, sizeof answer), ssize_t(sizeof answer));
                // Each event comes with its own descriptor for the file, which is closed once
                // answered.
                close(event->fd);
            }
        }
    }

    int fd_ = -1;
    std::string unavailable_;
    std::atomic<bool> stop_ = false;
    std::thread answers_;
};

TEST_F(MessageRecorderTest, AReadThatFailsStopsTheReplay) {
    // The first read takes the small record whole; the large one needs more reads, whatever the
    // stream's buffer size.
    WriteFile(Concat({Record(0, kReset), Record(0, MakeFrame(9, Pattern(1 << 20)))}));
    ReadGate gate(path, 1);
    if (!gate.Unavailable().empty())
        GTEST_SKIP() << gate.Unavailable();
    ASSERT_TRUE(recorder.StartReplay(path));
    EXPECT_EQ(Pump(), 1);
    EXPECT_EQ(sink.Frames(), std::vector<Bytes>{kReset});
    // The pump hands over kReset, then meets the refused read, and the replay stops at once,
    // unlike a bad or cut record, which leaves it on.
    EXPECT_FALSE(recorder.IsReplaying());
    // After a failed read, pumping hands over nothing more.
    EXPECT_EQ(Pump(), 0);
    EXPECT_EQ(console.Text(), "Replaying started ...\n"
                              "\nError: Cannot read file \"" +
                                  path +
                                  "\": Operation not permitted\n\n"
                                  "Replaying stopped.\n");
}

TEST_F(MessageRecorderTest, FailedWriteStopsTheRecording) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // /dev/full accepts the open but fails every write with ENOSPC.
    ASSERT_TRUE(recorder.StartRecording("/dev/full"));
    // The first failure ends the recording, which is reported, and later frames are refused.
    EXPECT_FALSE(Enqueue(kReset));
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_FALSE(Enqueue(kReset));
    EXPECT_EQ(console.Text(), "Recording started ...\n"
                              "\nError: Cannot write file \"/dev/full\"\n\n"
                              "Reason: No space left on device\n"
                              "Recording stopped.\n");
}

TEST_F(MessageRecorderTest, AFileThatFillsUpKeepsItsWholeRecordsOnly) {
    ASSERT_TRUE(recorder.StartRecording(path));
    {
        // Room for the reset's record (13 bytes) and 7 bytes of the next one.
        const FileSizeLimit limit(20);
        EXPECT_TRUE(Enqueue(kReset));
        // kSetPos's 20-byte record does not fit into the 7 bytes left, and the file must keep no
        // part of it.
        EXPECT_FALSE(Enqueue(kSetPos));
    }
    EXPECT_FALSE(recorder.IsRecording());
    // Only the reset's 13 bytes remain, so a replay of this file finds whole records only.
    EXPECT_EQ(ReadFile(), Record(0, kReset));
    EXPECT_EQ(console.Text(), "Recording started ...\n"
                              "\nError: Cannot write file \"" +
                                  path +
                                  "\"\n\n"
                                  "Reason: File too large\n"
                                  "Recording stopped.\n");
}

TEST_F(MessageRecorderTest, ALinkOfAnotherUserIsNotFollowed) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to give the link to another user";
    const std::filesystem::path target = directory / "root-only";
    std::ofstream(target) << "secret\n";
    std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write);
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    // The link is handed to another user while its target stays root's and owner-only. Both starts
    // must refuse the link rather than write through it or read from it.
    ASSERT_EQ(lchown(path.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(recorder.StartRecording(path));
    EXPECT_FALSE(recorder.StartReplay(path));
    std::ifstream in(target);
    // The target's content is unchanged, so starting the recording did not truncate it through the
    // link.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "secret\n");
    const std::string reason = "Reason: Link \"" + path + "\" belongs to another user\n";
    EXPECT_EQ(console.Text(), "\nError: Cannot create file \"" + path + "\"\n\n" + reason +
                                  "\nError: Cannot open file \"" + path + "\"\n\n" + reason);
}

TEST_F(MessageRecorderTest, StartingAndStoppingARecordingWaitForTheTableLock) {
    std::unique_lock held(tableLock);
    auto started = std::async(std::launch::async, [&] { return recorder.StartRecording(path); });
    // While the test holds the lock, StartRecording on another thread does not finish within 100
    // ms.
    EXPECT_EQ(started.wait_for(100ms), std::future_status::timeout);
    held.unlock();
    EXPECT_TRUE(started.get());

    // The same holds for stopping: the recording stays on until the lock is released.
    held.lock();
    auto stopped = std::async(std::launch::async, [&] { recorder.StopRecording(); });
    EXPECT_EQ(stopped.wait_for(100ms), std::future_status::timeout);
    EXPECT_TRUE(recorder.IsRecording());
    held.unlock();
    stopped.get();
    EXPECT_FALSE(recorder.IsRecording());
}

} // namespace
