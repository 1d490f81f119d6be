#pragma once

#include "protocol/displayed_object.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string>

// A displayed object that owns overlay windows: its agents window, its batch window and its
// chart windows. The windows ask it where they stand and, when they close themselves, ask it to
// destroy them. Each program's displayed object implements it; the windows need nothing else of
// the program.
//
// The destroy operations follow one protocol, so that a window is deleted exactly once whichever
// side starts: remove the window's reference from the application's list (by identity), call the
// window's Close only when it is not closed yet (which calls back in), then delete the window if
// the object still holds it. A window's Close must not touch the window after the call returns.
class WindowOwner : public DisplayedObject {
public:
    using DisplayedObject::DisplayedObject;

    // The screen point (pixels, y downward) at which the agents window and the chart windows
    // stand; nothing while it lies behind the camera.
    virtual std::optional<glm::vec2> WindowAnchorOnScreen() const = 0;
    // The screen point at which the batch window's arrow points; nothing behind the camera.
    virtual std::optional<glm::vec2> BatchAnchorOnScreen() const = 0;
    // Draws the line from the window anchor to the object itself in that colour.
    virtual void DrawLeaderLine(int colour) = 0;
    // Destroys the agents window, if any.
    virtual void DestroyAgentsWindow() = 0;
    // Destroys the batch window, if any.
    virtual void DestroyBatchWindow() = 0;
    // Destroys this object's chart of that name, if any. The name is a copy: the chart that
    // calls in with its own name is deleted during the call.
    virtual void RemoveChart(std::string name) = 0;
};
