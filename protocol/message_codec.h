#pragma once

#include "protocol/message.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// What decoding one record gave.
struct DecodeResult {
    // The new message; null when the record is malformed, and for a well-formed record that
    // makes no message (a SET_BATCH_INFO of a type other than 1 and 2).
    std::unique_ptr<Message> message;
    // Bytes the record took; 0 when malformed.
    std::size_t taken = 0;
    // The record does not fit in the bytes left in its frame (a text without its zero byte, a
    // field past the end, a count that cannot fit): the rest of the frame cannot be trusted.
    bool malformed = false;
};

// The wire codec: a decoder for every incoming type and an encoder for every outgoing one.
// Stateless and safe on any thread. Every decoder is given the first byte of a record and the
// bytes left in the frame from there, reads only inside them, and copies what the message keeps.
class MessageCodec {
public:
    using Decoder = DecodeResult (*)(const std::uint8_t* record, std::size_t left);

    // The decoder of a frame type, or null for a type that has none. RESET and VISIBILITY make
    // one message per frame: give their decoders the payload and its whole length. Every other
    // decoder reads one record; the records of a frame follow each other from the payload's
    // first byte, each starting where the previous one ended, until the end of the payload.
    static Decoder FindDecoder(std::uint8_t type);

    // Reads nothing; always one ResetMessage that takes 0 bytes.
    static DecodeResult DecodeReset(const std::uint8_t* payload, std::size_t length);
    static DecodeResult DecodeCreate(const std::uint8_t* record, std::size_t left);
    static DecodeResult DecodeKill(const std::uint8_t* record, std::size_t left);
    static DecodeResult DecodeSetPos2D(const std::uint8_t* record, std::size_t left);
    static DecodeResult DecodeSetPos3D(const std::uint8_t* record, std::size_t left);
    static DecodeResult DecodeSetInfo(const std::uint8_t* record, std::size_t left);
    static DecodeResult DecodeConnection(const std::uint8_t* record, std::size_t left);
    // Malformed unless 1 <= N <= left - 6, N being the count of command and argument bytes.
    static DecodeResult DecodeSpecial(const std::uint8_t* record, std::size_t left);
    // The whole payload is one list of ids; a last odd byte is ignored. Takes the whole length.
    static DecodeResult DecodeVisibility(const std::uint8_t* payload, std::size_t length);
    static DecodeResult DecodeAgentInfo(const std::uint8_t* record, std::size_t left);
    static DecodeResult DecodeRemoveAgent(const std::uint8_t* record, std::size_t left);
    static DecodeResult DecodeSetInfoFrame(const std::uint8_t* record, std::size_t left);
    static DecodeResult DecodeAction(const std::uint8_t* record, std::size_t left);
    static DecodeResult DecodeSetRadius(const std::uint8_t* record, std::size_t left);
    static DecodeResult DecodeSetChart(const std::uint8_t* record, std::size_t left);
    static DecodeResult DecodeRemoveChart(const std::uint8_t* record, std::size_t left);
    static DecodeResult DecodeSetPos3DExt(const std::uint8_t* record, std::size_t left);
    static DecodeResult DecodeRelationInfoUpdate(const std::uint8_t* record, std::size_t left);
    // A batch type other than 1 and 2 takes its bytes and makes no message.
    static DecodeResult DecodeSetBatchInfo(const std::uint8_t* record, std::size_t left);
    static DecodeResult DecodeShowRequestIds(const std::uint8_t* record, std::size_t left);

    // Each encoder returns one whole frame, header included, sized for the name. A name ends at
    // its first zero byte, as it would on the wire.
    static std::vector<std::uint8_t> EncodeAgentSelect(std::string_view agentName,
                                                       std::uint16_t objectId);
    static std::vector<std::uint8_t> EncodeAgentDeselect(std::string_view agentName,
                                                         std::uint16_t objectId);
    static std::vector<std::uint8_t> EncodeHumRedSelect();
    static std::vector<std::uint8_t> EncodeHumRedDeselect();
    static std::vector<std::uint8_t> EncodeRequestSelect(std::string_view requestName);
    static std::vector<std::uint8_t> EncodeRequestDeselect(std::string_view requestName);
};
