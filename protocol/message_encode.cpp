/*
 * Builds the outgoing frames for selecting and deselecting agents, the HumRed view and requests.
 * Each public encoder names its message type and passes its fields to one of three local helpers.
 * Each helper starts a FrameWriter with the type byte and adds either a text and then a 16-bit id,
 * a text alone, or nothing, before Finish returns the frame's bytes.
 */
#include "protocol/frame_writer.h"
#include "protocol/message_codec.h"

namespace {

std::vector<std::uint8_t> NameAndId(MessageType type, std::string_view name, std::uint16_t id) {
    // The text goes in before the id, so a reader must take the fields in that order.
    return FrameWriter(static_cast<std::uint8_t>(type)).Text(name).U16(id).Finish();
}

std::vector<std::uint8_t> NameOnly(MessageType type, std::string_view name) {
    return FrameWriter(static_cast<std::uint8_t>(type)).Text(name).Finish();
}

// A frame made of the type byte alone, with no payload fields.
std::vector<std::uint8_t> Empty(MessageType type) {
    return FrameWriter(static_cast<std::uint8_t>(type)).Finish();
}

} // namespace

std::vector<std::uint8_t> MessageCodec::EncodeAgentSelect(std::string_view agentName,
                                                          std::uint16_t objectId) {
    return NameAndId(MessageType::AGENT_SELECT, agentName, objectId);
}

std::vector<std::uint8_t> MessageCodec::EncodeAgentDeselect(std::string_view agentName,
                                                            std::uint16_t objectId) {
    return NameAndId(MessageType::AGENT_DESELECT, agentName, objectId);
}

std::vector<std::uint8_t> MessageCodec::EncodeHumRedSelect() {
    return Empty(MessageType::HUMRED_SELECT);
}

std::vector<std::uint8_t> MessageCodec::EncodeHumRedDeselect() {
    return Empty(MessageType::HUMRED_DESELECT);
}

std::vector<std::uint8_t> MessageCodec::EncodeRequestSelect(std::string_view requestName) {
    return NameOnly(MessageType::REQUEST_SELECT, requestName);
}

std::vector<std::uint8_t> MessageCodec::EncodeRequestDeselect(std::string_view requestName) {
    return NameOnly(MessageType::REQUEST_DESELECT, requestName);
}
