#pragma once

#include "base/bounded_writer.h"
#include "base/file_handle.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// The log named by LOGFILE. Each line goes out whole while the log works, and no write waits
// (BoundedWriter): a FIFO or a terminal whose reader stops reading holds up no frame, the lines it
// has not taken yet wait in memory, at most kMaxWaitingBytes of them. The first failure, a write
// that fails or lines beyond that bound, ends the log with one line on the standard output,
// "Warning: Cannot write logfile "NAME": REASON; the log stops here!", and the program goes on
// without it. Lines come from the network thread and the main thread alike.
class LogFile {
public:
    static constexpr std::size_t kMaxWaitingBytes = std::size_t{64} << 20;

    // Opens the file as OpenOutputFile does; null, with the reason, where it cannot be.
    static std::unique_ptr<LogFile> Open(const std::string& name, std::string& reason);
    // The log in the file, open for writing, under that name; at most `bound` bytes wait.
    LogFile(FileHandle file, std::string name, std::size_t bound = kMaxWaitingBytes);
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    // Writes what waits as far as the file takes it now and closes the file; what it could not
    // write ends the log with its warning line.
    ~LogFile();

    // Writes the line (its "\n" included) behind those before it; nothing once the log ended.
    void Write(std::string_view line);
    // Writes what waits as far as the file takes it now; once a frame.
    void Drain();

private:
    // Prints the warning line with the reason for the error number.
    void Stop(int error);

    std::mutex mutex_;
    BoundedWriter writer_;
    std::string name_;
    bool stopped_ = false;
};
