#pragma once

#include "engine/registry.h"

#include <string>
#include <vector>

namespace engine {

enum class VideoDriver { OpenGL, Null };

// The engine environment, made once from the command line: the object registry of the engine's
// interfaces, and the framework's options (the programs add none of their own). Destroying it
// unloads every plug-in.
class Environment : public Registry {
public:
    // Parses the options; never fails (bad values are kept as warnings and defaults stay).
    // Registers the kernel's virtual clock, event queue and keyboard driver, and makes the
    // standard output line-buffered, so that a reader of a pipe sees each line as it is printed.
    Environment(int argc, const char* const* argv);

    // True when -help (or --help) was given.
    bool HelpRequested() const { return help_; }
    // Writes the framework's option help to the standard output.
    void PrintHelp() const;

    VideoDriver Video() const { return video_; }
    // The SDL video driver asked for with -canvas=NAME, or empty for SDL's own choice.
    const std::string& Canvas() const { return canvas_; }
    // Window size in pixels from -mode=WIDTHxHEIGHT (default 1024x768).
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::string>& Plugins() const { return plugins_; }
    bool Verbose() const { return verbose_; }
    // Lines describing options that were not understood, in command-line order.
    const std::vector<std::string>& Warnings() const { return warnings_; }

private:
    bool help_ = false;
    VideoDriver video_ = VideoDriver::OpenGL;
    std::string canvas_;
    int width_ = 1024;
    int height_ = 768;
    std::vector<std::string> plugins_;
    bool verbose_ = false;
    std::vector<std::string> warnings_;
};

} // namespace engine
