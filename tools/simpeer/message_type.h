#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace simpeer {

// Frame types of both directions; every other value is unknown to the viewers.
enum MessageType : std::uint8_t {
    RESET = 1,
    CREATE = 2,
    KILL = 3,
    SETPOS_2D = 4,
    SETPOS_3D = 5,
    SETINFO = 6,
    CONNECTION = 7,
    SPECIAL = 8,
    VISIBILITY = 9,
    AGENT_INFO = 10,
    REMOVE_AGENT = 11,
    SETINFO_FRAME = 12,
    ACTION = 13,
    SETRADIUS = 14,
    SETCHART = 16,
    REMOVECHART = 17,
    SETPOS_3D_EXT = 18,
    RELATION_INFO_UPDATE = 31,
    AGENT_SELECT = 32,
    AGENT_DESELECT = 33,
    SET_BATCH_INFO = 37,
    HUMRED_SELECT = 38,
    HUMRED_DESELECT = 39,
    SHOW_REQUEST_IDS = 40,
    REQUEST_SELECT = 41,
    REQUEST_DESELECT = 42,
};

// The name of a known type ("SETPOS_2D"), or an empty view.
std::string_view TypeName(std::uint8_t type);
// The type of that name, for the incoming types only.
std::optional<MessageType> IncomingTypeByName(std::string_view name);
// Whether the viewers decode frames of this type.
bool IsIncoming(std::uint8_t type);

} // namespace simpeer
