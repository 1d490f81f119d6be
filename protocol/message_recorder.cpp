/*
 * Records received frames to a file and plays them back with their recorded timing. Each record is
 * an 8-byte header followed by the frame: the ticks since the file's first record, then the frame
 * length, both 32-bit and lowest byte first. Recording writes through a BoundedWriter under the
 * table's lock, and Drain pushes out the bytes still waiting once a frame. Replay always keeps one
 * record read ahead in next_. NextDueRecord hands that record out when the clock, counted from
 * replayClockBase_, reaches its time, and then reads the following record. Pause and fast playback
 * work by moving replayClockBase_, and recording and replay each refuse to start while the other
 * runs.
 */
#include "protocol/message_recorder.h"

#include "base/print_error.h"
#include "base/reason_line.h"
#include "base/system_text.h"
#include "base/walked_file.h"
#include "protocol/tick_source.h"

#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>

namespace {

void PutU32(std::uint8_t* bytes, std::uint32_t value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
    bytes[2] = static_cast<std::uint8_t>(value >> 16);
    bytes[3] = static_cast<std::uint8_t>(value >> 24);
}

std::string_view AsText(const std::uint8_t* bytes, std::size_t length) {
    return {reinterpret_cast<const char*>(bytes), length};
}

} // namespace

MessageRecorder::MessageRecorder(const TickSource& clock, TableMutex& tableLock)
    : clock_(clock), tableLock_(tableLock) {
}

MessageRecorder::~MessageRecorder() {
    StopAll();
}

bool MessageRecorder::StartRecording(const std::string& fileName) {
    if (replaying_) {
        std::printf("Cannot start recording while replaying is in progress.\n");
        return false;
    }
    std::lock_guard lock(tableLock_);
    CloseRecording();
    FileHandle file;
    if (const std::string reason = OpenOutputFile(fileName, file); !reason.empty()) {
        PrintError("Cannot create file \"%s\"", fileName.c_str());
        PrintReasonLine(reason);
        return false;
    }
    recordFile_.emplace(std::move(file), kMaxWaitingBytes);
    recordFileName_ = fileName;
    // The first record written sets the time base, so the recorded times count from it and not
    // from the start.
    recordClockStarted_ = false;
    recording_ = true;
    std::printf("Recording started ...\n");
    return true;
}

void MessageRecorder::StopRecording() {
    std::lock_guard lock(tableLock_);
    CloseRecording();
}

void MessageRecorder::CloseRecording() {
    if (!recordFile_)
        return;
    if (const int error = recordFile_->Close(); error != 0)
        SayWriteFailed(error);
    recordFile_.reset();
    recording_ = false;
    std::printf("Recording stopped.\n");
}

void MessageRecorder::SayWriteFailed(int error) const {
    PrintError("Cannot write file \"%s\"", recordFileName_.c_str());
    PrintReasonLine(SystemText(error));
}

bool MessageRecorder::WriteRecord(const std::uint8_t* bytes, std::size_t length) {
    // A longer frame could not fit the header's 32-bit length field, so it is refused.
    if (!recordFile_ || length > std::numeric_limits<std::uint32_t>::max())
        return false;
    const std::int64_t now = clock_.GetTicks();
    if (!recordClockStarted_) {
        recordClockBase_ = now;
        recordClockStarted_ = true;
    }
    std::uint8_t header[8];
    // Example: with a base of 1000 and now at 1250, the record's time is 250; the difference is
    // cut to 32 bits.
    PutU32(header, static_cast<std::uint32_t>(now - recordClockBase_));
    PutU32(header + 4, static_cast<std::uint32_t>(length));
    if (!recordFile_->Write(AsText(header, sizeof header), AsText(bytes, length))) {
        // The writer has left the file with whole records only where it could; nothing more
        // goes into it, so the recording ends here.
        SayWriteFailed(recordFile_->Error());
        CloseRecording();
        return false;
    }
    return true;
}

void MessageRecorder::Drain() {
    // recording_ is atomic, so it can be read without the lock, and frames with no recording skip
    // taking the lock. The check of recordFile_ under the lock covers a recording that was closed
    // in between.
    if (!recording_)
        return;
    std::lock_guard lock(tableLock_);
    if (recordFile_ && !recordFile_->Drain()) {
        SayWriteFailed(recordFile_->Error());
        CloseRecording();
    }
}

bool MessageRecorder::StartReplay(const std::string& fileName) {
    if (recording_) {
        std::printf("Cannot start replaying while recording is in progress.\n");
        return false;
    }
    StopReplay();
    FileHandle file;
    if (const std::string reason = OpenInputFile(fileName, file); !reason.empty()) {
        PrintError("Cannot open file \"%s\"", fileName.c_str());
        PrintReasonLine(reason);
        return false;
    }
    replayFile_ = std::move(file);
    replayFileName_ = fileName;
    reader_.emplace(replayFile_.Get());
    // A provisional base: ReadAhead replaces it as soon as the first record arrives.
    replayClockBase_ = clock_.GetTicks();
    clockStarted_ = false;
    endToSay_ = false;
    nextTime_ = -1;
    nextLength_ = 0;
    if (!ReadAhead()) {
        // Not even the first record could be read: as with a file that cannot be opened, no
        // replay starts.
        reader_.reset();
        replayFile_ = FileHandle();
        return false;
    }
    replaying_ = true;
    paused_ = false;
    std::printf("Replaying started ...\n");
    SayWhereTheRecordsEnd();
    return true;
}

void MessageRecorder::StopReplay() {
    if (!replayFile_.IsOpen())
        return;
    reader_.reset();
    replayFile_ = FileHandle();
    replaying_ = false;
    nextValid_ = false;
    std::printf("Replaying stopped.\n");
}

void MessageRecorder::TogglePause() {
    if (!replaying_)
        return;
    if (!paused_) {
        // Example: if the replay is 4000 ticks in when paused and resumes at tick 9000, the base
        // becomes 5000. The clock then reads 4000 again, so the pause takes no replay time.
        pausedElapsed_ = clock_.GetTicks() - replayClockBase_;
        std::printf("Pause ON.\n");
    } else {
        replayClockBase_ = clock_.GetTicks() - pausedElapsed_;
        std::printf("Pause OFF.\n");
    }
    paused_ = !paused_;
}

void MessageRecorder::ToggleFastPlayback() {
    if (!fastPlayback_) {
        std::printf("Fast playback ON.\n");
    } else {
        // The next record falls due at once; those after it keep their recorded spacing.
        replayClockBase_ = clock_.GetTicks() - nextTime_;
        std::printf("Fast playback OFF.\n");
    }
    fastPlayback_ = !fastPlayback_;
}

bool MessageRecorder::NextDueRecord(const std::uint8_t*& bytes, std::size_t& length) {
    if (!replaying_ || paused_)
        return false;
    // A FIFO's next record may have come since the last look.
    if (!nextValid_ && reader_ && !reader_->Done()) {
        if (!ReadAhead()) {
            StopReplay();
            return false;
        }
        SayWhereTheRecordsEnd();
    }
    if (!nextValid_)
        return false;
    // A record is due once the ticks since the base reach its recorded time; fast playback skips
    // this test.
    if (!fastPlayback_ && clock_.GetTicks() - replayClockBase_ < nextTime_)
        return false;
    // The read-ahead buffer becomes the output, so each record is read once and never copied.
    std::swap(next_, output_);
    // output_ keeps the handed-out bytes while the read-ahead below fills next_, so they stay
    // valid until the next swap.
    bytes = output_.data();
    length = nextLength_;
    // The record in hand is whole and still goes out; nothing after it can be read.
    if (!ReadAhead())
        StopReplay();
    else
        SayWhereTheRecordsEnd();
    return true;
}

bool MessageRecorder::ReadAhead() {
    // Cleared first, so Waiting, Corrupt and End all leave no record pending.
    nextValid_ = false;
    // With no reader there is nothing to read, and that is not a failure.
    if (!reader_)
        return true;
    std::uint32_t time = 0;
    std::size_t length = 0;
    switch (reader_->Read(next_, time, length)) {
    case RecordingReader::Result::Record:
        nextValid_ = true;
        nextTime_ = time;
        nextLength_ = length;
        // A FIFO's first record may come long after the start; the recorded spacing counts
        // from it.
        if (!clockStarted_) {
            replayClockBase_ = clock_.GetTicks();
            clockStarted_ = true;
        }
        break;
    // No whole record is available yet; a later call to NextDueRecord reads again.
    case RecordingReader::Result::Waiting:
        break;
    // Only the error line is printed: no record is pending and the replay is not stopped.
    case RecordingReader::Result::Corrupt:
        PrintError("Corrupt record in \"%s\"!", replayFileName_.c_str());
        break;
    case RecordingReader::Result::End:
        // The line about an empty or cut-off file is deferred to SayWhereTheRecordsEnd, which runs
        // once the record in hand has been dealt with.
        endToSay_ = true;
        break;
    case RecordingReader::Result::Error:
        PrintError(("Cannot read file \"" + replayFileName_ + "\": " + SystemText(reader_->Error()))
                       .c_str());
        return false;
    }
    return true;
}

void MessageRecorder::SayWhereTheRecordsEnd() {
    if (!endToSay_)
        return;
    endToSay_ = false;
    const std::size_t leftOver = reader_->LeftOver();
    // If no bytes were read at all, the file is empty. Otherwise, bytes left after the last whole
    // record mean the file ends inside a record.
    if (reader_->BytesRead() == 0)
        std::printf("Warning: Recording \"%s\" is empty!\n", replayFileName_.c_str());
    else if (leftOver > 0)
        std::printf("Warning: Recording \"%s\" ends inside a record, %zu byte%s left out!\n",
                    replayFileName_.c_str(), leftOver, leftOver == 1 ? "" : "s");
}

void MessageRecorder::StopAll() {
    StopReplay();
    StopRecording();
}
