#include "tools/simpeer/message_type.h"
#include "tools/simpeer/records.h"
#include "tools/simpeer/scenario.h"

#include <deque>
#include <stdexcept>
#include <string>

namespace simpeer {

namespace {

// The town that the scenario creates; no record goes to it unless its id is among the others.
constexpr std::uint16_t kTownId = 1;
// The id of the mark: above every table of fewer ids.
constexpr std::uint16_t kMarkId = 0xFFFF;
// The longest frame a viewer takes, its 5 bytes of header included.
constexpr std::uint64_t kMaxFrameBytes = std::uint64_t{64} << 20;
// The ordinary traffic comes as a viewer at 25 frames a second draws it.
constexpr std::uint64_t kOrdinaryFrameUs = 40000;
// The agents the ordinary traffic announces at the town, half of them in turn, as it removes the
// other half.
constexpr unsigned kClerks = 20;

// The bytes of a record of the kind besides its text, or all of it for a SPECIAL without argument
// bytes.
unsigned FixedBytes(WaitingKind kind) {
    switch (kind) {
    case WaitingKind::Special:
        return 7;
    case WaitingKind::SetInfo:
        return 3;
    case WaitingKind::InfoAndBatch:
        return 4;
    case WaitingKind::Agents:
        return 6;
    case WaitingKind::Ordinary:
        return 0;
    }
    return 0;
}

// A text of that length without markup, whose letters count up from the seed.
std::string TextOf(std::size_t length, std::uint64_t seed) {
    std::string text(length, 'a');
    for (std::size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>('a' + (seed + i) % 26);
    }
    return text;
}

class WaitingScenario : public Scenario {
public:
    explicit WaitingScenario(const WaitingSettings& settings) : settings_(settings) {
        if (settings_.kind == WaitingKind::Ordinary) {
            return;
        }
        if (settings_.ids == 0 || settings_.batch == 0 ||
            settings_.firstId + settings_.ids - 1 > 0xFFFF) {
            throw std::invalid_argument("the waiting scenario needs 1 to 65536 - first id ids and "
                                        "at least one record per frame");
        }
        const unsigned fixed = FixedBytes(settings_.kind);
        if (settings_.recordBytes < fixed) {
            throw std::invalid_argument("records of this kind take at least " +
                                        std::to_string(fixed) + " bytes");
        }
        if (5 + std::uint64_t{settings_.batch} * settings_.recordBytes > kMaxFrameBytes) {
            throw std::invalid_argument("a frame of these records would be longer than 64 MiB");
        }
        if (settings_.kind == WaitingKind::Agents) {
            const std::uint64_t names = std::uint64_t{settings_.frames} * settings_.batch;
            nameDigits_ = settings_.recordBytes - fixed;
            if (nameDigits_ == 0 || (nameDigits_ < 20 && names > Power10(nameDigits_))) {
                throw std::invalid_argument("names of " + std::to_string(nameDigits_) +
                                            " digits cannot tell " + std::to_string(names) +
                                            " agents apart");
            }
        }
    }

    std::optional<TimedFrame> Next() override {
        if (!created_) {
            created_ = true;
            return TimedFrame{0, Finished(FrameOf(CreateRecord(kTownId, "Town1", "CITY",
                                                               "TEXTURE_CITY_BAZE", 0)))};
        }
        if (queued_.empty() && sent_ < settings_.frames) {
            QueueFrames();
        }
        if (!queued_.empty()) {
            TimedFrame next = std::move(queued_.front());
            queued_.pop_front();
            next.frame = Finished(std::move(next.frame));
            return next;
        }
        if (!marked_) {
            marked_ = true;
            const std::uint64_t time =
                settings_.kind == WaitingKind::Ordinary ? settings_.frames * kOrdinaryFrameUs : 0;
            return TimedFrame{time, Finished(FrameOf(CreateRecord(kMarkId, "Mark", "MARK",
                                                                  "TEXTURE_CITY_BAZE", 0)))};
        }
        return std::nullopt;
    }

private:
    static std::uint64_t Power10(unsigned digits) {
        std::uint64_t power = 1;
        for (unsigned i = 0; i < digits; ++i) {
            power *= 10;
        }
        return power;
    }

    Frame Finished(Frame frame) const {
        if (!settings_.logLines) {
            frame.logLines.clear();
        }
        return frame;
    }

    // The frames of the next step: one of records, with one of batch records after it for the
    // kind that pairs them, or the frames of one step of ordinary traffic.
    void QueueFrames() {
        const unsigned frame = sent_++;
        if (settings_.kind == WaitingKind::Ordinary) {
            QueueOrdinary(frame);
            return;
        }
        const std::size_t text = settings_.recordBytes - FixedBytes(settings_.kind);
        std::vector<Record> records;
        std::vector<Record> batches;
        records.reserve(settings_.batch);
        for (unsigned k = 0; k < settings_.batch; ++k, ++records_) {
            const auto id =
                static_cast<std::uint16_t>(settings_.firstId + records_ % settings_.ids);
            switch (settings_.kind) {
            case WaitingKind::Special: {
                // The argument bytes count up, so no two records of a frame look alike.
                Bytes arguments(text);
                for (std::size_t i = 0; i < arguments.size(); ++i) {
                    arguments[i] = static_cast<std::uint8_t>(records_ + i);
                }
                records.push_back(SpecialRecord(id, 0, arguments));
                break;
            }
            case WaitingKind::SetInfo:
                records.push_back(SetInfoRecord(id, TextOf(text, records_)));
                break;
            case WaitingKind::InfoAndBatch:
                records.push_back(SetInfoRecord(id, TextOf(text + 1, records_)));
                batches.push_back(BatchInfoAtObjectRecord(id, TextOf(text, records_)));
                break;
            case WaitingKind::Agents:
                records.push_back(AgentInfoRecord(AgentName(records_), 1, id));
                break;
            case WaitingKind::Ordinary:
                break;
            }
        }
        queued_.push_back(TimedFrame{0, FrameOf(records)});
        if (!batches.empty()) {
            queued_.push_back(TimedFrame{0, FrameOf(batches)});
        }
    }

    // The number, zero-padded to the name's length.
    std::string AgentName(std::uint64_t number) const {
        std::string digits = std::to_string(number);
        return std::string(nameDigits_ - digits.size(), '0') + digits;
    }

    // A position, an info text, half the clerks announced and the other half removed, all at
    // the town and all due at the step's time.
    void QueueOrdinary(unsigned frame) {
        const std::uint64_t time = frame * kOrdinaryFrameUs;
        const auto clerk = [](unsigned k) { return "Clerk" + std::to_string(k % kClerks); };
        std::vector<Record> announced;
        std::vector<Record> removed;
        for (unsigned k = 0; k < kClerks / 2; ++k) {
            const unsigned first = frame % 2 * kClerks / 2 + k;
            announced.push_back(AgentInfoRecord(clerk(first), 1, kTownId));
            removed.push_back(RemoveAgentRecord(clerk(first + kClerks / 2)));
        }
        queued_.push_back(TimedFrame{
            time,
            FrameOf(SetPos2DRecord(kTownId, static_cast<std::uint16_t>(20000 + frame), 20000, 0))});
        queued_.push_back(
            TimedFrame{time, FrameOf(SetInfoRecord(kTownId, "Stock " + std::to_string(frame)))});
        queued_.push_back(TimedFrame{time, FrameOf(announced)});
        queued_.push_back(TimedFrame{time, FrameOf(removed)});
    }

    WaitingSettings settings_;
    unsigned nameDigits_ = 0;
    bool created_ = false;
    bool marked_ = false;
    unsigned sent_ = 0;
    std::uint64_t records_ = 0;
    std::deque<TimedFrame> queued_;
};

} // namespace

std::unique_ptr<Scenario> MakeWaitingScenario(const WaitingSettings& settings) {
    return std::make_unique<WaitingScenario>(settings);
}

} // namespace simpeer
