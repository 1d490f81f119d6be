#pragma once

// The program's log for a test: a LogFile, installed as g_logFile, that writes into an unnamed
// temporary file which the test reads back whole.

#include "base/file_handle.h"
#include "base/globals.h"
#include "base/log_file.h"

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <unistd.h>

class LogCapture {
public:
    LogCapture() : file_(std::tmpfile()) {
        if (file_ != nullptr)
            g_logFile = new LogFile(FileHandle(::dup(fileno(file_))), "test.log");
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // Deletes the log when it is still g_logFile.
    ~LogCapture() {
        if (file_ == nullptr)
            return;
        Uninstall();
        std::fclose(file_);
    }

    bool IsOpen() const { return file_ != nullptr; }
    // Deletes g_logFile, when it is there, as the exit handler does.
    void Uninstall() {
        delete g_logFile;
        g_logFile = nullptr;
    }
    // Everything written to the file so far.
    std::string Text() const {
        std::string text;
        char buffer[4096];
        for (off_t offset = 0;;) {
            const ssize_t got = ::pread(fileno(file_), buffer, sizeof buffer, offset);
            if (got <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(got));
            offset += got;
        }
        return text;
    }

private:
    std::FILE* file_;
};
