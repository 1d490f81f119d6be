/*
 * Checks simpeer's wire format against hand-written hex. Each case builds a Frame from record
 * builders and compares its bytes and log lines with literal text; a frame starts with a type byte
 * and a four-byte little-endian payload length. A second group feeds viewer-to-simpeer bytes to
 * SelectionReader, which cuts a stream into frames and describes each as one line. They also go to
 * ReadSelection, which accepts only one whole, well-formed selection frame. The last test covers
 * the UDP discovery request and the parsing of the viewer's port reply.
 */
#include "tools/simpeer/connect.h"
#include "tools/simpeer/hex.h"
#include "tools/simpeer/records.h"
#include "tools/simpeer/selection.h"
#include "tools/simpeer/selection_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace simpeer;

namespace {

// One expectation: a built frame, the hex its bytes must equal, and the log lines it must carry,
// with what naming the case in the SCOPED_TRACE output.
struct FrameCase {
    const char* what;
    Frame frame;
    const char* hex;
    std::vector<std::string> lines;
};

// A bad literal fails the current test, but an empty Bytes is still returned so that the caller's
// comparisons go on and report too.
Bytes Hex(const char* text) {
    auto bytes = ParseHex(text);
    EXPECT_TRUE(bytes) << text;
    return bytes.value_or(Bytes{});
}

// Keeps only the description of each ViewerFrame, in order, dropping its bytes.
std::vector<std::string> Lines(const std::vector<ViewerFrame>& frames) {
    std::vector<std::string> lines;
    for (const ViewerFrame& frame : frames) {
        lines.push_back(frame.line);
    }
    return lines;
}

TEST(SimpeerFrames, BytesAndLogLinesMatchHandWrittenFrames) {
    // In the first case, 03 is the type and 04 00 00 00 the payload length 4, then two 16-bit
    // little-endian ids: 07 00 is 7 and 2c 01 is 0x012c = 300. In the SPECIAL case, the count 02
    // 00 00 00 after the id covers the command byte 03 and the data byte 05.
    const std::vector<FrameCase> cases{
        {"two KILL records, the worked example of the wire format",
         FrameOf(std::vector<Record>{KillRecord(7), KillRecord(300)}),
         "03 04 00 00 00 07 00 2c 01",
         {"KILL(ID=7);\n", "KILL(ID=300);\n"}},
        {"SETPOS_2D, numbers little-endian",
         FrameOf(SetPos2DRecord(5, 0x1234, 0xABCD, 64)),
         "04 07 00 00 00 05 00 34 12 cd ab 40",
         {"SETPOS_2D(ID=5, X=4660, Y=43981, ANGLE=64);\n"}},
        {"CREATE, three texts with their zero bytes",
         FrameOf(CreateRecord(65535, "ab", "CAR", "t", 0x0102)),
         "02 0d 00 00 00 ff ff 61 62 00 43 41 52 00 74 00 02 01",
         {"CREATE(ID=65535, NAME=\"ab\", TYPE=\"CAR\", TEXTURE=\"t\", RADIUS=258);\n"}},
        {"SPECIAL, N counts the command byte",
         FrameOf(SpecialRecord(2, 3, {5})),
         "08 08 00 00 00 02 00 02 00 00 00 03 05",
         {"SPECIAL(ID=2, CMD=3, ...);\n"}},
        {"AGENT_INFO with a skipped text pair",
         FrameOf(AgentInfoRecord("a", 2, 3, {{"k", "v"}})),
         "0a 0b 00 00 00 61 00 02 03 00 01 00 6b 00 76 00",
         {"AGENT_INFO(NAME=\"a\", TYPE=2, PARENT_ID=3);\n"}},
        {"SETCHART with a bar, a row of squares and a bar of another kind",
         FrameOf(SetChartRecord(1, "c",
                                {ChartBar::Bar("x", 5, 200), ChartBar::Squares("s", {{"q", 3}}),
                                 ChartBar::OtherKind(9)})),
         "10 12 00 00 00 01 00 63 00 03 01 78 00 05 c8 02 73 00 01 71 00 03 09",
         {"SETCHART(ID=1, CHART_NAME=\"c\", BAR_COUNT=3, ...);\n"}},
        {"RELATION_INFO_UPDATE logs its agent name without quotes",
         FrameOf(RelationInfoUpdateRecord(4, "ag", {{"g", {{"i", 7, "t", 200}}}})),
         "1f 11 00 00 00 04 00 61 67 00 01 67 00 01 00 69 00 07 00 74 00 c8",
         {"RELATION_INFO_UPDATE(CONT_ID=4, AGENT_NAME=ag);\n"}},
        {"SET_BATCH_INFO of types 1, 3 and 2: the middle one has no line",
         FrameOf(std::vector<Record>{BatchInfoAtObjectRecord(6, "a"), BatchInfoOtherRecord(3, "b"),
                                     BatchInfoAtPointRecord(1, 2, "c")}),
         "25 0f 00 00 00 01 06 00 61 00 03 62 00 02 01 00 02 00 63 00",
         {"SET_BATCH_INFO(TYPE=1, ID=6, X=0, Y=0, STRING=\"a\");\n",
          "SET_BATCH_INFO(TYPE=2, ID=0, X=1, Y=2, STRING=\"c\");\n"}},
        {"SHOW_REQUEST_IDS without names",
         FrameOf(ShowRequestIdsRecord(9, {})),
         "28 03 00 00 00 09 00 00",
         {"SHOW_REQUEST_IDS(CONT_ID=9, COUNT=0, ...);\n"}},
        {"VISIBILITY with an odd last byte",
         VisibilityFrame(std::vector<std::uint16_t>{1, 2}, true),
         "09 05 00 00 00 01 00 02 00 ee",
         {"VISIBILITY(...);\n"}},
        {"RESET whose payload the viewer ignores",
         ResetFrame({0xaa, 0xbb}),
         "01 02 00 00 00 aa bb",
         {"RESET();\n"}},
        {"a type without decoder",
         UnknownFrame(15, {1}),
         "0f 01 00 00 00 01",
         {"Unknown message type #15\n"}},
        {"texts are logged as they are",
         FrameOf(SetInfoRecord(1, "\"%s\"\n")),
         "06 08 00 00 00 01 00 22 25 73 22 0a 00",
         {"SETINFO(ID=1, STRING=\"\"%s\"\n\");\n"}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Passing the literal through Hex and then ToHex normalises its spacing, so the comparison
        // is on bytes while a failure still prints hex.
        EXPECT_EQ(ToHex(c.frame.bytes), ToHex(Hex(c.hex)));
        EXPECT_EQ(c.frame.logLines, c.lines);
    }
}

TEST(SimpeerFrames, ARecordThatIsNotWellFormedEndsTheLinesOfItsFrame) {
    // The middle record is cut to 3 bytes, so the 11 payload bytes are 4 + 3 + 4. The log keeps
    // the first record's line and nothing after the cut record, not even for the whole third one.
    const Frame frame = FrameOf(std::vector<Record>{
        SetRadiusRecord(1, 2),
        Truncated(SetRadiusRecord(3, 4), 3),
        SetRadiusRecord(5, 6),
    });
    EXPECT_EQ(ToHex(frame.bytes), "0e 0b 00 00 00 01 00 02 00 03 00 04 05 00 06 00");
    EXPECT_EQ(frame.logLines, std::vector<std::string>{"SETRADIUS(ID=1, RADIUS=2);\n"});
}

TEST(SimpeerFrames, BuildersRefuseWhatTheWireCannotCarry) {
    // Every text on the wire ends at its zero byte, so a zero inside a text cannot be carried.
    EXPECT_THROW(SetInfoRecord(1, std::string("a\0b", 3)), std::invalid_argument);
    // The name count of SHOW_REQUEST_IDS is one byte (the 00 after the id in the case above), so
    // 256 names cannot be counted.
    EXPECT_THROW(ShowRequestIdsRecord(1, std::vector<std::string>(256, "r")),
                 std::invalid_argument);
    // A frame holds records of one type only, the type its first byte names.
    EXPECT_THROW(FrameOf(std::vector<Record>{KillRecord(1), SetRadiusRecord(1, 1)}),
                 std::invalid_argument);
    // Type 4 has a decoder (SETPOS_2D above), so it cannot be built as an unknown frame.
    EXPECT_THROW(UnknownFrame(4, {}), std::invalid_argument);
}

TEST(SimpeerSelections, EachMessageOfTheViewerReadsAsOneLine) {
    // A malformed frame is described by its type name and all its bytes in hex. For example, 20 03
    // 00 00 00 61 62 00 holds the name but has no room for the id. A type the viewer does not send
    // is reported with its payload length.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"20 05 00 00 00 61 62 00 05 00", "AGENT_SELECT(NAME=\"ab\", ID=5)"},
        {"21 04 00 00 00 78 00 2c 01", "AGENT_DESELECT(NAME=\"x\", ID=300)"},
        {"26 00 00 00 00", "HUMRED_SELECT()"},
        {"27 00 00 00 00", "HUMRED_DESELECT()"},
        {"29 01 00 00 00 00", "REQUEST_SELECT(NAME=\"\")"},
        {"2a 02 00 00 00 71 00", "REQUEST_DESELECT(NAME=\"q\")"},
        {"20 03 00 00 00 61 62 00", "malformed AGENT_SELECT: 20 03 00 00 00 61 62 00"},
        {"26 01 00 00 00 00", "malformed HUMRED_SELECT: 26 01 00 00 00 00"},
        {"29 02 00 00 00 61 62", "malformed REQUEST_SELECT: 29 02 00 00 00 61 62"},
        {"04 00 00 00 00", "unexpected frame of type #4, 0 payload bytes"},
    };
    for (const auto& [hex, line] : cases) {
        // A fresh reader for each case keeps bytes left over from one case out of the next.
        SelectionReader reader;
        const std::vector<ViewerFrame> frames = reader.Feed(Hex(hex));
        EXPECT_EQ(Lines(frames), std::vector<std::string>{line}) << hex;
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(ToHex(frames[0].bytes), ToHex(Hex(hex)));
    }
}

TEST(SimpeerSelections, OnlyAWholeWellFormedSelectionDecodes) {
    struct Case {
        const char* hex;
        std::optional<Selection> selection;
    };
    // Types 0x20 and 0x21 carry a zero-ended name and a 16-bit id, 0x26 and 0x27 carry nothing,
    // and 0x29 and 0x2a carry only a name. The announced length must match what the payload holds,
    // byte for byte.
    const std::vector<Case> cases{
        {"20 05 00 00 00 61 62 00 05 00", Selection{AGENT_SELECT, "ab", 5}},
        {"21 04 00 00 00 78 00 2c 01", Selection{AGENT_DESELECT, "x", 300}},
        {"26 00 00 00 00", Selection{HUMRED_SELECT, "", 0}},
        {"27 00 00 00 00", Selection{HUMRED_DESELECT, "", 0}},
        {"29 02 00 00 00 72 00", Selection{REQUEST_SELECT, "r", 0}},
        {"2a 01 00 00 00 00", Selection{REQUEST_DESELECT, "", 0}},
        {"", std::nullopt},
        {"26 00 00 00", std::nullopt},
        {"26 01 00 00 00", std::nullopt},                // announces a byte it does not hold
        {"29 03 00 00 00 72 00", std::nullopt},          // the same
        {"20 04 00 00 00 61 00 05", std::nullopt},       // the id cut short
        {"20 06 00 00 00 61 00 05 00 00", std::nullopt}, // a byte after the id
        {"29 02 00 00 00 72 73", std::nullopt},          // no zero byte
        {"28 03 00 00 00 00 00 00", std::nullopt},       // a type the viewer receives
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        const std::optional<Selection> got = ReadSelection(Hex(c.hex));
        ASSERT_EQ(got.has_value(), c.selection.has_value());
        if (got) {
            EXPECT_EQ(got->type, c.selection->type);
            EXPECT_EQ(got->name, c.selection->name);
            EXPECT_EQ(got->id, c.selection->id);
        }
    }
}

TEST(SimpeerSelections, FramesAreCutFromAnyPiecesAndAbsurdLengthsAreSkipped) {
    // The middle header announces 0xffffffff payload bytes, so its three following bytes and the
    // whole REQUEST_SELECT frame after them are skipped as part of it.
    const Bytes stream = Hex("26 00 00 00 00 "
                             "07 ff ff ff ff 01 02 03 "
                             "29 02 00 00 00 72 00");
    SelectionReader whole;
    const std::vector<ViewerFrame> wholeFrames = whole.Feed(stream);
    const std::vector<std::string> wholeLines = Lines(wholeFrames);

    // Feeding one byte at a time must give the same lines as the whole stream, so the reader keeps
    // partial headers and payloads between calls.
    SelectionReader bytewise;
    std::vector<std::string> bytewiseLines;
    for (std::uint8_t byte : stream) {
        for (const std::string& line : Lines(bytewise.Feed(Bytes{byte}))) {
            bytewiseLines.push_back(line);
        }
    }
    // The skip swallows what follows the huge header, as the viewer announced.
    const std::vector<std::string> expected{
        "HUMRED_SELECT()", "frame of type #7 announcing 4294967295 payload bytes; skipped"};
    EXPECT_EQ(wholeLines, expected);
    EXPECT_EQ(bytewiseLines, expected);
    // The bytes under the skip are not held: nothing is pending once the stream is fed.
    EXPECT_EQ(bytewise.PendingBytes(), 0u);
    // A skipped frame was never held: it has no bytes to show.
    ASSERT_EQ(wholeFrames.size(), 2u);
    EXPECT_EQ(ToHex(wholeFrames[0].bytes), "26 00 00 00 00");
    EXPECT_TRUE(wholeFrames[1].bytes.empty());

    SelectionReader split;
    // A header cut after its third byte yields nothing and stays pending as 3 bytes until the rest
    // arrives.
    EXPECT_TRUE(split.Feed(Hex("29 02 00")).empty());
    EXPECT_EQ(split.PendingBytes(), 3u);
    EXPECT_EQ(Lines(split.Feed(Hex("00 00 72 00"))),
              std::vector<std::string>{"REQUEST_SELECT(NAME=\"r\")"});
}

TEST(SimpeerDiscovery, RequestAndReplyFollowTheDiscoveryExchange) {
    const Bytes request = DiscoveryRequest("default");
    // The request is the fixed text, the name and one zero byte: 14 + 7 + 1 = 22 bytes for
    // default.
    EXPECT_EQ(std::string(request.begin(), request.end()),
              std::string("Are you there?default\0", 22));

    auto reply = [](const std::string& text) {
        return ParseDiscoveryReply(Bytes(text.begin(), text.end()));
    };
    EXPECT_EQ(reply(std::string("123\0", 4)), 123);
    EXPECT_EQ(reply(std::string("65535\0", 6)), 65535);
    // Rejected, in order: no terminating zero, an empty number, port 0, a port above 65535, a
    // non-digit, a second zero byte, and a sign.
    for (const std::string& bad : {std::string("123"), std::string("\0", 1), std::string("0\0", 2),
                                   std::string("65536\0", 6), std::string("12a\0", 4),
                                   std::string("12\0\0", 4), std::string("-1\0", 3)}) {
        EXPECT_FALSE(reply(bad)) << ToHex(Bytes(bad.begin(), bad.end()));
    }
}

} // namespace
