// Feeds one frame to the record decoders the way the dispatcher walks it: the first input byte
// is the frame type, the rest its payload. Every message made is formatted as a log line, and the
// texts with markup are split into tokens.
#include "protocol/log_line.h"
#include "protocol/message_codec.h"
#include "protocol/text_messages.h"

#include <cstddef>
#include <cstdint>

namespace {

void Use(Message& message) {
    const std::string line = FormatLogLine(message);
    if (line.empty() || line.back() != '\n')
        __builtin_trap();
    if (message.GetType() == MessageType::SETINFO) {
        while (static_cast<SetInfoMessage&>(message).NextMarkupToken()) {
        }
    } else if (message.GetType() == MessageType::SET_BATCH_INFO) {
        while (static_cast<SetBatchInfoMessage&>(message).NextMarkupToken()) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::uint8_t type = data[0];
    const MessageCodec::Decoder decode = MessageCodec::FindDecoder(type);
    if (!decode)
        return 0;
    const std::uint8_t* payload = data + 1;
    const std::size_t length = size - 1;

    if (type == static_cast<std::uint8_t>(MessageType::RESET) ||
        type == static_cast<std::uint8_t>(MessageType::VISIBILITY)) {
        DecodeResult result = decode(payload, length);
        if (result.malformed || !result.message)
            __builtin_trap();
        Use(*result.message);
        return 0;
    }

    for (std::size_t offset = 0; offset < length;) {
        DecodeResult result = decode(payload + offset, length - offset);
        if (result.malformed) {
            if (result.taken != 0 || result.message)
                __builtin_trap();
            break;
        }
        // A record that takes nothing would stall the walk; one that takes more than is left
        // would send it past the end.
        if (result.taken == 0 || result.taken > length - offset)
            __builtin_trap();
        offset += result.taken;
        if (result.message)
            Use(*result.message);
    }
    return 0;
}
