#pragma once

#include "protocol/message.h"

#include <cstdint>
#include <vector>

// Messages routed to the state of one object by their id: placement, radius, frame colour and
// vehicle commands.

class SetPos2DMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::SETPOS_2D;

    SetPos2DMessage() : Message(kType) {}

    std::uint16_t id = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t angle = 0; // heading in 1/256 of a turn
};

class SetPos3DMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::SETPOS_3D;

    SetPos3DMessage() : Message(kType) {}

    std::uint16_t id = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t z = 0;
    std::uint8_t angle1 = 0;
    std::uint8_t angle2 = 0;
    std::uint8_t angle3 = 0;
};

class SetPos3DExtMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::SETPOS_3D_EXT;

    SetPos3DExtMessage() : Message(kType) {}

    std::uint16_t id = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t z = 0;
    std::uint16_t angle1 = 0;
    std::uint16_t angle2 = 0;
    std::uint16_t angle3 = 0;
};

class SetRadiusMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::SETRADIUS;

    SetRadiusMessage() : Message(kType) {}

    std::uint16_t id = 0;
    std::uint16_t radius = 0;
};

class SetInfoFrameMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::SETINFO_FRAME;

    SetInfoFrameMessage() : Message(kType) {}

    std::uint16_t id = 0;
    std::uint8_t colour = 0; // colour code
};

// A vehicle command. The arguments keep their own length, so whoever applies a command can tell
// when the peer sent fewer argument bytes than the command reads.
class SpecialMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::SPECIAL;

    SpecialMessage() : Message(kType) {}

    std::uint16_t id = 0;
    std::uint8_t command = 0;
    std::vector<std::uint8_t> arguments;
};
