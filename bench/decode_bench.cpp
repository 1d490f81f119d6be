// Decode throughput of the most frequent and the most involved record types: a frame of many
// records is decoded the way the dispatcher walks it, and every message is freed again.
#include "protocol/frame_writer.h"
#include "protocol/message_codec.h"
#include "protocol/message_header.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Each frame carries 1,000 records of a single type.
constexpr int kRecordsPerFrame = 1000;

// The writer opens the frame with the type byte, which DecodeRecords later reads back as frame[0]
// to choose its decoder.
FrameWriter Frame(MessageType type) {
    return FrameWriter(static_cast<std::uint8_t>(type));
}

std::vector<std::uint8_t> SetPos2DFrame() {
    FrameWriter frame = Frame(MessageType::SETPOS_2D);
    for (int i = 0; i < kRecordsPerFrame; ++i)
        frame.U16(static_cast<std::uint16_t>(i)).U16(1000 + i).U16(2000 + i).U8(i % 256);
    return frame.Finish();
}

std::vector<std::uint8_t> CreateFrame() {
    FrameWriter frame = Frame(MessageType::CREATE);
    // Every record whose index divides by 3 (i % 3 == 0) is a BANDIT_CAR, the others CAR.
    for (int i = 0; i < kRecordsPerFrame; ++i)
        frame.U16(static_cast<std::uint16_t>(i))
            .Text("Car_" + std::to_string(i))
            .Text(i % 3 ? "CAR" : "BANDIT_CAR")
            .Text("TEXTURE_CAR_KABINA_TEXTURE07")
            .U16(1200);
    return frame.Finish();
}

// A chart of two bars and a row of six squares.
std::vector<std::uint8_t> SetChartFrame() {
    FrameWriter frame = Frame(MessageType::SETCHART);
    for (int i = 0; i < kRecordsPerFrame; ++i) {
        // The 3 matches the three rows that follow, each opened by its kind byte: 1 for the two
        // bars, 2 for the row of squares.
        frame.U16(static_cast<std::uint16_t>(i)).Text("Cargo").U8(3);
        frame.U8(1).Text("Fuel").U8(2).U8(180);
        frame.U8(1).Text("Load").U8(5).U8(90);
        frame.U8(2).Text("Crew").U8(6);
        for (int s = 0; s < 6; ++s)
            frame.Text("Agent_" + std::to_string(s)).U8(s % 10 + 1);
    }
    return frame.Finish();
}

// An agent's relations in three groups of four items.
std::vector<std::uint8_t> RelationInfoUpdateFrame() {
    FrameWriter frame = Frame(MessageType::RELATION_INFO_UPDATE);
    for (int i = 0; i < kRecordsPerFrame; ++i) {
        frame.U16(static_cast<std::uint16_t>(i)).Text("Trader_12").U8(3);
        for (const char* group : {"Partners", "Rivals", "Unknown"}) {
            // Each group gives its item count, 4, before its items.
            frame.Text(group).U16(4);
            for (int k = 0; k < 4; ++k)
                frame.Text("Agent_" + std::to_string(k)).U16(k).Text("trust").U8(k * 30);
        }
    }
    return frame.Finish();
}

void DecodeRecords(benchmark::State& state, std::vector<std::uint8_t> frame) {
    // The decoder is looked up once from the type byte, and decoding starts after the header.
    const MessageCodec::Decoder decode = MessageCodec::FindDecoder(frame[0]);
    const std::uint8_t* payload = frame.data() + MessageHeader::kSize;
    const std::size_t length = frame.size() - MessageHeader::kSize;
    std::int64_t records = 0;
    for (auto _ : state) {
        // The walk advances by the bytes each record took and stops when the whole payload is
        // consumed.
        for (std::size_t offset = 0; offset < length;) {
            DecodeResult result = decode(payload + offset, length - offset);
            // On a malformed record the benchmark stops and returns before the counters are set.
            if (result.malformed) {
                state.SkipWithError("malformed record");
                return;
            }
            offset += result.taken;
            // result is destroyed at the end of each pass, so freeing the message is included in
            // the timing.
            benchmark::DoNotOptimize(result.message.get());
            ++records;
        }
    }
    state.SetItemsProcessed(records);
    // Bytes count only the payload, without the header, once per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(length));
}

// Each frame is built when the benchmark is registered and passed by value, so building it is
// never timed.
BENCHMARK_CAPTURE(DecodeRecords, SETPOS_2D, SetPos2DFrame());
BENCHMARK_CAPTURE(DecodeRecords, CREATE, CreateFrame());
BENCHMARK_CAPTURE(DecodeRecords, SETCHART, SetChartFrame());
BENCHMARK_CAPTURE(DecodeRecords, RELATION_INFO_UPDATE, RelationInfoUpdateFrame());

} // namespace
