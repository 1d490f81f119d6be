#pragma once

#include "protocol/message.h"

#include <cstdint>
#include <string>
#include <vector>

// Messages that the object table applies itself, in order of arrival, once per frame.

class ResetMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::RESET;

    ResetMessage() : Message(kType) {}
};

class CreateMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::CREATE;

    CreateMessage() : Message(kType) {}

    std::uint16_t id = 0;
    std::string name;
    std::string type; // "CAR", "BANDIT_CAR" or "CITY"; anything else makes no object
    std::string texture;
    std::uint16_t radius = 0; // in 1/65535 of the terrain depth
};

class KillMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::KILL;

    KillMessage() : Message(kType) {}

    std::uint16_t id = 0;
};

class ConnectionMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::CONNECTION;

    ConnectionMessage() : Message(kType) {}

    std::uint8_t type = 0; // colour code of the line
    std::uint16_t id1 = 0;
    std::uint16_t id2 = 0;
};

// The ids of one frame, read as pairs by whoever applies it. The count is the vector's size,
// so no id of a large frame is lost to a narrow counter.
class VisibilityMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::VISIBILITY;

    VisibilityMessage() : Message(kType) {}

    std::vector<std::uint16_t> ids;
};
