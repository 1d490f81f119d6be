// The 3D program out of memory: whatever allocation fails, on the main thread or in a network
// thread, the program ends with one line and exit code 0, never by a signal. Each case runs in a
// child process under the program's own handler, with a heap that refuses the block the case
// names, and then runs frames until the program has ended.
#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "base/main_thread.h"
#include "protocol/palette.h"
#include "tests/protocol/loopback.h"
#include "tests/scene3d/app3d_fixture.h"
#include "tests/scene3d/exit_guard.h"
#include "tests/scene3d/refusing_heap.h"
#include "tests/scene3d/table_fixture.h"
#include "tests/support/program_globals.h"

#include <pthread.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kNoMemory = "Not enough memory!";
// A picture of the data set, 1024 × 512: 2 MiB once decoded.
const char* const kPicture = "maps/map_1024_1x.png";
constexpr std::size_t kPictureBytes = std::size_t{1024} * 512 * 4;
// The data set's MAX_OBJECT_COUNT: a visibility message with the highest id in use gives a relay
// graph of this many vertices, n × n bytes.
constexpr int kIds = 1000;
constexpr std::size_t kGraphBytes = std::size_t{kIds} * kIds;
// Or the object table's own line, when the blocks of its N × N pairs are what the start-up lacks.
const std::string kNoMemoryOrNoTable =
    "(" + kNoMemory + "|Cannot allocate object table \\(MAX_OBJECT_COUNT=" + std::to_string(kIds) +
    "\\)!)";
// The receiver's first buffer, which a frame of kLongFrame makes it double.
constexpr std::size_t kReceiveRoom = std::size_t{128} << 10;
constexpr std::size_t kLongFrame = std::size_t{300} << 10;
// Samples taken from each run of allocations that a case walks through.
constexpr std::size_t kSamples = 16;

class OutOfMemoryTest : public App3DFixture {
protected:
    // What main does before its run loop, on the folder's configuration, in three steps: the
    // program's globals, the application's construction, the map and the resources. Returns the
    // blocks that each step took.
    std::vector<std::size_t> StartUp() {
        std::vector<std::size_t> blocks;
        blocks.reserve(3);
        std::size_t before = BlocksHandedOut();
        const auto step = [&] {
            blocks.push_back(BlocksHandedOut() - before);
            before = BlocksHandedOut();
        };
        MakeProgramGlobals({"-video=null"}, "tavril3d.cfg");
        step();
        app_ = new EditorApp(g_environment);
        step();
        if (app_->LoadMap(g_config->Get("MAP_FILE"))) {
            CreatePalette([](int r, int g, int b) { return g_app->FindRGB(r, g, b); });
            app_->LoadResources();
        }
        step();
        return blocks;
    }
    void Feed(const ::Frame& frame) { app_->GetObjectTable().Enqueue(frame.data(), frame.size()); }
    // Frames of the run loop for at most a few seconds: a program that has not ended by then
    // fails its case.
    void Frames() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end)
            Frame();
    }
};

// A construction that an allocation cut short does not give back what it had made: the program
// ends at once, and the leak checker of the sanitizer build is told to let that be.
void IgnoreLeaksFromNowOn() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
}

// At most kSamples blocks spread evenly over a run of blocks, the first among them.
std::vector<std::size_t> Samples(std::size_t first, std::size_t count) {
    std::vector<std::size_t> blocks;
    const std::size_t samples = std::min(count, kSamples);
    for (std::size_t i = 0; i < samples; ++i)
        blocks.push_back(first + count * i / samples);
    return blocks;
}

// What a case does in the child, under the handler, before the frames; and the one error line
// the program must end with, as a pattern.
struct Case {
    std::string name;
    std::function<void()> fail;
    std::string line;
};

TEST_F(OutOfMemoryTest, EveryFailureEndsTheProgramWithItsLineAndExitCodeZero) {
    Configure("FPS=1000\nUSE_NETWORK=false\n");
    // A start-up after the first one, as the cases make it, leaves out what the process keeps
    // from the first.
    StartUp();
    ExitCleanup();
    const std::vector<std::size_t> startUpBlocks = StartUp();
    // The first car loads what every car shares; the second shows what one more car costs.
    Feed(Create(1, "Car01"));
    Frame();
    Feed(Create(2, "Car02"));
    const std::size_t before = BlocksHandedOut();
    Frame();
    const std::size_t carFrameBlocks = BlocksHandedOut() - before;
    Feed(Create(3, "Car03"));

    std::vector<Case> cases = {
        {"a frame that the receiver thread has no room for",
         [this] {
             const int tcpPort = FreePorts(2);
             app_->StartNetwork(app_->GetObjectTable(), tcpPort + 1, tcpPort);
             static SocketHandle peer = Connect(tcpPort);
             static const Bytes frame = MakeFrame(3, Bytes(kLongFrame, 'x'));
             RefuseBlocksAbove(kReceiveRoom);
             SendBytes(peer, frame);
         },
         kNoMemory},
        {"network threads without room for their stacks",
         [this] {
             pthread_attr_t huge;
             pthread_attr_init(&huge);
             pthread_attr_setstacksize(&huge, std::size_t{1} << 46);
             pthread_setattr_default_np(&huge);
             const int tcpPort = FreePorts(2);
             app_->StartNetwork(app_->GetObjectTable(), tcpPort + 1, tcpPort);
         },
         "Cannot start a network thread!"},
        {"a picture without room to decode it",
         [this] {
             RefuseBlocksAbove(kPictureBytes - 1);
             app_->LoadSprite("SPRITE_TEST", kPicture);
         },
         "Cannot load image \"" + std::string(kPicture) + "\"!"},
    };
    if (kRefusesCalloc) {
        cases.push_back({"the relay graph of a visibility message",
                         [this] {
                             Feed(Create(kIds - 1, "Far", "NOTHING"));
                             Feed(Visibility({1, 2, 2, 3}));
                             RefuseBlocksAbove(kGraphBytes - 1);
                         },
                         kNoMemory});
    }
    const char* const steps[] = {"the program's globals", "the application's construction",
                                 "the map and the resources"};
    std::size_t first = 0;
    for (std::size_t step = 0; step < startUpBlocks.size(); ++step) {
        for (const std::size_t block : Samples(first, startUpBlocks[step])) {
            cases.push_back(
                {"block " + std::to_string(block) + " of the start-up, in " + steps[step],
                 [this, block] {
                     ExitCleanup();
                     RefuseBlockAfter(block);
                     StartUp();
                 },
                 kNoMemoryOrNoTable});
        }
        first += startUpBlocks[step];
    }
    for (const std::size_t block : Samples(0, carFrameBlocks)) {
        cases.push_back({"block " + std::to_string(block) + " of a frame that makes a car",
                         [block] { RefuseBlockAfter(block); }, kNoMemory});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                ExitGuard::Disarm();
                IgnoreLeaksFromNowOn();
                ::dup2(STDERR_FILENO, STDOUT_FILENO);
                std::atexit(ExitCleanup);
                RunMainThread([&] {
                    c.fail();
                    Frames();
                });
            },
            ::testing::ExitedWithCode(0), "\nError: " + c.line + "\n\n");
    }

    if (!kRefusesCalloc)
        return;
    // The graph is the one block of its frame that its case refuses.
    Feed(Create(kIds - 1, "Far", "NOTHING"));
    Feed(Visibility({1, 2, 2, 3}));
    ForgetLargestBlock();
    Frame();
    EXPECT_EQ(LargestBlock(), kGraphBytes);
}

} // namespace
