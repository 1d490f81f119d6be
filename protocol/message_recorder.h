#pragma once

#include "base/bounded_writer.h"
#include "base/file_handle.h"
#include "protocol/recording_reader.h"
#include "protocol/table_mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TickSource;

// Writes every message that reaches the object table to a recording file, and plays such a file
// back, with pause and fast playback. Times come from the virtual clock.
//
// Recording: WriteRecord runs inside the table's enqueue, under the table's lock, on whichever
// thread enqueues; StartRecording, StopRecording and Drain take that same lock, so no record is
// ever written into a file that is being closed or replaced. The file may be a FIFO or a device
// (OpenOutputFile): no write waits for its reader, each record goes out whole (BoundedWriter),
// and what the reader has not taken yet waits in memory, at most kMaxWaitingBytes. Replay runs on
// the main thread only, and no read waits either: a FIFO's records are replayed as they come.
class MessageRecorder {
public:
    // The frames a fast-playback frame may enqueue at most.
    static constexpr int kFastPlaybackRecordsPerFrame = 20;
    // The bytes of records that may wait for the recording's reader.
    static constexpr std::size_t kMaxWaitingBytes = std::size_t{64} << 20;

    // tableLock is the object table's mutex; both outlive the recorder.
    MessageRecorder(const TickSource& clock, TableMutex& tableLock);
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;
    // Stops whatever runs, with its line.
    ~MessageRecorder();

    // Refused while replaying; closes a running recording first, then creates the file. One
    // that cannot be made gets its error line and then the reason.
    bool StartRecording(const std::string& fileName);
    // Closes the recording; records its reader has not taken by then are lost, which the write
    // error line and its reason say.
    void StopRecording();
    // Appends one record: the time since the file's first record, the length and the frame.
    // The caller holds the table's lock. False when no file is open or the write failed; a
    // failed write (or records beyond kMaxWaitingBytes waiting) closes the file and stops the
    // recording with its lines: the write error line, the reason, "Recording stopped.".
    bool WriteRecord(const std::uint8_t* bytes, std::size_t length);
    // Writes the records that wait for the reader, as far as it takes them now; once a frame.
    void Drain();

    // Refused while recording; stops a running replay first, then opens the file (OpenInputFile)
    // and reads its first record ahead. A file that cannot be opened (a folder, a link of another
    // user), or whose first read fails, starts no replay: its error line is printed instead,
    // after an open's with the reason. Where the records end, one line says so when the file is
    // empty or ends inside a record.
    bool StartReplay(const std::string& fileName);
    void StopReplay();
    void TogglePause();
    void ToggleFastPlayback();
    // Hands out the next record when its time has come (in fast playback at once; never while
    // paused); the replay's clock starts at its first record. The bytes stay valid until the next
    // call. A record that cannot be a frame ends the replay's records there with one error line;
    // the replay itself stays on until stopped, as after the last record. A read that fails
    // stops the replay, with its error line, after the record handed out.
    bool NextDueRecord(const std::uint8_t*& bytes, std::size_t& length);
    void StopAll();

    bool IsRecording() const { return recording_.load(); }
    bool IsReplaying() const { return replaying_; }
    bool IsPaused() const { return paused_; }
    bool IsFastPlayback() const { return fastPlayback_; }

private:
    // Closes the recording file with its line; the caller holds the table's lock.
    void CloseRecording();
    // The write error line and the reason, for the error number.
    void SayWriteFailed(int error) const;
    // Reads the record after the one handed out, or notes the end of the records. False when
    // the read failed, after its error line.
    bool ReadAhead();
    // The line for a file that is empty or ends inside a record, once the records have ended.
    void SayWhereTheRecordsEnd();

    const TickSource& clock_;
    TableMutex& tableLock_;

    // Recording; written under the table's lock.
    std::optional<BoundedWriter> recordFile_;
    std::string recordFileName_;
    std::atomic<bool> recording_ = false;
    std::int64_t recordClockBase_ = 0;
    // Whether the file has its first record, whose clock the times count from: a flag, where a
    // count of the records would wrap on a long recording and start the times again.
    bool recordClockStarted_ = false;

    // Replay; main thread only.
    FileHandle replayFile_;
    std::string replayFileName_;
    std::optional<RecordingReader> reader_;
    bool replaying_ = false;
    bool paused_ = false;
    bool fastPlayback_ = false;
    std::int64_t replayClockBase_ = 0;
    bool clockStarted_ = false;
    bool endToSay_ = false;
    std::int64_t pausedElapsed_ = 0;
    bool nextValid_ = false;
    std::int64_t nextTime_ = -1;
    std::size_t nextLength_ = 0;
    std::vector<std::uint8_t> next_;
    std::vector<std::uint8_t> output_;
};
