#include "engine/unseen_window.h"

namespace engine {

std::optional<std::string> UnseenWindowWarning(const std::string& picked, const std::string& canvas,
                                               const char* environment) {
    const bool asked = !canvas.empty() || (environment != nullptr && *environment != '\0');
    // SDL 2 falls back on "offscreen" where it finds no display, and picks "dummy" only when
    // asked for it; an SDL that fell back on "dummy" would leave the window as unseen.
    if (asked || (picked != "offscreen" && picked != "dummy"))
        return std::nullopt;
    return "Warning: No display: the window opens on SDL's \"" + picked +
           "\" video driver, where nobody can see it; use -video=null or xvfb-run to run without "
           "a display!\n";
}

} // namespace engine
