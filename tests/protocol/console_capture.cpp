/*
 * Redirects the standard output descriptor to an unlinked temporary file for the object's
 * lifetime. Text reads that file back without moving the write position. The destructor restores
 * the old descriptor and replays what was captured.
 */
#include "console_capture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

ConsoleCapture::ConsoleCapture() {
    // Flushing first sends text buffered before the capture to the real output.
    std::fflush(stdout);
    std::string path = (std::filesystem::temp_directory_path() / "tavril-console-XXXXXX").string();
    file_ = mkstemp(path.data());
    // Once unlinked, the file is reachable only through file_ and vanishes when it is closed.
    unlink(path.c_str());
    savedStdout_ = dup(STDOUT_FILENO);
    dup2(file_, STDOUT_FILENO);
}

ConsoleCapture::~ConsoleCapture() {
    // The capture is read before restoring, while file_ still holds everything printed.
    const std::string captured = Text();
    dup2(savedStdout_, STDOUT_FILENO);
    close(savedStdout_);
    close(file_);
    std::fwrite(captured.data(), 1, captured.size(), stdout);
    std::fflush(stdout);
}

std::string ConsoleCapture::Text() const {
    std::fflush(stdout);
    std::string text;
    char chunk[4096];
    off_t offset = 0;
    // After dup2, file_ and standard output share one file offset; pread leaves that offset alone,
    // so later printing still lands at the end.
    for (ssize_t n; (n = pread(file_, chunk, sizeof chunk, offset)) > 0; offset += n)
        text.append(chunk, static_cast<std::size_t>(n));
    return text;
}

int ConsoleCapture::Count(const std::string& text) const {
    const std::string printed = Text();
    int count = 0;
    // Matches never overlap: the search resumes after each whole match, so "aa" occurs once in
    // "aaa".
    for (std::size_t at = printed.find(text); at != std::string::npos;
         at = printed.find(text, at + text.size()))
        ++count;
    return count;
}
