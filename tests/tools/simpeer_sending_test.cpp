#include "tools/simpeer/hex.h"
#include "tools/simpeer/scenario.h"
#include "tools/simpeer/sender.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <thread>

using namespace simpeer;

namespace {

TEST(SimpeerSending, PiecesCutAtChunksAndStreamOffsets) {
    struct Case {
        std::uint64_t start;
        std::size_t size;
        std::size_t chunk;
        std::vector<std::uint64_t> splitAt;
        std::vector<std::size_t> pieces;
    };
    const std::vector<Case> cases{
        {0, 4, 0, {}, {4}},
        {0, 4, 1, {}, {1, 1, 1, 1}},
        {0, 10, 4, {}, {4, 4, 2}},
        {0, 10, 0, {3, 7}, {3, 4, 3}},
        // Offsets count from the start of the stream, not of the send.
        {5, 10, 0, {3, 7, 12, 15, 20}, {2, 5, 3}},
        {100, 10, 4, {106}, {4, 2, 2, 2}},
        {0, 0, 1, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PieceSizes(c.start, c.size, c.chunk, c.splitAt), c.pieces)
            << "start " << c.start << " size " << c.size << " chunk " << c.chunk;
    }
}

// The viewer's end of a packet socket pair: each send arrives as one packet, so the test sees
// exactly how the sender cut the stream.
class PacketPeer {
public:
    PacketPeer() {
        int fds[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
        ours_ = Socket(fds[0]);
        theirs_ = fds[1];
        reader_ = std::thread([this] {
            char buffer[1 << 16];
            ssize_t got;
            while ((got = recv(theirs_, buffer, sizeof buffer, 0)) > 0) {
                packets_.emplace_back(buffer, buffer + got);
                if (!reply_.empty()) {
                    send(theirs_, reply_.data(), reply_.size(), 0);
                    reply_.clear();
                }
            }
            close(theirs_);
        });
    }
    ~PacketPeer() { Join(); }

    // What the viewer answers after the first packet it reads; set before any send.
    void ReplyWith(Bytes reply) { reply_ = std::move(reply); }
    Socket TakeSocket() { return std::move(ours_); }
    void Join() {
        if (reader_.joinable()) {
            reader_.join();
        }
    }
    const std::vector<Bytes>& Packets() const { return packets_; }

private:
    Socket ours_;
    int theirs_ = -1;
    Bytes reply_;
    std::vector<Bytes> packets_;
    std::thread reader_;
};

Bytes Concatenated(const std::vector<TimedFrame>& frames) {
    Bytes all;
    for (const TimedFrame& timed : frames) {
        all.insert(all.end(), timed.frame.bytes.begin(), timed.frame.bytes.end());
    }
    return all;
}

std::string Lines(const std::vector<TimedFrame>& frames) {
    std::string all;
    for (const TimedFrame& timed : frames) {
        for (const std::string& line : timed.frame.logLines) {
            all += line;
        }
    }
    return all;
}

struct Sent {
    std::vector<Bytes> packets;
    SendReport report;
    std::string console;
    std::string expected;
};

Sent SendSmoke(SendSettings settings, Bytes reply = {}) {
    PacketPeer peer;
    peer.ReplyWith(std::move(reply));
    PeerLink link(peer.TakeSocket());
    std::ostringstream out;
    std::ostringstream err;
    std::ostringstream expect;
    settings.speed = 0;
    ScenarioSender sender(link, settings, Console{out, err}, &expect);
    FrameListScenario scenario(SmokeFrames());
    Sent sent;
    sent.report = sender.Run(scenario);
    peer.Join();
    sent.packets = peer.Packets();
    sent.console = out.str();
    sent.expected = expect.str();
    return sent;
}

TEST(SimpeerSending, EverySplitReassemblesIntoTheSameStream) {
    const std::vector<TimedFrame> frames = SmokeFrames();
    const Bytes stream = Concatenated(frames);

    SendSettings byteByByte;
    byteByByte.chunk = 1;
    SendSettings gathered;
    gathered.framesPerSend = 4;
    SendSettings atOffsets;
    atOffsets.splitAt = {1, 3, 5, 6, 100};
    for (const SendSettings& settings : {SendSettings{}, byteByByte, gathered, atOffsets}) {
        const Sent sent = SendSmoke(settings);
        Bytes joined;
        for (const Bytes& packet : sent.packets) {
            joined.insert(joined.end(), packet.begin(), packet.end());
        }
        EXPECT_EQ(joined, stream);
        EXPECT_EQ(sent.report.outcome, SendOutcome::Completed);
        EXPECT_EQ(sent.report.frames, frames.size());
        EXPECT_EQ(sent.report.bytes, stream.size());
        EXPECT_EQ(sent.expected, Lines(frames));
    }

    const Sent whole = SendSmoke(SendSettings{});
    ASSERT_EQ(whole.packets.size(), frames.size());
    EXPECT_EQ(whole.packets[1], frames[1].frame.bytes);

    EXPECT_EQ(SendSmoke(byteByByte).packets.size(), stream.size());

    const Sent four = SendSmoke(gathered);
    EXPECT_EQ(four.packets.size(), (frames.size() + 3) / 4);
    EXPECT_EQ(four.packets[0].size(), frames[0].frame.bytes.size() + frames[1].frame.bytes.size() +
                                          frames[2].frame.bytes.size() +
                                          frames[3].frame.bytes.size());

    const Sent cut = SendSmoke(atOffsets);
    ASSERT_GE(cut.packets.size(), 6u);
    EXPECT_EQ(cut.packets[0].size(), 1u);
    EXPECT_EQ(cut.packets[1].size(), 2u);
    EXPECT_EQ(cut.packets[2].size(), 2u);
    EXPECT_EQ(cut.packets[3].size(), 1u);  // the second frame starts at 5 and is cut at 6
    EXPECT_EQ(cut.packets[4].size(), 94u); // and at 100
}

TEST(SimpeerSending, SelectionsOfTheViewerArePrinted) {
    const Sent sent =
        SendSmoke(SendSettings{}, ParseHex("20 05 00 00 00 61 62 00 05 00 26 00 00 00 00").value());
    EXPECT_NE(sent.console.find("Viewer sent AGENT_SELECT(NAME=\"ab\", ID=5)\n"), std::string::npos)
        << sent.console;
    EXPECT_NE(sent.console.find("Viewer sent HUMRED_SELECT()\n"), std::string::npos);
}

TEST(SimpeerSending, AViewerThatGoesAwayEndsTheRunQuietly) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    std::thread viewer([fd = fds[1]] {
        char buffer[100];
        ssize_t total = 0;
        while (total < 1000) {
            ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            total += got;
        }
        close(fd);
    });
    PeerLink link{Socket(fds[0])};
    std::ostringstream out;
    std::ostringstream err;
    std::ostringstream expect;
    SendSettings settings;
    settings.speed = 0;
    ScenarioSender sender(link, settings, Console{out, err}, &expect);
    LogisticsSettings world;
    world.durationSeconds = 3600;
    auto scenario = MakeLogisticsScenario(world);
    const SendReport report = sender.Run(*scenario);
    viewer.join();
    EXPECT_EQ(report.outcome, SendOutcome::ViewerClosed);
    EXPECT_GT(report.frames, 0u);
    EXPECT_TRUE(link.IsClosed());
}

} // namespace
