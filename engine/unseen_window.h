#pragma once

// Internal to the engine: whether the OpenGL renderer's window is one that nobody can see and
// nobody asked for, and what the program then says.

#include <optional>
#include <string>

namespace engine {

// The warning line (with its newline) for a window that SDL opened, by itself, on a video driver
// without a screen: `picked` is "offscreen" or "dummy", and no driver was asked for, neither by
// -canvas (`canvas`, empty when not given) nor by SDL_VIDEODRIVER (`environment`, null when
// unset; an empty value asks for nothing, as SDL ignores it). Nothing otherwise.
std::optional<std::string> UnseenWindowWarning(const std::string& picked, const std::string& canvas,
                                               const char* environment);

} // namespace engine
