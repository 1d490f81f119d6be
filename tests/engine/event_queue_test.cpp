/*
 * Exercises the frame that EventQueue::Process runs. Queued events go in order to the registered
 * listeners, and an event's delivery stops at the first listener that returns true. Events posted
 * while handling come later in the same frame, and every frame ends with broadcasts 9 and 10. A
 * quit broadcast, or the static RequestQuit, shuts the queue down, and IsQuitting answers true
 * from the request on. KeyboardDriver keeps key state and posts keyboard events through the shared
 * queue.
 */
#include "engine/event_queue.h"
#include "engine/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Event;

// Records what it gets as short words; takes keyboard events and posts a command for key 'p'.
struct Recorder : engine::EventHandler {
    // Must point at the queue this Recorder listens on, since HandleEvent posts through it; the
    // test sets it before any key is handled.
    engine::EventQueue* queue = nullptr;
    std::vector<std::string> seen;
    bool HandleEvent(Event& e) override {
        switch (e.type) {
        case engine::kEventKeyboard:
            seen.push_back(std::string(e.keyDown ? "down " : "up ") + char(e.keyCooked));
            // Posting from inside a handler is what the first test checks: the new command joins
            // the end of the frame's queue.
            if (e.keyDown && e.keyCooked == 'p') {
                Event posted;
                posted.type = engine::kEventCommand;
                posted.command = 77;
                queue->Post(posted);
            }
            // Returning true takes keyboard and command events, so a listener registered after
            // this one never gets them; broadcasts and anything else return false and go on.
            return true;
        case engine::kEventCommand:
            seen.push_back("command " + std::to_string(e.command));
            return true;
        case engine::kEventBroadcast:
            seen.push_back("broadcast " + std::to_string(e.command));
            return false;
        default:
            seen.push_back("other");
            return false;
        }
    }
};

TEST(EventQueue, FrameDeliversQueuedEventsThenTheFrameBroadcasts) {
    auto queue = std::make_shared<engine::EventQueue>();
    engine::KeyboardDriver keyboard(queue);
    Recorder r;
    r.queue = queue.get();
    queue->RegisterListener(&r);
    // Pressing 'p' makes the Recorder post command 77 during Process, after the 'q' press and the
    // 'p' release that are already queued.
    keyboard.DoKey('p', 'p', true);
    keyboard.DoKey('q', 'q', true);
    keyboard.DoKey('p', 'p', false);
    queue->Process();
    // The command posted while 'p' was handled comes after the events queued before it, and
    // still within the frame, before the frame broadcast.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"down p", "down q", "up p", "command 77",
                                                "broadcast 9", "broadcast 10"}));
    EXPECT_FALSE(queue->IsShutdown());
    // 'q' was pressed and never released; 'p' went down and then up, so it ends released.
    EXPECT_TRUE(keyboard.GetKeyState('q'));
    EXPECT_FALSE(keyboard.GetKeyState('p'));
}

TEST(EventQueue, FirstHandlerTakingAnEventEndsItsDeliveryButBroadcastsReachAll) {
    engine::EventQueue queue;
    Recorder first, second;
    queue.RegisterListener(&first);
    queue.RegisterListener(&second);
    Event command;
    command.type = engine::kEventCommand;
    command.command = 5;
    queue.Post(command);
    // Broadcast queues its event behind the command, so both recorders see 42 before the frame's
    // own 9 and 10.
    queue.Broadcast(42);
    queue.Process();
    // first takes command 5, so second never sees it; the broadcasts reach both.
    EXPECT_EQ(first.seen, (std::vector<std::string>{"command 5", "broadcast 42", "broadcast 9",
                                                    "broadcast 10"}));
    EXPECT_EQ(second.seen,
              (std::vector<std::string>{"broadcast 42", "broadcast 9", "broadcast 10"}));
}

TEST(EventQueue, QuitBroadcastAndQuitRequestShutDown) {
    engine::EventQueue queue;
    // With no listener at all, the quit broadcast alone still shuts the queue down.
    queue.Broadcast(engine::kCommandQuit);
    queue.Process();
    EXPECT_TRUE(queue.IsShutdown());

    engine::EventQueue other;
    Recorder r;
    other.RegisterListener(&r);
    // RequestQuit is static and is made on no queue, yet the next Process of other turns it into a
    // quit broadcast, recorded as "broadcast 1", the first event of that frame.
    engine::EventQueue::RequestQuit();
    other.Process();
    EXPECT_TRUE(other.IsShutdown());
    ASSERT_FALSE(r.seen.empty());
    EXPECT_EQ(r.seen.front(), "broadcast 1");
}

// What IsQuitting answers to each handler along a frame: long work in the frame's processing
// asks it, also in the frame whose start took the quit request (which clears the request).
TEST(EventQueue, QuittingHoldsFromTheRequestOnThroughTheFrameThatTakesIt) {
    struct Watcher : engine::EventHandler {
        engine::EventQueue* queue = nullptr;
        std::vector<std::string> seen;
        bool HandleEvent(Event& e) override {
            seen.push_back(std::to_string(e.command) + (queue->IsQuitting() ? " quitting" : ""));
            return false;
        }
    };
    // seen holds what Watcher records for each event: its command number, with "quitting" added
    // when IsQuitting was true at that moment.
    const struct {
        const char* name;
        bool request;   // a signal's request before the frame
        bool broadcast; // a quit broadcast queued after the command, as ESC does
        std::vector<std::string> seen;
    } cases[] = {
        {"no quit", false, false, {"5", "9", "10"}},
        {"a request", true, false, {"5 quitting", "1 quitting", "9 quitting", "10 quitting"}},
        {"a broadcast", false, true, {"5", "1 quitting", "9 quitting", "10 quitting"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::EventQueue queue;
        Watcher watcher;
        watcher.queue = &queue;
        queue.RegisterListener(&watcher);
        Event command;
        command.type = engine::kEventCommand;
        command.command = 5;
        queue.Post(command);
        if (c.broadcast)
            queue.Broadcast(engine::kCommandQuit);
        if (c.request)
            engine::EventQueue::RequestQuit();
        // Before Process only a request shows; a queued quit broadcast counts only once it is
        // delivered, as the "a broadcast" case's plain "5" shows.
        EXPECT_EQ(queue.IsQuitting(), c.request);
        queue.Process();
        EXPECT_EQ(watcher.seen, c.seen);
        // The request case's frame also clears the static request, which is why the next case
        // starts with IsQuitting false.
        EXPECT_EQ(queue.IsQuitting(), c.request || c.broadcast) << "after the frame";
    }
}

TEST(EventQueue, InputSourcesRunOncePerFrame) {
    engine::EventQueue queue;
    int calls = 0;
    // The source is handed the queue by reference; counting its calls shows it runs once per
    // Process.
    queue.AddInputSource([&](engine::EventQueue&) { ++calls; });
    queue.Process();
    queue.Process();
    EXPECT_EQ(calls, 2);
}

TEST(Keyboard, KeysWithoutCookedCodeKeepStateButSendNothing) {
    auto queue = std::make_shared<engine::EventQueue>();
    engine::KeyboardDriver keyboard(queue);
    Recorder r;
    queue->RegisterListener(&r);
    // Shift is given no cooked code (0): the driver records it as down but posts nothing, so only
    // the frame broadcasts arrive.
    keyboard.DoKey(engine::kKeyShift, 0, true);
    queue->Process();
    EXPECT_TRUE(keyboard.GetKeyState(engine::kKeyShift));
    EXPECT_EQ(r.seen, (std::vector<std::string>{"broadcast 9", "broadcast 10"}));
    // Reset clears the held key's recorded state.
    keyboard.Reset();
    EXPECT_FALSE(keyboard.GetKeyState(engine::kKeyShift));
}

} // namespace
