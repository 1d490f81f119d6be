#pragma once

#include "protocol/message.h"

#include <cstdint>
#include <string>
#include <vector>

// The lists shown under an agents window: an agent's relations and the request names.

struct RelationItem {
    std::string name;
    std::uint16_t objectId = 0; // the object its relation line goes to
    std::string text;
    int level = 0; // the byte as received; sets the item's colour
};

struct RelationGroup {
    std::string name;
    std::vector<RelationItem> items;
};

class RelationInfoUpdateMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::RELATION_INFO_UPDATE;

    RelationInfoUpdateMessage() : Message(kType) {}

    std::uint16_t containerId = 0; // the object whose agents window shows the relations
    std::string agentName;
    std::vector<RelationGroup> groups;
};

class ShowRequestIdsMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::SHOW_REQUEST_IDS;

    ShowRequestIdsMessage() : Message(kType) {}

    std::uint16_t containerId = 0;
    std::vector<std::string> names; // in the order received; at most 255
};
