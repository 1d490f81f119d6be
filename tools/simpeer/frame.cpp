/*
 * Builds the frames sent to the viewer, each with the log lines the viewer is expected to write
 * for it. Every builder except RawFrame goes through WithPayload, which puts a header carrying the
 * payload's true length in front of the payload. FrameOf concatenates records of one type and
 * keeps their log lines only up to the first record that is not well formed. Truncated and
 * Malformed produce such broken records.
 */
#include "tools/simpeer/frame.h"

#include "tools/simpeer/message_type.h"

#include <stdexcept>

namespace simpeer {

namespace {

Frame WithPayload(std::uint8_t type, const Bytes& payload) {
    Frame frame;
    frame.bytes = FrameHeader(type, static_cast<std::uint32_t>(payload.size()));
    frame.bytes.insert(frame.bytes.end(), payload.begin(), payload.end());
    return frame;
}

} // namespace

Frame FrameOf(std::span<const Record> records) {
    if (records.empty()) {
        throw std::invalid_argument("a frame needs at least one record");
    }
    Bytes payload;
    std::vector<std::string> lines;
    // Once a record is not well formed, decoding stays off for the rest of the frame: with records
    // good, bad, good, only the first one's line is kept. A well-formed record with no log line
    // adds nothing, but it does not stop decoding.
    bool decoding = true;
    for (const Record& record : records) {
        if (record.type != records.front().type) {
            throw std::invalid_argument("records of one frame must share their type");
        }
        payload.insert(payload.end(), record.bytes.begin(), record.bytes.end());
        decoding = decoding && record.wellFormed;
        if (decoding && record.logLine) {
            lines.push_back(*record.logLine);
        }
    }
    Frame frame = WithPayload(records.front().type, payload);
    frame.logLines = std::move(lines);
    return frame;
}

Frame FrameOf(const Record& record) {
    return FrameOf(std::span<const Record>(&record, 1));
}

Frame ResetFrame(const Bytes& payload) {
    Frame frame = WithPayload(RESET, payload);
    frame.logLines.push_back("RESET();\n");
    return frame;
}

Frame VisibilityFrame(std::span<const std::uint16_t> ids, bool oddByte) {
    Bytes payload;
    WireWriter writer(payload);
    for (std::uint16_t id : ids) {
        writer.U16(id);
    }
    if (oddByte) {
        writer.U8(0xEE);
    }
    Frame frame = WithPayload(VISIBILITY, payload);
    frame.logLines.push_back("VISIBILITY(...);\n");
    return frame;
}

Frame UnknownFrame(std::uint8_t type, const Bytes& payload) {
    if (IsIncoming(type)) {
        throw std::invalid_argument("the viewer knows this type");
    }
    Frame frame = WithPayload(type, payload);
    frame.logLines.push_back("Unknown message type #" + std::to_string(type) + "\n");
    return frame;
}

Frame RawFrame(Bytes bytes) {
    Frame frame;
    frame.bytes = std::move(bytes);
    return frame;
}

Record Truncated(Record record, std::size_t keep) {
    // keep must be smaller than the size, so a 7-byte record can be cut to at most 6 bytes.
    if (keep >= record.bytes.size()) {
        throw std::invalid_argument("a truncated record must lose bytes");
    }
    record.bytes.resize(keep);
    record.wellFormed = false;
    record.logLine.reset();
    return record;
}

Record Malformed(std::uint8_t type, Bytes bytes) {
    return Record{type, std::move(bytes), std::nullopt, false};
}

} // namespace simpeer
