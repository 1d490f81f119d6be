#include "engine/event_queue.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {

std::atomic<bool> quitRequested{false};

// A handler that posts an event for every event it gets would keep one frame going for ever;
// past this many deliveries the rest waits for the next frame.
constexpr int kMaxEventsPerFrame = 100000;

} // namespace

void EventQueue::Post(const Event& event) {
    queue_.push_back(event);
}

void EventQueue::Broadcast(std::uint32_t code) {
    Event event;
    event.type = kEventBroadcast;
    event.command = code;
    Post(event);
}

void EventQueue::RegisterListener(EventHandler* handler) {
    handlers_.push_back(handler);
}

void EventQueue::RemoveListener(EventHandler* handler) {
    handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
}

void EventQueue::AddInputSource(std::function<void(EventQueue&)> source) {
    sources_.push_back(std::move(source));
}

void EventQueue::RequestQuit() {
    quitRequested.store(true);
}

bool EventQueue::IsQuitting() const {
    return quitTaken_ || shutdown_ || quitRequested.load();
}

void EventQueue::Deliver(Event& event) {
    if (event.type == kEventBroadcast && event.command == kCommandQuit)
        shutdown_ = true;
    // A handler may remove itself (or another) while handling: walk a copy.
    const auto handlers = handlers_;
    for (EventHandler* handler : handlers) {
        if (handler->HandleEvent(event) && event.type != kEventBroadcast)
            break;
    }
}

void EventQueue::Process() {
    if (quitRequested.exchange(false)) {
        quitTaken_ = true;
        Broadcast(kCommandQuit);
    }
    for (auto& source : sources_)
        source(*this);
    for (int delivered = 0; !queue_.empty() && delivered < kMaxEventsPerFrame; ++delivered) {
        Event event = queue_.front();
        queue_.pop_front();
        Deliver(event);
    }
    Event frame;
    frame.type = kEventBroadcast;
    frame.command = kCommandProcess;
    Deliver(frame);
    frame.command = kCommandFinalProcess;
    Deliver(frame);
}

} // namespace engine
