#include "tools/simpeer/message_type.h"
#include "tools/simpeer/records.h"
#include "tools/simpeer/scenario.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace simpeer;

namespace {

std::uint32_t PayloadLength(const Bytes& frame) {
    return frame[1] | frame[2] << 8 | frame[3] << 16 | static_cast<std::uint32_t>(frame[4]) << 24;
}

std::uint16_t U16At(const Bytes& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8;
}

std::vector<TimedFrame> Drain(Scenario& scenario, std::size_t limit = SIZE_MAX) {
    std::vector<TimedFrame> frames;
    while (frames.size() < limit) {
        auto next = scenario.Next();
        if (!next) {
            break;
        }
        frames.push_back(std::move(*next));
    }
    return frames;
}

const std::set<std::uint8_t> kIncomingTypes{1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                            11, 12, 13, 14, 16, 17, 18, 31, 37, 40};

TEST(SimpeerScenarios, SmokeSendsEveryIncomingTypeInWholeFramesWithALineEach) {
    std::set<std::uint8_t> types;
    for (const TimedFrame& timed : SmokeFrames()) {
        const Bytes& bytes = timed.frame.bytes;
        ASSERT_GE(bytes.size(), 5u);
        EXPECT_EQ(PayloadLength(bytes) + 5, bytes.size());
        EXPECT_FALSE(timed.frame.logLines.empty());
        types.insert(bytes[0]);
    }
    EXPECT_EQ(types, kIncomingTypes);
}

TEST(SimpeerScenarios, MalformedKeepsEveryFrameWholeUntilTheOversizedLastOne) {
    const std::vector<TimedFrame> frames = MalformedFrames(64 * 1024 * 1024 + 1);
    std::set<std::uint8_t> unknownTypes;
    bool specialWithoutCommand = false;
    bool specialOfAllOnes = false;
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        const Bytes& bytes = frames[i].frame.bytes;
        ASSERT_GE(bytes.size(), 5u);
        ASSERT_EQ(PayloadLength(bytes) + 5, bytes.size()) << "frame " << i;
        if (!IsIncoming(bytes[0])) {
            unknownTypes.insert(bytes[0]);
        }
        if (bytes[0] == SPECIAL) {
            // Walk the records the way they were written, through the announced byte counts.
            for (std::size_t at = 5; at + 6 <= bytes.size();) {
                std::uint32_t n = U16At(bytes, at + 2) | U16At(bytes, at + 4) << 16;
                specialWithoutCommand |= n == 0;
                specialOfAllOnes |= n == 0xFFFFFFFF;
                if (n == 0 || n > bytes.size()) {
                    break;
                }
                at += 6 + n;
            }
        }
    }
    EXPECT_TRUE(specialWithoutCommand);
    EXPECT_TRUE(specialOfAllOnes);
    for (std::uint8_t type : {0, 15, 19}) {
        EXPECT_TRUE(unknownTypes.count(type)) << int(type);
    }
    const Bytes& last = frames.back().frame.bytes;
    EXPECT_EQ(PayloadLength(last), 64u * 1024 * 1024 + 1);
    EXPECT_LT(last.size(), 64u);
    EXPECT_TRUE(frames.back().frame.logLines.empty());
}

TEST(SimpeerScenarios, LoadWritesTheSameBytesAsTheRecordBuilders) {
    LoadSettings settings;
    settings.objects = 3;
    settings.firstId = 100;
    settings.batch = 2;
    settings.count = 5;
    settings.rate = 10;
    auto scenario = MakeLoadScenario(settings);
    const std::vector<TimedFrame> frames = Drain(*scenario);
    // RESET, two CREATE frames of 2 and 1 records, then positions in frames of 2, 2 and 1.
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[1].frame.bytes[0], CREATE);
    EXPECT_EQ(frames[2].frame.logLines.size(), 1u);
    std::vector<std::uint64_t> times;
    std::size_t positions = 0;
    for (std::size_t f = 3; f < frames.size(); ++f) {
        const Frame& frame = frames[f].frame;
        times.push_back(frames[f].timeUs);
        std::vector<Record> records;
        for (std::size_t at = 5; at + 7 <= frame.bytes.size(); at += 7) {
            const Bytes& b = frame.bytes;
            records.push_back(
                SetPos2DRecord(U16At(b, at), U16At(b, at + 2), U16At(b, at + 4), b[at + 6]));
            EXPECT_EQ(U16At(b, at), 100 + positions++ % 3);
        }
        const Frame rebuilt = FrameOf(records);
        EXPECT_EQ(frame.bytes, rebuilt.bytes);
        EXPECT_EQ(frame.logLines, rebuilt.logLines);
    }
    EXPECT_EQ(positions, 5u);
    // 10 records a second: the frames of 2 records start 0.2 s apart.
    EXPECT_EQ(times, (std::vector<std::uint64_t>{0, 200000, 400000}));
}

TEST(SimpeerScenarios, LogisticsIsAReproducibleLivingWorld) {
    LogisticsSettings settings;
    settings.durationSeconds = 600;
    auto first = MakeLogisticsScenario(settings);
    const std::vector<TimedFrame> frames = Drain(*first);
    auto again = MakeLogisticsScenario(settings);
    const std::vector<TimedFrame> repeated = Drain(*again);
    ASSERT_EQ(frames.size(), repeated.size());
    settings.seed = 2;
    auto other = MakeLogisticsScenario(settings);
    const std::vector<TimedFrame> otherFrames = Drain(*other, 400);

    std::set<std::uint8_t> types;
    std::map<std::uint8_t, std::size_t> actions;
    std::map<std::uint64_t, std::set<std::uint16_t>> actionObjectsByTime;
    bool differs = false;
    std::uint64_t lastTime = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Bytes& bytes = frames[i].frame.bytes;
        ASSERT_EQ(bytes, repeated[i].frame.bytes) << "frame " << i;
        differs |= i < otherFrames.size() && bytes != otherFrames[i].frame.bytes;
        ASSERT_EQ(PayloadLength(bytes) + 5, bytes.size());
        EXPECT_GE(frames[i].timeUs, lastTime);
        lastTime = frames[i].timeUs;
        types.insert(bytes[0]);
        if (bytes[0] == SETPOS_2D) {
            for (std::size_t at = 5; at + 7 <= bytes.size(); at += 7) {
                EXPECT_LT(U16At(bytes, at), 1000);
                EXPECT_LE(U16At(bytes, at + 2), 32768); // x within 0..400
            }
        }
        if (bytes[0] == ACTION) {
            // One record per frame is enough to find its object: the name ends at its zero.
            std::size_t at = 5;
            while (at < bytes.size()) {
                while (bytes[at] != 0) {
                    ++at;
                }
                const std::uint16_t parent = U16At(bytes, at + 1);
                ++actions[bytes[at + 3]];
                // The viewer keeps one action per object and frame: a second would be lost.
                EXPECT_TRUE(actionObjectsByTime[frames[i].timeUs].insert(parent).second)
                    << "two actions at object " << parent;
                at += 4;
            }
        }
    }
    EXPECT_TRUE(differs);
    EXPECT_GE(lastTime, 599u * 1000 * 1000);
    std::set<std::uint8_t> expected = kIncomingTypes;
    expected.erase(SETPOS_3D);
    expected.erase(SETPOS_3D_EXT);
    EXPECT_EQ(types, expected);
    for (std::uint8_t code : {1, 2, 11, 12, 21, 41, 53, 54, 71, 72, 81}) {
        EXPECT_GT(actions[code], 0u) << "action " << int(code);
    }
}

} // namespace
