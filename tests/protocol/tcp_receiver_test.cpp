/*
 * Drives a TcpReceiver on a free loopback port: a test connects as the peer, sends frames, and
 * waits until the collecting sink holds each whole frame, in the order sent. The console capture
 * counts the error and connection lines that are printed. The receiver is declared last because it
 * holds the server, the sink and the failure; members are built in declaration order, so those
 * three exist before it starts.
 */
#include "collecting_sink.h"
#include "console_capture.h"
#include "loopback.h"
#include "protocol/frame_limits.h"
#include "protocol/message_header.h"
#include "protocol/tcp_receiver.h"
#include "protocol/tcp_server.h"
#include "protocol/thread_failure.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <thread>

namespace {

// A receiver on a free port, with a short retry pause, feeding a collecting sink.
class TcpReceiverTest : public ::testing::Test {
protected:
    bool Connected(int times) { return console.Count("TCP connected (127.0.0.1:") == times; }

    ConsoleCapture console;
    CollectingSink sink;
    TcpServer server;
    const int port = FreePorts(1);
    ThreadFailure failure;
    TcpReceiver receiver{server, sink, port, failure, 20ms};
};

TEST_F(TcpReceiverTest, FramesArriveWholeHoweverTheyAreSplit) {
    ASSERT_TRUE(receiver.Start());
    const Bytes empty = MakeFrame(1, {});
    // The 5-byte header plus 4091 payload bytes makes 4096.
    const Bytes fourKiB = MakeFrame(9, Pattern(4091)); // 4096 bytes in all
    const Bytes overFourKiB = MakeFrame(9, Pattern(4092, 3));
    const Bytes large = MakeFrame(16, Pattern(1 << 20, 5));
    const Bytes small = MakeFrame(4, Pattern(7, 9));

    SocketHandle peer = Connect(port);
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_TRUE(SendBytes(peer, empty));
    // One byte per send with a pause between them, so the receiver must assemble this frame from
    // many separate reads.
    for (std::uint8_t byte : small) {
        ASSERT_TRUE(SendBytes(peer, {byte}));
        std::this_thread::sleep_for(1ms);
    }
    Bytes together = fourKiB;
    together.insert(together.end(), overFourKiB.begin(), overFourKiB.end());
    together.insert(together.end(), large.begin(), large.end());
    together.insert(together.end(), small.begin(), small.end());
    ASSERT_TRUE(SendBytes(peer, together));

    // The empty and byte-by-byte frames were sent first, so they come first, ahead of the four
    // sent together.
    const std::vector<Bytes> expected{empty, small, fourKiB, overFourKiB, large, small};
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == expected.size(); }));
    EXPECT_EQ(sink.Frames(), expected);
    EXPECT_TRUE(Connected(1));
    EXPECT_TRUE(server.IsConnected());
}

TEST_F(TcpReceiverTest, BurstOfSmallFramesArrivesInOrder) {
    ASSERT_TRUE(receiver.Start());
    // 12-byte frames and a few larger ones, sent at once: many frames straddle the end of the
    // receive buffer.
    std::vector<Bytes> expected;
    Bytes burst;
    for (int i = 0; i < 3000; ++i) {
        const auto id = static_cast<std::uint8_t>(i);
        // Frames 7, 507, 1007 and so on carry 5000+i payload bytes. The others are 12 bytes in
        // all, and their first two payload bytes hold i, which makes each of them distinct.
        expected.push_back(
            i % 500 == 7 ? MakeFrame(9, Pattern(5000 + i, id))
                         : MakeFrame(4, {id, static_cast<std::uint8_t>(i >> 8), 1, 2, 3, 4, 64}));
        burst.insert(burst.end(), expected.back().begin(), expected.back().end());
    }
    SocketHandle peer = Connect(port);
    ASSERT_TRUE(SendBytes(peer, burst));
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == expected.size(); }));
    // Compared with == so that a failure does not print all 3000 frames.
    EXPECT_TRUE(sink.Frames() == expected);
}

TEST_F(TcpReceiverTest, DisconnectMidFrameDropsOnlyThePartialFrame) {
    ASSERT_TRUE(receiver.Start());
    const Bytes before = MakeFrame(6, ToBytes(std::string("info") + '\0'));
    const Bytes partial = MakeFrame(9, Pattern(100));
    const Bytes after = MakeFrame(3, {7, 0});
    {
        SocketHandle peer = Connect(port);
        Bytes sent = before;
        sent.insert(sent.end(), partial.begin(), partial.begin() + 50);
        ASSERT_TRUE(SendBytes(peer, sent));
        // Waiting here makes sure the whole first frame was taken before the connection drops.
        ASSERT_TRUE(WaitUntil([&] { return sink.Count() == 1; }));
    }
    SocketHandle next = Connect(port);
    ASSERT_TRUE(SendBytes(next, after));
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == 2; }));
    EXPECT_EQ(sink.Frames(), (std::vector<Bytes>{before, after}));
    // The second connection is reported as a new one.
    EXPECT_TRUE(WaitUntil([&] { return Connected(2); }));
}

struct OverlongFrame {
    std::uint32_t payloadLength;
    const char* line;
};

// Test instances are labelled with the claimed payload length.
void PrintTo(const OverlongFrame& frame, std::ostream* out) {
    *out << frame.payloadLength;
}

class TcpReceiverCapTest : public TcpReceiverTest,
                           public ::testing::WithParamInterface<OverlongFrame> {};

TEST_P(TcpReceiverCapTest, FrameOverTheCapClosesTheConnectionAndTheNextOneWorks) {
    ASSERT_TRUE(receiver.Start());
    const Bytes first = MakeFrame(14, Pattern(4));
    Bytes header = MakeFrame(9, {});
    const std::uint32_t n = GetParam().payloadLength;
    // Bytes 1 to 4 of the header, low byte first, now claim a payload of n bytes.
    header[1] = static_cast<std::uint8_t>(n);
    header[2] = static_cast<std::uint8_t>(n >> 8);
    header[3] = static_cast<std::uint8_t>(n >> 16);
    header[4] = static_cast<std::uint8_t>(n >> 24);

    SocketHandle peer = Connect(port);
    Bytes sent = first;
    sent.insert(sent.end(), header.begin(), header.end());
    // The 1000 filler bytes are far fewer than claimed, so the connection must close on the header
    // alone.
    sent.resize(sent.size() + 1000, 0x55);
    ASSERT_TRUE(SendBytes(peer, sent));
    EXPECT_TRUE(ClosedByPeer(peer));
    EXPECT_EQ(console.Count(std::string("\nError: ") + GetParam().line + "\n\n"), 1);

    SocketHandle next = Connect(port);
    const Bytes after = MakeFrame(3, {1, 0});
    ASSERT_TRUE(SendBytes(next, after));
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == 2; }));
    EXPECT_EQ(sink.Frames(), (std::vector<Bytes>{first, after}));
}

// The lengths printed are the payload plus the 5-byte header, summed without 32-bit wrap: (64 <<
// 20) - 4 + 5 = 67108865, and 0xFFFFFFFF + 5 = 4294967300.
INSTANTIATE_TEST_SUITE_P(
    Lengths, TcpReceiverCapTest,
    ::testing::Values(OverlongFrame{(64u << 20) - 4, "Message too long (67108865 bytes)!"},
                      OverlongFrame{0xFFFFFFFFu, "Message too long (4294967300 bytes)!"}));

TEST_F(TcpReceiverTest, FrameAtTheCapIsTaken) {
    ASSERT_TRUE(receiver.Start());
    // The whole frame is exactly kMaxFrameLength bytes. Its size is why the wait is 30 s.
    const Bytes frame = MakeFrame(9, Pattern(kMaxFrameLength - MessageHeader::kSize));
    SocketHandle peer = Connect(port);
    ASSERT_TRUE(SendBytes(peer, frame));
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == 1; }, 30s));
    EXPECT_TRUE(sink.Frames()[0] == frame);
}

TEST_F(TcpReceiverTest, TakenPortIsRetriedAfterAPauseAndReportedOnce) {
    // The port is taken before Start, so the receiver's first bind fails.
    SocketHandle occupant = OccupyTcp(port);
    ASSERT_TRUE(occupant.IsOpen());
    ASSERT_TRUE(receiver.Start());
    const std::string line = "\nError: Cannot bind to port " + std::to_string(port) + "!\n\n";
    ASSERT_TRUE(WaitUntil([&] { return console.Count(line) == 1; }));
    // Several 20 ms pauses pass: the retries go on without repeating the line.
    std::this_thread::sleep_for(200ms);
    // Freeing the port lets a later retry bind.
    occupant.Reset();

    SocketHandle peer = Connect(port);
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_TRUE(SendBytes(peer, MakeFrame(1, {})));
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == 1; }));
    EXPECT_EQ(console.Count(line), 1);
}

TEST_F(TcpReceiverTest, SendAllReachesOnlyAConnectedPeer) {
    const Bytes selection = MakeFrame(38, {});
    // Before Start there is no peer, so the send fails.
    EXPECT_FALSE(server.SendAll(selection.data(), selection.size()));
    ASSERT_TRUE(receiver.Start());
    SocketHandle peer = Connect(port);
    ASSERT_TRUE(WaitUntil([&] { return server.IsConnected(); }));
    EXPECT_TRUE(server.SendAll(selection.data(), selection.size()));
    Bytes got(selection.size());
    // MSG_WAITALL blocks until every byte has arrived.
    ASSERT_EQ(::recv(peer.Get(), got.data(), got.size(), MSG_WAITALL), ssize_t(got.size()));
    EXPECT_EQ(got, selection);

    // A peer that left: the send fails (never a signal that ends the program).
    peer.Reset();
    EXPECT_TRUE(WaitUntil([&] { return !server.IsConnected(); }));
    // Polled, since a send right after the peer closes may still succeed before the closed
    // connection is noticed.
    EXPECT_TRUE(WaitUntil([&] { return !server.SendAll(selection.data(), selection.size()); }));
}

} // namespace
