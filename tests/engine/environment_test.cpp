/*
 * Checks how Environment reads command-line options. With none, every default holds; each known
 * option sets its own value. A bad or unknown argument leaves width, height and video at their
 * defaults and adds exactly one warning.
 */
#include "engine/environment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Putting "prog" first mirrors argv, whose first entry is the program name, so the count passed on
// is the options plus one. args.data() is read while the by-value args still lives.
engine::Environment Make(std::vector<const char*> args) {
    args.insert(args.begin(), "prog");
    return engine::Environment(static_cast<int>(args.size()), args.data());
}

TEST(Environment, Defaults) {
    const auto env = Make({});
    EXPECT_FALSE(env.HelpRequested());
    EXPECT_EQ(env.Video(), engine::VideoDriver::OpenGL);
    EXPECT_EQ(env.Width(), 1024);
    EXPECT_EQ(env.Height(), 768);
    EXPECT_TRUE(env.Canvas().empty());
    EXPECT_FALSE(env.Verbose());
    EXPECT_TRUE(env.Warnings().empty());
}

TEST(Environment, ParsesEveryOption) {
    const auto env = Make(
        {"-help", "-video=null", "-canvas=offscreen", "-mode=640x480", "--plugin=x", "-verbose"});
    EXPECT_TRUE(env.HelpRequested());
    EXPECT_EQ(env.Video(), engine::VideoDriver::Null);
    EXPECT_EQ(env.Canvas(), "offscreen");
    EXPECT_EQ(env.Width(), 640);
    EXPECT_EQ(env.Height(), 480);
    EXPECT_EQ(env.Plugins(), std::vector<std::string>{"x"});
    EXPECT_TRUE(env.Verbose());
    EXPECT_TRUE(env.Warnings().empty());
}

// Each case is a single argument, so the one expected warning belongs to it. "-mode=99999x10"
// shows that a width too large is refused like a malformed one.
TEST(Environment, BadValuesKeepDefaultsAndWarn) {
    for (const char* bad : {"-mode=640", "-mode=0x480", "-mode=640x480x", "-mode=99999x10",
                            "-mode=x480", "-video=vulkan", "-frobnicate", "plain"}) {
        const auto env = Make({bad});
        EXPECT_EQ(env.Width(), 1024) << bad;
        EXPECT_EQ(env.Height(), 768) << bad;
        EXPECT_EQ(env.Video(), engine::VideoDriver::OpenGL) << bad;
        EXPECT_EQ(env.Warnings().size(), 1u) << bad;
    }
}

} // namespace
