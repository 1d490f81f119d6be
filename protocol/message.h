#pragma once

#include "base/node_list.h"
#include "protocol/waiting_place.h"

#include <cstdint>

// Type byte of a frame. Incoming types have decoders; outgoing ones are only ever encoded.
enum class MessageType : std::uint8_t {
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

class MessagePool;

// A decoded record. Messages live in node lists (the table's pending list, the object states'
// lists) and slots; each one owns every text and array it holds, copied out of the frame, so the
// frame's bytes can be reused as soon as it is decoded. The type tells which derived class it is.
// A message made by a pool goes back to it when its owner drops it (message_pool.h). While it is
// kept for an id without an object it has a place in the line of the waiting messages.
class Message : public ListNode, public WaitingPlace {
public:
    explicit Message(MessageType type) : type_(type) {}

    MessageType GetType() const { return type_; }

private:
    friend class MessagePool;
    friend struct MessageReturn;

    MessageType type_;
    // The pool that made the message, or null for one made with new.
    MessagePool* pool_ = nullptr;
};
