/*
 * Maps each viewer frame type to its printable name and tells which types the viewers decode.
 * Tools use it to name frames and to read incoming type names from text.
 */
#include "tools/simpeer/message_type.h"

#include <array>
#include <utility>

namespace simpeer {

namespace {

// Holds one entry per enumerator, in value order. Both lookups scan it linearly, so a type missing
// here prints as an empty name and cannot be found by name.
constexpr std::array<std::pair<MessageType, std::string_view>, 26> kNames{{
    {RESET, "RESET"},
    {CREATE, "CREATE"},
    {KILL, "KILL"},
    {SETPOS_2D, "SETPOS_2D"},
    {SETPOS_3D, "SETPOS_3D"},
    {SETINFO, "SETINFO"},
    {CONNECTION, "CONNECTION"},
    {SPECIAL, "SPECIAL"},
    {VISIBILITY, "VISIBILITY"},
    {AGENT_INFO, "AGENT_INFO"},
    {REMOVE_AGENT, "REMOVE_AGENT"},
    {SETINFO_FRAME, "SETINFO_FRAME"},
    {ACTION, "ACTION"},
    {SETRADIUS, "SETRADIUS"},
    {SETCHART, "SETCHART"},
    {REMOVECHART, "REMOVECHART"},
    {SETPOS_3D_EXT, "SETPOS_3D_EXT"},
    {RELATION_INFO_UPDATE, "RELATION_INFO_UPDATE"},
    {AGENT_SELECT, "AGENT_SELECT"},
    {AGENT_DESELECT, "AGENT_DESELECT"},
    {SET_BATCH_INFO, "SET_BATCH_INFO"},
    {HUMRED_SELECT, "HUMRED_SELECT"},
    {HUMRED_DESELECT, "HUMRED_DESELECT"},
    {SHOW_REQUEST_IDS, "SHOW_REQUEST_IDS"},
    {REQUEST_SELECT, "REQUEST_SELECT"},
    {REQUEST_DESELECT, "REQUEST_DESELECT"},
}};

} // namespace

std::string_view TypeName(std::uint8_t type) {
    for (const auto& [value, name] : kNames) {
        if (value == type) {
            return name;
        }
    }
    return {};
}

bool IsIncoming(std::uint8_t type) {
    // Incoming types are 1 to 18 except 15, plus 31, 37 and 40. The selection types 32, 33, 38,
    // 39, 41 and 42 are left out.
    return (type >= RESET && type <= SETPOS_3D_EXT && type != 15) || type == RELATION_INFO_UPDATE ||
           type == SET_BATCH_INFO || type == SHOW_REQUEST_IDS;
}

// Matching is exact and case-sensitive. A known name that is not incoming, such as AGENT_SELECT,
// gives nullopt just like an unknown name.
std::optional<MessageType> IncomingTypeByName(std::string_view name) {
    for (const auto& [value, known] : kNames) {
        if (known == name && IsIncoming(value)) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace simpeer
