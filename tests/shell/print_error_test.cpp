/*
 * Checks that PrintError writes its message to standard output as "Error: " and the text, after
 * one newline and before an empty line. Calls with arguments are filled in printf-style. A call
 * without arguments, and any filled-in text, keep their percent signs as written. Long texts are
 * checked too.
 */
#include "base/print_error.h"

#include "tests/shell/stdout_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintErrorTest, PrintsEachFormAsOneErrorLineBetweenEmptyLines) {
    struct Case {
        std::function<void()> print;
        const char* expected;
    };
    // Each case pairs a call with the exact bytes it must print. The empty message still gives the
    // whole frame around "Error: ".
    const Case cases[] = {
        {[] { PrintError("Cannot init iEngine!"); }, "\nError: Cannot init iEngine!\n\n"},
        {[] { PrintError("Config parameter \"%s\" not found!", "FPS"); },
         "\nError: Config parameter \"FPS\" not found!\n\n"},
        {[] { PrintError("Config file \"%s\" not found!", "tavril3d.cfg"); },
         "\nError: Config file \"tavril3d.cfg\" not found!\n\n"},
        {[] { PrintError("Cannot create socket on port %d!", -123); },
         "\nError: Cannot create socket on port -123!\n\n"},
        {[] { PrintError("%d%% done", 50); }, "\nError: 50% done\n\n"},
        // Percent signs in a message or in the filled-in text are printed as they are.
        {[] { PrintError("100% sure: %s %d %n"); }, "\nError: 100% sure: %s %d %n\n\n"},
        {[] { PrintError("Cannot find sprite \"%s\"!", "%s%n%d"); },
         "\nError: Cannot find sprite \"%s%n%d\"!\n\n"},
        {[] { PrintError(""); }, "\nError: \n\n"},
    };
    // CaptureStdout collects only what each call prints, so one case's output cannot run into the
    // next.
    for (const Case& c : cases)
        EXPECT_EQ(CaptureStdout(c.print), c.expected);
}

TEST(PrintErrorTest, FillsLongTextsWhole) {
    // Five thousand characters, so a message cut at any fixed length shows up as a mismatch with
    // the full expected text.
    const std::string name(5000, 'x');
    EXPECT_EQ(CaptureStdout([&] { PrintError("Cannot load map \"%s\"!", name.c_str()); }),
              "\nError: Cannot load map \"" + name + "\"!\n\n");
}

} // namespace
