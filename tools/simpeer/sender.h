#pragma once

#include "tools/simpeer/console.h"
#include "tools/simpeer/scenario.h"
#include "tools/simpeer/selection_reader.h"
#include "tools/simpeer/socket.h"
#include "tools/simpeer/window_tally.h"

#include <chrono>
#include <cstdint>
#include <ostream>
#include <vector>

namespace simpeer {

struct SendSettings {
    std::size_t framesPerSend = 1;      // whole frames gathered into one send
    std::size_t chunk = 0;              // at most this many bytes per send; 0: no limit
    std::vector<std::uint64_t> splitAt; // offsets in the byte stream where a send must end
    int paceMs = 0;                     // pause after every send
    double speed = 1.0;                 // scenario time runs this many times as fast; 0: no waiting
    double waitSeconds = 0;             // after the scenario, keep reading this long
    bool showBytes = false;             // print each frame of the viewer in hex as well
    int closeWaitMs = 2000;             // then wait at most this long for the viewer to close
    double windowsEverySeconds = 0;     // print the viewer's open windows this often; 0: never
};

// The sizes of the sends that carry size bytes from stream offset start on: cut every chunk
// bytes from start (when chunk is not 0) and at every split offset inside the range.
std::vector<std::size_t> PieceSizes(std::uint64_t start, std::size_t size, std::size_t chunk,
                                    const std::vector<std::uint64_t>& splitAt);

enum class SendOutcome { Completed, Stopped, ViewerClosed };

struct SendReport {
    SendOutcome outcome = SendOutcome::Completed;
    std::uint64_t frames = 0;
    std::uint64_t bytes = 0;
    double seconds = 0;
};

// Plays a scenario over a connection: paces frames by their scenario time, gathers and splits
// them into sends as set, prints every message the viewer sends back, passes each selection to
// the scenario and sends its answers, and writes the expected log lines of each frame once it
// has been sent whole. It can print how many windows the viewer holds open for what it was sent,
// every so many seconds of scenario time. One thread does it all: an answer goes out at the first
// frame boundary after its selection has been read, so the expected lines follow the order on the
// wire.
class ScenarioSender {
public:
    ScenarioSender(PeerLink& link, SendSettings settings, Console console,
                   std::ostream* expect = nullptr);

    SendReport Run(Scenario& scenario);

private:
    using Clock = std::chrono::steady_clock;

    // Sends the gathered frames, then any answers; false once the viewer has closed.
    bool Flush();
    // Sends the frames whole, cut into pieces as set, and writes their expected lines.
    bool Send(const std::vector<Frame>& frames);
    // Sends the answers waiting, unless a send is under way (they follow it).
    bool SendAnswers();
    // Reads what the viewer sends until the time, answering it; false once it has closed.
    bool ServeUntil(Clock::time_point until);
    // Reads, prints and collects the answers of what the viewer sent; false once it has closed.
    bool ReadIncoming(int timeoutMs);
    void Finish();
    // Prints the open windows once the scenario time reaches the next report.
    void ReportWindows(std::uint64_t timeUs);

    PeerLink& link_;
    SendSettings settings_;
    Console console_;
    std::ostream* expect_;
    Scenario* scenario_ = nullptr; // while Run plays it
    SelectionReader reader_;
    std::vector<Frame> gathered_;
    std::vector<Frame> answers_;
    bool sending_ = false;
    std::uint64_t streamOffset_ = 0;
    WindowTally windows_;
    std::uint64_t nextWindowReportUs_ = 0;
    SendReport report_;
};

} // namespace simpeer
