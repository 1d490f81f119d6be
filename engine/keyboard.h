#pragma once

#include "engine/event_queue.h"

#include <memory>
#include <unordered_set>

namespace engine {

// The keyboard driver: turns key presses of the input sources into keyboard events and keeps the
// state of every key that is held down.
class KeyboardDriver {
public:
    static constexpr const char* kInterface = "iKeyboardDriver";

    explicit KeyboardDriver(std::shared_ptr<EventQueue> queue) : queue_(std::move(queue)) {}

    // A key went down or up: records its state and, for a key with a cooked code (not 0), posts a
    // keyboard event. code is the key's own code (a cooked code of the key without modifiers).
    void DoKey(int code, int cooked, bool down);
    // True while the key with that code is held down (kKeyUp, kKeyShift, 'a', ...).
    bool GetKeyState(int code) const { return held_.contains(code); }
    // Forgets every held key (the window lost the keyboard).
    void Reset() { held_.clear(); }

private:
    std::shared_ptr<EventQueue> queue_;
    std::unordered_set<int> held_;
};

} // namespace engine
