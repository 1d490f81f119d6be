// The 3D program out of memory: whatever allocation fails, on the main thread or in a network
// thread, the program ends with one line and exit code 1, never by a signal. Each case runs in a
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
#include "tests/support/effect_limit.h"
#include "tests/support/program_globals.h"

#include <pthread.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kNoMemory = "Not enough memory!";
// A picture of the data set, 1024 × 512: 2 MiB once decoded.
const char* const kPicture = "maps/map_1024_1x.png";
constexpr std::size_t kPictureBytes = std::size_t{1024} * 512 * 4;
// A thread stack larger than a process's address space, which no setting of
// vm.overcommit_memory lets a thread start with.
constexpr std::size_t kStackBeyondTheAddressSpace = std::size_t{1} << 48;
// The receiver's first buffer, which a frame of kLongFrame makes it double.
constexpr std::size_t kReceiveRoom = std::size_t{128} << 10;
constexpr std::size_t kLongFrame = std::size_t{300} << 10;
// Samples taken from each run of allocations that a case walks through.
constexpr std::size_t kSamples = 16;

// A construction that an allocation cut short does not give back what it had made: the program
// ends at once, and the leak checker of the sanitizer build is told to let that be.
void IgnoreLeaksFromNowOn() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
}

// Whether a thread with a stack of that many bytes starts here.
bool ThreadStartsWithStack(std::size_t bytes) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    pthread_t thread;
    const bool started = pthread_create(
                             &thread, &attr, [](void*) -> void* { return nullptr; }, nullptr) == 0;
    pthread_attr_destroy(&attr);
    if (started)
        pthread_join(thread, nullptr);
    return started;
}

std::string OvercommitSetting() {
    std::ifstream setting("/proc/sys/vm/overcommit_memory");
    std::string mode;
    return setting >> mode ? mode : "unknown";
}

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
    // Frames of the run loop until the program ends: one that has not ended within the limit
    // fails its case.
    void Frames() {
        const auto end = std::chrono::steady_clock::now() + kEffectLimit;
        while (std::chrono::steady_clock::now() < end)
            Frame();
    }
    // In a child process under the program's handler: what the case does, then frames until
    // the program ends, which it must do with exit code 1 and the one error line, a pattern.
    void ExpectTheProgramEndsWith(const std::function<void()>& fail, const std::string& line) {
        EXPECT_EXIT(
            {
                ExitGuard::Disarm();
                IgnoreLeaksFromNowOn();
                ::dup2(STDERR_FILENO, STDOUT_FILENO);
                std::atexit(ExitCleanup);
                RunMainThread([&] {
                    fail();
                    Frames();
                });
            },
            ::testing::ExitedWithCode(1), "\nError: " + line + "\n\n");
    }
};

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

TEST_F(OutOfMemoryTest, EveryFailureEndsTheProgramWithItsLineAndExitCodeOne) {
    Configure("FPS=1000\nUSE_NETWORK=false\n");
    // A start-up after the first one, as the cases make it, leaves out what the process keeps
    // from the first.
    StartUp();
    ExitCleanup();
    const std::vector<std::size_t> startUpBlocks = StartUp();
    // The data set's MAX_OBJECT_COUNT (the test's lines set none): a visibility message with the
    // highest id in use gives a relay graph of this many vertices, whose chosen flags take a byte
    // each, in one block.
    const int ids = std::atoi(g_config->Get("MAX_OBJECT_COUNT"));
    ASSERT_GT(ids, 3);
    const std::size_t graphBytes = static_cast<std::size_t>(ids);
    // Or the object table's own line, when the blocks of its N × N pairs are what the start-up
    // lacks.
    const std::string noMemoryOrNoTable =
        "(" + kNoMemory +
        "|Cannot allocate object table \\(MAX_OBJECT_COUNT=" + std::to_string(ids) + "\\)!)";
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
        // No missing file: the line of no memory, not "Cannot load image".
        {"a picture without room to decode it",
         [this] {
             RefuseBlocksAbove(kPictureBytes - 1);
             app_->LoadSprite("SPRITE_TEST", kPicture);
         },
         kNoMemory},
        {"a texture without room to decode it",
         [this] {
             RefuseBlocksAbove(kPictureBytes - 1);
             app_->LoadTexture("TEXTURE_TEST", kPicture);
         },
         kNoMemory},
    };
    // The far object comes a frame before the visibility message, whose frame then has the
    // graph's flags for its largest block.
    cases.push_back({"the relay graph of a visibility message",
                     [this, ids, graphBytes] {
                         Feed(Create(ids - 1, "Far", "NOTHING"));
                         Frame();
                         Feed(Visibility({1, 2, 2, 3}));
                         RefuseBlocksAbove(graphBytes - 1);
                     },
                     kNoMemory});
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
                 noMemoryOrNoTable});
        }
        first += startUpBlocks[step];
    }
    for (const std::size_t block : Samples(0, carFrameBlocks)) {
        cases.push_back({"block " + std::to_string(block) + " of a frame that makes a car",
                         [block] { RefuseBlockAfter(block); }, kNoMemory});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectTheProgramEndsWith(c.fail, c.line);
    }

    // The graph's flags are the one block of their frame that its case refuses.
    Feed(Create(ids - 1, "Far", "NOTHING"));
    Frame();
    Feed(Visibility({1, 2, 2, 3}));
    ForgetLargestBlock();
    Frame();
    EXPECT_EQ(LargestBlock(), graphBytes);
}

TEST_F(OutOfMemoryTest, NetworkThreadsWithoutRoomForTheirStacksEndTheProgramWithItsLine) {
    if (ThreadStartsWithStack(kStackBeyondTheAddressSpace)) {
        GTEST_SKIP() << "a thread with a stack of " << kStackBeyondTheAddressSpace
                     << " bytes starts on this machine (vm.overcommit_memory="
                     << OvercommitSetting() << "): no stack is too large to start a thread with";
    }
    Configure("FPS=1000\nUSE_NETWORK=false\n");
    StartUp();
    ExpectTheProgramEndsWith(
        [this] {
            pthread_attr_t huge;
            pthread_attr_init(&huge);
            pthread_attr_setstacksize(&huge, kStackBeyondTheAddressSpace);
            pthread_setattr_default_np(&huge);
            const int tcpPort = FreePorts(2);
            app_->StartNetwork(app_->GetObjectTable(), tcpPort + 1, tcpPort);
        },
        "Cannot start a network thread!");
}

} // namespace
