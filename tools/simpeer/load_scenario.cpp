/*
 * Produces a load test for the viewer: one RESET frame, then CREATE frames of up to batch cars
 * each, then SETPOS_2D frames that move every car around its own small circle. Next returns one
 * frame per call and tells which phase it is in from resetSent_, created_ and positions_, which it
 * advances. The stream ends after count positions or when a frame's time reaches durationSeconds,
 * and it runs without end when both are zero.
 */
#include "tools/simpeer/message_type.h"
#include "tools/simpeer/records.h"
#include "tools/simpeer/scenario.h"
#include "tools/simpeer/world.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>

namespace simpeer {

namespace {

// Each car circles its own spot; the spots fill the world row by row.
class LoadScenario : public Scenario {
public:
    explicit LoadScenario(const LoadSettings& settings) : settings_(settings) {
        if (settings_.objects == 0 || settings_.batch == 0 ||
            settings_.firstId + settings_.objects - 1 > 0xFFFF) {
            throw std::invalid_argument("the load scenario needs 1 to 65536 - first id cars "
                                        "and at least one record per frame");
        }
        // One lap has 256 steps, so step 64 is a quarter turn; the position loop looks its angles
        // up here.
        for (int step = 0; step < 256; ++step) {
            double angle = step * 2 * std::numbers::pi / 256;
            circle_[step] = {std::cos(angle), std::sin(angle)};
        }
    }

    std::optional<TimedFrame> Next() override {
        if (!resetSent_) {
            resetSent_ = true;
            return TimedFrame{0, ResetFrame()};
        }
        if (created_ < settings_.objects) {
            return TimedFrame{0, NextCreateFrame()};
        }
        if (settings_.count > 0 && positions_ >= settings_.count) {
            return std::nullopt;
        }
        // A frame is due at the time of its first position, at rate positions per second. At rate
        // 1000, the frame that starts with position 500 is due at 500000 microseconds. With rate
        // 0, every frame is due at time 0.
        const std::uint64_t timeUs =
            settings_.rate > 0 ? static_cast<std::uint64_t>(positions_ * 1e6 / settings_.rate) : 0;
        if (settings_.durationSeconds > 0 && timeUs >= settings_.durationSeconds * 1e6) {
            return std::nullopt;
        }
        return TimedFrame{timeUs, NextPositionFrame()};
    }

private:
    std::uint16_t Id(unsigned index) const {
        return static_cast<std::uint16_t>(settings_.firstId + index);
    }

    Frame NextCreateFrame() {
        std::vector<Record> records;
        // With 10 cars and batch 4, the CREATE frames hold 4, 4 and 2 records.
        for (unsigned k = 0; k < settings_.batch && created_ < settings_.objects; ++k) {
            char texture[40];
            std::snprintf(texture, sizeof texture, "TEXTURE_CAR_KABINA_TEXTURE%02u",
                          created_ % 25 + 1);
            records.push_back(CreateRecord(Id(created_), "Load" + std::to_string(Id(created_)),
                                           "CAR", texture, WireRadius(10)));
            ++created_;
        }
        return FrameOf(records);
    }

    // Written straight into the frame: at high rates the per-record builders would cost more
    // than the viewer's decoding that this scenario measures.
    Frame NextPositionFrame() {
        std::uint64_t records = settings_.batch;
        // The last frame is cut short so that exactly count positions go out.
        if (settings_.count > 0) {
            records = std::min<std::uint64_t>(records, settings_.count - positions_);
        }
        Frame frame;
        // Each record takes seven bytes, matching the writes below: a 16-bit id, x and y, and an
        // 8-bit angle.
        frame.bytes = FrameHeader(SETPOS_2D, static_cast<std::uint32_t>(records * 7));
        frame.bytes.reserve(5 + records * 7);
        WireWriter writer(frame.bytes);
        for (std::uint64_t k = 0; k < records; ++k, ++positions_) {
            const unsigned index = static_cast<unsigned>(positions_ % settings_.objects);
            const unsigned round = static_cast<unsigned>(positions_ / settings_.objects);
            // Each car moves on by 4 steps per round, so it completes a lap every 64 rounds. Its
            // start is offset by 37 steps per index, so neighbouring cars are out of step.
            const unsigned step = (round * 4 + index * 37) % 256;
            // Spots lie 20 units apart, starting at 20, in rows of 19 and up to 39 rows. Index 20
            // sits at (40, 40). From index 741 the grid repeats, so car 741 shares car 0's spot.
            const double centreX = 20 + (index % 19) * 20;
            const double centreZ = 20 + (index / 19 % 39) * 20;
            const auto [cosine, sine] = circle_[step];
            const std::uint16_t x = WireCoordinate(centreX + 8 * cosine);
            const std::uint16_t y = WireCoordinate(centreZ + 8 * sine);
            // The heading follows the circle's tangent (-sine, cosine) at this step.
            const std::uint8_t angle = WireHeading(-sine, cosine);
            writer.U16(Id(index)).U16(x).U16(y).U8(angle);
            if (settings_.logLines) {
                frame.logLines.push_back(*SetPos2DRecord(Id(index), x, y, angle).logLine);
            }
        }
        return frame;
    }

    LoadSettings settings_;
    std::array<std::pair<double, double>, 256> circle_{};
    bool resetSent_ = false;
    unsigned created_ = 0;
    std::uint64_t positions_ = 0;
};

} // namespace

std::unique_ptr<Scenario> MakeLoadScenario(const LoadSettings& settings) {
    return std::make_unique<LoadScenario>(settings);
}

} // namespace simpeer
