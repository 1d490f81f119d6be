/*
 * Checks the simpeer script reader. A script fed through ParseScript must give the same frame
 * bytes and log lines as the record builders, with times taken from sleep lines. Each malformed
 * script must throw a ScriptError whose message starts with its line and fault. HexFrames must
 * turn each argument into one raw frame.
 */
#include "tools/simpeer/hex.h"
#include "tools/simpeer/records.h"
#include "tools/simpeer/scenario.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace simpeer;

namespace {

// Wraps the text in a stream so each case can be written inline; ParseScript returns the frames or
// throws ScriptError.
std::vector<TimedFrame> Parse(const std::string& text) {
    std::istringstream script(text);
    return ParseScript(script);
}

TEST(SimpeerScript, LinesMakeTheSameFramesAsTheBuilders) {
    // The script uses each form once. A # line is skipped. A leading + adds its record to the
    // previous line's frame, and leading spaces are allowed. Numbers may be hex, and quoted texts
    // take \" and \x escapes. An ITEM joins the GROUP before it, and NAMES= may be empty. A sleep
    // line delays the frames after it, an expect line adds a frame holding only a log line, and a
    // hex line adds a raw frame.
    const std::vector<TimedFrame> frames = Parse(R"(# a town and a car
CREATE ID=1 NAME="Jakarta" TYPE="CITY" TEXTURE="TEXTURE_CITY_BAZE" RADIUS=3277
+CREATE ID=0x2 NAME="Car \"01\"" TYPE="CAR" TEXTURE="T\x41" RADIUS=0
  SPECIAL ID=2 CMD=4 ARGS=1,0
SETCHART ID=1 CHART_NAME="Stock" BAR="grain",5,200 SQUARES="cars","Car01",2 KIND=3
RELATION_INFO_UPDATE CONT_ID=1 AGENT_NAME="T" GROUP="Partners" ITEM="B",2,"ok",100 GROUP="None"
AGENT_INFO NAME="a" TYPE=2 PARENT_ID=3 PAIRS="k","v"
SET_BATCH_INFO TYPE=2 X=10 Y=20 STRING="<b>x<r>"
+SET_BATCH_INFO TYPE=7 STRING="skipped"
SHOW_REQUEST_IDS CONT_ID=1 NAMES=
VISIBILITY IDS=1,2 ODD=1
sleep 250
RESET PAYLOAD=1,2
expect Unknown message type #15
hex 0f 00 00 00 00
)");
    const std::vector<Frame> expected{
        FrameOf(std::vector<Record>{
            CreateRecord(1, "Jakarta", "CITY", "TEXTURE_CITY_BAZE", 3277),
            CreateRecord(2, "Car \"01\"", "CAR", "TA", 0),
        }),
        FrameOf(SpecialRecord(2, 4, {1, 0})),
        FrameOf(
            SetChartRecord(1, "Stock",
                           {ChartBar::Bar("grain", 5, 200),
                            ChartBar::Squares("cars", {{"Car01", 2}}), ChartBar::OtherKind(3)})),
        FrameOf(
            RelationInfoUpdateRecord(1, "T", {{"Partners", {{"B", 2, "ok", 100}}}, {"None", {}}})),
        FrameOf(AgentInfoRecord("a", 2, 3, {{"k", "v"}})),
        FrameOf(std::vector<Record>{BatchInfoAtPointRecord(10, 20, "<b>x<r>"),
                                    BatchInfoOtherRecord(7, "skipped")}),
        FrameOf(ShowRequestIdsRecord(1, {})),
        VisibilityFrame(std::vector<std::uint16_t>{1, 2}, true),
        ResetFrame({1, 2}),
    };
    // The expect and hex lines yield two frames beyond the nine built here, at indices 9 and 10.
    ASSERT_EQ(frames.size(), expected.size() + 2);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ToHex(frames[i].frame.bytes), ToHex(expected[i].bytes)) << "frame " << i;
        EXPECT_EQ(frames[i].frame.logLines, expected[i].logLines) << "frame " << i;
        // Frames 0 to 7 come before the sleep line; frame 8, the RESET, follows it, so sleep 250
        // puts it at 250000 microseconds.
        EXPECT_EQ(frames[i].timeUs, i < 8 ? 0u : 250000u);
    }
    EXPECT_TRUE(frames[9].frame.bytes.empty());
    EXPECT_EQ(frames[9].frame.logLines, std::vector<std::string>{"Unknown message type #15\n"});
    EXPECT_EQ(ToHex(frames[10].frame.bytes), "0f 00 00 00 00");
    EXPECT_TRUE(frames[10].frame.logLines.empty());
}

TEST(SimpeerScript, MistakesNameTheirLine) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"FLY ID=1", "line 1: unknown word \"FLY\""},
        {"\nKILL", "line 2: needs ID=<one value>"},
        {"KILL ID=70000", "line 1: ID needs a number from 0 to 65535"},
        {"KILL ID=1 ID=2", "line 1: unknown or repeated key ID"},
        {"SETINFO ID=1 STRING=\"open", "line 1: a quoted text is not closed"},
        {"SETINFO ID=1 STRING=\"a\\x00\"", "line 1: \\x needs two hex digits"},
        {"KILL ID=1\n+SETRADIUS ID=1 RADIUS=2", "line 2: + continues a frame"},
        {"+KILL ID=1", "line 1: + continues a frame"},
        {"hex 0", "line 1: hex needs pairs of hex digits"},
        {"RELATION_INFO_UPDATE CONT_ID=1 AGENT_NAME=\"a\" ITEM=\"b\",1,\"c\",2",
         "line 1: relations take GROUP=name"},
        {"AGENT_INFO NAME=\"a\" TYPE=1 PARENT_ID=1 PAIRS=\"k\"", "line 1: PAIRS needs an even"},
        {"SETCHART ID=1 CHART_NAME=\"c\" KIND=1", "line 1: KIND is for bar kinds"},
        {"SHOW_REQUEST_IDS CONT_ID=1 NAMES=1", "line 1: NAMES needs a quoted text"},
    };
    for (const auto& [script, message] : cases) {
        try {
            Parse(script);
            ADD_FAILURE() << "accepted: " << script;
        } catch (const ScriptError& error) {
            // rfind from position 0 matches only at the start, so this is a prefix check; text
            // after the expected message, as in the cut-short PAIRS case, is allowed.
            EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0u)
                << script << " gave: " << error.what();
        }
    }
}

TEST(SimpeerScript, HexArgumentsAreRawFrames) {
    // Each string becomes one frame whether or not its bytes are spaced; an odd digit count or an
    // empty string throws.
    const auto frames = HexFrames({"01 00 00 00 00", "0f00000000"});
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(ToHex(frames[1].frame.bytes), "0f 00 00 00 00");
    EXPECT_THROW(HexFrames({"01 0"}), ScriptError);
    EXPECT_THROW(HexFrames({""}), ScriptError);
}

} // namespace
