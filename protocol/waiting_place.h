#pragma once

#include <cstddef>
#include <cstdint>

enum class MessageType : std::uint8_t;
class WaitingMessages;
class WaitingPlace;

// What keeps things that wait for an object (an object state its messages, the agent list its
// records) and gives one of them up when the budget of the waiting messages takes it.
class WaitingHolder {
public:
    // Deletes the thing at the place, which has left the line already. Runs under the table's
    // lock, inside the budget's trim.
    virtual void GiveUp(WaitingPlace& place) = 0;

protected:
    ~WaitingHolder() = default;
};

// The place in the line of the waiting messages of one thing that waits for an object: a message
// kept for an id without one, or an agent record without a host. An agent record holds its place
// inside itself; a message is given one while it waits (message.h). A place leaves the line when
// it goes.
class WaitingPlace {
public:
    WaitingPlace() = default;
    WaitingPlace(const WaitingPlace&) = delete;
    WaitingPlace& operator=(const WaitingPlace&) = delete;
    ~WaitingPlace() { Leave(); }

    bool IsWaiting() const { return line_ != nullptr; }
    // Out of the line: the thing waits no longer. Nothing when it does not wait.
    void Leave();

private:
    friend class WaitingMessages;

    WaitingPlace* previous_ = nullptr;
    WaitingPlace* next_ = nullptr;
    WaitingMessages* line_ = nullptr;
    WaitingHolder* holder_ = nullptr;
    std::size_t bytes_ = 0;
    std::uint16_t id_ = 0;
    MessageType kind_{};
};
