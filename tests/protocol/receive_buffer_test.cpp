#include "collecting_sink.h"
#include "console_capture.h"
#include "loopback.h"
#include "protocol/message_header.h"
#include "protocol/tcp_server.h"
#include "tests/protocol/allocation_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

constexpr std::size_t kFirstSize = std::size_t{128} << 10;

// A frame of exactly n bytes, header included.
Bytes FrameOf(std::size_t n, std::uint8_t seed = 1) {
    return MakeFrame(9, Pattern(n - MessageHeader::kSize, seed));
}

// The server read on the test's own thread, so that its buffer can be looked at between frames;
// the peer sends from a thread of its own, since a large frame does not fit in the socket.
class ReceiveBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // Joined however the block is left, a failed listen included, where the connecting
            // thread gives up in its own time: an unjoined thread would end the whole binary.
            std::jthread connect([&] { peer = Connect(port); });
            ASSERT_TRUE(server.Listen(port));
        }
        ASSERT_TRUE(peer.IsOpen());
    }
    void TearDown() override {
        // A test that failed part way leaves the sender blocked on a full socket.
        server.Close();
        if (sender.joinable())
            sender.join();
    }

    // Sends the frames count times over, one after another in their order.
    void Send(std::vector<Bytes> frames, std::size_t count) {
        if (sender.joinable())
            sender.join();
        sender = std::thread([this, frames = std::move(frames), count] {
            for (std::size_t i = 0; i < count; ++i)
                if (!SendBytes(peer, frames[i % frames.size()]))
                    return;
        });
    }
    // Whether the next frame received is the expected one.
    bool Receives(const Bytes& expected) {
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        return server.ReceiveMessage(bytes, size) && size == expected.size() &&
               std::equal(expected.begin(), expected.end(), bytes);
    }

    ConsoleCapture console;
    TcpServer server;
    const int port = FreePorts(1);
    SocketHandle peer;
    std::thread sender;
};

enum class Ending { PeerCloses, FrameOverTheCap, Interrupted };

class ReceiveBufferEndTest : public ReceiveBufferTest,
                             public ::testing::WithParamInterface<Ending> {};

TEST_P(ReceiveBufferEndTest, GrownBufferGoesBackWhenTheConnectionEnds) {
    const Bytes large = FrameOf(std::size_t{1} << 20);
    Send({large}, 1);
    ASSERT_TRUE(Receives(large));
    ASSERT_GE(server.ReceiveBufferSize(), large.size());
    sender.join();

    switch (GetParam()) {
    case Ending::PeerCloses:
        peer.Reset();
        break;
    case Ending::FrameOverTheCap:
        ASSERT_TRUE(SendBytes(peer, {9, 0xFF, 0xFF, 0xFF, 0xFF}));
        break;
    case Ending::Interrupted:
        server.Interrupt();
        break;
    }
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    EXPECT_FALSE(server.ReceiveMessage(bytes, size));
    EXPECT_EQ(server.ReceiveBufferSize(), kFirstSize);
}

std::string EndingName(const ::testing::TestParamInfo<Ending>& info) {
    constexpr const char* names[] = {"peer_closes", "frame_over_the_cap", "interrupted"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Endings, ReceiveBufferEndTest,
                         ::testing::Values(Ending::PeerCloses, Ending::FrameOverTheCap,
                                           Ending::Interrupted),
                         EndingName);

TEST_F(ReceiveBufferTest, GrownBufferGoesBackAfter256FramesInARowThatFit) {
    const Bytes large = FrameOf(std::size_t{1} << 20);
    const Bytes fits = FrameOf(kFirstSize, 2);
    const Bytes over = FrameOf(kFirstSize + 1, 3);
    const Bytes small = FrameOf(12, 4);
    // A frame just over the first size starts the run again.
    std::vector<Bytes> frames{large};
    frames.insert(frames.end(), 200, fits);
    frames.push_back(over);
    frames.insert(frames.end(), 256, fits);
    std::vector<Bytes> stream = frames;
    stream.push_back(small);
    Send(stream, stream.size());

    for (std::size_t i = 0; i < frames.size(); ++i) {
        ASSERT_TRUE(Receives(frames[i])) << "frame " << i;
        ASSERT_GT(server.ReceiveBufferSize(), kFirstSize) << "after frame " << i;
    }
    ASSERT_TRUE(Receives(small));
    EXPECT_EQ(server.ReceiveBufferSize(), kFirstSize);

    // Frames of the first size are read in it from now on.
    Send({fits}, 300);
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(Receives(fits)) << "frame " << i;
    EXPECT_EQ(server.ReceiveBufferSize(), kFirstSize);
}

struct SteadyTraffic {
    const char* name;
    std::vector<std::size_t> sizes; // repeated in this order
};

void PrintTo(const SteadyTraffic& traffic, std::ostream* out) {
    *out << traffic.name;
}

class SteadyTrafficTest : public ReceiveBufferTest,
                          public ::testing::WithParamInterface<SteadyTraffic> {};

TEST_P(SteadyTrafficTest, SteadyTrafficReadsWithoutAllocating) {
    std::vector<Bytes> frames;
    for (std::size_t n : GetParam().sizes)
        frames.push_back(FrameOf(n, static_cast<std::uint8_t>(frames.size())));
    // The first frames make the buffer as large as the traffic needs; the rest are more than a
    // run after which a grown buffer would be given back.
    const std::size_t settling = 4 * frames.size();
    const std::size_t steady = 600;
    Send(frames, settling + steady);
    for (std::size_t i = 0; i < settling; ++i)
        ASSERT_TRUE(Receives(frames[i % frames.size()]));

    const std::size_t before = AllocationCount();
    for (std::size_t i = settling; i < settling + steady; ++i)
        ASSERT_TRUE(Receives(frames[i % frames.size()])) << "frame " << i;
    EXPECT_EQ(AllocationCount() - before, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Traffic, SteadyTrafficTest,
    ::testing::Values(SteadyTraffic{"small", {12}}, SteadyTraffic{"near_first_size", {100 << 10}},
                      SteadyTraffic{"first_size", {kFirstSize}},
                      SteadyTraffic{"large", {std::size_t{1} << 20}},
                      SteadyTraffic{"large_and_small", {std::size_t{1} << 20, 12, 12}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
