#pragma once

// Test equipment: synthetic input for runs without a window. When the environment variable
// TAVRIL_TEST_INPUT names a file, OpenApplication adds its events to the input of the frames they
// name. One event per line, '#' starts a comment:
//
//   FRAME key CODE          the key goes down and up again
//   FRAME keydown CODE
//   FRAME keyup CODE
//   FRAME move X Y          the mouse moves to (X, Y)
//   FRAME down X Y BUTTON   a button goes down at (X, Y); 1 left, 2 right, 3 middle
//   FRAME up X Y BUTTON
//   FRAME wait PATH         from that frame on, the events after it in frame order wait until
//                           the file PATH (no blanks in it) exists; those whose frame has passed
//                           by then come in the frame in which it is found
//
// FRAME counts the run loop's frames from 1; CODE is a cooked key code as a number (27 is ESC,
// 1001 the Up arrow) or a single character. A wait lets a test press a key once the program has
// done what the test waits for ("1 wait done.flag" then "2 key 27"). Lines that cannot be read
// are reported on the standard error and skipped.

#include "engine/event.h"

#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class EventQueue;
class KeyboardDriver;

struct ScriptedEvent {
    int frame = 0;
    Event event;
    // For a wait line, the file whose existence lets the script go on; empty for an event.
    std::string waitFor;
};

// The events of a script in frame order (lines of one frame keep their order).
std::vector<ScriptedEvent> ParseInputScript(std::istream& script, const std::string& name);

// Adds the script's events to the queue's input, key events through the keyboard driver.
void AddInputScript(EventQueue& queue, std::weak_ptr<KeyboardDriver> keyboard,
                    std::vector<ScriptedEvent> events);

} // namespace engine
