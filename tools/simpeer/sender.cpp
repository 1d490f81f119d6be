/*
 * Plays scenario frames to the viewer on one thread, mixing sends with reads. Run takes timed
 * frames from the scenario and waits for each one's due time in ServeUntil, reading and answering
 * the viewer meanwhile. It gathers frames and sends them through Flush. Send joins them, cuts them
 * with PieceSizes, and counts them only once every piece is out. Answers to selections wait in
 * answers_ and go out only between whole sends, guarded by sending_. Every step returns false once
 * the connection closes.
 */
#include "tools/simpeer/sender.h"

#include "tools/simpeer/hex.h"
#include "tools/simpeer/stop.h"

#include <algorithm>
#include <set>

namespace simpeer {

std::vector<std::size_t> PieceSizes(std::uint64_t start, std::size_t size, std::size_t chunk,
                                    const std::vector<std::uint64_t>& splitAt) {
    // Cuts are absolute stream offsets, kept sorted and unique in a set, and the chunk grid starts
    // at start, not at zero. Example: start 10, size 20, chunk 8 and splitAt {15} give cuts 15,
    // 18, 26 and 30, so pieces of 5, 3, 8 and 4. A size of 0 gives no pieces.
    const std::uint64_t end = start + size;
    std::set<std::uint64_t> cuts;
    if (chunk > 0) {
        for (std::uint64_t cut = start + chunk; cut < end; cut += chunk) {
            cuts.insert(cut);
        }
    }
    for (std::uint64_t cut : splitAt) {
        if (cut > start && cut < end) {
            cuts.insert(cut);
        }
    }
    cuts.insert(end);
    std::vector<std::size_t> pieces;
    std::uint64_t from = start;
    for (std::uint64_t cut : cuts) {
        if (cut > from) {
            pieces.push_back(static_cast<std::size_t>(cut - from));
            from = cut;
        }
    }
    return pieces;
}

ScenarioSender::ScenarioSender(PeerLink& link, SendSettings settings, Console console,
                               std::ostream* expect)
    : link_(link), settings_(std::move(settings)), console_(console), expect_(expect) {
    // At least one frame per send, so that the gathered-count check in Run can fire.
    settings_.framesPerSend = std::max<std::size_t>(settings_.framesPerSend, 1);
}

SendReport ScenarioSender::Run(Scenario& scenario) {
    scenario_ = &scenario;
    const Clock::time_point start = Clock::now();
    bool open = true;
    while (open) {
        if (StopRequested()) {
            report_.outcome = SendOutcome::Stopped;
            break;
        }
        std::optional<TimedFrame> next = scenario.Next();
        if (!next) {
            break;
        }
        // Due time is start plus scenario time divided by speed: 2,000,000 us at speed 2 is due 1
        // s after start. With speed 0 it stays at start, already past, so nothing waits.
        Clock::time_point due = start;
        if (settings_.speed > 0) {
            due += std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double, std::micro>(static_cast<double>(next->timeUs) /
                                                          settings_.speed));
        }
        // Frames are only gathered while they are due together.
        if (!gathered_.empty() && due > Clock::now()) {
            open = Flush();
        }
        open = open && ServeUntil(due);
        // The report comes before this frame is gathered, so it reflects only the frames already
        // sent.
        if (open && settings_.windowsEverySeconds > 0 && next->timeUs >= nextWindowReportUs_) {
            open = Flush();
            ReportWindows(next->timeUs);
        }
        gathered_.push_back(std::move(next->frame));
        if (open && gathered_.size() >= settings_.framesPerSend) {
            open = Flush();
        }
    }
    // A stop still sends what was gathered. A close during that flush turns the outcome into
    // ViewerClosed.
    open = open && Flush();
    if (!open) {
        report_.outcome = SendOutcome::ViewerClosed;
    }
    report_.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (open) {
        Finish();
    }
    scenario_ = nullptr;
    return report_;
}

bool ScenarioSender::Flush() {
    // Moved out and then cleared, since a moved-from vector is not guaranteed to be empty.
    const std::vector<Frame> frames = std::move(gathered_);
    gathered_.clear();
    return Send(frames) && ReadIncoming(0) && SendAnswers();
}

bool ScenarioSender::Send(const std::vector<Frame>& frames) {
    if (frames.empty()) {
        return true;
    }
    Bytes bytes;
    for (const Frame& frame : frames) {
        bytes.insert(bytes.end(), frame.bytes.begin(), frame.bytes.end());
    }
    // Answers read while the pieces go out wait for the last piece.
    sending_ = true;
    bool open = true;
    std::size_t done = 0;
    // The splitAt offsets count from the start of the whole stream, which is why streamOffset_ is
    // passed as start.
    for (std::size_t piece :
         PieceSizes(streamOffset_, bytes.size(), settings_.chunk, settings_.splitAt)) {
        open = link_.SendAll(bytes.data() + done, piece);
        done += piece;
        open = open && (settings_.paceMs == 0 ||
                        ServeUntil(Clock::now() + std::chrono::milliseconds(settings_.paceMs)));
        if (!open) {
            break;
        }
    }
    sending_ = false;
    if (!open) {
        return false;
    }
    // Offset, totals, window tally and expected lines change only after every piece went out, so a
    // failed send counts nothing.
    streamOffset_ += bytes.size();
    report_.bytes += bytes.size();
    report_.frames += frames.size();
    for (const Frame& frame : frames) {
        windows_.Sent(frame);
    }
    if (expect_ != nullptr) {
        for (const Frame& frame : frames) {
            for (const std::string& line : frame.logLines) {
                *expect_ << line;
            }
        }
        expect_->flush();
    }
    return true;
}

bool ScenarioSender::SendAnswers() {
    while (!sending_ && !answers_.empty()) {
        // Taken out before sending because Send's pacing can read more selections and append new
        // answers, which the loop then sends in turn.
        const std::vector<Frame> answers = std::move(answers_);
        answers_.clear();
        if (!Send(answers)) {
            return false;
        }
    }
    return true;
}

bool ScenarioSender::ServeUntil(Clock::time_point until) {
    do {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        // The wait is capped at 100 ms so that stop requests are seen at least that often. The
        // do-while reads once even when until has already passed.
        int wait = static_cast<int>(std::clamp<long long>(left.count(), 0, 100));
        if (!ReadIncoming(wait) || !SendAnswers()) {
            return false;
        }
    } while (Clock::now() < until && !StopRequested());
    return true;
}

bool ScenarioSender::ReadIncoming(int timeoutMs) {
    Bytes arrived;
    bool open = link_.Receive(timeoutMs, arrived);
    // Bytes are fed even when Receive reports a close, so frames completed before it are still
    // printed. A skipped frame has empty bytes, which ReadSelection rejects as shorter than five.
    for (const ViewerFrame& frame : reader_.Feed(arrived)) {
        console_.out << "Viewer sent " << frame.line << std::endl;
        if (settings_.showBytes && !frame.bytes.empty()) {
            console_.out << "Viewer sent bytes " << ToHex(frame.bytes) << std::endl;
        }
        const std::optional<Selection> selection = ReadSelection(frame.bytes);
        if (selection) {
            windows_.Heard(*selection);
        }
        if (scenario_ != nullptr && selection) {
            for (Frame& answer : scenario_->Answer(*selection)) {
                answers_.push_back(std::move(answer));
            }
        }
    }
    return open;
}

void ScenarioSender::ReportWindows(std::uint64_t timeUs) {
    const auto everyUs = static_cast<std::uint64_t>(settings_.windowsEverySeconds * 1e6);
    console_.out << "Open windows at " << nextWindowReportUs_ / 1000000 << " s: " << windows_.Open()
                 << " (" << windows_.FreeBatches() << " free batch windows)" << std::endl;
    // Advances by whole periods past timeUs, so periods that were jumped over collapse into one
    // report. The floor of 1 stops a period under a microsecond from looping forever. Example:
    // every 5 s, next at 0, timeUs at 12 s prints "at 0 s" and sets the next report to 15 s.
    while (nextWindowReportUs_ <= timeUs) {
        nextWindowReportUs_ += std::max<std::uint64_t>(everyUs, 1);
    }
}

void ScenarioSender::Finish() {
    if (settings_.waitSeconds > 0) {
        // A close ends this wait early through ServeUntil's false.
        ServeUntil(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(settings_.waitSeconds)));
    }
    // Nothing more can be sent: what the viewer sends from here on is printed, not answered.
    scenario_ = nullptr;
    answers_.clear();
    // Closing with unread bytes would reset the connection under the viewer's last reads: say
    // that nothing more comes, and let the viewer close first.
    link_.ShutdownSending();
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(settings_.closeWaitMs);
    while (!link_.IsClosed() && Clock::now() < until && !StopRequested()) {
        ReadIncoming(50);
    }
}

} // namespace simpeer
