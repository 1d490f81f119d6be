#include "tests/programs/program_runner.h"

#include <string>

namespace {

using namespace std::chrono_literals;

// A wait on a program that does not come says how the program ended, or that it still runs, and
// what it wrote to its standard error.
struct WaitCase {
    const char* name;
    const char* script;  // run by /bin/sh
    bool waitForEnd;     // else the wait is for a line that the script never writes
    const char* message; // the failed wait's
};

void PrintTo(const WaitCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramWaitTest : public ProgramTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ProgramWaitTest, AFailedWaitSaysHowTheProgramEnded) {
    const WaitCase& c = GetParam();
    StartedProgram program("/bin/sh", Dir(), {"-c", c.script});
    const ::testing::AssertionResult waited =
        c.waitForEnd ? program.WaitForEnd(200ms) : program.WaitForOutput("never\n");
    EXPECT_FALSE(waited);
    EXPECT_EQ(std::string(waited.message()), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ProgramWaitTest,
    ::testing::Values(
        WaitCase{"ExitCode", "echo started; echo 'no room' >&2; exit 3", false,
                 "sh ended with exit code 3; its standard error:\nno room\n"},
        WaitCase{"Signal", "echo started; kill -KILL $$", false,
                 "sh was ended by signal 9 (Killed), with nothing on its standard error\n"},
        WaitCase{"StillRunning", "exec sleep 600", true,
                 "sh still runs after 200 ms, with nothing on its standard error\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
