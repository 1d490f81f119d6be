#pragma once

#include "tools/simpeer/message_type.h"
#include "tools/simpeer/wire.h"

#include <cstdint>
#include <optional>
#include <string>

namespace simpeer {

// One selection message of the viewer, decoded: AGENT_SELECT or AGENT_DESELECT carry a name and
// the id of the object whose agents window holds the agent, REQUEST_SELECT or REQUEST_DESELECT a
// name, HUMRED_SELECT and HUMRED_DESELECT nothing.
struct Selection {
    MessageType type = AGENT_SELECT;
    std::string name;
    std::uint16_t id = 0;
};

// The selection held by one whole frame (header included); none when the frame is of another
// type or breaks its type's layout. Never reads outside the frame.
std::optional<Selection> ReadSelection(const Bytes& frame);

} // namespace simpeer
