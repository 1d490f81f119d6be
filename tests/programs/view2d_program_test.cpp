// The 2D program as a user starts it: its help, its configuration file, and runs in the
// generated data folder that end with ESC.
#include "tests/programs/view2d_data_set.h"

#include <string>

namespace {

using View2DProgramTest = View2DDataSetTest;

TEST_F(View2DProgramTest, HelpPrintsTheOptionsWithoutReadingTheConfiguration) {
    WriteFile("tavril2d.cfg", "LOGFILE=run.log\n");
    const RunResult r = Run("tavril2d", {"-help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.starts_with("Options:\n")) << r.out;
    EXPECT_NE(r.out.find("-video="), std::string::npos);
    EXPECT_FALSE(Exists("run.log"));
}

TEST_F(View2DProgramTest, AMissingConfigurationFileNamesTavril2dAndEndsWithCodeOne) {
    // The 3D program's file is no stand-in.
    WriteFile("tavril3d.cfg", "LOGFILE=run.log\n");
    const RunResult r = Run("tavril2d", {"-video=null"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "\nError: Config file \"tavril2d.cfg\" not found!\n\n");
    EXPECT_FALSE(Exists("run.log"));
}

TEST_F(View2DProgramTest, ItRunsWithoutAMapAndEscEndsIt) {
    // A map file that does not exist is never read.
    UseDataSet("USE_NETWORK=false\nLOGFILE=run.log\nMAP_FILE=no such map.json");
    const RunResult r = Run("tavril2d", {"-video=null"}, Input("3 key x\n5 key 27\n"));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, "Logfile \"run.log\" created.\n"
                     "Loading fonts ... Done.\n"
                     "Loading bitmaps ... Done.\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(View2DProgramTest, AFontThatCannotBeLoadedEndsTheStartWithItsLine) {
    UseDataSet("USE_NETWORK=false\nFONT_WINDOW_REGULAR=fonts/missing.ttf");
    const RunResult r = Run("tavril2d", {"-video=null"}, Input("5 key 27\n"));
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    // Before the resources: the constructor loads this font.
    EXPECT_EQ(r.out, "\nError: Cannot load font \"FONT_WINDOW_REGULAR\"!\n\n");
    EXPECT_EQ(r.err, "");
}

} // namespace
