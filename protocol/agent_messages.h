#pragma once

#include "protocol/message.h"

#include <cstdint>
#include <string>

// Messages about the agents hosted by the objects.

class AgentInfoMessage : public Message {
public:
    AgentInfoMessage() : Message(MessageType::AGENT_INFO) {}

    std::string name;
    std::uint8_t type = 0;
    std::uint16_t parentId = 0; // the hosting object
};

class RemoveAgentMessage : public Message {
public:
    RemoveAgentMessage() : Message(MessageType::REMOVE_AGENT) {}

    std::string name;
};

class ActionMessage : public Message {
public:
    ActionMessage() : Message(MessageType::ACTION) {}

    std::string agentName;
    std::uint16_t parentId = 0;
    std::uint8_t actionType = 0; // action code
};
