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

class Message;
class MessagePool;

// The place of a message in the line of the waiting messages. A message gets one only while it
// waits for an object, so that the many messages for objects that exist carry nothing of the
// line but an empty pointer.
class MessagePlace : public WaitingPlace {
public:
    explicit MessagePlace(Message& message) : message_(message) {}

    Message& GetMessage() const { return message_; }

private:
    Message& message_;
};

// A decoded record. Messages live in node lists (the table's pending list, the object states'
// lists) and slots; each one owns every text and array it holds, copied out of the frame, so the
// frame's bytes can be reused as soon as it is decoded. The type tells which derived class it is.
// A message made by a pool goes back to it when its owner drops it (message_pool.h). While it is
// kept for an id without an object it has a place in the line of the waiting messages, which it
// takes out of the line and frees when it goes.
class Message : public ListNode {
public:
    explicit Message(MessageType type) : type_(type) {}
    // A message that still waits takes its place out of the line.
    ~Message() override {
        if (place_) [[unlikely]]
            Leave();
    }

    MessageType GetType() const { return type_; }

    // Whether the message has its place in the line of the waiting messages.
    bool IsWaiting() const { return place_ != nullptr; }
    // The message's place, made now when it has none; its keeper files it in the line.
    MessagePlace& GetPlace();
    // Out of the line, its place freed: the message waits no longer. Nothing when it does not
    // wait.
    void Leave();

private:
    friend class MessagePool;
    friend struct MessageReturn;

    MessageType type_;
    // The pool that made the message, or null for one made with new.
    MessagePool* pool_ = nullptr;
    MessagePlace* place_ = nullptr;
};
