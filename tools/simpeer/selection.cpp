/*
 * Decodes one whole frame from the viewer. The frame is a type byte, then a four-byte
 * little-endian payload length that must equal the bytes after the header exactly, then a payload
 * whose layout the type chooses: a zero-terminated name, that name plus a two-byte id, or nothing.
 */
#include "tools/simpeer/selection.h"

#include <algorithm>

namespace simpeer {

std::optional<Selection> ReadSelection(const Bytes& frame) {
    if (frame.size() < 5) {
        return std::nullopt;
    }
    const std::uint32_t announced =
        static_cast<std::uint32_t>(frame[1]) | static_cast<std::uint32_t>(frame[2]) << 8 |
        static_cast<std::uint32_t>(frame[3]) << 16 | static_cast<std::uint32_t>(frame[4]) << 24;
    if (announced != frame.size() - 5) {
        return std::nullopt;
    }
    const auto payload = frame.begin() + 5;
    const auto zero = std::find(payload, frame.end(), 0);
    // Index just past the terminator. Example: name "Ab" with id 258 makes a 10-byte frame; the
    // zero sits at 7, afterText is 8, and the id is read little-endian from bytes 8 and 9.
    const std::size_t afterText = static_cast<std::size_t>(zero - frame.begin()) + 1;
    Selection selection;
    selection.type = static_cast<MessageType>(frame[0]);
    switch (frame[0]) {
    case AGENT_SELECT:
    case AGENT_DESELECT:
        if (zero == frame.end() || frame.size() != afterText + 2) {
            return std::nullopt;
        }
        selection.name.assign(payload, zero);
        selection.id = static_cast<std::uint16_t>(frame[afterText] | frame[afterText + 1] << 8);
        return selection;
    case HUMRED_SELECT:
    case HUMRED_DESELECT:
        if (frame.size() != 5) {
            return std::nullopt;
        }
        return selection;
    case REQUEST_SELECT:
    case REQUEST_DESELECT:
        // The name must end the frame exactly, with nothing after its terminator.
        if (zero == frame.end() || frame.size() != afterText) {
            return std::nullopt;
        }
        selection.name.assign(payload, zero);
        return selection;
    default:
        return std::nullopt;
    }
}

} // namespace simpeer
