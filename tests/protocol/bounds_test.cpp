/*
 * Checks that each record decoder from MessageCodec::FindDecoder takes exactly a whole record and
 * refuses whatever is cut short or claims more than is there. Records are written with
 * FrameWriter, stripped to their payload and handed to the decoder through HeapCopy with their own
 * length. TruncatedRecordTest runs every cut of the FullRecords cases, and ClaimTest runs the
 * Claims cases, each with the outcome and byte count it expects.
 */
#include "tests/protocol/frame_decoder.h"

#include "protocol/frame_writer.h"
#include "protocol/message_codec.h"
#include "protocol/message_header.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The payload bytes of a frame written with FrameWriter.
std::vector<std::uint8_t> Payload(FrameWriter writer) {
    std::vector<std::uint8_t> frame = writer.Finish();
    // Decoders take only the bytes after the header, and the type reaches them through FindDecoder
    // instead, so the first MessageHeader::kSize bytes are dropped.
    return {frame.begin() + MessageHeader::kSize, frame.end()};
}

FrameWriter Record(MessageType type) {
    return FrameWriter(static_cast<std::uint8_t>(type));
}

// The name also names the test instance, the type picks the decoder and the record holds payload
// bytes only.
struct RecordCase {
    std::string name;
    MessageType type;
    std::vector<std::uint8_t> record;
};

// gtest prints a parameter with this operator in its failure messages, and the name alone
// identifies the case.
std::ostream& operator<<(std::ostream& out, const RecordCase& c) {
    return out << c.name;
}

// One well-formed record of every record type, with every optional part present, so that a cut
// at any byte lands in every kind of field.
std::vector<RecordCase> FullRecords() {
    using T = MessageType;
    // SetBatchInfo appears three times because its leading byte picks the layout: 1 is followed by
    // one U16 and a text, 2 by two U16s and a text, 5 by the text alone. RelationInfoUpdate
    // includes an empty text to cover a zero-length one.
    return {
        {"Create", T::CREATE,
         Payload(Record(T::CREATE).U16(1).Text("n").Text("CAR").Text("t").U16(2))},
        {"Kill", T::KILL, Payload(Record(T::KILL).U16(1))},
        {"SetPos2D", T::SETPOS_2D, Payload(Record(T::SETPOS_2D).U16(1).U16(2).U16(3).U8(4))},
        {"SetPos3D", T::SETPOS_3D,
         Payload(Record(T::SETPOS_3D).U16(1).U16(2).U16(3).U16(4).U8(5).U8(6).U8(7))},
        {"SetInfo", T::SETINFO, Payload(Record(T::SETINFO).U16(1).Text("info"))},
        {"Connection", T::CONNECTION, Payload(Record(T::CONNECTION).U8(1).U16(2).U16(3))},
        {"Special", T::SPECIAL, Payload(Record(T::SPECIAL).U16(1).U32(3).U8(4).U8(5).U8(6))},
        {"AgentInfo", T::AGENT_INFO,
         Payload(Record(T::AGENT_INFO).Text("a").U8(1).U16(2).U16(1).Text("k").Text("v"))},
        {"RemoveAgent", T::REMOVE_AGENT, Payload(Record(T::REMOVE_AGENT).Text("agent"))},
        {"SetInfoFrame", T::SETINFO_FRAME, Payload(Record(T::SETINFO_FRAME).U16(1).U8(2))},
        {"Action", T::ACTION, Payload(Record(T::ACTION).Text("a").U16(2).U8(3))},
        {"SetRadius", T::SETRADIUS, Payload(Record(T::SETRADIUS).U16(1).U16(2))},
        {"SetChart", T::SETCHART,
         Payload(Record(T::SETCHART)
                     .U16(1)
                     .Text("c")
                     .U8(3)
                     .U8(1)
                     .Text("b")
                     .U8(2)
                     .U8(3)
                     .U8(2)
                     .Text("s")
                     .U8(2)
                     .Text("x")
                     .U8(1)
                     .Text("y")
                     .U8(2)
                     .U8(9))},
        {"RemoveChart", T::REMOVECHART, Payload(Record(T::REMOVECHART).U16(1).Text("c"))},
        {"SetPos3DExt", T::SETPOS_3D_EXT,
         Payload(Record(T::SETPOS_3D_EXT).U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).U16(7))},
        {"RelationInfoUpdate", T::RELATION_INFO_UPDATE,
         Payload(Record(T::RELATION_INFO_UPDATE)
                     .U16(1)
                     .Text("a")
                     .U8(2)
                     .Text("g")
                     .U16(2)
                     .Text("i")
                     .U16(3)
                     .Text("t")
                     .U8(4)
                     .Text("j")
                     .U16(5)
                     .Text("")
                     .U8(6)
                     .Text("h")
                     .U16(0))},
        {"SetBatchInfoAtObject", T::SET_BATCH_INFO,
         Payload(Record(T::SET_BATCH_INFO).U8(1).U16(2).Text("text"))},
        {"SetBatchInfoAtPoint", T::SET_BATCH_INFO,
         Payload(Record(T::SET_BATCH_INFO).U8(2).U16(3).U16(4).Text("text"))},
        {"SetBatchInfoOfAnotherType", T::SET_BATCH_INFO,
         Payload(Record(T::SET_BATCH_INFO).U8(5).Text("text"))},
        {"ShowRequestIds", T::SHOW_REQUEST_IDS,
         Payload(Record(T::SHOW_REQUEST_IDS).U16(1).U8(2).Text("r1").Text("r2"))},
    };
}

class TruncatedRecordTest : public testing::TestWithParam<RecordCase> {};

TEST_P(TruncatedRecordTest, WholeRecordTakesItsBytesAndEveryCutIsMalformed) {
    const RecordCase& c = GetParam();
    // The case stops here if a type has no decoder, because the code below would call a null
    // function.
    const auto decode = MessageCodec::FindDecoder(static_cast<std::uint8_t>(c.type));
    ASSERT_NE(decode, nullptr);

    // The whole record must be decoded with taken equal to its size, so that no byte is left over
    // and none is read past its end.
    const auto whole = HeapCopy(c.record.data(), c.record.size());
    const DecodeResult full = decode(whole.get(), c.record.size());
    EXPECT_FALSE(full.malformed);
    EXPECT_EQ(full.taken, c.record.size());

    // Cuts run from 0 to size minus 1, covering every proper prefix including the empty one; each
    // must be malformed, take nothing and give no message.
    for (std::size_t cut = 0; cut < c.record.size(); ++cut) {
        const auto prefix = HeapCopy(c.record.data(), cut);
        const DecodeResult result = decode(prefix.get(), cut);
        EXPECT_TRUE(result.malformed) << "cut at " << cut;
        EXPECT_EQ(result.taken, 0u) << "cut at " << cut;
        EXPECT_EQ(result.message, nullptr) << "cut at " << cut;
    }
}

// The lambda names each instance after its case, so case names must be unique and usable as gtest
// names.
INSTANTIATE_TEST_SUITE_P(EveryRecordType, TruncatedRecordTest, testing::ValuesIn(FullRecords()),
                         [](const auto& info) { return info.param.name; });

// Records whose counts or lengths claim more than the frame holds, followed by enough bytes that
// a decoder trusting the count would read on into them.
struct ClaimCase {
    std::string name;
    MessageType type;
    std::vector<std::uint8_t> record;
    // Also decides whether a message is expected, as DecodesOnlyWhatFits checks.
    bool malformed;
    // Left at 0 for malformed cases, which must take nothing.
    std::size_t taken = 0;
};

std::ostream& operator<<(std::ostream& out, const ClaimCase& c) {
    return out << c.name;
}

class ClaimTest : public testing::TestWithParam<ClaimCase> {};

TEST_P(ClaimTest, DecodesOnlyWhatFits) {
    const ClaimCase& c = GetParam();
    const auto bytes = HeapCopy(c.record.data(), c.record.size());
    const DecodeResult result =
        MessageCodec::FindDecoder(static_cast<std::uint8_t>(c.type))(bytes.get(), c.record.size());
    EXPECT_EQ(result.malformed, c.malformed);
    EXPECT_EQ(result.taken, c.taken);
    // A message comes back exactly when the record is not malformed.
    EXPECT_EQ(result.message != nullptr, !c.malformed);
}

std::vector<ClaimCase> Claims() {
    using T = MessageType;
    // Twenty bytes after each claim, so a decoder that trusted the count would read into real
    // bytes instead of stopping at the end of the record.
    const std::vector<std::uint8_t> tail(20, 'x');
    // In the Special cases the id and count take 6 bytes, and with the 20-byte tail a count of 20
    // uses every byte left (26 taken), while 21 is one too many and 0 leaves no command.
    // 0xFFFFFFFA plus those 6 bytes wraps to 0 in 32 bits. The text case fails because the tail
    // holds no zero byte. RequestCountBeyondTheFrame claims three texts but holds only two and has
    // no tail.
    return {
        // A count of command and argument bytes: at least the command, at most what is left.
        {"SpecialWithoutCommand", T::SPECIAL, Payload(Record(T::SPECIAL).U16(1).U32(0).Bytes(tail)),
         true},
        {"SpecialOneByteTooLong", T::SPECIAL,
         Payload(Record(T::SPECIAL).U16(1).U32(21).Bytes(tail)), true},
        {"SpecialUsingEveryByteLeft", T::SPECIAL,
         Payload(Record(T::SPECIAL).U16(1).U32(20).Bytes(tail)), false, 26},
        {"SpecialCountThatWrapsToZeroIn32Bits", T::SPECIAL,
         Payload(Record(T::SPECIAL).U16(1).U32(0xFFFFFFFA).Bytes(tail)), true},
        {"SpecialCountThatWrapsNegativeIn32Bits", T::SPECIAL,
         Payload(Record(T::SPECIAL).U16(1).U32(0xFFFFFFF0).Bytes(tail)), true},
        {"SpecialLargestCount", T::SPECIAL,
         Payload(Record(T::SPECIAL).U16(1).U32(0xFFFFFFFF).Bytes(tail)), true},
        {"TextWithoutZeroByte", T::SETINFO, Payload(Record(T::SETINFO).U16(1).Bytes(tail)), true},
        {"ChartBarCountBeyondTheFrame", T::SETCHART,
         Payload(Record(T::SETCHART).U16(1).Text("c").U8(200).Bytes(tail)), true},
        {"ChartSquareCountBeyondTheFrame", T::SETCHART,
         Payload(Record(T::SETCHART).U16(1).Text("c").U8(1).U8(2).Text("s").U8(255).Bytes(tail)),
         true},
        {"RelationGroupCountBeyondTheFrame", T::RELATION_INFO_UPDATE,
         Payload(Record(T::RELATION_INFO_UPDATE).U16(1).Text("a").U8(255).Bytes(tail)), true},
        {"RelationItemCountBeyondTheFrame", T::RELATION_INFO_UPDATE,
         Payload(Record(T::RELATION_INFO_UPDATE)
                     .U16(1)
                     .Text("a")
                     .U8(1)
                     .Text("g")
                     .U16(65535)
                     .Bytes(tail)),
         true},
        {"AgentInfoPairCountBeyondTheFrame", T::AGENT_INFO,
         Payload(Record(T::AGENT_INFO).Text("a").U8(1).U16(2).U16(65535).Bytes(tail)), true},
        {"RequestCountBeyondTheFrame", T::SHOW_REQUEST_IDS,
         Payload(Record(T::SHOW_REQUEST_IDS).U16(1).U8(3).Text("r1").Text("r2")), true},
    };
}

// Named from the cases in the same way as the truncation suite, so Claims names must be unique
// too.
INSTANTIATE_TEST_SUITE_P(Records, ClaimTest, testing::ValuesIn(Claims()),
                         [](const auto& info) { return info.param.name; });

} // namespace
