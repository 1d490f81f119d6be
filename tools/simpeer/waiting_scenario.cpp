#include "tools/simpeer/message_type.h"
#include "tools/simpeer/records.h"
#include "tools/simpeer/scenario.h"

#include <stdexcept>

namespace simpeer {

namespace {

// A SPECIAL record without argument bytes: id, byte count and command.
constexpr unsigned kSpecialHeader = 7;
// The town that the scenario creates; no record goes to it unless its id is among the others.
constexpr std::uint16_t kTownId = 1;

class WaitingScenario : public Scenario {
public:
    explicit WaitingScenario(const WaitingSettings& settings) : settings_(settings) {
        if (settings_.ids == 0 || settings_.batch == 0 ||
            settings_.firstId + settings_.ids - 1 > 0xFFFF ||
            settings_.recordBytes < kSpecialHeader) {
            throw std::invalid_argument("the waiting scenario needs 1 to 65536 - first id ids, at "
                                        "least one record per frame and records of at least 7 "
                                        "bytes");
        }
    }

    std::optional<TimedFrame> Next() override {
        if (!created_) {
            created_ = true;
            return TimedFrame{
                0, FrameOf(CreateRecord(kTownId, "Town1", "CITY", "TEXTURE_CITY_BAZE", 0))};
        }
        if (sent_ == settings_.frames) {
            return std::nullopt;
        }
        ++sent_;
        // The argument bytes count up, so no two records of a frame look alike.
        std::vector<Record> records;
        records.reserve(settings_.batch);
        Bytes arguments(settings_.recordBytes - kSpecialHeader);
        for (unsigned k = 0; k < settings_.batch; ++k, ++records_) {
            for (std::size_t i = 0; i < arguments.size(); ++i) {
                arguments[i] = static_cast<std::uint8_t>(records_ + i);
            }
            const auto id =
                static_cast<std::uint16_t>(settings_.firstId + records_ % settings_.ids);
            records.push_back(SpecialRecord(id, 0, arguments));
        }
        Frame frame = FrameOf(records);
        if (!settings_.logLines) {
            frame.logLines.clear();
        }
        return TimedFrame{0, std::move(frame)};
    }

private:
    WaitingSettings settings_;
    bool created_ = false;
    unsigned sent_ = 0;
    std::uint64_t records_ = 0;
};

} // namespace

std::unique_ptr<Scenario> MakeWaitingScenario(const WaitingSettings& settings) {
    return std::make_unique<WaitingScenario>(settings);
}

} // namespace simpeer
