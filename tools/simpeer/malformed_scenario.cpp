/*
 * Assembles a fixed sequence of frames that test how the viewer copes with bad or unusual input:
 * records cut short, counts and lengths that claim more bytes than follow, odd but well-formed
 * frames, and ids and codes at the top of their ranges. The sequence ends with a header announcing
 * an oversized frame. Each helper appends to one shared vector in a fixed order after an opening
 * reset, and MalformedFrames then gives every frame a time of zero.
 */
#include "tools/simpeer/message_type.h"
#include "tools/simpeer/records.h"
#include "tools/simpeer/scenario.h"

#include <string>

namespace simpeer {

namespace {

using Records = std::vector<Record>;

// Bytes that a builder cannot make: counts and lengths that claim more than follows.
template <class Fill> Record Bad(std::uint8_t type, Fill fill) {
    Bytes bytes;
    WireWriter writer(bytes);
    // The fill lambda writes the fields in wire order, and nothing checks them against the counts
    // or lengths they state.
    fill(writer);
    return Malformed(type, std::move(bytes));
}

void AddTruncations(std::vector<Frame>& frames) {
    // Two sound creations come before the cut one, so a reader must keep what it decoded before
    // the damage.
    frames.push_back(FrameOf(Records{
        CreateRecord(1, "Jakarta", "CITY", "TEXTURE_CITY_BAZE", 3277),
        CreateRecord(2, "Car01", "CAR", "TEXTURE_CAR_KABINA_TEXTURE01", 4915),
        // Cut inside its name: the frame ends before the name's zero byte.
        Truncated(CreateRecord(3, "Cut", "CAR", "TEXTURE_CAR_KABINA_TEXTURE02", 0), 4),
    }));
    frames.push_back(FrameOf(Records{
        SetPos2DRecord(1, 28320, 55263, 0),
        SetPos2DRecord(2, 26000, 53000, 32),
        SetPos2DRecord(3, 1, 2, 3),
        Truncated(SetPos2DRecord(4, 100, 200, 7), 4),
    }));
    frames.push_back(FrameOf(Truncated(SetInfoRecord(1, "no end"), 7)));
    frames.push_back(FrameOf(Truncated(RemoveAgentRecord("Driver01"), 4)));
    frames.push_back(FrameOf(Records{
        ActionRecord("Driver01", 2, 1),
        Truncated(ActionRecord("Driver01", 2, 1), 10),
    }));
    frames.push_back(FrameOf(Truncated(BatchInfoAtPointRecord(100, 200, "cut"), 4)));
}

void AddHugeCounts(std::vector<Frame>& frames) {
    // SPECIAL without its command byte, then one that would be fine: neither is decoded.
    frames.push_back(FrameOf(Records{
        SpecialRecord(2, 3, {5}),
        Bad(SPECIAL, [](WireWriter& w) { w.U16(2).U32(0); }),
        SpecialRecord(2, 1, {9}),
    }));
    frames.push_back(
        FrameOf(Bad(SPECIAL, [](WireWriter& w) { w.U16(2).U32(0xFFFFFFFF).U8(1).U8(2).U8(3); })));
    frames.push_back(FrameOf(Records{
        SpecialRecord(2, 2, {200}),
        Bad(SPECIAL, [](WireWriter& w) { w.U16(2).U32(1000).U8(1).U8(0).U8(0); }),
    }));
    frames.push_back(FrameOf(Records{
        AgentInfoRecord("Driver01", 2, 2, {{"role", "driver"}}),
        Bad(AGENT_INFO,
            [](WireWriter& w) { w.Text("Ghost").U8(1).U16(2).U16(0xFFFF).Text("k").Text("v"); }),
    }));
    frames.push_back(FrameOf(Bad(SETCHART, [](WireWriter& w) {
        // The count byte 255 is followed by one entry and a single stray byte.
        w.U16(1).Text("Stock").U8(255);
        w.U8(1).Text("Grain").U8(5).U8(200);
        w.U8(3);
    })));
    frames.push_back(FrameOf(Records{
        SetChartRecord(1, "Fuel", {ChartBar::Bar("Diesel", 1, 90)}),
        Bad(SETCHART,
            [](WireWriter& w) {
                w.U16(1).Text("Vehicles").U8(1);
                // One entry is announced, but inside it a count of 200 is followed by just one
                // name and one byte.
                w.U8(2).Text("Cars").U8(200).Text("Car01").U8(3);
            }),
    }));
    frames.push_back(FrameOf(Bad(RELATION_INFO_UPDATE, [](WireWriter& w) {
        w.U16(1).Text("JakartaTrader").U8(255);
        // 255 groups are claimed and one is written.
        w.Text("Partners").U16(1).Text("BandungTrader").U16(2).Text("trust").U8(5);
    })));
    frames.push_back(FrameOf(Records{
        RelationInfoUpdateRecord(1, "JakartaTrader", {{"Partners", {{"Car01", 2, "ok", 64}}}}),
        Bad(RELATION_INFO_UPDATE,
            [](WireWriter& w) {
                w.U16(1).Text("JakartaTrader").U8(1);
                // The entry count 0xFFFF (65535) is followed by a single entry.
                w.Text("Partners").U16(0xFFFF).Text("BandungTrader").U16(2).Text("t").U8(5);
            }),
    }));
    frames.push_back(FrameOf(Records{
        ShowRequestIdsRecord(1, {"REQ-1"}),
        Bad(SHOW_REQUEST_IDS, [](WireWriter& w) { w.U16(1).U8(255).Text("a").Text("b"); }),
    }));
    // Valid, but large: 5000 records, a 100000-byte text, 65537 ids (the count wraps).
    Records kills;
    // The ids run from 60000 to 64999, so all of them still fit in 16 bits.
    for (unsigned i = 0; i < 5000; ++i) {
        kills.push_back(KillRecord(static_cast<std::uint16_t>(60000 + i)));
    }
    frames.push_back(FrameOf(kills));
    frames.push_back(FrameOf(SetInfoRecord(2, std::string(100000, 'w'))));
    std::vector<std::uint16_t> ids(65537);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The ids cycle through 0 to 39, so each one repeats many times; a 16-bit count of 65537
        // would read as 1.
        ids[i] = static_cast<std::uint16_t>(i % 40);
    }
    frames.push_back(VisibilityFrame(ids));
}

void AddOddButValid(std::vector<Frame>& frames) {
    // Object 2 gets two batch texts in one frame, separated by a record of another kind.
    frames.push_back(FrameOf(Records{
        BatchInfoAtObjectRecord(2, "first"),
        BatchInfoOtherRecord(3, "skipped"),
        BatchInfoAtObjectRecord(2, "second"),
    }));
    // A header with a length of zero and no body.
    frames.push_back(RawFrame(FrameHeader(SETPOS_2D, 0)));
    // Each of these type codes carries the same three-byte body.
    for (std::uint8_t type : {0, 15, 19, 30, 32, 38, 255}) {
        frames.push_back(UnknownFrame(type, {1, 2, 3}));
    }
    frames.push_back(UnknownFrame(0, {}));
    // A reset frame that carries four payload bytes.
    frames.push_back(ResetFrame({'j', 'u', 'n', 'k'}));
    const std::vector<std::uint16_t> pair{1, 2};
    frames.push_back(VisibilityFrame(pair, true));
    frames.push_back(FrameOf(Records{
        SetInfoRecord(1, "quote \" percent %s %n %d\nsecond line \xff\xfe end"),
        SetInfoRecord(1, ""),
    }));
    // The agent name consists only of format directives, and its type byte is 255.
    frames.push_back(FrameOf(AgentInfoRecord("%s%s%s", 255, 1)));
    // Removes an agent that no frame ever created.
    frames.push_back(FrameOf(RemoveAgentRecord("Nobody")));
}

void AddIdsOutOfRange(std::vector<Frame>& frames) {
    // Ids at 65535 and 1000, plus an unlisted kind with an empty texture.
    frames.push_back(FrameOf(Records{
        CreateRecord(65535, "Far", "CAR", "TEXTURE_CAR_KABINA_TEXTURE01", 0),
        CreateRecord(1000, "Edge", "CITY", "TEXTURE_CITY_BAZE", 0),
        CreateRecord(5, "Odd", "TRUCK", "", 65535),
    }));
    frames.push_back(FrameOf(Records{
        SetPos2DRecord(65535, 1, 1, 1),
        SetPos2DRecord(999, 2, 2, 2),
        SetPos2DRecord(1000, 3, 3, 3),
    }));
    frames.push_back(FrameOf(KillRecord(65535)));
    // Odd first values and an id of 65535; the last record names object 1 twice.
    frames.push_back(FrameOf(Records{
        ConnectionRecord(7, 65535, 1),
        ConnectionRecord(255, 1, 2),
        ConnectionRecord(0, 1, 1),
    }));
    frames.push_back(FrameOf(Records{SetRadiusRecord(999, 65535), SetRadiusRecord(1000, 1)}));
    frames.push_back(FrameOf(AgentInfoRecord("Nomad", 1, 65535)));
    frames.push_back(FrameOf(ActionRecord("Nomad", 65535, 1)));
    frames.push_back(FrameOf(ActionRecord("Nomad", 1, 200)));
    frames.push_back(FrameOf(SetInfoFrameRecord(65535, 200)));
    // Code 4 with 0xFF bytes, first at an id of 65535 and then at object 2.
    frames.push_back(FrameOf(SpecialRecord(65535, 4, {0xFF, 0xFF})));
    frames.push_back(FrameOf(SpecialRecord(2, 4, {0xFF, 0xFF})));
    frames.push_back(FrameOf(SetChartRecord(65535, "X", {})));
    frames.push_back(FrameOf(RemoveChartRecord(65535, "X")));
    frames.push_back(FrameOf(RelationInfoUpdateRecord(65535, "Nomad", {})));
    frames.push_back(FrameOf(ShowRequestIdsRecord(65535, {})));
    frames.push_back(FrameOf(BatchInfoAtObjectRecord(65535, "far")));
}

} // namespace

// oversizeLength only sets the length written into the final header; the body behind it is always
// seven bytes.
std::vector<TimedFrame> MalformedFrames(std::uint32_t oversizeLength) {
    std::vector<Frame> frames;
    frames.push_back(ResetFrame());
    AddTruncations(frames);
    AddHugeCounts(frames);
    AddOddButValid(frames);
    AddIdsOutOfRange(frames);
    // Announces more than any frame may hold; the viewer drops the connection on its header.
    Bytes oversize = FrameHeader(SETPOS_2D, oversizeLength);
    // Writes seven bytes, far fewer than the header announces.
    WireWriter(oversize).U16(1).U16(2).U16(3).U8(4);
    frames.push_back(RawFrame(std::move(oversize)));

    std::vector<TimedFrame> timed;
    // Every frame is given a time of 0.
    for (Frame& frame : frames) {
        timed.push_back(TimedFrame{0, std::move(frame)});
    }
    return timed;
}

} // namespace simpeer
