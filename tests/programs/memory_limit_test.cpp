// The viewers under an address-space limit, fed a thousand cars by simpeer: at every cap, from
// one where the data set cannot be loaded to one where the whole run has room, the viewer ends
// with exit code 1 and its error line when it found no room (never the line of a missing
// picture), or with exit code 0 by SIGTERM once it has logged the last car, never by a signal.
// The lowest cap does run out of memory, and the highest does receive every car.
#include "tests/programs/address_space_cap.h"
#include "tests/programs/discovery_port.h"
#include "tests/programs/program_runner.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kCars = 1000;
// The lines of a viewer out of memory: the object table's own, or any other allocation's.
const std::string kNoTable = "\nError: Cannot allocate object table (MAX_OBJECT_COUNT=";
const std::string kNoMemory = "\nError: Not enough memory!\n";
// The log line of the last car that simpeer's load creates (ids from 0).
const std::string kLastCar =
    "CREATE(ID=" + std::to_string(kCars - 1) + ", NAME=\"Load" + std::to_string(kCars - 1) + "\"";

class MemoryLimitTest : public ProgramTest {
protected:
    // The working folder shows the generated data set, with the viewers' configurations on the
    // network under a scenario name of the test's own.
    void SetUp() override {
        ProgramTest::SetUp();
        if (kSanitized)
            GTEST_SKIP() << "a sanitizer's shadow memory does not fit under these caps";
        RequireFreeDiscoveryPort();
        for (const auto& entry : std::filesystem::directory_iterator(TAVRIL_DATA_DIR)) {
            if (entry.path().extension() != ".cfg") {
                std::filesystem::create_symlink(entry.path(), Dir() / entry.path().filename());
                continue;
            }
            std::ifstream generated(entry.path());
            WriteFile(entry.path().filename(),
                      "SCENARIO_NAME=" + UniqueScenarioName() +
                          "\nUSE_NETWORK=true\nLOGFILE=run.log\n" +
                          std::string(std::istreambuf_iterator<char>(generated), {}));
        }
    }
};

TEST_F(MemoryLimitTest, NoCapEndsAViewerFedAThousandCarsByASignal) {
    // Caps from where the start-up finds no room for the data set to where the run has room
    // for every car (tavril3d loads from about 75 MiB and runs from about 135 MiB; tavril2d
    // from about 40 and 78 MiB).
    const struct {
        const char* viewer;
        std::vector<std::size_t> capsMiB;
    } viewers[] = {
        {"tavril3d", {48, 64, 80, 92, 104, 120, 144, 240, 320}},
        {"tavril2d", {32, 48, 64, 96}},
    };
    for (const auto& v : viewers) {
        for (const std::size_t cap : v.capsMiB) {
            SCOPED_TRACE(std::string(v.viewer) + " under " + std::to_string(cap) + " MiB");
            std::filesystem::remove(Dir() / "run.log");
            RunOptions options;
            options.addressSpace = cap * kMiB;
            options.timeLimit = 60s;
            const auto viewer = Start(v.viewer, {"-video=null"}, options);
            // A viewer that found no room to start has ended already.
            if (viewer->WaitForOutput("UDP ready.\n", 30s)) {
                Run("simpeer", {"--name", UniqueScenarioName(), "--timeout", "10", "--speed", "0",
                                "--objects", std::to_string(kCars), "--count", "20000", "load"});
            }
            // A viewer that runs out of memory on the way ends by itself.
            const auto gotEveryCar = viewer->WaitUntil(
                [&] { return ReadFile("run.log").find(kLastCar) != std::string::npos; });
            const RunResult r = viewer->Stop();
            // Every error line of such a run ends it: the data set's loading, a network thread or
            // the frames after the last car found no room, also while SIGTERM was on its way.
            EXPECT_EQ(r.exitCode, r.out.find("\nError: ") != std::string::npos ? 1 : 0)
                << r.out << r.err;
            if (!r.stopped) {
                EXPECT_NE(r.out.find("\nError: "), std::string::npos) << r.out;
            }
            const bool ranOut = r.out.find(kNoMemory) != std::string::npos ||
                                r.out.find(kNoTable) != std::string::npos;
            EXPECT_EQ(r.err.find("terminate called"), std::string::npos) << r.err;
            // Every file of the data set is there: a picture is never taken for a missing one.
            EXPECT_EQ(r.out.find("Cannot load image"), std::string::npos) << r.out;
            if (cap == v.capsMiB.front()) {
                EXPECT_TRUE(ranOut) << "the lowest cap did not run out of memory:\n" << r.out;
            }
            if (cap == v.capsMiB.back()) {
                EXPECT_TRUE(gotEveryCar) << "the highest cap did not log the last car:\n" << r.out;
            }
        }
    }
}

} // namespace
