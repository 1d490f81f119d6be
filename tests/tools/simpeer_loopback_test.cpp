/*
 * Runs simpeer end to end over loopback sockets against small viewers that run on their own
 * threads. TinyViewer answers UDP discovery from its second request on, records the one TCP stream
 * it accepts, and sends back a single REQUEST_SELECT. SelectingViewer pushes given selection bytes
 * at once and records the stream until it ends. Each test drives simpeer::Run through the fixture,
 * with console output going to string streams. It then builds the expected bytes and log lines by
 * running the same scenario locally through StreamOf. A viewer's threads must be stopped with
 * Finish or Join before what it recorded is read, since those threads write it.
 */
#include "tools/simpeer/hex.h"
#include "tools/simpeer/options.h"
#include "tools/simpeer/runner.h"
#include "tools/simpeer/scenario.h"
#include "tools/simpeer/tcp_sink.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

using namespace simpeer;

namespace {

// Binding to port 0 (address is zero-initialised) lets the system pick a free port, which
// getsockname reads back into port. The socket comes back bound, but neither listening nor
// connected.
Socket BoundLoopback(int type, std::uint16_t& port) {
    Socket socket(::socket(AF_INET, type, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(bind(socket.Fd(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(getsockname(socket.Fd(), reinterpret_cast<sockaddr*>(&address), &length), 0);
    port = ntohs(address.sin_port);
    return socket;
}

bool Readable(int fd, int timeoutMs) {
    pollfd watch{fd, POLLIN, 0};
    // True when some event is ready on fd within timeoutMs milliseconds; a time-out and a poll
    // failure both give false.
    return poll(&watch, 1, timeoutMs) > 0;
}

// A stand-in for a viewer: answers discovery on a UDP port (ignoring the first request, so
// that simpeer must ask again), accepts one TCP connection, reads it to its end, and sends a
// selection back once the first bytes have arrived.
class TinyViewer {
public:
    // Both sockets are bound before the threads start, so UdpPort and TcpPort are valid as soon as
    // the constructor returns.
    explicit TinyViewer(bool answer = true) {
        udp_ = BoundLoopback(SOCK_DGRAM, udpPort_);
        tcp_ = BoundLoopback(SOCK_STREAM, tcpPort_);
        EXPECT_EQ(listen(tcp_.Fd(), 1), 0);
        responder_ = std::thread([this, answer] { Respond(answer); });
        receiver_ = std::thread([this] { Receive(); });
    }
    ~TinyViewer() { Finish(); }

    // Stops both threads; what they saw can be read afterwards.
    void Finish() {
        // Both threads poll in 20 ms steps and check stop_ between them, which is how they notice
        // it.
        stop_ = true;
        if (responder_.joinable()) {
            responder_.join();
        }
        if (receiver_.joinable()) {
            receiver_.join();
        }
    }

    std::uint16_t UdpPort() const { return udpPort_; }
    std::uint16_t TcpPort() const { return tcpPort_; }
    const std::vector<std::string>& Requests() const { return requests_; }
    const Bytes& Received() const { return received_; }

private:
    void Respond(bool answer) {
        // Once stopped, the requests already queued are still read: a thread that a busy machine
        // kept waiting may not have read any of them yet.
        for (;;) {
            // stop_ is read once per turn so the time-out and the break agree: once stopping, a
            // zero time-out drains queued requests and the first empty poll ends the loop.
            const bool stopping = stop_;
            if (!Readable(udp_.Fd(), stopping ? 0 : 20)) {
                if (stopping) {
                    break;
                }
                continue;
            }
            char buffer[4097];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            ssize_t got = recvfrom(udp_.Fd(), buffer, sizeof buffer, 0,
                                   reinterpret_cast<sockaddr*>(&from), &length);
            if (got < 0) {
                continue;
            }
            requests_.emplace_back(buffer, buffer + got);
            // The first request goes unanswered, so simpeer must retry. Each later request gets
            // the TCP port as decimal text plus a zero byte, sent back to the address it came
            // from.
            if (answer && requests_.size() >= 2) {
                const std::string reply = std::to_string(tcpPort_) + std::string(1, '\0');
                sendto(udp_.Fd(), reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from),
                       length);
            }
        }
    }

    void Receive() {
        // Waits for a connection in 20 ms polls; if Finish comes first, nothing is accepted and
        // received_ stays empty.
        while (!stop_ && !Readable(tcp_.Fd(), 20)) {
        }
        if (stop_) {
            return;
        }
        Socket peer(accept(tcp_.Fd(), nullptr, nullptr));
        // A whole REQUEST_SELECT frame: type 0x29, length 6, the name REQ-1 and its zero byte.
        const std::string selection("\x29\x06\x00\x00\x00REQ-1\x00", 11);
        bool answered = false;
        while (!stop_) {
            if (!Readable(peer.Fd(), 20)) {
                continue;
            }
            char buffer[4096];
            ssize_t got = recv(peer.Fd(), buffer, sizeof buffer, 0);
            // Zero means simpeer closed the stream, so everything it sent is now in received_.
            if (got <= 0) {
                break;
            }
            received_.insert(received_.end(), buffer, buffer + got);
            // The selection is sent once, only after the first bytes have arrived on the
            // connection.
            if (!answered) {
                answered = true;
                // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE in the
                // test process.
                send(peer.Fd(), selection.data(), selection.size(), MSG_NOSIGNAL);
            }
        }
    }

    Socket udp_;
    Socket tcp_;
    std::uint16_t udpPort_ = 0;
    std::uint16_t tcpPort_ = 0;
    // Set by Finish on the test thread and read by both worker threads, hence atomic.
    std::atomic<bool> stop_{false};
    // Written only by the responder thread; received_ only by the receiver thread.
    std::vector<std::string> requests_;
    Bytes received_;
    std::thread responder_;
    std::thread receiver_;
};

// A viewer that sends what its user selected: accepts one connection, sends the bytes at once in
// the pieces given, then reads to the end of the stream, keeping it, and notes how long after its
// own start that came.
class SelectingViewer {
public:
    explicit SelectingViewer(std::vector<Bytes> pieces) {
        listener_ = BoundLoopback(SOCK_STREAM, port_);
        // The listener is listening before the constructor returns, so simpeer can connect at
        // once; the pieces are moved into the thread.
        EXPECT_EQ(listen(listener_.Fd(), 1), 0);
        thread_ = std::thread([this, pieces = std::move(pieces)] { Serve(pieces); });
    }
    ~SelectingViewer() { Join(); }

    void Join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    std::uint16_t Port() const { return port_; }
    // From the viewer's start to the end of simpeer's stream.
    std::chrono::duration<double> Lifetime() const { return lifetime_; }
    const Bytes& Received() const { return received_; }

private:
    void Serve(const std::vector<Bytes>& pieces) {
        // Without a connection within 5 s it gives up, and lifetime_ stays zero.
        if (!Readable(listener_.Fd(), 5000)) {
            return;
        }
        Socket peer(accept(listener_.Fd(), nullptr, nullptr));
        // Each piece is one send, so frames may arrive split where the test chose, though TCP can
        // still merge pieces.
        for (const Bytes& piece : pieces) {
            send(peer.Fd(), piece.data(), piece.size(), MSG_NOSIGNAL);
        }
        char buffer[4096];
        ssize_t got = 0;
        // Stops at end of stream, on an error, or after 5 s of silence.
        while (Readable(peer.Fd(), 5000) && (got = recv(peer.Fd(), buffer, sizeof buffer, 0)) > 0) {
            received_.insert(received_.end(), buffer, buffer + got);
        }
        lifetime_ = std::chrono::steady_clock::now() - start_;
    }

    Socket listener_;
    std::uint16_t port_ = 0;
    // Initialised when the viewer is constructed, so Lifetime counts from then.
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::duration<double> lifetime_{0};
    Bytes received_;
    std::thread thread_;
};

// Splits text at newlines, dropping them, and keeps the lines that begin with start, in order.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& start) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (line.starts_with(start)) {
            lines.push_back(line);
        }
    }
    return lines;
}

// A port on which nothing listens (free a moment ago).
std::uint16_t UnusedPort() {
    std::uint16_t port = 0;
    // Only the port number is kept; the bound socket is a temporary discarded at the end of this
    // statement.
    BoundLoopback(SOCK_STREAM, port);
    return port;
}

Options Parsed(const std::vector<std::string>& arguments) {
    auto parsed = ParseOptions(arguments);
    // A parse error becomes a test failure, and the test goes on with default Options.
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        ADD_FAILURE() << *error;
        return Options{};
    }
    return std::get<Options>(parsed);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

struct Stream {
    Bytes bytes;
    std::string lines;
};

// Drains the scenario, so it must be fresh. It joins every frame's bytes and every log line,
// giving what simpeer sends on the wire and writes with --expect.
Stream StreamOf(Scenario& scenario) {
    Stream stream;
    while (auto next = scenario.Next()) {
        stream.bytes.insert(stream.bytes.end(), next->frame.bytes.begin(), next->frame.bytes.end());
        for (const std::string& line : next->frame.logLines) {
            stream.lines += line;
        }
    }
    return stream;
}

class SimpeerLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        // One directory per process and test name keeps concurrent runs and tests apart; TearDown
        // removes it.
        dir_ = std::filesystem::temp_directory_path() /
               ("simpeer_loopback_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    int Run(const std::vector<std::string>& arguments) {
        // out_ and err_ collect the console output of every Run call in the test.
        return simpeer::Run(Parsed(arguments), Console{out_, err_});
    }

    std::filesystem::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(SimpeerLoopback, DiscoversAViewerAndSendsSmokeByteByByte) {
    const std::string expect = (dir_ / "expected.log").string();
    TinyViewer viewer;
    // The viewer ignores the first request, so discovery succeeds only if simpeer asks again. Even
    // with --chunk 1, the viewer must receive exactly the smoke scenario's bytes.
    const int code =
        Run({"smoke", "--udp-port", std::to_string(viewer.UdpPort()), "--name", "loop", "--retry",
             "50", "--timeout", "5", "--chunk", "1", "--speed", "0", "--expect", expect});
    viewer.Finish();
    EXPECT_EQ(code, EXIT_DONE) << err_.str();

    // At least two requests, because the first one went unanswered.
    ASSERT_GE(viewer.Requests().size(), 2u);
    for (const std::string& request : viewer.Requests()) {
        EXPECT_EQ(request, std::string("Are you there?loop\0", 19));
    }
    FrameListScenario smoke(SmokeFrames());
    const Stream stream = StreamOf(smoke);
    // The wire bytes and the --expect log must both match a local run of the same smoke frames.
    EXPECT_EQ(viewer.Received(), stream.bytes);
    EXPECT_EQ(ReadFile(expect), stream.lines);
    EXPECT_NE(out_.str().find("Viewer at 127.0.0.1 answered: TCP port " +
                              std::to_string(viewer.TcpPort()) + ".\n"),
              std::string::npos)
        << out_.str();
    EXPECT_NE(out_.str().find("Viewer sent REQUEST_SELECT(NAME=\"REQ-1\")\n"), std::string::npos)
        << out_.str();
}

TEST_F(SimpeerLoopback, ConnectsDirectlyAndSendsTheHostileStreamWhole) {
    TinyViewer viewer(false);
    // With --connect there is no discovery, so the viewer sees no UDP request; it still sends its
    // selection on the TCP stream.
    const int code = Run({"malformed", "--connect", "127.0.0.1:" + std::to_string(viewer.TcpPort()),
                          "--speed", "0", "--frames-per-send", "7"});
    viewer.Finish();
    EXPECT_EQ(code, EXIT_DONE) << err_.str();
    EXPECT_TRUE(viewer.Requests().empty());
    // The stream is compared with MalformedFrames(64 MiB + 1), so the malformed command must build
    // exactly those frames.
    FrameListScenario malformed(MalformedFrames(64 * 1024 * 1024 + 1));
    EXPECT_EQ(viewer.Received(), StreamOf(malformed).bytes);
}

// Only the time-out's lower bound is certain: a busy machine may keep simpeer waiting past it
// after its first request. That it asks again is shown where a viewer answers the second request.
TEST_F(SimpeerLoopback, WithoutAViewerItGivesUpAtTheTimeOut) {
    // The exit code, and the seconds the run took.
    const auto TimedRun = [this](const std::vector<std::string>& arguments) {
        const auto start = std::chrono::steady_clock::now();
        const int code = Run(arguments);
        return std::pair(
            code, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    };
    {
        // A viewer that never answers; simpeer must give up at --timeout 0.3.
        TinyViewer silent(false);
        const auto [code, seconds] =
            TimedRun({"smoke", "--udp-port", std::to_string(silent.UdpPort()), "--retry", "50",
                      "--timeout", "0.3"});
        EXPECT_EQ(code, EXIT_NO_VIEWER);
        EXPECT_GE(seconds, 0.3);
        silent.Finish();
        // No --name was given, so each request carries default.
        ASSERT_GE(silent.Requests().size(), 1u);
        for (const std::string& request : silent.Requests()) {
            EXPECT_EQ(request, std::string("Are you there?default\0", 22));
        }
    }
    // Checked before the second run, so the message comes from the discovery run.
    EXPECT_NE(err_.str().find("no viewer answered"), std::string::npos) << err_.str();
    // Bound and never listening, the port refuses connections; one merely free a moment ago may
    // meanwhile be taken by a listener of a test that runs beside this one.
    std::uint16_t refusing = 0;
    const Socket held = BoundLoopback(SOCK_STREAM, refusing);
    const auto [code, seconds] =
        TimedRun({"smoke", "--connect", "127.0.0.1:" + std::to_string(refusing), "--retry", "50",
                  "--timeout", "0.3"});
    // A refused connection ends like a silent viewer: EXIT_NO_VIEWER, no sooner than the time-out.
    EXPECT_EQ(code, EXIT_NO_VIEWER) << out_.str();
    EXPECT_GE(seconds, 0.3);
}

TEST_F(SimpeerLoopback, TheSinkCountsWhatTheLoadScenarioSends) {
    const std::uint16_t port = UnusedPort();
    std::ostringstream sinkOut;
    std::ostringstream sinkErr;
    int sinkCode = -1;
    // The sink starts on its own thread, so it may not be listening yet when Run first tries to
    // connect.
    std::thread sink([&] { sinkCode = RunSink(port, Console{sinkOut, sinkErr}); });
    const int code =
        Run({"load", "--connect", "127.0.0.1:" + std::to_string(port), "--objects", "50", "--batch",
             "20", "--count", "1000", "--rate", "0", "--timeout", "5", "--retry", "20"});
    // The join relies on RunSink returning once simpeer's stream ends.
    sink.join();
    EXPECT_EQ(code, EXIT_DONE) << err_.str();
    EXPECT_EQ(sinkCode, 0) << sinkErr.str();

    // The same settings as the command line, so the local scenario yields the same bytes.
    LoadSettings settings;
    settings.objects = 50;
    settings.batch = 20;
    settings.count = 1000;
    settings.rate = 0;
    auto load = MakeLoadScenario(settings);
    const Bytes bytes = StreamOf(*load).bytes;
    // RESET, 3 frames of CREATE, 50 frames of positions.
    const std::string totals =
        "Sink received " + std::to_string(bytes.size()) + " bytes, 54 frames in ";
    // 50 objects in batches of 20 make 3 CREATE frames (20, 20, 10), and 1000 positions at 20 a
    // frame make 50. With the RESET that gives 54.
    EXPECT_NE(sinkOut.str().find(totals), std::string::npos) << sinkOut.str();
}

TEST_F(SimpeerLoopback, ShowBytesPrintsEachFrameOfTheViewerInHexAfterItsLine) {
    const std::string empty = (dir_ / "empty.script").string();
    std::ofstream(empty).close();
    const std::string longName(5000, 'x');
    // 41 is 0x29, REQUEST_SELECT, with 5001 payload bytes: the 5000-character name and its zero
    // byte.
    Bytes request = FrameHeader(41, 5001);
    // The second piece ends with the request's first two bytes, 29 89, so the third piece starts
    // at request byte 2.
    WireWriter(request).Text(longName);
    // Frames cut anywhere by the sends, one malformed, and last a length that is skipped unread.
    const std::vector<Bytes> pieces{
        {0x20, 0x05, 0x00, 0x00, 0x00, 0x61, 0x62},
        {0x00, 0x05, 0x00, 0x26, 0x00, 0x00, 0x00, 0x00, 0x29, 0x89},
        Bytes(request.begin() + 2, request.end()),
        {0x27, 0x01, 0x00, 0x00, 0x00, 0x00, 0x07, 0xff, 0xff, 0xff, 0xff, 0x01, 0x02},
    };
    // The HUMRED_DESELECT announces one byte it has no use for, so it is malformed. The 0xffffffff
    // length then swallows 01 02 unread, so it gets no bytes line.
    const std::vector<std::string> described{
        "Viewer sent AGENT_SELECT(NAME=\"ab\", ID=5)",
        "Viewer sent HUMRED_SELECT()",
        "Viewer sent REQUEST_SELECT(NAME=\"" + longName + "\")",
        "Viewer sent malformed HUMRED_DESELECT: 27 01 00 00 00 00",
        "Viewer sent frame of type #7 announcing 4294967295 payload bytes; skipped",
    };
    // 5001 is 0x1389, so after the type 29 the length reads 89 13 00 00.
    std::string requestHex = "29 89 13 00 00";
    for (std::size_t i = 0; i < longName.size(); ++i) {
        requestHex += " 78";
    }
    requestHex += " 00";
    const std::vector<std::string> withBytes{
        described[0], "Viewer sent bytes 20 05 00 00 00 61 62 00 05 00",
        described[1], "Viewer sent bytes 26 00 00 00 00",
        described[2], "Viewer sent bytes " + requestHex,
        described[3], "Viewer sent bytes 27 01 00 00 00 00",
        described[4],
    };

    SelectingViewer viewer(pieces);
    // --show-bytes adds a hex line after each described frame, except after the skipped one.
    EXPECT_EQ(Run({"script", empty, "--connect", "127.0.0.1:" + std::to_string(viewer.Port()),
                   "--show-bytes", "--wait", "0.5"}),
              EXIT_DONE)
        << err_.str();
    viewer.Join();
    EXPECT_EQ(LinesStartingWith(out_.str(), "Viewer sent "), withBytes) << out_.str();
    // --wait holds the connection after the (empty) script before the stream ends.
    EXPECT_GE(viewer.Lifetime().count(), 0.5);

    // Clears the first run's output so the second run's lines are judged alone.
    out_.str("");
    SelectingViewer plain(pieces);
    // Without --show-bytes, only the descriptions appear.
    EXPECT_EQ(Run({"script", empty, "--connect", "127.0.0.1:" + std::to_string(plain.Port())}),
              EXIT_DONE)
        << err_.str();
    plain.Join();
    EXPECT_EQ(LinesStartingWith(out_.str(), "Viewer sent "), described) << out_.str();
}

TEST_F(SimpeerLoopback, TheExpectedLogHoldsLogisticsAnswersWhereTheyWentOnTheWire) {
    const std::string expect = (dir_ / "expected.log").string();
    // 38 and 32 are HUMRED_SELECT and AGENT_SELECT (0x26 and 0x20). The agent payload is the name,
    // its zero byte and a 16-bit id, hence size + 3; both frames go in one piece.
    Bytes selections = FrameHeader(38, 0); // HUMRED_SELECT
    const std::string trader = "PatiTrader";
    Bytes agentSelect = FrameHeader(32, static_cast<std::uint32_t>(trader.size() + 3));
    WireWriter(agentSelect).Text(trader).U16(18);
    selections.insert(selections.end(), agentSelect.begin(), agentSelect.end());
    SelectingViewer viewer({selections});
    EXPECT_EQ(
        Run({"logistics", "--connect", "127.0.0.1:" + std::to_string(viewer.Port()), "--speed", "0",
             "--duration", "20", "--frames-per-send", "5", "--wait", "0.3", "--expect", expect}),
        EXIT_DONE)
        << err_.str();
    viewer.Join();

    // The world's own frames in order, and between two of them the answers, in the order asked.
    LogisticsSettings settings;
    // Only the duration is set, like --duration 20; the other settings must already match the
    // command's defaults for the frames to compare equal.
    settings.durationSeconds = 20;
    auto world = MakeLogisticsScenario(settings);
    const Bytes& stream = viewer.Received();
    std::string lines;
    std::vector<std::string> answers;
    std::optional<TimedFrame> next = world->Next();
    for (std::size_t at = 0; at + 5 <= stream.size();) {
        // The four length bytes after the type are little-endian: 03 00 00 00 gives 5 + 3 = 8
        // bytes for the frame.
        const std::size_t size = 5 + (stream[at + 1] | stream[at + 2] << 8 | stream[at + 3] << 16 |
                                      static_cast<std::size_t>(stream[at + 4]) << 24);
        ASSERT_LE(at + size, stream.size());
        const Bytes frame(stream.begin() + at, stream.begin() + at + size);
        at += size;
        // A frame equal to the world's next frame belongs to the world; anything else must be an
        // answer to a selection.
        if (next && frame == next->frame.bytes) {
            for (const std::string& line : next->frame.logLines) {
                lines += line;
            }
            next = world->Next();
            continue;
        }
        // An answer: its line made here from its bytes.
        std::string line;
        // For SHOW_REQUEST_IDS, the line is rebuilt from the id in bytes 5 and 6 and the one-byte
        // count at byte 7.
        if (frame[0] == SHOW_REQUEST_IDS) {
            line = "SHOW_REQUEST_IDS(CONT_ID=" + std::to_string(frame[5] | frame[6] << 8) +
                   ", COUNT=" + std::to_string(frame[7]) + ", ...);\n";
        } else {
            ASSERT_EQ(frame[0], RELATION_INFO_UPDATE) << ToHex(frame);
            // For RELATION_INFO_UPDATE, the agent name starts at byte 7 and runs up to its zero
            // byte.
            const auto zero = std::find(frame.begin() + 7, frame.end(), 0);
            line = "RELATION_INFO_UPDATE(CONT_ID=" + std::to_string(frame[5] | frame[6] << 8) +
                   ", AGENT_NAME=" + std::string(frame.begin() + 7, zero) + ");\n";
        }
        answers.push_back(line);
        lines += line;
    }
    EXPECT_FALSE(next) << "the world's frames did not all arrive";
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0].starts_with("SHOW_REQUEST_IDS(CONT_ID=24, COUNT=")) << answers[0];
    // The second answer carries the AGENT_SELECT's id 18 and its name.
    EXPECT_EQ(answers[1], "RELATION_INFO_UPDATE(CONT_ID=18, AGENT_NAME=PatiTrader);\n");
    // The --expect log must hold each answer's line among the world's lines exactly where its
    // frame went on the wire.
    EXPECT_EQ(ReadFile(expect), lines);
}

} // namespace
