/*
 * Builds the viewer protocol's records. Each builder writes its fields, in wire order, into a
 * payload through WireWriter and pairs it with the log line a viewer is expected to write; Make
 * completes that line with ");\n". Counts that travel in one-byte or two-byte fields are checked
 * first by CheckCount, which throws std::invalid_argument rather than letting a count wrap. Log
 * lines show the scalar fields and leave lists out; some of them mark the omission with ", ...".
 */
#include "tools/simpeer/records.h"

#include "tools/simpeer/message_type.h"

#include <stdexcept>

namespace simpeer {

namespace {

// Takes unsigned so one-byte fields print as numbers rather than characters: an angle of 65 prints
// "65", not "A".
std::string Num(unsigned value) {
    return std::to_string(value);
}

// Copies the text between quotes as it is; inner quotes and backslashes are not escaped.
std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Every builder except BatchInfoOtherRecord goes through here, and this is the only path that sets
// the fourth Record field to true.
Record Make(std::uint8_t type, Bytes bytes, std::string line) {
    return Record{type, std::move(bytes), std::move(line) + ");\n", true};
}

// limit is the largest count the field can hold. For example, 256 chart bars exceed 0xFF and throw
// instead of going out as a count of 0.
void CheckCount(std::size_t count, std::size_t limit, const char* what) {
    if (count > limit) {
        throw std::invalid_argument(std::string("too many ") + what + " for one record");
    }
}

} // namespace

ChartBar ChartBar::Bar(std::string label, std::uint8_t colourCode, std::uint8_t value) {
    return ChartBar{1, std::move(label), colourCode, value, {}};
}

ChartBar ChartBar::Squares(std::string label, std::vector<ChartSquare> squares) {
    return ChartBar{2, std::move(label), 0, 0, std::move(squares)};
}

// Sets only the kind: for any kind other than 1 and 2, SetChartRecord writes just the kind byte.
ChartBar ChartBar::OtherKind(std::uint8_t kind) {
    return ChartBar{kind, {}, 0, 0, {}};
}

Record CreateRecord(std::uint16_t id, std::string_view name, std::string_view type,
                    std::string_view texture, std::uint16_t radius) {
    Bytes bytes;
    WireWriter(bytes).U16(id).Text(name).Text(type).Text(texture).U16(radius);
    return Make(CREATE, std::move(bytes),
                "CREATE(ID=" + Num(id) + ", NAME=" + Quoted(name) + ", TYPE=" + Quoted(type) +
                    ", TEXTURE=" + Quoted(texture) + ", RADIUS=" + Num(radius));
}

Record KillRecord(std::uint16_t id) {
    Bytes bytes;
    WireWriter(bytes).U16(id);
    return Make(KILL, std::move(bytes), "KILL(ID=" + Num(id));
}

Record SetPos2DRecord(std::uint16_t id, std::uint16_t x, std::uint16_t y, std::uint8_t angle) {
    Bytes bytes;
    WireWriter(bytes).U16(id).U16(x).U16(y).U8(angle);
    return Make(SETPOS_2D, std::move(bytes),
                "SETPOS_2D(ID=" + Num(id) + ", X=" + Num(x) + ", Y=" + Num(y) +
                    ", ANGLE=" + Num(angle));
}

Record SetPos3DRecord(std::uint16_t id, std::uint16_t x, std::uint16_t y, std::uint16_t z,
                      std::uint8_t angle1, std::uint8_t angle2, std::uint8_t angle3) {
    Bytes bytes;
    WireWriter(bytes).U16(id).U16(x).U16(y).U16(z).U8(angle1).U8(angle2).U8(angle3);
    return Make(SETPOS_3D, std::move(bytes),
                "SETPOS_3D(ID=" + Num(id) + ", X=" + Num(x) + ", Y=" + Num(y) + ", Z=" + Num(z) +
                    ", ANGLE1=" + Num(angle1) + ", ANGLE2=" + Num(angle2) +
                    ", ANGLE3=" + Num(angle3));
}

Record SetInfoRecord(std::uint16_t id, std::string_view text) {
    Bytes bytes;
    WireWriter(bytes).U16(id).Text(text);
    return Make(SETINFO, std::move(bytes), "SETINFO(ID=" + Num(id) + ", STRING=" + Quoted(text));
}

Record ConnectionRecord(std::uint8_t colourCode, std::uint16_t id1, std::uint16_t id2) {
    Bytes bytes;
    WireWriter(bytes).U8(colourCode).U16(id1).U16(id2);
    return Make(CONNECTION, std::move(bytes),
                "CONNECTION(TYPE=" + Num(colourCode) + ", ID1=" + Num(id1) + ", ID2=" + Num(id2));
}

// The 32-bit length counts the command byte together with the arguments, so CMD=0 with ARGS=1,2
// gives a length of 3.
Record SpecialRecord(std::uint16_t id, std::uint8_t command, const Bytes& arguments) {
    Bytes bytes;
    WireWriter(bytes)
        .U16(id)
        .U32(static_cast<std::uint32_t>(arguments.size() + 1))
        .U8(command)
        .Raw(arguments);
    // The log line shows only ID and CMD; the arguments appear as "...".
    return Make(SPECIAL, std::move(bytes),
                "SPECIAL(ID=" + Num(id) + ", CMD=" + Num(command) + ", ...");
}

Record AgentInfoRecord(std::string_view name, std::uint8_t type, std::uint16_t parentId,
                       const std::vector<std::pair<std::string, std::string>>& pairs) {
    // The pair count is a two-byte field. The pairs are written to the payload but not shown in
    // the log line.
    CheckCount(pairs.size(), 0xFFFF, "text pairs");
    Bytes bytes;
    WireWriter writer(bytes);
    writer.Text(name).U8(type).U16(parentId).U16(static_cast<std::uint16_t>(pairs.size()));
    for (const auto& [first, second] : pairs) {
        writer.Text(first).Text(second);
    }
    return Make(AGENT_INFO, std::move(bytes),
                "AGENT_INFO(NAME=" + Quoted(name) + ", TYPE=" + Num(type) +
                    ", PARENT_ID=" + Num(parentId));
}

Record RemoveAgentRecord(std::string_view name) {
    Bytes bytes;
    WireWriter(bytes).Text(name);
    return Make(REMOVE_AGENT, std::move(bytes), "REMOVE_AGENT(NAME=" + Quoted(name));
}

Record SetInfoFrameRecord(std::uint16_t id, std::uint8_t colourCode) {
    Bytes bytes;
    WireWriter(bytes).U16(id).U8(colourCode);
    return Make(SETINFO_FRAME, std::move(bytes),
                "SETINFO_FRAME(ID=" + Num(id) + ", COLOR=" + Num(colourCode));
}

Record ActionRecord(std::string_view agentName, std::uint16_t parentId, std::uint8_t actionCode) {
    Bytes bytes;
    WireWriter(bytes).Text(agentName).U16(parentId).U8(actionCode);
    return Make(ACTION, std::move(bytes),
                "ACTION(AGENT_NAME=" + Quoted(agentName) + ", PARENT_ID=" + Num(parentId) +
                    ", TYPE=" + Num(actionCode));
}

Record SetRadiusRecord(std::uint16_t id, std::uint16_t radius) {
    Bytes bytes;
    WireWriter(bytes).U16(id).U16(radius);
    return Make(SETRADIUS, std::move(bytes), "SETRADIUS(ID=" + Num(id) + ", RADIUS=" + Num(radius));
}

Record SetChartRecord(std::uint16_t id, std::string_view chartName,
                      const std::vector<ChartBar>& bars) {
    // The bar count is one byte, and each kind 2 bar carries its own one-byte square count, which
    // is checked per bar.
    CheckCount(bars.size(), 0xFF, "chart bars");
    Bytes bytes;
    WireWriter writer(bytes);
    writer.U16(id).Text(chartName).U8(static_cast<std::uint8_t>(bars.size()));
    for (const ChartBar& bar : bars) {
        writer.U8(bar.kind);
        // Kind 1 carries a label, a colour and a value; kind 2 carries a label and its squares;
        // other kinds carry nothing after the kind byte.
        if (bar.kind == 1) {
            writer.Text(bar.label).U8(bar.colourCode).U8(bar.value);
        } else if (bar.kind == 2) {
            CheckCount(bar.squares.size(), 0xFF, "chart squares");
            writer.Text(bar.label).U8(static_cast<std::uint8_t>(bar.squares.size()));
            for (const ChartSquare& square : bar.squares) {
                writer.Text(square.name).U8(square.colourCode);
            }
        }
    }
    return Make(SETCHART, std::move(bytes),
                "SETCHART(ID=" + Num(id) + ", CHART_NAME=" + Quoted(chartName) +
                    ", BAR_COUNT=" + Num(static_cast<unsigned>(bars.size())) + ", ...");
}

Record RemoveChartRecord(std::uint16_t id, std::string_view chartName) {
    Bytes bytes;
    WireWriter(bytes).U16(id).Text(chartName);
    return Make(REMOVECHART, std::move(bytes),
                "REMOVECHART(ID=" + Num(id) + ", CHART_NAME=" + Quoted(chartName));
}

Record SetPos3DExtRecord(std::uint16_t id, std::uint16_t x, std::uint16_t y, std::uint16_t z,
                         std::uint16_t angle1, std::uint16_t angle2, std::uint16_t angle3) {
    Bytes bytes;
    WireWriter(bytes).U16(id).U16(x).U16(y).U16(z).U16(angle1).U16(angle2).U16(angle3);
    return Make(SETPOS_3D_EXT, std::move(bytes),
                "SETPOS_3D_EXT(ID=" + Num(id) + ", X=" + Num(x) + ", Y=" + Num(y) +
                    ", Z=" + Num(z) + ", ANGLE1=" + Num(angle1) + ", ANGLE2=" + Num(angle2) +
                    ", ANGLE3=" + Num(angle3));
}

Record RelationInfoUpdateRecord(std::uint16_t containerId, std::string_view agentName,
                                const std::vector<RelationGroup>& groups) {
    // The group count is one byte and each group's item count is two bytes. Each item is written
    // as name, object id, text and level.
    CheckCount(groups.size(), 0xFF, "relation groups");
    Bytes bytes;
    WireWriter writer(bytes);
    writer.U16(containerId).Text(agentName).U8(static_cast<std::uint8_t>(groups.size()));
    for (const RelationGroup& group : groups) {
        CheckCount(group.items.size(), 0xFFFF, "relation items");
        writer.Text(group.name).U16(static_cast<std::uint16_t>(group.items.size()));
        for (const RelationItem& item : group.items) {
            writer.Text(item.name).U16(item.objectId).Text(item.text).U8(item.level);
        }
    }
    // The only log line that shows a text without quotes.
    return Make(RELATION_INFO_UPDATE, std::move(bytes),
                "RELATION_INFO_UPDATE(CONT_ID=" + Num(containerId) +
                    ", AGENT_NAME=" + std::string(agentName));
}

// Type 1 has no coordinates on the wire, yet its log line prints X=0, Y=0, just as type 2's line
// prints ID=0, so both types share one line layout.
Record BatchInfoAtObjectRecord(std::uint16_t id, std::string_view text) {
    Bytes bytes;
    WireWriter(bytes).U8(1).U16(id).Text(text);
    return Make(SET_BATCH_INFO, std::move(bytes),
                "SET_BATCH_INFO(TYPE=1, ID=" + Num(id) + ", X=0, Y=0, STRING=" + Quoted(text));
}

Record BatchInfoAtPointRecord(std::uint16_t x, std::uint16_t y, std::string_view text) {
    Bytes bytes;
    WireWriter(bytes).U8(2).U16(x).U16(y).Text(text);
    return Make(SET_BATCH_INFO, std::move(bytes),
                "SET_BATCH_INFO(TYPE=2, ID=0, X=" + Num(x) + ", Y=" + Num(y) +
                    ", STRING=" + Quoted(text));
}

Record BatchInfoOtherRecord(std::uint8_t batchType, std::string_view text) {
    // Types 1 and 2 carry an id or a point that this builder cannot write, so they are refused.
    // The record gets no log line, and its remaining fields keep their Record defaults.
    if (batchType == 1 || batchType == 2) {
        throw std::invalid_argument("batch types 1 and 2 have their own builders");
    }
    Record record;
    record.type = SET_BATCH_INFO;
    WireWriter(record.bytes).U8(batchType).Text(text);
    return record;
}

Record ShowRequestIdsRecord(std::uint16_t containerId, const std::vector<std::string>& names) {
    // At most 255 names are allowed; the log line gives their count, not the names themselves.
    CheckCount(names.size(), 0xFF, "request names");
    Bytes bytes;
    WireWriter writer(bytes);
    writer.U16(containerId).U8(static_cast<std::uint8_t>(names.size()));
    for (const std::string& name : names) {
        writer.Text(name);
    }
    return Make(SHOW_REQUEST_IDS, std::move(bytes),
                "SHOW_REQUEST_IDS(CONT_ID=" + Num(containerId) +
                    ", COUNT=" + Num(static_cast<unsigned>(names.size())) + ", ...");
}

} // namespace simpeer
