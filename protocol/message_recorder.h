#pragma once

#include "protocol/recording_reader.h"
#include "protocol/table_mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TickSource;

// Writes every message that reaches the object table to a recording file, and plays such a file
// back, with pause and fast playback. Times come from the virtual clock.
//
// Recording: WriteRecord runs inside the table's enqueue, under the table's lock, on whichever
// thread enqueues; StartRecording and StopRecording take that same lock, so no record is ever
// written into a file that is being closed or replaced. Replay runs on the main thread only.
class MessageRecorder {
public:
    // The frames a fast-playback frame may enqueue at most.
    static constexpr int kFastPlaybackRecordsPerFrame = 20;

    // tableLock is the object table's mutex; both outlive the recorder.
    MessageRecorder(const TickSource& clock, TableMutex& tableLock);
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;
    // Stops whatever runs, with its line.
    ~MessageRecorder();

    // Refused while replaying; closes a running recording first, then creates the file.
    bool StartRecording(const std::string& fileName);
    void StopRecording();
    // Appends one record: the time since the file's first record, the length and the frame.
    // The caller holds the table's lock. False when no file is open or the write failed; a
    // failed write closes the file and stops the recording with its lines.
    bool WriteRecord(const std::uint8_t* bytes, std::size_t length);

    // Refused while recording; stops a running replay first, then opens the file and reads its
    // first record ahead. A folder, or a file whose first read fails, starts no replay: its
    // error line is printed instead.
    bool StartReplay(const std::string& fileName);
    void StopReplay();
    void TogglePause();
    void ToggleFastPlayback();
    // Hands out the next record when its time has come (in fast playback at once; never while
    // paused). The bytes stay valid until the next call. A record that cannot be a frame ends
    // the replay's records there with one error line; the replay itself stays on until stopped.
    // A read that fails stops the replay, with its error line, after the record handed out.
    bool NextDueRecord(const std::uint8_t*& bytes, std::size_t& length);
    void StopAll();

    bool IsRecording() const { return recording_.load(); }
    bool IsReplaying() const { return replaying_; }
    bool IsPaused() const { return paused_; }
    bool IsFastPlayback() const { return fastPlayback_; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using File = std::unique_ptr<std::FILE, FileCloser>;

    // Closes the recording file with its line; the caller holds the table's lock.
    void CloseRecording();
    // Reads the record after the one handed out, or notes the end of the records. False when
    // the read failed, after its error line.
    bool ReadAhead();

    const TickSource& clock_;
    TableMutex& tableLock_;

    // Recording; written under the table's lock.
    File recordFile_;
    std::string recordFileName_;
    std::atomic<bool> recording_ = false;
    std::int64_t recordClockBase_ = 0;
    int recordsWritten_ = 0;

    // Replay; main thread only.
    File replayFile_;
    std::string replayFileName_;
    std::optional<RecordingReader> reader_;
    bool replaying_ = false;
    bool paused_ = false;
    bool fastPlayback_ = false;
    std::int64_t replayClockBase_ = 0;
    std::int64_t pausedElapsed_ = 0;
    bool nextValid_ = false;
    std::int64_t nextTime_ = -1;
    std::size_t nextLength_ = 0;
    std::vector<std::uint8_t> next_;
    std::vector<std::uint8_t> output_;
};
