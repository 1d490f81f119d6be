/*
 * Turns each decoded message into one text line for the log and passes lines to the log file.
 * FormatLogLine picks the message's derived class by its type tag and feeds its fields to a
 * LineBuilder, which joins them as NAME(FIELD=value, ...);\n. Types with no case get
 * FormatUnknownTypeLine's line instead. The two WriteLogLine overloads are the entry points, and
 * both do nothing when no log file is given.
 */
#include "protocol/log_line.h"

#include "base/log_file.h"
#include "protocol/agent_messages.h"
#include "protocol/chart_messages.h"
#include "protocol/list_messages.h"
#include "protocol/object_messages.h"
#include "protocol/table_messages.h"
#include "protocol/text_messages.h"

namespace {

// Builds a line as "NAME(" field, field, ... ");\n"; numbers print from their unsigned value.
class LineBuilder {
public:
    // The name and '(' go in first, so the line is never empty and Separate can always look at its
    // last character. RESET, with no fields, gives "RESET();\n".
    explicit LineBuilder(std::string_view name) : line_(name) { line_ += '('; }

    // std::to_string prints the value as decimal digits, so an id of 7 gives ID=7.
    LineBuilder& Number(std::string_view field, unsigned value) {
        Separate();
        line_.append(field).append("=").append(std::to_string(value));
        return *this;
    }
    // The text sits between double quotes; its own characters are appended as they are.
    LineBuilder& Quoted(std::string_view field, const std::string& text) {
        Separate();
        line_.append(field).append("=\"").append(text).append("\"");
        return *this;
    }
    // Same as Quoted, but with no quotes around the text.
    LineBuilder& Bare(std::string_view field, const std::string& text) {
        Separate();
        line_.append(field).append("=").append(text);
        return *this;
    }
    // The "..." that stands for what the line leaves out.
    LineBuilder& Ellipsis() {
        Separate();
        line_ += "...";
        return *this;
    }
    std::string Finish() { return line_ + ");\n"; }

private:
    // Only the first field follows the opening parenthesis directly, and every later one gets ", "
    // before it. Number("ID", 3).Number("X", 10) gives "(ID=3, X=10".
    void Separate() {
        if (line_.back() != '(')
            line_ += ", ";
    }

    std::string line_;
};

// A static_cast with no check: the caller must pass the class that matches message.GetType(), as
// each case below does.
template <class T> const T& As(const Message& message) {
    return static_cast<const T&>(message);
}

// The two 3D placements log the same fields; only their angles differ in width.
template <class T> std::string Position3DLine(std::string_view name, const T& m) {
    return LineBuilder(name)
        .Number("ID", m.id)
        .Number("X", m.x)
        .Number("Y", m.y)
        .Number("Z", m.z)
        .Number("ANGLE1", m.angle1)
        .Number("ANGLE2", m.angle2)
        .Number("ANGLE3", m.angle3)
        .Finish();
}

} // namespace

// Each case casts to the class that belongs to its type and lists that class's fields; the order
// of the calls is the order of the fields in the line.
std::string FormatLogLine(const Message& message) {
    switch (message.GetType()) {
    case MessageType::RESET:
        return LineBuilder("RESET").Finish();
    case MessageType::CREATE: {
        const auto& m = As<CreateMessage>(message);
        return LineBuilder("CREATE")
            .Number("ID", m.id)
            .Quoted("NAME", m.name)
            .Quoted("TYPE", m.type)
            .Quoted("TEXTURE", m.texture)
            .Number("RADIUS", m.radius)
            .Finish();
    }
    case MessageType::KILL:
        return LineBuilder("KILL").Number("ID", As<KillMessage>(message).id).Finish();
    case MessageType::SETPOS_2D: {
        const auto& m = As<SetPos2DMessage>(message);
        return LineBuilder("SETPOS_2D")
            .Number("ID", m.id)
            .Number("X", m.x)
            .Number("Y", m.y)
            .Number("ANGLE", m.angle)
            .Finish();
    }
    case MessageType::SETPOS_3D:
        return Position3DLine("SETPOS_3D", As<SetPos3DMessage>(message));
    case MessageType::SETINFO: {
        const auto& m = As<SetInfoMessage>(message);
        return LineBuilder("SETINFO").Number("ID", m.id).Quoted("STRING", m.text).Finish();
    }
    case MessageType::CONNECTION: {
        const auto& m = As<ConnectionMessage>(message);
        return LineBuilder("CONNECTION")
            .Number("TYPE", m.type)
            .Number("ID1", m.id1)
            .Number("ID2", m.id2)
            .Finish();
    }
    // The command's argument bytes are not printed; the "..." after ID and CMD stands for them.
    case MessageType::SPECIAL: {
        const auto& m = As<SpecialMessage>(message);
        return LineBuilder("SPECIAL")
            .Number("ID", m.id)
            .Number("CMD", m.command)
            .Ellipsis()
            .Finish();
    }
    // No ids are printed, so this line is always "VISIBILITY(...);\n".
    case MessageType::VISIBILITY:
        return LineBuilder("VISIBILITY").Ellipsis().Finish();
    case MessageType::AGENT_INFO: {
        const auto& m = As<AgentInfoMessage>(message);
        return LineBuilder("AGENT_INFO")
            .Quoted("NAME", m.name)
            .Number("TYPE", m.type)
            .Number("PARENT_ID", m.parentId)
            .Finish();
    }
    case MessageType::REMOVE_AGENT:
        return LineBuilder("REMOVE_AGENT")
            .Quoted("NAME", As<RemoveAgentMessage>(message).name)
            .Finish();
    case MessageType::SETINFO_FRAME: {
        const auto& m = As<SetInfoFrameMessage>(message);
        return LineBuilder("SETINFO_FRAME").Number("ID", m.id).Number("COLOR", m.colour).Finish();
    }
    case MessageType::ACTION: {
        const auto& m = As<ActionMessage>(message);
        return LineBuilder("ACTION")
            .Quoted("AGENT_NAME", m.agentName)
            .Number("PARENT_ID", m.parentId)
            .Number("TYPE", m.actionType)
            .Finish();
    }
    case MessageType::SETRADIUS: {
        const auto& m = As<SetRadiusMessage>(message);
        return LineBuilder("SETRADIUS").Number("ID", m.id).Number("RADIUS", m.radius).Finish();
    }
    // Only the number of bars is printed, taken from the vector's size; the bars themselves are
    // left to the "...".
    case MessageType::SETCHART: {
        const auto& m = As<SetChartMessage>(message);
        return LineBuilder("SETCHART")
            .Number("ID", m.id)
            .Quoted("CHART_NAME", m.chartName)
            .Number("BAR_COUNT", static_cast<unsigned>(m.bars.size()))
            .Ellipsis()
            .Finish();
    }
    case MessageType::REMOVECHART: {
        const auto& m = As<RemoveChartMessage>(message);
        return LineBuilder("REMOVECHART")
            .Number("ID", m.id)
            .Quoted("CHART_NAME", m.chartName)
            .Finish();
    }
    case MessageType::SETPOS_3D_EXT:
        return Position3DLine("SETPOS_3D_EXT", As<SetPos3DExtMessage>(message));
    // The agent name goes through Bare, so unlike the other texts it has no quotes around it.
    case MessageType::RELATION_INFO_UPDATE: {
        const auto& m = As<RelationInfoUpdateMessage>(message);
        return LineBuilder("RELATION_INFO_UPDATE")
            .Number("CONT_ID", m.containerId)
            .Bare("AGENT_NAME", m.agentName)
            .Finish();
    }
    case MessageType::SET_BATCH_INFO: {
        const auto& m = As<SetBatchInfoMessage>(message);
        return LineBuilder("SET_BATCH_INFO")
            .Number("TYPE", m.batchType)
            .Number("ID", m.id)
            .Number("X", m.x)
            .Number("Y", m.y)
            .Quoted("STRING", m.text)
            .Finish();
    }
    // Prints how many names the message holds, not the names.
    case MessageType::SHOW_REQUEST_IDS: {
        const auto& m = As<ShowRequestIdsMessage>(message);
        return LineBuilder("SHOW_REQUEST_IDS")
            .Number("CONT_ID", m.containerId)
            .Number("COUNT", static_cast<unsigned>(m.names.size()))
            .Ellipsis()
            .Finish();
    }
    // Any type without a case, including AGENT_SELECT and the other outgoing types, gets the
    // unknown-type line with its byte value.
    default:
        return FormatUnknownTypeLine(static_cast<std::uint8_t>(message.GetType()));
    }
}

// std::to_string gets the byte promoted to int, so it prints digits, not a character. Type 32
// gives "Unknown message type #32\n", with no ");" like the other lines.
std::string FormatUnknownTypeLine(std::uint8_t type) {
    return "Unknown message type #" + std::to_string(type) + "\n";
}

void WriteLogLine(LogFile* log, std::string_view line) {
    if (log)
        log->Write(line);
}

// The formatted string is a temporary that lives until the inner call returns, so the view passed
// on stays valid while it is written.
void WriteLogLine(LogFile* log, const Message& message) {
    if (log)
        WriteLogLine(log, FormatLogLine(message));
}
