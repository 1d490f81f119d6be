/*
 * Opens the log through OpenOutputFile and passes lines and drains to the BoundedWriter under one
 * mutex; the first failure sets stopped_ and prints the warning.
 */
#include "base/log_file.h"

#include "base/walked_file.h"
#include "base/system_text.h"

#include <cstdio>
#include <utility>

std::unique_ptr<LogFile> LogFile::Open(const std::string& name, std::string& reason) {
    FileHandle file;
    reason = OpenOutputFile(name, file);
    if (!reason.empty())
        return nullptr;
    return std::make_unique<LogFile>(std::move(file), name);
}

LogFile::LogFile(FileHandle file, std::string name, std::size_t bound)
    : writer_(std::move(file), bound), name_(std::move(name)) {
}

LogFile::~LogFile() {
    std::lock_guard lock(mutex_);
    // Close may fail after the log already stopped; stopped_ keeps the warning from printing
    // twice.
    if (const int error = writer_.Close(); error != 0 && !stopped_)
        Stop(error);
}

void LogFile::Write(std::string_view line) {
    std::lock_guard lock(mutex_);
    if (!stopped_ && !writer_.Write(line))
        Stop(writer_.Error());
}

void LogFile::Drain() {
    std::lock_guard lock(mutex_);
    if (!stopped_ && !writer_.Drain())
        Stop(writer_.Error());
}

void LogFile::Stop(int error) {
    // Set under the lock, so every later Write and Drain does nothing.
    stopped_ = true;
    std::printf("Warning: Cannot write logfile \"%s\": %s; the log stops here!\n", name_.c_str(),
                SystemText(error).c_str());
}
