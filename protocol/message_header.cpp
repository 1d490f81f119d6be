/*
 * Decodes the frame header: byte 0 is the type, and bytes 1 to 4 are the payload length, lowest
 * byte first.
 */
#include "protocol/message_header.h"

MessageHeader MessageHeader::Read(const std::uint8_t* bytes) {
    MessageHeader header;
    header.type = bytes[0];
    header.payloadLength = std::uint32_t{bytes[1]} | std::uint32_t{bytes[2]} << 8 |
                           std::uint32_t{bytes[3]} << 16 | std::uint32_t{bytes[4]} << 24;
    return header;
}
