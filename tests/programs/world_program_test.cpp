// The 3D test application on the generated data set with its network on, fed by simpeer through
// discovery: whole scenarios run to their end and are logged exactly as sent, cars of textures
// that the data set lacks are refused while the application runs on, and charts and relation
// lists end as their messages make them.

#include "tests/programs/discovery_port.h"
#include "tests/programs/program_runner.h"
#include "tests/programs/simpeer_play.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class WorldProgramTest : public ProgramTest {
protected:
    // The working folder holds the generated data set (linked, so nothing is written into it)
    // and its configuration, with a log file and a scenario name of its own.
    void SetUp() override {
        ProgramTest::SetUp();
        RequireFreeDiscoveryPort();
        const std::filesystem::path data = TAVRIL_DATA_DIR;
        for (const auto& entry : std::filesystem::directory_iterator(data))
            if (entry.path().filename() != "tavril3d.cfg")
                std::filesystem::create_symlink(entry.path(), Dir() / entry.path().filename());
        std::ifstream config(data / "tavril3d.cfg");
        std::stringstream text;
        text << "LOGFILE=run.log\nSCENARIO_NAME=" << UniqueScenarioName() << "\nUSE_NETWORK=true\n"
             << config.rdbuf();
        WriteFile("tavril3d.cfg", text.str());
    }
    // Plays the scenario to the application (see PlayTo), which is then ended once its log is
    // complete, or waited for when it ends by itself; returns simpeer's result.
    RunResult Play(const std::vector<std::string>& simpeerArgs, bool endsByItself = false) {
        const auto viewer = Start("world_test_app", {"-video=null"});
        const RunResult peer = PlayTo(*viewer, Dir(), simpeerArgs);
        viewerResult = endsByItself ? viewer->Wait() : StopOnceLogged(*viewer, Dir());
        return peer;
    }
    // The line of the application's output that starts with the prefix, without its end.
    std::string Line(const std::string& prefix) const {
        std::istringstream lines(viewerResult.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(prefix, 0) == 0)
                return line;
        return "(no line " + prefix + ")";
    }

    RunResult viewerResult;
};

TEST_F(WorldProgramTest, SmokeRunsToItsEndAndIsLoggedExactlyAsSent) {
    const RunResult peer = Play({"--speed", "0", "smoke"});
    EXPECT_EQ(peer.exitCode, 0) << peer.out << peer.err;
    EXPECT_EQ(viewerResult.exitCode, 0) << viewerResult.out << viewerResult.err;
    EXPECT_EQ(viewerResult.err, "");
    ASSERT_FALSE(ReadFile("expected.log").empty());
    EXPECT_EQ(ReadFile("run.log"), ReadFile("expected.log"));
    EXPECT_NE(Line("World: "), "World: 0 objects, 0 charts listed") << viewerResult.out;
}

TEST_F(WorldProgramTest, ALivingWorldRunsToItsEndAndIsLoggedExactlyAsSent) {
    const RunResult peer = Play({"--speed", "0", "--duration", "120", "--cars", "40", "logistics"});
    EXPECT_EQ(peer.exitCode, 0) << peer.out << peer.err;
    EXPECT_EQ(viewerResult.exitCode, 0) << viewerResult.out << viewerResult.err;
    EXPECT_EQ(viewerResult.err, "");
    const std::string expected = ReadFile("expected.log");
    ASSERT_GT(expected.size(), 10000u);
    EXPECT_TRUE(ReadFile("run.log") == expected);
    // 25 towns, 40 cars and 3 bandits still stand at the end.
    EXPECT_EQ(Line("World: ").substr(0, 18), "World: 68 objects,") << viewerResult.out;
}

// A peer's cars whose textures the data set lacks at some level ("nope", "", the tread that has
// three levels) make no object: each says which material it misses, and the application runs on
// until ESC. Records for other ids are applied; those for a refused id wait as for any id without
// an object, for good (Dirt) or until a CREATE that can be made (Late); a refused CREATE over an
// object keeps it with its records (Car02).
TEST_F(WorldProgramTest, CarsOfTexturesTheDataSetLacksAreRefusedAndTheApplicationRunsOn) {
    const std::string chart = " CHART_NAME=\"Stock\" BAR=\"rice\",1,100\n";
    const auto create = [](int id, const std::string& name, const std::string& type,
                           const std::string& texture) {
        return "CREATE ID=" + std::to_string(id) + " NAME=\"" + name + "\" TYPE=\"" + type +
               "\" TEXTURE=\"" + texture + "\" RADIUS=0\n";
    };
    const std::string script =
        create(1, "Jakarta", "CITY", "TEXTURE_CITY_BAZE") +
        create(2, "Car02", "CAR", "TEXTURE_CAR_KABINA_TEXTURE07") +
        create(3, "Nope", "CAR", "nope") + "SETCHART ID=3" + chart + create(4, "Empty", "CAR", "") +
        create(5, "Dirt", "CAR", "TEXTURE_CAR1_DIRT") + "SETCHART ID=5" + chart +
        create(2, "Replaced", "BANDIT_CAR", "nope") + "SETCHART ID=1" + chart + "SETCHART ID=2" +
        chart + create(3, "Late", "BANDIT_CAR", "TEXTURE_CAR2_SKELET_TEXTURE03") +
        create(6, "Bandit", "BANDIT_CAR", "nope");
    WriteFile("script.txt", script);
    WriteFile("input.txt", "1 wait " + (Dir() / "done").string() + "\n2 key 27\n");
    RunOptions options;
    options.env = {{"TAVRIL_TEST_INPUT", (Dir() / "input.txt").string()}};
    const auto viewer = Start("world_test_app", {"-video=null"}, options);
    const RunResult peer = PlayTo(*viewer, Dir(), {"--pace", "25", "script", "script.txt"});
    EXPECT_EQ(peer.exitCode, 0) << peer.out << peer.err;
    const std::string refusals = "Warning: Cannot find material \"nope_LOD1\"!\n"
                                 "Warning: Cannot find material \"_LOD1\"!\n"
                                 "Warning: Cannot find material \"TEXTURE_CAR1_DIRT_LOD4\"!\n"
                                 "Warning: Cannot find material \"nope_LOD1\"!\n"
                                 "Warning: Cannot find material \"nope_LOD1\"!\n";
    // The last refusal is said in the pass that applies every record before it.
    EXPECT_TRUE(viewer->WaitUntil([&] {
        return Logged(Dir()) && viewer->Out().find(refusals) != std::string::npos;
    })) << viewer->Out();
    WriteFile("done", "");
    viewerResult = viewer->Wait();

    EXPECT_EQ(viewerResult.exitCode, 0) << viewerResult.out << viewerResult.err;
    EXPECT_FALSE(viewerResult.timedOut) << "ESC did not end the application";
    EXPECT_EQ(viewerResult.out.find("Error:"), std::string::npos) << viewerResult.out;
    EXPECT_EQ(ReadFile("run.log"), ReadFile("expected.log"));
    EXPECT_EQ(Line("World: "), "World: 3 objects, 3 charts listed") << viewerResult.out;
    for (const std::string object : {"Jakarta", "Car02", "Late"})
        EXPECT_NE(viewerResult.out.find("\nChart " + object + "/Stock: "), std::string::npos)
            << viewerResult.out;
}

TEST_F(WorldProgramTest, ChartsAndRelationsEndAsTheirMessagesMakeThem) {
    WriteFile("script.txt",
              "CREATE ID=1 NAME=\"Jakarta\" TYPE=\"CITY\" TEXTURE=\"TEXTURE_CITY_BAZE\" RADIUS=0\n"
              "SETPOS_2D ID=1 X=20000 Y=20000 ANGLE=0\n"
              "SETINFO ID=1 STRING=\"Jakarta\"\n"
              "AGENT_INFO NAME=\"Trader\" TYPE=3 PARENT_ID=1\n"
              "SETCHART ID=1 CHART_NAME=\"Stock\" BAR=\"rice\",1,100 BAR=\"salt\",2,50 "
              "SQUARES=\"cargo\",\"a\",1,\"b\",2\n"
              "SETCHART ID=1 CHART_NAME=\"Debts\" BAR=\"bank\",4,10\n"
              "SETCHART ID=1 CHART_NAME=\"Stock\" BAR=\"corn\",5,255\n"
              "SETCHART ID=1 CHART_NAME=\"Fresh\" BAR=\"corn\",5,255\n"
              "REMOVECHART ID=1 CHART_NAME=\"Debts\"\n"
              "RELATION_INFO_UPDATE CONT_ID=1 AGENT_NAME=\"Trader\" GROUP=\"towns\" "
              "ITEM=\"low\",1,\"x\",0 ITEM=\"middle\",1,\"y\",63 ITEM=\"high\",1,\"z\",127\n");
    // Frames far enough apart that the agent is selected before its relations come.
    const RunResult peer = Play({"--pace", "150", "--wait", "1", "script", "script.txt"});
    EXPECT_EQ(peer.exitCode, 0) << peer.out << peer.err;
    EXPECT_NE(peer.out.find("Viewer sent AGENT_SELECT(NAME=\"Trader\", ID=1)"), std::string::npos)
        << peer.out;
    EXPECT_EQ(viewerResult.exitCode, 0) << viewerResult.out << viewerResult.err;
    EXPECT_EQ(Line("World: "), "World: 1 objects, 2 charts listed");
    // The refilled chart is the one chart of its one row: as large as a chart made with it alone,
    // its bar at full length.
    const std::string stock = Line("Chart Jakarta/Stock: ");
    const std::string fresh = Line("Chart Jakarta/Fresh: ");
    EXPECT_EQ(stock.substr(stock.find(':')), fresh.substr(fresh.find(':')));
    EXPECT_NE(stock.find(": 1 rows, "), std::string::npos) << stock;
    EXPECT_EQ(Line("Chart Jakarta/Debts"), "(no line Chart Jakarta/Debts)");
    // Levels 0, 63 and 127: red, (255, 252, 0) by the formula, green.
    EXPECT_EQ(Line("Relation Jakarta: "),
              "Relation Jakarta: 1 columns; low #FF0000 middle #FFFC00 high #00FF00");
}

} // namespace
