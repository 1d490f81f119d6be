// While another program holds the discovery port, a viewer started on the data set says so and
// ends at once, and the program tests can name the holder.
#include "tests/programs/discovery_port.h"
#include "tests/programs/program_runner.h"
#include "tests/protocol/loopback.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class TakenPortTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        RequireFreeDiscoveryPort();
        // Every entry of the data set is linked, the configuration included, so the viewers start
        // as they would from the data set itself.
        for (const auto& entry : std::filesystem::directory_iterator(TAVRIL_DATA_DIR))
            std::filesystem::create_symlink(entry.path(), Dir() / entry.path().filename());
    }
};

TEST_F(TakenPortTest, ASecondViewerPrintsTheBindLineAndEnds) {
    // The test process itself takes the discovery port and holds it through both viewer runs.
    const SocketHandle held = OccupyUdp(kDiscoveryPort);
    ASSERT_TRUE(held.IsOpen());
    for (const char* viewer : {"tavril3d", "tavril2d"}) {
        RunOptions options;
        // With the port taken a viewer must end by itself, so running into this limit shows up as
        // timedOut.
        options.timeLimit = std::chrono::seconds(20);
        const RunResult r = Run(viewer, {"-video=null"}, options);
        EXPECT_EQ(r.exitCode, 1) << viewer << r.err;
        EXPECT_FALSE(r.timedOut) << viewer;
        EXPECT_NE(r.out.find("\nError: Cannot bind to port 5555!\n\n"), std::string::npos)
            << viewer << ":\n"
            << r.out;
        // A viewer that stops at the bind never reports UDP as ready.
        EXPECT_EQ(r.out.find("UDP ready."), std::string::npos) << viewer;
    }
}

TEST_F(TakenPortTest, TheHolderOfThePortIsNamedWhileItHoldsIt) {
    SocketHandle held = OccupyUdp(kDiscoveryPort);
    ASSERT_TRUE(held.IsOpen());
    const std::string holder = UdpPortHolder(kDiscoveryPort);
    // The holder is described with this test's own process id, since the socket belongs to this
    // process.
    EXPECT_NE(holder.find(" (process " + std::to_string(::getpid()) + ")"), std::string::npos)
        << holder;
    // Once the handle lets go, the port has no holder and the description is empty.
    held.Reset();
    EXPECT_EQ(UdpPortHolder(kDiscoveryPort), "");
}

} // namespace
