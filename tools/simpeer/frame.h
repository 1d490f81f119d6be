#pragma once

#include "tools/simpeer/wire.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace simpeer {

// One record of an incoming message: its bytes and the line the viewer logs for it. A record
// that is not well formed ends the decoding of its frame: neither it nor any record behind it
// in that frame is logged.
struct Record {
    std::uint8_t type = 0;
    Bytes bytes;
    std::optional<std::string> logLine; // none for a record that decodes into no message
    bool wellFormed = true;
};

// A whole frame as it goes on the wire, and the log lines the viewer writes for it, in order.
struct Frame {
    Bytes bytes;
    std::vector<std::string> logLines;
};

// A frame of records of one type, back to back, with the true payload length.
Frame FrameOf(std::span<const Record> records);
Frame FrameOf(const Record& record);
// A RESET frame; the payload is ignored by the viewer.
Frame ResetFrame(const Bytes& payload = {});
// A VISIBILITY frame of the ids, with an extra odd byte when asked.
Frame VisibilityFrame(std::span<const std::uint16_t> ids, bool oddByte = false);
// A frame of a type that the viewer has no decoder for.
Frame UnknownFrame(std::uint8_t type, const Bytes& payload);
// Bytes sent as they are, with no expected log line.
Frame RawFrame(Bytes bytes);

// The record cut to its first keep bytes: no longer well formed.
Record Truncated(Record record, std::size_t keep);
// A record of the type made of bytes that do not form one.
Record Malformed(std::uint8_t type, Bytes bytes);

} // namespace simpeer
