/*
 * Builds the engine environment from the command line. The constructor registers the virtual
 * clock, one event queue, and a keyboard driver given that same queue. It then reads every
 * argument after the program name as -name or --name with an optional =value. Recognised options
 * set fields; bad values leave the defaults and, like unknown arguments, become warning lines, so
 * construction never fails.
 */
#include "engine/environment.h"

#include "engine/clock.h"
#include "engine/event_queue.h"
#include "engine/keyboard.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace engine {

namespace {

// Parses "WIDTHxHEIGHT" with both sides positive and at most 16384.
bool ParseMode(std::string_view text, int& width, int& height) {
    // The first 'x' splits the sides: "800x600" gives 800 and 600, while "x600" leaves an empty
    // width, which from_chars rejects.
    const auto x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    int w = 0, h = 0;
    const auto wr = std::from_chars(text.data(), text.data() + x, w);
    const auto hr = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    // Each side must parse and use up its whole range, so "800x600px" fails here.
    if (wr.ec != std::errc() || wr.ptr != text.data() + x || hr.ec != std::errc() ||
        hr.ptr != text.data() + text.size())
        return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384)
        return false;
    // The outputs change only on success, so a rejected -mode keeps the size already held.
    width = w;
    height = h;
    return true;
}

} // namespace

Environment::Environment(int argc, const char* const* argv) {
    static const bool lineBuffered = std::setvbuf(stdout, nullptr, _IOLBF, 0) == 0;
    (void)lineBuffered;
    const auto queue = std::make_shared<EventQueue>();
    Register(std::make_shared<VirtualClock>());
    Register(queue);
    Register(std::make_shared<KeyboardDriver>(queue));
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.size() < 2 || arg[0] != '-') {
            warnings_.push_back("Ignored argument \"" + std::string(arg) + "\"");
            continue;
        }
        // "--mode=800x600" leaves name "mode" and value "800x600"; without '=' the value is empty.
        arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
        const auto eq = arg.find('=');
        const std::string_view name = arg.substr(0, eq);
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : arg.substr(eq + 1);
        // These all reach the final warning: an unknown name, a -video other than opengl or null,
        // an empty -canvas or -plugin, and a -mode that ParseMode rejects. A repeated single-value
        // option keeps its last accepted value, while every -plugin adds an entry.
        if (name == "help") {
            help_ = true;
        } else if (name == "verbose") {
            verbose_ = true;
        } else if (name == "video" && value == "opengl") {
            video_ = VideoDriver::OpenGL;
        } else if (name == "video" && value == "null") {
            video_ = VideoDriver::Null;
        } else if (name == "canvas" && !value.empty()) {
            canvas_ = value;
        } else if (name == "mode" && ParseMode(value, width_, height_)) {
        } else if (name == "plugin" && !value.empty()) {
            plugins_.emplace_back(value);
        } else {
            warnings_.push_back("Ignored option \"" + std::string(argv[i]) + "\"");
        }
    }
}

void Environment::PrintHelp() const {
    std::printf("Options:\n"
                "  -help                show this help\n"
                "  -video=<driver>      video driver: opengl (a window) or null (no window, no "
                "pixels) (default opengl)\n"
                "  -canvas=<name>       windowing system to use, e.g. x11, wayland, offscreen "
                "(default: automatic)\n"
                "  -mode=<w>x<h>        window size in pixels (default 1024x768)\n"
                "  -plugin=<name>       load an extra plug-in (accepted; reported with -verbose)\n"
                "  -verbose             print more about start-up\n");
}

} // namespace engine
