/*
 * Builds the byte frames that the 2D tests enqueue into the object table, one function per message
 * type. Each function starts a FrameWriter from its message type, appends its fields in a fixed
 * order and returns the result of Finish as a WireFrame. Every integer is narrowed with a plain
 * cast to its field width, so values outside that width wrap instead of failing.
 */
#include "tests/view2d/map_frames.h"

#include "protocol/frame_writer.h"
#include "protocol/message.h"

namespace {

// The message type is narrowed to one byte and given to the FrameWriter constructor, so every
// builder below starts from this call.
FrameWriter Writer(MessageType type) {
    return FrameWriter(static_cast<std::uint8_t>(type));
}

// Wraps modulo 65536: 70000 becomes 4464 and -1 becomes 65535. Ids, coordinates, radii and counts
// all pass through it.
std::uint16_t U16(int value) {
    return static_cast<std::uint16_t>(value);
}

// Wraps modulo 256, so 300 becomes 44. Used for angles, colour codes, levels and one-byte counts.
std::uint8_t U8(int value) {
    return static_cast<std::uint8_t>(value);
}

} // namespace

WireFrame Create(int id, const std::string& name, const std::string& type,
                 const std::string& texture, int radius) {
    return Writer(MessageType::CREATE)
        .U16(U16(id))
        .Text(name)
        .Text(type)
        .Text(texture)
        .U16(U16(radius))
        .Finish();
}

WireFrame Kill(int id) {
    return Writer(MessageType::KILL).U16(U16(id)).Finish();
}

WireFrame Reset() {
    return Writer(MessageType::RESET).Finish();
}

WireFrame SetPos(int id, int x, int y, int angle) {
    return Writer(MessageType::SETPOS_2D)
        .U16(U16(id))
        .U16(U16(x))
        .U16(U16(y))
        .U8(U8(angle))
        .Finish();
}

WireFrame SetRadius(int id, int radius) {
    return Writer(MessageType::SETRADIUS).U16(U16(id)).U16(U16(radius)).Finish();
}

WireFrame SetInfo(int id, const std::string& text) {
    return Writer(MessageType::SETINFO).U16(U16(id)).Text(text).Finish();
}

// The length counts the command byte as well as the arguments: two argument bytes give 3.
WireFrame Special(int id, int command, const std::vector<std::uint8_t>& arguments) {
    return Writer(MessageType::SPECIAL)
        .U16(U16(id))
        .U32(static_cast<std::uint32_t>(arguments.size() + 1))
        .U8(U8(command))
        .Bytes(arguments)
        .Finish();
}

WireFrame Connection(int colourCode, int id1, int id2) {
    return Writer(MessageType::CONNECTION).U8(U8(colourCode)).U16(U16(id1)).U16(U16(id2)).Finish();
}

// No count precedes the ids, so only the frame's size tells how many there are.
WireFrame Visibility(const std::vector<int>& ids) {
    FrameWriter writer = Writer(MessageType::VISIBILITY);
    for (int id : ids)
        writer.U16(U16(id));
    return writer.Finish();
}

// A trailing zero U16 is always written after the parent.
WireFrame AgentInfo(const std::string& name, int type, int parent) {
    return Writer(MessageType::AGENT_INFO).Text(name).U8(U8(type)).U16(U16(parent)).U16(0).Finish();
}

WireFrame Action(const std::string& agent, int parent, int code) {
    return Writer(MessageType::ACTION).Text(agent).U16(U16(parent)).U8(U8(code)).Finish();
}

WireFrame BatchAt(int id, const std::string& text) {
    return Writer(MessageType::SET_BATCH_INFO).U8(1).U16(U16(id)).Text(text).Finish();
}

WireFrame Chart(int id, const std::string& name,
                const std::vector<std::pair<std::string, int>>& bars) {
    FrameWriter writer = Writer(MessageType::SETCHART);
    // The bar count is one byte, so 256 bars would be written as a count of 0.
    writer.U16(U16(id)).Text(name).U8(U8(static_cast<int>(bars.size())));
    for (const auto& [label, code] : bars)
        writer.U8(1).Text(label).U8(U8(code)).U8(100);
    return writer.Finish();
}

WireFrame RemoveChart(int id, const std::string& name) {
    return Writer(MessageType::REMOVECHART).U16(U16(id)).Text(name).Finish();
}

WireFrame Requests(int container, const std::vector<std::string>& names) {
    FrameWriter writer = Writer(MessageType::SHOW_REQUEST_IDS);
    writer.U16(U16(container)).U8(U8(static_cast<int>(names.size())));
    for (const std::string& name : names)
        writer.Text(name);
    return writer.Finish();
}

WireFrame BatchAtPoint(int x, int y, const std::string& text) {
    return Writer(MessageType::SET_BATCH_INFO).U8(2).U16(U16(x)).U16(U16(y)).Text(text).Finish();
}

// Writes a single group, so the group count is always 1. Each item writes its name twice, around
// the object id, followed by its level.
WireFrame RelationInfo(int container, const std::string& agent, const std::string& group,
                       const std::vector<WireRelationItem>& items) {
    FrameWriter writer = Writer(MessageType::RELATION_INFO_UPDATE);
    writer.U16(U16(container))
        .Text(agent)
        .U8(1)
        .Text(group)
        .U16(U16(static_cast<int>(items.size())));
    for (const WireRelationItem& item : items)
        writer.Text(item.name).U16(U16(item.objectId)).Text(item.name).U8(U8(item.level));
    return writer.Finish();
}
