#pragma once

#include "protocol/message.h"

#include <cstdint>
#include <string>
#include <string_view>

class LogFile;

// The log file gets one line per decoded record and one line per frame of a type that has no
// decoder. Texts are written as they came, without quoting or escaping.

// The line of a decoded message, "\n" included.
std::string FormatLogLine(const Message& message);
// "Unknown message type #%d\n" for the frame's type byte.
std::string FormatUnknownTypeLine(std::uint8_t type);

// Writes the line straight to the file, so the log is complete up to the last record even if the
// program ends abruptly, unless the file's reader has not taken what came before (LogFile).
// Does nothing without a log file.
void WriteLogLine(LogFile* log, std::string_view line);
// Formats and writes the message's line; formats nothing without a log file.
void WriteLogLine(LogFile* log, const Message& message);
