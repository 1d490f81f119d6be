/*
 * Keeps the set of held key codes and posts a keyboard event for each key change with a nonzero
 * cooked code.
 */
#include "engine/keyboard.h"

namespace engine {

void KeyboardDriver::DoKey(int code, int cooked, bool down) {
    if (down)
        held_.insert(code);
    else
        held_.erase(code);
    if (cooked == 0)
        return;
    Event event;
    event.type = kEventKeyboard;
    event.keyCode = code;
    event.keyCooked = cooked;
    event.keyDown = down;
    queue_->Post(event);
}

} // namespace engine
