/*
 * Checks that the message codec's encoders write exact frames. Each frame is a type byte, then the
 * payload length as four little-endian bytes, then the payload. For named messages the payload is
 * the name with a zero terminator, and agent messages add a two-byte little-endian number.
 */
#include "protocol/message_codec.h"
#include "protocol/message_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Encoders, WriteTheExactBytesOfEachSelectionMessage) {
    using C = MessageCodec;
    // Type 0x20 and a payload length of 5, which is "ab" (2), its terminator (1) and the number 5
    // as two bytes (2).
    EXPECT_EQ(C::EncodeAgentSelect("ab", 5),
              (Bytes{0x20, 0x05, 0x00, 0x00, 0x00, 0x61, 0x62, 0x00, 0x05, 0x00}));
    // 0x1234 goes out low byte first, as 0x34 then 0x12.
    EXPECT_EQ(C::EncodeAgentDeselect("ab", 0x1234),
              (Bytes{0x21, 0x05, 0x00, 0x00, 0x00, 0x61, 0x62, 0x00, 0x34, 0x12}));
    // An empty name still sends its terminator, so the payload is 3 bytes, and 65535 fills both
    // number bytes with 0xFF.
    EXPECT_EQ(C::EncodeAgentSelect("", 65535),
              (Bytes{0x20, 0x03, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF}));
    // The HumRed frames have an empty payload and are only the five header bytes.
    EXPECT_EQ(C::EncodeHumRedSelect(), (Bytes{0x26, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(C::EncodeHumRedDeselect(), (Bytes{0x27, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(C::EncodeRequestSelect(""), (Bytes{0x29, 0x01, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(C::EncodeRequestDeselect("R7"),
              (Bytes{0x2A, 0x03, 0x00, 0x00, 0x00, 0x52, 0x37, 0x00}));
}

// Names longer than any fixed send buffer still make whole, correct frames.
TEST(Encoders, FrameIsSizedForALongName) {
    const std::string name(70000, 'n');
    const Bytes agent = MessageCodec::EncodeAgentSelect(name, 9);
    // 5 header bytes, 70000 name bytes, one terminator and two number bytes make 70008, a length
    // that needs more than two bytes in the header.
    ASSERT_EQ(agent.size(), name.size() + 8);
    const MessageHeader header = MessageHeader::Read(agent.data());
    EXPECT_EQ(header.type, 32);
    EXPECT_EQ(header.payloadLength, name.size() + 3);
    EXPECT_EQ(std::string(agent.begin() + 5, agent.begin() + 5 + 70000), name);
    EXPECT_EQ(agent[70005], 0);
    EXPECT_EQ(agent[70006], 9);
    EXPECT_EQ(agent[70007], 0);

    // A request frame carries only the terminated name: 5 + 70000 + 1 bytes.
    const Bytes request = MessageCodec::EncodeRequestSelect(name);
    ASSERT_EQ(request.size(), name.size() + 6);
    EXPECT_EQ(MessageHeader::Read(request.data()).payloadLength, name.size() + 1);
    EXPECT_EQ(request.back(), 0);
}

// A name ends at its first zero byte, as it does on the wire; what follows it is never sent.
TEST(Encoders, NameEndsAtItsFirstZeroByte) {
    // The length argument keeps all five characters, including the zero byte.
    const std::string name("ab\0cd", 5);
    EXPECT_EQ(MessageCodec::EncodeAgentSelect(name, 5), MessageCodec::EncodeAgentSelect("ab", 5));
    EXPECT_EQ(MessageCodec::EncodeRequestDeselect(name), MessageCodec::EncodeRequestDeselect("ab"));
}

} // namespace
