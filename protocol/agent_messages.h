/*
 * Message records about agents hosted by objects. Each class passes its kType to the Message base,
 * and its fields stay zero or empty until filled.
 */
#pragma once

#include "protocol/message.h"

#include <cstdint>
#include <string>

// Messages about the agents hosted by the objects.

class AgentInfoMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::AGENT_INFO;

    AgentInfoMessage() : Message(kType) {}

    std::string name;
    std::uint8_t type = 0;
    std::uint16_t parentId = 0; // the hosting object
};

class RemoveAgentMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::REMOVE_AGENT;

    RemoveAgentMessage() : Message(kType) {}

    std::string name;
};

class ActionMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::ACTION;

    ActionMessage() : Message(kType) {}

    std::string agentName;
    std::uint16_t parentId = 0;
    // Any byte value fits. ActionIcons::Find indexes all 256 and returns null icons for codes
    // outside its table.
    std::uint8_t actionType = 0; // action code
};
