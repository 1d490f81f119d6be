#pragma once

#include "tools/simpeer/frame.h"
#include "tools/simpeer/selection.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace simpeer {

// A frame and the scenario time at which it is due, in microseconds from the scenario's start.
struct TimedFrame {
    std::uint64_t timeUs = 0;
    Frame frame;
};

// A source of frames in the order they go out; times never decrease. It hears what the viewer
// sends and may answer: an answer goes out before any frame that Next hands out after it.
class Scenario {
public:
    virtual ~Scenario() = default;
    // The next frame, or none when the scenario has ended.
    virtual std::optional<TimedFrame> Next() = 0;
    // The frames that answer a selection of the viewer, in the order they go out; none by
    // default. Never changes the frames that Next hands out.
    virtual std::vector<Frame> Answer(const Selection& /*selection*/) { return {}; }
};

// A scenario that hands out a list made in advance.
class FrameListScenario : public Scenario {
public:
    explicit FrameListScenario(std::vector<TimedFrame> frames) : frames_(std::move(frames)) {}
    std::optional<TimedFrame> Next() override;

private:
    std::vector<TimedFrame> frames_;
    std::size_t next_ = 0;
};

// Many cars of the load scenario, then their positions at a steady rate.
struct LoadSettings {
    unsigned objects = 500;
    unsigned firstId = 0;
    double rate = 10000;        // position records per second; 0: no pacing
    unsigned batch = 100;       // records per frame
    std::uint64_t count = 0;    // position records in all; 0: no limit
    double durationSeconds = 0; // scenario time; 0: no limit
    bool logLines = true;       // whether frames carry their expected log lines
};

// The living world of the logistics scenario.
struct LogisticsSettings {
    std::uint64_t seed = 1;
    unsigned cars = 12;
    unsigned bandits = 3;
    double durationSeconds = 0; // scenario time; 0: runs until stopped
};

// What the records of the waiting scenario are.
enum class WaitingKind {
    Special,      // SPECIAL (command 0), 7 bytes before the argument bytes
    SetInfo,      // SETINFO, 3 bytes besides the text
    InfoAndBatch, // each frame of SETINFO followed by one of SET_BATCH_INFO (TYPE 1), 4 bytes
                  // besides the text, for the same ids
    Agents,       // AGENT_INFO of new agents, 6 bytes besides the name, parented by the ids
    Ordinary,     // the town's own traffic, 25 frames a second (a position, an info text, ten
                  // agents announced and ten others removed): no records for other ids
};

// A town (id 1), then frames of records of the kind for ids that get no object, the ids from
// firstId to firstId + ids - 1 in turn, record after record, each record of recordBytes on the
// wire; or, for the ordinary kind, frames of the town's own traffic. Last comes the mark: a CREATE
// of id 65535, which a viewer of fewer ids answers with "Object ID is too big!" once it has taken
// in everything before it.
struct WaitingSettings {
    WaitingKind kind = WaitingKind::Special;
    unsigned firstId = 500;
    unsigned ids = 1;
    unsigned frames = 30;
    unsigned batch = 8000;       // records per frame
    unsigned recordBytes = 1024; // each record on the wire, its bytes besides the text included
    bool logLines = true;        // whether frames carry their expected log lines
};

std::unique_ptr<Scenario> MakeLoadScenario(const LoadSettings& settings);
std::unique_ptr<Scenario> MakeLogisticsScenario(const LogisticsSettings& settings);
std::unique_ptr<Scenario> MakeWaitingScenario(const WaitingSettings& settings);

// Every incoming message type at least once, in a small consistent world.
std::vector<TimedFrame> SmokeFrames();

// Hostile input; every frame but the last leaves the connection usable. The last frame announces
// a payload of oversizeLength bytes and sends only a few of them.
std::vector<TimedFrame> MalformedFrames(std::uint32_t oversizeLength);

// A script that cannot be read; the message names the line.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Frames from a script: one record or raw frame per line (see the help text for the syntax).
// Throws ScriptError.
std::vector<TimedFrame> ParseScript(std::istream& script);

// Each text is one run of raw bytes in hex; none has expected log lines. Throws ScriptError.
std::vector<TimedFrame> HexFrames(const std::vector<std::string>& texts);

} // namespace simpeer
