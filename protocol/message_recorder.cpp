#include "protocol/message_recorder.h"

#include "base/print_error.h"
#include "protocol/tick_source.h"

#include <limits>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace {

bool IsFolder(std::FILE* file) {
    struct stat info;
    return fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
}

void PutU32(std::uint8_t* bytes, std::uint32_t value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
    bytes[2] = static_cast<std::uint8_t>(value >> 16);
    bytes[3] = static_cast<std::uint8_t>(value >> 24);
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
    File file(std::fopen(fileName.c_str(), "wb"));
    if (!file) {
        PrintError("Cannot create file \"%s\"", fileName.c_str());
        return false;
    }
    recordFile_ = std::move(file);
    recordFileName_ = fileName;
    recordsWritten_ = 0;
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
    recordFile_.reset();
    recording_ = false;
    std::printf("Recording stopped.\n");
}

bool MessageRecorder::WriteRecord(const std::uint8_t* bytes, std::size_t length) {
    if (!recordFile_ || length > std::numeric_limits<std::uint32_t>::max())
        return false;
    const std::int64_t now = clock_.GetTicks();
    if (recordsWritten_ == 0)
        recordClockBase_ = now;
    std::uint8_t header[8];
    PutU32(header, static_cast<std::uint32_t>(now - recordClockBase_));
    PutU32(header + 4, static_cast<std::uint32_t>(length));
    std::FILE* file = recordFile_.get();
    const bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
                         std::fwrite(bytes, 1, length, file) == length && std::fflush(file) == 0;
    if (!written) {
        // The file may now end in part of a record; anything appended after it would be misread
        // on replay, so the recording ends here.
        PrintError("Cannot write file \"%s\"", recordFileName_.c_str());
        CloseRecording();
        return false;
    }
    ++recordsWritten_;
    return true;
}

bool MessageRecorder::StartReplay(const std::string& fileName) {
    if (recording_) {
        std::printf("Cannot start replaying while recording is in progress.\n");
        return false;
    }
    StopReplay();
    File file(std::fopen(fileName.c_str(), "rb"));
    // A folder opens for reading here, and its reads fail. The check looks at the open stream:
    // a FIFO is not opened a second time, and what was checked is what is read.
    if (!file || IsFolder(file.get())) {
        PrintError("Cannot open file \"%s\"", fileName.c_str());
        return false;
    }
    replayFile_ = std::move(file);
    replayFileName_ = fileName;
    reader_.emplace(replayFile_.get());
    replayClockBase_ = clock_.GetTicks();
    nextTime_ = -1;
    nextLength_ = 0;
    if (!ReadAhead()) {
        // Not even the first record could be read: as with a file that cannot be opened, no
        // replay starts.
        reader_.reset();
        replayFile_.reset();
        return false;
    }
    replaying_ = true;
    paused_ = false;
    std::printf("Replaying started ...\n");
    return true;
}

void MessageRecorder::StopReplay() {
    if (!replayFile_)
        return;
    reader_.reset();
    replayFile_.reset();
    replaying_ = false;
    nextValid_ = false;
    std::printf("Replaying stopped.\n");
}

void MessageRecorder::TogglePause() {
    if (!replaying_)
        return;
    if (!paused_) {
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
    if (!replaying_ || paused_ || !nextValid_)
        return false;
    if (!fastPlayback_ && clock_.GetTicks() - replayClockBase_ < nextTime_)
        return false;
    // The read-ahead buffer becomes the output, so each record is read once and never copied.
    std::swap(next_, output_);
    bytes = output_.data();
    length = nextLength_;
    // The record in hand is whole and still goes out; nothing after it can be read.
    if (!ReadAhead())
        StopReplay();
    return true;
}

bool MessageRecorder::ReadAhead() {
    nextValid_ = false;
    if (!reader_)
        return true;
    std::uint32_t time = 0;
    std::size_t length = 0;
    switch (reader_->Read(next_, time, length)) {
    case RecordingReader::Result::Record:
        nextValid_ = true;
        nextTime_ = time;
        nextLength_ = length;
        break;
    case RecordingReader::Result::Corrupt:
        PrintError("Corrupt record in \"%s\"!", replayFileName_.c_str());
        break;
    case RecordingReader::Result::End:
        break;
    case RecordingReader::Result::Error:
        PrintError(("Cannot read file \"" + replayFileName_ +
                    "\": " + std::generic_category().message(reader_->Error()))
                       .c_str());
        return false;
    }
    return true;
}

void MessageRecorder::StopAll() {
    StopReplay();
    StopRecording();
}
