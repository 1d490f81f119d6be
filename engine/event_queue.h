#pragma once

#include "engine/event.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace engine {

// Receives the events of the queue.
class EventHandler {
public:
    virtual ~EventHandler() = default;
    // True when the event was handled.
    virtual bool HandleEvent(Event& event) = 0;
};

// The event queue and its outlet. Input sources (the window, an input script) put their events in
// at the start of each frame; handlers take them out in order. Main thread only, except
// RequestQuit, which a signal handler may call.
class EventQueue {
public:
    static constexpr const char* kInterface = "iEventQueue";

    // Appends the event: it is delivered after every event already queued, in the same frame
    // when the frame's queued events are still being delivered.
    void Post(const Event& event);
    // Posts a broadcast with that code.
    void Broadcast(std::uint32_t code);

    // Handlers get every event, in registration order; the first that handles a command or an
    // input event ends its delivery, broadcasts reach every handler.
    void RegisterListener(EventHandler* handler);
    void RemoveListener(EventHandler* handler);
    // An input source is called at the start of every frame to post its new events.
    void AddInputSource(std::function<void(EventQueue&)> source);

    // One frame: takes quit requests and new input, delivers every queued event (including those
    // posted meanwhile), then the frame broadcast and the final-process broadcast.
    void Process();
    // True once a quit broadcast has been delivered.
    bool IsShutdown() const { return shutdown_; }
    // True from a quit request (not yet taken by a frame) or a delivered quit broadcast on, also
    // in the middle of the frame that takes the request: long work of a frame asks it to give way.
    bool IsQuitting() const;

    // Asks the run loop to end as the quit broadcast does; safe in a signal handler.
    static void RequestQuit();

private:
    void Deliver(Event& event);

    std::deque<Event> queue_;
    std::vector<EventHandler*> handlers_;
    std::vector<std::function<void(EventQueue&)>> sources_;
    bool shutdown_ = false;
    // A quit request was taken: its broadcast waits behind the events queued before it.
    bool quitTaken_ = false;
};

} // namespace engine
