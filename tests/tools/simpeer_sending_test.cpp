/*
 * Tests how ScenarioSender cuts a frame stream into sends and handles what the viewer sends back.
 * PieceSizes is checked on its own. The other tests run a sender over a PeerLink whose far end is
 * a PacketPeer: its reader thread records each send as one packet and can reply after chosen
 * packets. The checks join the packets back into the stream and compare it with the scenario's
 * frames and log lines. One test walks the stream frame by frame to see where answers to
 * selections land, and the last has a stream viewer hang up mid-run.
 */
#include "tools/simpeer/hex.h"
#include "tools/simpeer/records.h"
#include "tools/simpeer/scenario.h"
#include "tools/simpeer/sender.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <thread>

using namespace simpeer;

namespace {

// PieceSizes cuts the stream bytes [start, start + size) into pieces; a chunk of 0 means no size
// limit, and only split offsets inside the range cut. In the fifth case the range is 5 to 15, so 7
// and 12 give pieces of 2, 5 and 3. In the sixth, the split at 106 does not restart the chunk
// count, so cuts fall at 104, 106 and 108.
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
            // The loop ends when recv returns 0 or fails, so Join returns only after the sender's
            // end has been closed.
            while ((got = recv(theirs_, buffer, sizeof buffer, 0)) > 0) {
                packets_.emplace_back(buffer, buffer + got);
                // replies_ is keyed by the 1-based count of packets read so far, so an entry at 2
                // goes out right after the second packet. The thread reads it without a lock,
                // which is why replies must be set before any send.
                auto reply = replies_.find(packets_.size());
                if (reply != replies_.end()) {
                    send(theirs_, reply->second.data(), reply->second.size(), 0);
                }
            }
            close(theirs_);
        });
    }
    ~PacketPeer() { Join(); }

    // What the viewer answers after the first packet it reads; set before any send.
    void ReplyWith(Bytes reply) {
        if (!reply.empty()) {
            replies_[1] = std::move(reply);
        }
    }
    // What the viewer sends after the packet of each count; set before any send.
    void ReplyAfter(std::map<std::size_t, Bytes> replies) { replies_ = std::move(replies); }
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
    std::map<std::size_t, Bytes> replies_;
    std::vector<Bytes> packets_;
    std::thread reader_;
};

// The whole stream the viewer should reassemble: every frame's bytes in scenario order.
Bytes Concatenated(const std::vector<TimedFrame>& frames) {
    Bytes all;
    for (const TimedFrame& timed : frames) {
        all.insert(all.end(), timed.frame.bytes.begin(), timed.frame.bytes.end());
    }
    return all;
}

// All log lines in frame order, which is what the sender should write to its expect stream.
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

// Sends the smoke frames once through a fresh PacketPeer, with all output captured in string
// streams. A non-empty reply goes back after the first packet. Join comes before Packets is read,
// so the reader thread has stopped appending.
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
    // Four ways to cut the same frames: one send per frame, one byte per send, four frames per
    // send, and fixed stream offsets. Each must reassemble into the identical stream and report
    // the same counts and lines.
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
    // Rounds up: ten frames, for example, give (10 + 3) / 4 = 3 packets, the last holding two
    // frames.
    EXPECT_EQ(four.packets.size(), (frames.size() + 3) / 4);
    EXPECT_EQ(four.packets[0].size(), frames[0].frame.bytes.size() + frames[1].frame.bytes.size() +
                                          frames[2].frame.bytes.size() +
                                          frames[3].frame.bytes.size());

    const Sent cut = SendSmoke(atOffsets);
    // The first frame is five bytes long, so the cuts at 1, 3 and 5 give packets of 1, 2 and 2
    // bytes before the cuts inside the second frame.
    ASSERT_GE(cut.packets.size(), 6u);
    EXPECT_EQ(cut.packets[0].size(), 1u);
    EXPECT_EQ(cut.packets[1].size(), 2u);
    EXPECT_EQ(cut.packets[2].size(), 2u);
    EXPECT_EQ(cut.packets[3].size(), 1u);  // the second frame starts at 5 and is cut at 6
    EXPECT_EQ(cut.packets[4].size(), 94u); // and at 100
}

TEST(SimpeerSending, SelectionsOfTheViewerArePrinted) {
    // The reply holds two viewer frames back to back and goes out after the first packet; the
    // console must name each selection.
    const Sent sent =
        SendSmoke(SendSettings{}, ParseHex("20 05 00 00 00 61 62 00 05 00 26 00 00 00 00").value());
    EXPECT_NE(sent.console.find("Viewer sent AGENT_SELECT(NAME=\"ab\", ID=5)\n"), std::string::npos)
        << sent.console;
    EXPECT_NE(sent.console.find("Viewer sent HUMRED_SELECT()\n"), std::string::npos);
}

// The smoke frames, and for every request the viewer selects a SETINFO naming it and a KILL.
class AnsweringSmoke : public FrameListScenario {
public:
    AnsweringSmoke() : FrameListScenario(SmokeFrames()) {}
    // Only REQUEST_SELECT gets an answer; every other selection yields no frames.
    std::vector<Frame> Answer(const Selection& selection) override {
        if (selection.type != REQUEST_SELECT) {
            return {};
        }
        return AnswerTo(selection.name);
    }
    // Static, so the test can rebuild the exact frames expected for each request; both frames
    // address object 7.
    static std::vector<Frame> AnswerTo(const std::string& request) {
        return {FrameOf(SetInfoRecord(7, request)), FrameOf(KillRecord(7))};
    }
};

Bytes RequestSelect(const std::string& name) {
    // Text writes the name and one byte more, so the header's payload length is name.size() + 1.
    Bytes frame = FrameHeader(41, static_cast<std::uint32_t>(name.size() + 1));
    WireWriter(frame).Text(name);
    return frame;
}

// The frames of a stream, cut at their announced lengths.
std::vector<Bytes> FramesOf(const Bytes& stream) {
    std::vector<Bytes> frames;
    std::size_t at = 0;
    // The header is five bytes: a first byte, then a little-endian 32-bit payload length. A header
    // holding length 3 therefore makes an 8-byte frame. The top byte is widened before shifting so
    // that a value of 0x80 or more cannot reach int's sign bit.
    while (at + 5 <= stream.size()) {
        const std::size_t length = stream[at + 1] | stream[at + 2] << 8 | stream[at + 3] << 16 |
                                   static_cast<std::size_t>(stream[at + 4]) << 24;
        EXPECT_LE(at + 5 + length, stream.size());
        frames.emplace_back(stream.begin() + at,
                            stream.begin() + std::min(stream.size(), at + 5 + length));
        at += 5 + length;
    }
    EXPECT_EQ(at, stream.size());
    return frames;
}

TEST(SimpeerSending, AnswersGoOutBetweenWholeFramesAndTheirLinesFollowTheWire) {
    const std::vector<std::string> requests{"first", "second", "third"};
    // Selections arrive in the middle of frames: the stream goes out 3 bytes at a time.
    PacketPeer peer;
    // With 3-byte packets, selections go out after the 2nd, 40th and 41st packet, so the last two
    // arrive only one packet apart.
    const std::vector<std::size_t> selectingPackets{2, 40, 41};
    peer.ReplyAfter({{selectingPackets[0], RequestSelect(requests[0])},
                     {selectingPackets[1], RequestSelect(requests[1])},
                     {selectingPackets[2], RequestSelect(requests[2])}});
    PeerLink link(peer.TakeSocket());
    std::ostringstream out;
    std::ostringstream err;
    std::ostringstream expect;
    SendSettings settings;
    settings.speed = 0;
    settings.chunk = 3;
    settings.paceMs = 1;
    settings.waitSeconds = 0.3; // time enough to answer the last
    ScenarioSender sender(link, settings, Console{out, err}, &expect);
    AnsweringSmoke scenario;
    const SendReport report = sender.Run(scenario);
    peer.Join();
    EXPECT_EQ(report.outcome, SendOutcome::Completed);

    Bytes stream;
    for (const Bytes& packet : peer.Packets()) {
        stream.insert(stream.end(), packet.begin(), packet.end());
    }
    // Walk the wire: the smoke frames in their order, each answer whole between two of them,
    // after the packet that carried its selection; the expected lines in the same order.
    const std::vector<TimedFrame> smoke = SmokeFrames();
    std::size_t nextSmoke = 0;
    std::size_t nextAnswer = 0;
    std::size_t offset = 0;
    std::string lines;
    // Where in the stream each selection was sent: the end of the packet before it.
    std::vector<std::size_t> selectedAfter;
    // selectedAfter[k] is the byte count of the packets up to and including the one after which
    // selection k was sent; its answer must not start earlier.
    for (std::size_t packets : selectingPackets) {
        ASSERT_LE(packets, peer.Packets().size());
        std::size_t bytes = 0;
        for (std::size_t p = 0; p < packets; ++p) {
            bytes += peer.Packets()[p].size();
        }
        selectedAfter.push_back(bytes);
    }
    // FramesOf cuts the stream at header lengths. A passing walk therefore also shows that no
    // answer was spliced into the middle of a frame, even though 3-byte chunks split the frames.
    for (const Bytes& frame : FramesOf(stream)) {
        if (nextSmoke < smoke.size() && frame == smoke[nextSmoke].frame.bytes) {
            for (const std::string& line : smoke[nextSmoke++].frame.logLines) {
                lines += line;
            }
        } else {
            ASSERT_LT(nextAnswer, requests.size() * 2) << "a frame of neither: " << ToHex(frame);
            // Each request is answered with SETINFO then KILL, so nextAnswer / 2 picks the request
            // and nextAnswer % 2 picks the frame; nextAnswer 3 is the KILL for the second request.
            const Frame answer = AnsweringSmoke::AnswerTo(requests[nextAnswer / 2])[nextAnswer % 2];
            EXPECT_EQ(ToHex(frame), ToHex(answer.bytes));
            EXPECT_GE(offset, selectedAfter[nextAnswer / 2]);
            for (const std::string& line : answer.logLines) {
                lines += line;
            }
            ++nextAnswer;
        }
        offset += frame.size();
    }
    EXPECT_EQ(nextSmoke, smoke.size());
    EXPECT_EQ(nextAnswer, requests.size() * 2);
    EXPECT_EQ(expect.str(), lines);
    // Answer frames count in report.frames: the smoke frames plus two per request.
    EXPECT_EQ(report.frames, smoke.size() + requests.size() * 2);
    for (const std::string& request : requests) {
        EXPECT_NE(out.str().find("Viewer sent REQUEST_SELECT(NAME=\"" + request + "\")\n"),
                  std::string::npos)
            << out.str();
    }
}

TEST(SimpeerSending, AViewerThatGoesAwayEndsTheRunQuietly) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // Unlike the other tests, this one uses a stream socket. The viewer reads in 100-byte pieces
    // until it has at least 1000 bytes, then closes its end.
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
    // An hour of scenario time leaves the viewer room to hang up first. The run must then end with
    // ViewerClosed, after some frames went out, and leave the link closed.
    world.durationSeconds = 3600;
    auto scenario = MakeLogisticsScenario(world);
    const SendReport report = sender.Run(*scenario);
    viewer.join();
    EXPECT_EQ(report.outcome, SendOutcome::ViewerClosed);
    EXPECT_GT(report.frames, 0u);
    EXPECT_TRUE(link.IsClosed());
}

} // namespace
