/*
 * Feeds single frames to DecodeFrame and checks how many payload bytes each record consumed, the
 * log it produced and whether the frame was flagged malformed. An optional callback checks fields
 * the log omits. The byte counts below show two things: FrameWriter writes each Text as its
 * characters plus a zero byte, and U16 values are little-endian. The parameterised cases cover
 * each known type and a few unknown ones; a separate test decodes a VISIBILITY frame with more
 * than 65536 ids.
 */
#include "tests/protocol/frame_decoder.h"

#include "protocol/agent_messages.h"
#include "protocol/chart_messages.h"
#include "protocol/frame_writer.h"
#include "protocol/list_messages.h"
#include "protocol/object_messages.h"
#include "protocol/table_messages.h"
#include "protocol/text_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Starts a frame of a known type; the unknown-type cases build their writer from a raw byte
// instead.
FrameWriter Frame(MessageType type) {
    return FrameWriter(static_cast<std::uint8_t>(type));
}

// records.at throws on a missing index, but the cast is unchecked, so the caller must name the
// record's actual message type.
template <class T> const T& At(const DecodedFrame& decoded, std::size_t index) {
    return static_cast<const T&>(*decoded.records.at(index).message);
}

// A frame, the bytes each of its records took, the lines it logs and the fields that its lines
// do not show.
struct FrameCase {
    std::string name;
    std::vector<std::uint8_t> frame;
    // Bytes each record consumed, in record order; its length is also the number of records
    // expected.
    std::vector<std::size_t> taken;
    std::string log;
    // Runs only after the other expectations, and only when they all passed.
    std::function<void(const DecodedFrame&)> check = nullptr;
    // Expected DecodedFrame::malformed; only the stray-byte case sets it.
    bool malformed = false;
};

std::ostream& operator<<(std::ostream& out, const FrameCase& c) {
    return out << c.name;
}

class DecodeFrameTest : public testing::TestWithParam<FrameCase> {};

TEST_P(DecodeFrameTest, DecodesFieldsBytesAndLogLines) {
    const FrameCase& c = GetParam();
    const DecodedFrame decoded = DecodeFrame(c.frame);
    std::vector<std::size_t> taken;
    for (const auto& record : decoded.records)
        taken.push_back(record.taken);
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(decoded.log, c.log);
    EXPECT_EQ(decoded.malformed, c.malformed);
    // The callback indexes records and casts them, so it is skipped once the counts or log have
    // already failed.
    if (c.check && !HasFailure())
        c.check(decoded);
}

std::vector<FrameCase> Cases() {
    std::vector<FrameCase> cases;

    // Raw bytes: type 3, a four-byte little-endian length of 4, then two ids of two bytes each: 07
    // 00 = 7 and 2C 01 = 0x012C = 300.
    cases.push_back({"KillOf7And300",
                     {0x03, 0x04, 0x00, 0x00, 0x00, 0x07, 0x00, 0x2C, 0x01},
                     {2, 2},
                     "KILL(ID=7);\nKILL(ID=300);\n"});
    // After the two-byte record, one byte is left, too short for another id, so decoding stops
    // there and flags the frame malformed.
    cases.push_back({"KillThenAStrayByteStopsAtTheStrayByte",
                     Frame(MessageType::KILL).U16(9).U8(1).Finish(),
                     {2},
                     "KILL(ID=9);\n",
                     {},
                     true});
    // An empty SETPOS_2D payload yields no record at all, unlike RESET and VISIBILITY below, which
    // yield one record of zero bytes.
    cases.push_back({"RecordTypeWithEmptyPayloadHoldsNoRecord",
                     Frame(MessageType::SETPOS_2D).Finish(),
                     {},
                     ""});
    // RESET always makes one record of 0 bytes; the text after it is neither consumed nor flagged
    // malformed.
    cases.push_back({"ResetIgnoresItsPayload",
                     Frame(MessageType::RESET).Text("whatever").Finish(),
                     {0},
                     "RESET();\n",
                     [](const DecodedFrame& d) {
                         EXPECT_EQ(d.records[0].message->GetType(), MessageType::RESET);
                     }});
    cases.push_back({"EmptyReset", Frame(MessageType::RESET).Finish(), {0}, "RESET();\n"});
    // First record: 2 (id) + 6 ("Car_1" and its zero) + 4 + 4 + 2 (radius) = 18. The second takes
    // 2 + 6 + 5 + 1 (empty texture) + 2 = 16. Texts are logged raw, so the quote and newline
    // appear unescaped.
    cases.push_back({"CreateTwoRecordsTextsPrintedAsTheyCame",
                     Frame(MessageType::CREATE)
                         .U16(1)
                         .Text("Car_1")
                         .Text("CAR")
                         .Text("TEX")
                         .U16(1000)
                         .U16(65535)
                         .Text("a\"b\nc")
                         .Text("CITY")
                         .Text("")
                         .U16(65535)
                         .Finish(),
                     {18, 16},
                     "CREATE(ID=1, NAME=\"Car_1\", TYPE=\"CAR\", TEXTURE=\"TEX\", RADIUS=1000);\n"
                     "CREATE(ID=65535, NAME=\"a\"b\nc\", TYPE=\"CITY\", TEXTURE=\"\", "
                     "RADIUS=65535);\n"});
    // 2+2+2+1 = 7 bytes; fields print unsigned, up to 65535 and 255.
    cases.push_back({"SetPos2D",
                     Frame(MessageType::SETPOS_2D).U16(65535).U16(32768).U16(0).U8(255).Finish(),
                     {7},
                     "SETPOS_2D(ID=65535, X=32768, Y=0, ANGLE=255);\n"});
    // Four 16-bit and three 8-bit fields: 8+3 = 11.
    cases.push_back(
        {"SetPos3D",
         Frame(MessageType::SETPOS_3D).U16(2).U16(3).U16(4).U16(5).U8(6).U8(7).U8(200).Finish(),
         {11},
         "SETPOS_3D(ID=2, X=3, Y=4, Z=5, ANGLE1=6, ANGLE2=7, ANGLE3=200);\n"});
    // 2 for the id plus 14 characters and the zero byte.
    cases.push_back({"SetInfo",
                     Frame(MessageType::SETINFO).U16(4).Text("Speed: <b>fast").Finish(),
                     {17},
                     "SETINFO(ID=4, STRING=\"Speed: <b>fast\");\n"});
    // 513 is written as 01 02; 1+2+2 = 5.
    cases.push_back({"Connection",
                     Frame(MessageType::CONNECTION).U8(1).U16(513).U16(2).Finish(),
                     {5},
                     "CONNECTION(TYPE=1, ID1=513, ID2=2);\n"});
    // The U32 counts the bytes after it, command included. In the first record, 3 covers command 4
    // and arguments 2C 01, so the record takes 2+4+3 = 9. In the second, 1 leaves only the
    // command, so it takes 2+4+1 = 7 with no arguments.
    cases.push_back(
        {"SpecialKeepsItsArguments",
         Frame(MessageType::SPECIAL)
             .U16(3)
             .U32(3)
             .U8(4)
             .U8(0x2C)
             .U8(0x01)
             .U16(3)
             .U32(1)
             .U8(2)
             .Finish(),
         {9, 7},
         "SPECIAL(ID=3, CMD=4, ...);\nSPECIAL(ID=3, CMD=2, ...);\n",
         [](const DecodedFrame& d) {
             EXPECT_EQ(At<SpecialMessage>(d, 0).arguments, (std::vector<std::uint8_t>{0x2C, 0x01}));
             EXPECT_TRUE(At<SpecialMessage>(d, 1).arguments.empty());
         }});
    // Ids are read two bytes at a time. The fifth byte is left unread, yet it counts in the
    // record's 5 bytes and the frame is not malformed.
    cases.push_back(
        {"VisibilityIgnoresALastOddByte",
         Frame(MessageType::VISIBILITY).U16(1).U16(515).U8(9).Finish(),
         {5},
         "VISIBILITY(...);\n",
         [](const DecodedFrame& d) {
             EXPECT_EQ(At<VisibilityMessage>(d, 0).ids, (std::vector<std::uint16_t>{1, 515}));
         }});
    // An empty VISIBILITY payload still gives one record, with no ids.
    cases.push_back(
        {"EmptyVisibility",
         Frame(MessageType::VISIBILITY).Finish(),
         {0},
         "VISIBILITY(...);\n",
         [](const DecodedFrame& d) { EXPECT_TRUE(At<VisibilityMessage>(d, 0).ids.empty()); }});
    // First record: 7 for "Trader", then 5 for type, parent and a pair count of 2, then the pairs
    // k1/v1 (3+3) and ""/value (1+6), for 25 in all. The second has a pair count of 0 and takes
    // 6+5 = 11. Pairs never reach the log.
    cases.push_back({"AgentInfoStepsOverItsPairs",
                     Frame(MessageType::AGENT_INFO)
                         .Text("Trader")
                         .U8(3)
                         .U16(12)
                         .U16(2)
                         .Text("k1")
                         .Text("v1")
                         .Text("")
                         .Text("value")
                         .Text("Scout")
                         .U8(1)
                         .U16(400)
                         .U16(0)
                         .Finish(),
                     {7 + 5 + 3 + 3 + 1 + 6, 6 + 5},
                     "AGENT_INFO(NAME=\"Trader\", TYPE=3, PARENT_ID=12);\n"
                     "AGENT_INFO(NAME=\"Scout\", TYPE=1, PARENT_ID=400);\n"});
    // Each text is one record: 6 characters plus zero, then a lone zero byte for the empty name.
    cases.push_back({"RemoveAgent",
                     Frame(MessageType::REMOVE_AGENT).Text("Trader").Text("").Finish(),
                     {7, 1},
                     "REMOVE_AGENT(NAME=\"Trader\");\nREMOVE_AGENT(NAME=\"\");\n"});
    cases.push_back({"SetInfoFrame",
                     Frame(MessageType::SETINFO_FRAME).U16(8).U8(10).Finish(),
                     {3},
                     "SETINFO_FRAME(ID=8, COLOR=10);\n"});
    // 3 for "ab" and its zero, 2 for the parent id, 1 for the type.
    cases.push_back({"Action",
                     Frame(MessageType::ACTION).Text("ab").U16(5).U8(7).Finish(),
                     {6},
                     "ACTION(AGENT_NAME=\"ab\", PARENT_ID=5, TYPE=7);\n"});
    cases.push_back({"SetRadius",
                     Frame(MessageType::SETRADIUS).U16(1).U16(65535).Finish(),
                     {4},
                     "SETRADIUS(ID=1, RADIUS=65535);\n"});
    // Header 2+6+1 (id, "Goods", bar count 4). Kind 1 carries a label, colour and value: 1+5+2.
    // Kind 3 is the kind byte alone, with an empty label. Kind 2 carries a label, a square count
    // and that many name-colour pairs: 1+5+1+(4+1)+(3+1). A kind 2 bar with count 0 takes 1+5+1.
    // Total 41.
    cases.push_back({"SetChartWithEveryKindOfBar",
                     Frame(MessageType::SETCHART)
                         .U16(6)
                         .Text("Goods")
                         .U8(4)
                         .U8(1)
                         .Text("Food")
                         .U8(3)
                         .U8(200)
                         .U8(3)
                         .U8(2)
                         .Text("Crew")
                         .U8(2)
                         .Text("Ann")
                         .U8(5)
                         .Text("Bo")
                         .U8(11)
                         .U8(2)
                         .Text("None")
                         .U8(0)
                         .Finish(),
                     {2 + 6 + 1 + (1 + 5 + 2) + 1 + (1 + 5 + 1 + 5 + 4) + (1 + 5 + 1)},
                     "SETCHART(ID=6, CHART_NAME=\"Goods\", BAR_COUNT=4, ...);\n",
                     [](const DecodedFrame& d) {
                         const auto& bars = At<SetChartMessage>(d, 0).bars;
                         ASSERT_EQ(bars.size(), 4u);
                         EXPECT_EQ(bars[0].kind, 1);
                         EXPECT_EQ(bars[0].label, "Food");
                         EXPECT_EQ(bars[0].colour, 3);
                         EXPECT_EQ(bars[0].value, 200);
                         EXPECT_TRUE(bars[0].squares.empty());
                         EXPECT_EQ(bars[1].kind, 3);
                         EXPECT_TRUE(bars[1].label.empty());
                         EXPECT_EQ(bars[2].label, "Crew");
                         ASSERT_EQ(bars[2].squares.size(), 2u);
                         EXPECT_EQ(bars[2].squares[0].name, "Ann");
                         EXPECT_EQ(bars[2].squares[0].colour, 5);
                         EXPECT_EQ(bars[2].squares[1].name, "Bo");
                         EXPECT_EQ(bars[2].squares[1].colour, 11);
                         EXPECT_EQ(bars[3].label, "None");
                         EXPECT_TRUE(bars[3].squares.empty());
                     }});
    // 2 for the id plus 6 for "Goods" and its zero.
    cases.push_back({"RemoveChart",
                     Frame(MessageType::REMOVECHART).U16(6).Text("Goods").Finish(),
                     {8},
                     "REMOVECHART(ID=6, CHART_NAME=\"Goods\");\n"});
    // All seven fields are 16-bit here (7*2 = 14), so ANGLE3 can exceed 255.
    cases.push_back({"SetPos3DExt",
                     Frame(MessageType::SETPOS_3D_EXT)
                         .U16(1)
                         .U16(2)
                         .U16(3)
                         .U16(4)
                         .U16(5)
                         .U16(6)
                         .U16(60000)
                         .Finish(),
                     {14},
                     "SETPOS_3D_EXT(ID=1, X=2, Y=3, Z=4, ANGLE1=5, ANGLE2=6, ANGLE3=60000);\n"});
    // Layout: id, agent name and group count 2, then each group's name and 16-bit item count, then
    // items of name, object id, text and level. "Friends" takes 8+2 plus its items (4+2+8+1 and
    // 3+2+1+1); "Foes" with no items takes 5+2. Unlike other texts, the agent name is logged
    // without quotes.
    cases.push_back({"RelationInfoUpdateShowsTheAgentNameWithoutQuotes",
                     Frame(MessageType::RELATION_INFO_UPDATE)
                         .U16(9)
                         .Text("Trader")
                         .U8(2)
                         .Text("Friends")
                         .U16(2)
                         .Text("Ann")
                         .U16(4)
                         .Text("trusted")
                         .U8(127)
                         .Text("Bo")
                         .U16(70)
                         .Text("")
                         .U8(200)
                         .Text("Foes")
                         .U16(0)
                         .Finish(),
                     {2 + 7 + 1 + (8 + 2 + (4 + 2 + 8 + 1) + (3 + 2 + 1 + 1)) + (5 + 2)},
                     "RELATION_INFO_UPDATE(CONT_ID=9, AGENT_NAME=Trader);\n",
                     [](const DecodedFrame& d) {
                         const auto& groups = At<RelationInfoUpdateMessage>(d, 0).groups;
                         ASSERT_EQ(groups.size(), 2u);
                         EXPECT_EQ(groups[0].name, "Friends");
                         ASSERT_EQ(groups[0].items.size(), 2u);
                         EXPECT_EQ(groups[0].items[0].name, "Ann");
                         EXPECT_EQ(groups[0].items[0].objectId, 4);
                         EXPECT_EQ(groups[0].items[0].text, "trusted");
                         EXPECT_EQ(groups[0].items[0].level, 127);
                         EXPECT_EQ(groups[0].items[1].name, "Bo");
                         EXPECT_EQ(groups[0].items[1].objectId, 70);
                         EXPECT_EQ(groups[0].items[1].text, "");
                         EXPECT_EQ(groups[0].items[1].level, 200);
                         EXPECT_EQ(groups[1].name, "Foes");
                         EXPECT_TRUE(groups[1].items.empty());
                     }});
    // Each record starts with its kind byte. Kind 1 carries an id and a text (1+2+10 = 13) and
    // logs X and Y as 0. Kind 2 carries x, y and a text (1+4+9 = 14) and logs ID as 0. Kind 3
    // carries only a text (1+8 = 9); its bytes are consumed, but it yields a null message and no
    // log line.
    cases.push_back({"SetBatchInfoOfAnotherTypeMakesNoMessageAndNoLine",
                     Frame(MessageType::SET_BATCH_INFO)
                         .U8(1)
                         .U16(7)
                         .Text("at object")
                         .U8(3)
                         .Text("ignored")
                         .U8(2)
                         .U16(100)
                         .U16(200)
                         .Text("at point")
                         .Finish(),
                     {13, 9, 14},
                     "SET_BATCH_INFO(TYPE=1, ID=7, X=0, Y=0, STRING=\"at object\");\n"
                     "SET_BATCH_INFO(TYPE=2, ID=0, X=100, Y=200, STRING=\"at point\");\n",
                     [](const DecodedFrame& d) { EXPECT_EQ(d.records[1].message, nullptr); }});
    // The count byte gives how many texts follow: a count of 0 leaves 3 bytes, and a count of 2
    // adds "R-1" (4) and an empty text (1).
    cases.push_back({"ShowRequestIds",
                     Frame(MessageType::SHOW_REQUEST_IDS)
                         .U16(5)
                         .U8(0)
                         .U16(5)
                         .U8(2)
                         .Text("R-1")
                         .Text("")
                         .Finish(),
                     {3, 3 + 4 + 1},
                     "SHOW_REQUEST_IDS(CONT_ID=5, COUNT=0, ...);\n"
                     "SHOW_REQUEST_IDS(CONT_ID=5, COUNT=2, ...);\n",
                     [](const DecodedFrame& d) {
                         EXPECT_TRUE(At<ShowRequestIdsMessage>(d, 0).names.empty());
                         EXPECT_EQ(At<ShowRequestIdsMessage>(d, 1).names,
                                   (std::vector<std::string>{"R-1", ""}));
                     }});
    // These types have no decoder. Each yields no record and only a line naming the type, and the
    // frame is not flagged malformed although its payload goes unread.
    for (int type : {0, 15, 19, 32, 38, 255})
        cases.push_back({"UnknownType" + std::to_string(type),
                         FrameWriter(static_cast<std::uint8_t>(type)).U16(1).Finish(),
                         {},
                         "Unknown message type #" + std::to_string(type) + "\n"});
    return cases;
}

// Each case's name becomes its test name, so names must stay unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Frames, DecodeFrameTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(DecodeFrame, VisibilityKeepsEveryIdOfALargeFrame) {
    FrameWriter writer(static_cast<std::uint8_t>(MessageType::VISIBILITY));
    // 65539 ids make a 131078-byte payload, so neither the id count nor the byte count fits in 16
    // bits.
    const std::size_t count = 65536 + 3;
    for (std::size_t i = 0; i < count; ++i)
        writer.U16(static_cast<std::uint16_t>(i * 7));
    const DecodedFrame decoded = DecodeFrame(writer.Finish());
    const auto& ids = At<VisibilityMessage>(decoded, 0).ids;
    ASSERT_EQ(ids.size(), count);
    // Values are truncated to 16 bits: 65536*7 = 458752 wraps to 0, and the last, 65538*7 =
    // 458766, wraps to 14.
    EXPECT_EQ(ids[65536], static_cast<std::uint16_t>(65536 * 7));
    EXPECT_EQ(ids.back(), static_cast<std::uint16_t>((count - 1) * 7));
}

} // namespace
