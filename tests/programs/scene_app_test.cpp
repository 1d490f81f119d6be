// The scene test application on the generated map: models stand on the terrain, both flybys and
// the manual camera move the camera, and a click on a car picks it and follows it.

#include "tests/programs/program_runner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Point {
    double x = 0, y = 0, z = 0;
};

class SceneAppTest : public ProgramTest {
protected:
    // The working folder holds the generated data set (linked, so nothing is written into it)
    // and its configuration with the network off.
    void SetUp() override {
        ProgramTest::SetUp();
        const std::filesystem::path data = TAVRIL_DATA_DIR;
        for (const auto& entry : std::filesystem::directory_iterator(data))
            std::filesystem::create_symlink(entry.path(), Dir() / entry.path().filename());
        std::ifstream config(data / "tavril3d.cfg");
        std::stringstream text;
        text << "USE_NETWORK=false\n" << config.rdbuf();
        WriteFile("scenetest.cfg", text.str());
    }
    RunResult RunWithInput(const std::string& script) {
        WriteFile("input.txt", script);
        RunOptions options;
        options.env = {{"TAVRIL_TEST_INPUT", (Dir() / "input.txt").string()}};
        options.timeLimit = std::chrono::seconds(30);
        const RunResult r = Run("scene_test_app", {"-video=null"}, options);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.err, "");
        return r;
    }
    // The numbers after the first line that starts with the prefix, in order of appearance.
    static Point Read(const std::string& out, const std::string& prefix) {
        Point p;
        const auto at = out.find(prefix);
        EXPECT_NE(at, std::string::npos) << prefix << " in\n" << out;
        if (at != std::string::npos)
            std::sscanf(out.c_str() + at + prefix.size(), "%lf %lf %lf", &p.x, &p.y, &p.z);
        return p;
    }
    static Point ReadNth(const std::string& out, const std::string& prefix, int n) {
        std::size_t at = 0;
        for (int i = 0; i <= n; ++i) {
            at = out.find(prefix, i == 0 ? 0 : at + 1);
            if (at == std::string::npos)
                return Read(out, "(missing)");
        }
        return Read(out.substr(at), prefix);
    }
};

TEST_F(SceneAppTest, BothFlybysAndTheManualCameraMoveTheCamera) {
    const RunResult r = RunWithInput("1 key 1012\n"     // F2: circular flyby
                                     "3 key p\n"        //
                                     "4 key 1013\n"     // F3: scripted flyby
                                     "5 key p\n"        //
                                     "6 key 1011\n"     // F1: static view, camera 0
                                     "7 key p\n"        //
                                     "8 keydown 1001\n" // Up held for frames 8 to 11
                                     "12 keyup 1001\n"  //
                                     "12 key p\n"       //
                                     "13 key 27\n");
    EXPECT_NE(r.out.find("Camera flyby 1\n"), std::string::npos) << r.out;
    const Point circle = ReadNth(r.out, "Camera at ", 0);
    EXPECT_NEAR(std::hypot(circle.x - 200, circle.z - 400), 650, 0.05);
    EXPECT_NEAR(circle.y, 270, 1e-3);
    const Point path = ReadNth(r.out, "Camera at ", 1);
    EXPECT_NEAR(path.y, 65, 1e-3);
    EXPECT_NEAR(path.x, 0.25 * path.z + 100, 0.05);
    const Point camera0 = ReadNth(r.out, "Camera at ", 2);
    EXPECT_NEAR(camera0.x, -150, 1e-3);
    EXPECT_NEAR(camera0.y, 300, 1e-3);
    EXPECT_NEAR(camera0.z, 400, 1e-3);
    // Four frames forward along camera 0's view (0.8, -0.55, 0), accelerating by 5 % a frame:
    // 0.64 × (1 + 1.05 + 1.1025 + 1.157625).
    const Point moved = ReadNth(r.out, "Camera at ", 3);
    const double along = 0.64 * (1 + 1.05 + 1.1025 + 1.157625) / std::hypot(0.8, 0.55);
    EXPECT_NEAR(moved.x, -150 + 0.8 * along, 0.01);
    EXPECT_NEAR(moved.y, 300 - 0.55 * along, 0.01);
    EXPECT_NEAR(moved.z, 400, 0.01);
    EXPECT_NE(r.out.find("Application deleted after 13 frames.\n"), std::string::npos) << r.out;
}

TEST_F(SceneAppTest, AClickOnACarPicksItAndTheCameraFollowsIt) {
    // Where car 0 shows from camera 0.
    const RunResult first = RunWithInput("1 key 1011\n2 key s\n3 key 27\n");
    const Point screen = Read(first.out, "car0 on screen at ");
    const Point car = Read(first.out, "Placed car0_LOD1 at ");
    const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
    const std::string click = std::to_string(x) + " " + std::to_string(y);

    const RunResult r = RunWithInput("1 key 1011\n"
                                     "2 down " +
                                     click +
                                     " 1\n"
                                     "2 up " +
                                     click +
                                     " 1\n"
                                     "3 key p\n"
                                     "3 down 5 5 1\n"
                                     "4 key 27\n");
    EXPECT_NE(r.out.find("Picked car0_LOD1 of car0_LOD1\nFollowing car0\n"), std::string::npos)
        << r.out;
    // The camera rides 4 up and 10 behind the car (10.8 from it).
    const Point camera = Read(r.out, "Camera at ");
    EXPECT_NEAR(std::sqrt(std::pow(camera.x - car.x, 2) + std::pow(camera.y - car.y, 2) +
                          std::pow(camera.z - car.z, 2)),
                std::hypot(4.0, 10.0), 0.1);
    // A click off the cars picks nothing.
    EXPECT_NE(r.out.find("Picked nothing of nothing\n"), std::string::npos) << r.out;
}

} // namespace
