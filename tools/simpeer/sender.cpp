#include "tools/simpeer/sender.h"

#include "tools/simpeer/stop.h"

#include <algorithm>
#include <set>

namespace simpeer {

std::vector<std::size_t> PieceSizes(std::uint64_t start, std::size_t size, std::size_t chunk,
                                    const std::vector<std::uint64_t>& splitAt) {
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
    settings_.framesPerSend = std::max<std::size_t>(settings_.framesPerSend, 1);
}

SendReport ScenarioSender::Run(Scenario& scenario) {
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
        gathered_.push_back(std::move(next->frame));
        if (open && gathered_.size() >= settings_.framesPerSend) {
            open = Flush();
        }
    }
    open = open && Flush();
    if (!open) {
        report_.outcome = SendOutcome::ViewerClosed;
    }
    report_.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (open) {
        Finish();
    }
    return report_;
}

bool ScenarioSender::Flush() {
    if (gathered_.empty()) {
        return true;
    }
    Bytes bytes;
    for (const Frame& frame : gathered_) {
        bytes.insert(bytes.end(), frame.bytes.begin(), frame.bytes.end());
    }
    std::size_t done = 0;
    for (std::size_t piece :
         PieceSizes(streamOffset_, bytes.size(), settings_.chunk, settings_.splitAt)) {
        if (!link_.SendAll(bytes.data() + done, piece)) {
            return false;
        }
        done += piece;
        if (settings_.paceMs > 0 &&
            !ServeUntil(Clock::now() + std::chrono::milliseconds(settings_.paceMs))) {
            return false;
        }
    }
    streamOffset_ += bytes.size();
    report_.bytes += bytes.size();
    report_.frames += gathered_.size();
    if (expect_ != nullptr) {
        for (const Frame& frame : gathered_) {
            for (const std::string& line : frame.logLines) {
                *expect_ << line;
            }
        }
        expect_->flush();
    }
    gathered_.clear();
    return ReadIncoming(0);
}

bool ScenarioSender::ServeUntil(Clock::time_point until) {
    do {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        int wait = static_cast<int>(std::clamp<long long>(left.count(), 0, 100));
        if (!ReadIncoming(wait)) {
            return false;
        }
    } while (Clock::now() < until && !StopRequested());
    return true;
}

bool ScenarioSender::ReadIncoming(int timeoutMs) {
    Bytes arrived;
    bool open = link_.Receive(timeoutMs, arrived);
    for (const std::string& line : reader_.Feed(arrived)) {
        console_.out << "Viewer sent " << line << std::endl;
    }
    return open;
}

void ScenarioSender::Finish() {
    if (settings_.waitSeconds > 0) {
        ServeUntil(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(settings_.waitSeconds)));
    }
    // Closing with unread bytes would reset the connection under the viewer's last reads: say
    // that nothing more comes, and let the viewer close first.
    link_.ShutdownSending();
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(settings_.closeWaitMs);
    while (!link_.IsClosed() && Clock::now() < until && !StopRequested()) {
        ReadIncoming(50);
    }
}

} // namespace simpeer
