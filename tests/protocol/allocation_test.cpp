#include "protocol/frame_writer.h"
#include "protocol/message_codec.h"
#include "protocol/message_header.h"
#include "tests/protocol/allocation_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The largest block allocated while the record is decoded from an exactly sized copy.
std::size_t LargestAllocationWhileDecoding(FrameWriter writer) {
    const std::vector<std::uint8_t> frame = writer.Finish();
    const std::size_t length = frame.size() - MessageHeader::kSize;
    const auto decode = MessageCodec::FindDecoder(frame[0]);
    std::vector<std::uint8_t> payload(frame.begin() + MessageHeader::kSize, frame.end());
    ForgetLargestAllocation();
    const DecodeResult result = decode(payload.data(), length);
    EXPECT_TRUE(result.malformed);
    return LargestAllocation();
}

FrameWriter Record(MessageType type) {
    return FrameWriter(static_cast<std::uint8_t>(type));
}

// A record that claims a huge count in a few bytes must be refused before room is made for the
// count: the decoder may allocate its message and short texts, nothing near count x element size.
TEST(DecoderAllocation, CountsAreCheckedBeforeAnythingIsMadeForThem) {
    const std::size_t small = 512;
    EXPECT_LT(LargestAllocationWhileDecoding(Record(MessageType::RELATION_INFO_UPDATE)
                                                 .U16(1)
                                                 .Text("a")
                                                 .U8(1)
                                                 .Text("g")
                                                 .U16(65535)
                                                 .U32(0)),
              small);
    EXPECT_LT(LargestAllocationWhileDecoding(
                  Record(MessageType::RELATION_INFO_UPDATE).U16(1).Text("a").U8(255).U32(0)),
              small);
    EXPECT_LT(LargestAllocationWhileDecoding(
                  Record(MessageType::SETCHART).U16(1).Text("c").U8(255).U8(3)),
              small);
    EXPECT_LT(
        LargestAllocationWhileDecoding(
            Record(MessageType::SETCHART).U16(1).Text("c").U8(1).U8(2).Text("s").U8(255).U32(0)),
        small);
    EXPECT_LT(LargestAllocationWhileDecoding(
                  Record(MessageType::SHOW_REQUEST_IDS).U16(1).U8(255).Text("r")),
              small);
    EXPECT_LT(
        LargestAllocationWhileDecoding(Record(MessageType::SPECIAL).U16(1).U32(0x7FFFFFFF).U8(1)),
        small);
}

} // namespace
