/*
 * Decodes one encoded frame for tests. The header gives the type, and the payload is copied to its
 * own exact-size buffer. The type's decoder is then applied once or repeatedly, and every record's
 * byte count and message is gathered with the log text the messages format to.
 */
#include "tests/protocol/frame_decoder.h"

#include "protocol/log_line.h"
#include "protocol/message_codec.h"
#include "protocol/message_header.h"

#include <cstring>

std::unique_ptr<std::uint8_t[]> HeapCopy(const std::uint8_t* bytes, std::size_t size) {
    auto copy = std::make_unique<std::uint8_t[]>(size);
    // With size 0 memcpy is not called, so the source pointer is never read.
    if (size > 0)
        std::memcpy(copy.get(), bytes, size);
    return copy;
}

DecodedFrame DecodeFrame(const std::vector<std::uint8_t>& frame) {
    DecodedFrame decoded;
    const MessageHeader header = MessageHeader::Read(frame.data());
    // The frame must hold at least a whole header, or this unsigned subtraction wraps.
    const std::size_t length = frame.size() - MessageHeader::kSize;
    const auto payload = HeapCopy(frame.data() + MessageHeader::kSize, length);

    const MessageCodec::Decoder decode = MessageCodec::FindDecoder(header.type);
    // With no decoder for the type, the frame yields one unknown-type line, no records, and is not
    // marked malformed.
    if (!decode) {
        decoded.log = FormatUnknownTypeLine(header.type);
        return decoded;
    }
    const bool wholePayload = header.type == static_cast<std::uint8_t>(MessageType::RESET) ||
                              header.type == static_cast<std::uint8_t>(MessageType::VISIBILITY);
    // The frame types that make one message from the whole payload run once; record types run
    // until the payload is used up, and a payload of length 0 holds no record.
    std::size_t offset = 0;
    // For RESET and VISIBILITY the decoder runs exactly once, even on an empty payload. Other
    // types repeat, for example a 10-byte payload whose records take 4 and then 6 bytes gives two
    // records.
    for (bool first = true; wholePayload ? first : offset < length; first = false) {
        DecodeResult result = decode(payload.get() + offset, length - offset);
        // Records decoded before the malformed one stay in the result.
        if (result.malformed) {
            decoded.malformed = true;
            break;
        }
        offset += result.taken;
        // A record with no message still adds an entry with its byte count, but it writes no log
        // line.
        if (result.message)
            decoded.log += FormatLogLine(*result.message);
        decoded.records.push_back({result.taken, std::move(result.message)});
    }
    return decoded;
}
