#pragma once

#include <cstdint>

namespace engine {

// Event type codes.
enum EventType : std::uint8_t {
    kEventNothing = 0,
    kEventKeyboard = 1,
    kEventMouseMove = 2,
    kEventMouseDown = 3,
    kEventMouseUp = 4,
    kEventCommand = 10,
    kEventBroadcast = 11,
};

// Broadcast codes of the framework.
constexpr std::uint32_t kCommandQuit = 1;
// The frame broadcast: sent once per frame after the queued events.
constexpr std::uint32_t kCommandProcess = 9;
// Sent after the frame broadcast; the toolkit application shows the finished frame on it.
constexpr std::uint32_t kCommandFinalProcess = 10;

// Cooked key codes: a character key gives its character (letters upper case while Shift is held),
// Enter 13, Tab 9, Backspace 8, ESC 27, Delete 127; the special keys below have codes above any
// character.
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr int kKeyDelete = 127;
constexpr int kKeyUp = 1001;
constexpr int kKeyDown = 1002;
constexpr int kKeyLeft = 1003;
constexpr int kKeyRight = 1004;
constexpr int kKeyPageUp = 1005;
constexpr int kKeyPageDown = 1006;
// F1 is kKeyF1, F12 is kKeyF1 + 11.
constexpr int kKeyF1 = 1011;
constexpr int kKeyF12 = kKeyF1 + 11;
// Shift has a key state but sends no key events of its own.
constexpr int kKeyShift = 1030;

// One event record. Which fields mean something depends on the type: keyboard events carry the
// key code, its cooked code and whether it went down; mouse events the position in pixels from
// the window's top-left corner and the button (1 left, 2 right, 3 middle; 0 for moves); command
// and broadcast events their code.
struct Event {
    std::uint8_t type = kEventNothing;
    std::uint32_t command = 0;
    int x = 0;
    int y = 0;
    int button = 0;
    int keyCode = 0;
    int keyCooked = 0;
    bool keyDown = false;
};

// Whether a keyboard event is a key going down, and its cooked code.
inline bool IsKeyDown(const Event& event) {
    return event.type == kEventKeyboard && event.keyDown;
}
inline int GetCookedCode(const Event& event) {
    return event.keyCooked;
}

} // namespace engine
