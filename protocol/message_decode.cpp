#include "protocol/agent_messages.h"
#include "protocol/chart_messages.h"
#include "protocol/list_messages.h"
#include "protocol/message_codec.h"
#include "protocol/object_messages.h"
#include "protocol/record_reader.h"
#include "protocol/table_messages.h"
#include "protocol/text_messages.h"

namespace {

// Smallest sizes of the repeated elements, checked against the bytes left before anything is
// made for a count: an empty text is its zero byte alone.
constexpr std::size_t kMinChartBar = 1;      // kind byte of a bar of another kind
constexpr std::size_t kMinChartSquare = 2;   // name, colour
constexpr std::size_t kMinRelationGroup = 3; // name, item count
constexpr std::size_t kMinRelationItem = 5;  // name, object id, text, level
constexpr std::size_t kMinAgentInfoPair = 2; // two texts
constexpr std::size_t kMinRequestName = 1;

DecodeResult Malformed() {
    return DecodeResult{nullptr, 0, true};
}

DecodeResult Finish(const RecordReader& reader, std::unique_ptr<Message> message) {
    if (reader.Malformed())
        return Malformed();
    return DecodeResult{std::move(message), reader.Offset(), false};
}

} // namespace

MessageCodec::Decoder MessageCodec::FindDecoder(std::uint8_t type) {
    switch (static_cast<MessageType>(type)) {
    case MessageType::RESET:
        return DecodeReset;
    case MessageType::CREATE:
        return DecodeCreate;
    case MessageType::KILL:
        return DecodeKill;
    case MessageType::SETPOS_2D:
        return DecodeSetPos2D;
    case MessageType::SETPOS_3D:
        return DecodeSetPos3D;
    case MessageType::SETINFO:
        return DecodeSetInfo;
    case MessageType::CONNECTION:
        return DecodeConnection;
    case MessageType::SPECIAL:
        return DecodeSpecial;
    case MessageType::VISIBILITY:
        return DecodeVisibility;
    case MessageType::AGENT_INFO:
        return DecodeAgentInfo;
    case MessageType::REMOVE_AGENT:
        return DecodeRemoveAgent;
    case MessageType::SETINFO_FRAME:
        return DecodeSetInfoFrame;
    case MessageType::ACTION:
        return DecodeAction;
    case MessageType::SETRADIUS:
        return DecodeSetRadius;
    case MessageType::SETCHART:
        return DecodeSetChart;
    case MessageType::REMOVECHART:
        return DecodeRemoveChart;
    case MessageType::SETPOS_3D_EXT:
        return DecodeSetPos3DExt;
    case MessageType::RELATION_INFO_UPDATE:
        return DecodeRelationInfoUpdate;
    case MessageType::SET_BATCH_INFO:
        return DecodeSetBatchInfo;
    case MessageType::SHOW_REQUEST_IDS:
        return DecodeShowRequestIds;
    default:
        return nullptr;
    }
}

DecodeResult MessageCodec::DecodeReset(const std::uint8_t*, std::size_t) {
    return DecodeResult{std::make_unique<ResetMessage>(), 0, false};
}

DecodeResult MessageCodec::DecodeCreate(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<CreateMessage>();
    m->id = r.U16();
    m->name = r.Text();
    m->type = r.Text();
    m->texture = r.Text();
    m->radius = r.U16();
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeKill(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<KillMessage>();
    m->id = r.U16();
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeSetPos2D(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<SetPos2DMessage>();
    m->id = r.U16();
    m->x = r.U16();
    m->y = r.U16();
    m->angle = r.U8();
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeSetPos3D(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<SetPos3DMessage>();
    m->id = r.U16();
    m->x = r.U16();
    m->y = r.U16();
    m->z = r.U16();
    m->angle1 = r.U8();
    m->angle2 = r.U8();
    m->angle3 = r.U8();
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeSetInfo(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<SetInfoMessage>();
    m->id = r.U16();
    m->text = r.Text();
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeConnection(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<ConnectionMessage>();
    m->type = r.U8();
    m->id1 = r.U16();
    m->id2 = r.U16();
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeSpecial(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<SpecialMessage>();
    m->id = r.U16();
    // N counts the command byte and its arguments; it must name at least the command and no
    // more than the frame holds, or the next record would start nowhere sensible.
    const std::size_t count = r.U32();
    if (count < 1 || count > r.Remaining())
        return Malformed();
    m->command = r.U8();
    m->arguments = r.Bytes(count - 1);
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeVisibility(const std::uint8_t* payload, std::size_t length) {
    auto m = std::make_unique<VisibilityMessage>();
    m->ids.resize(length / 2);
    for (std::size_t i = 0; i < m->ids.size(); ++i)
        m->ids[i] = static_cast<std::uint16_t>(payload[2 * i] | payload[2 * i + 1] << 8);
    return DecodeResult{std::move(m), length, false};
}

DecodeResult MessageCodec::DecodeAgentInfo(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<AgentInfoMessage>();
    m->name = r.Text();
    m->type = r.U8();
    m->parentId = r.U16();
    const std::size_t pairs = r.U16();
    if (!r.Fits(pairs, kMinAgentInfoPair))
        return Malformed();
    for (std::size_t i = 0; i < pairs && !r.Malformed(); ++i) {
        r.SkipText();
        r.SkipText();
    }
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeRemoveAgent(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<RemoveAgentMessage>();
    m->name = r.Text();
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeSetInfoFrame(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<SetInfoFrameMessage>();
    m->id = r.U16();
    m->colour = r.U8();
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeAction(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<ActionMessage>();
    m->agentName = r.Text();
    m->parentId = r.U16();
    m->actionType = r.U8();
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeSetRadius(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<SetRadiusMessage>();
    m->id = r.U16();
    m->radius = r.U16();
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeSetChart(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<SetChartMessage>();
    m->id = r.U16();
    m->chartName = r.Text();
    const std::size_t barCount = r.U8();
    if (!r.Fits(barCount, kMinChartBar))
        return Malformed();
    m->bars.resize(barCount);
    for (SetChartBar& bar : m->bars) {
        bar.kind = r.U8();
        if (bar.kind == 1) {
            bar.label = r.Text();
            bar.colour = r.U8();
            bar.value = r.U8();
        } else if (bar.kind == 2) {
            bar.label = r.Text();
            const std::size_t squareCount = r.U8();
            if (!r.Fits(squareCount, kMinChartSquare))
                return Malformed();
            bar.squares.resize(squareCount);
            for (SetChartItem& square : bar.squares) {
                square.name = r.Text();
                square.colour = r.U8();
            }
        }
        if (r.Malformed())
            return Malformed();
    }
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeRemoveChart(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<RemoveChartMessage>();
    m->id = r.U16();
    m->chartName = r.Text();
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeSetPos3DExt(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<SetPos3DExtMessage>();
    m->id = r.U16();
    m->x = r.U16();
    m->y = r.U16();
    m->z = r.U16();
    m->angle1 = r.U16();
    m->angle2 = r.U16();
    m->angle3 = r.U16();
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeRelationInfoUpdate(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<RelationInfoUpdateMessage>();
    m->containerId = r.U16();
    m->agentName = r.Text();
    const std::size_t groupCount = r.U8();
    if (!r.Fits(groupCount, kMinRelationGroup))
        return Malformed();
    m->groups.resize(groupCount);
    for (RelationGroup& group : m->groups) {
        group.name = r.Text();
        const std::size_t itemCount = r.U16();
        if (!r.Fits(itemCount, kMinRelationItem))
            return Malformed();
        group.items.resize(itemCount);
        for (RelationItem& item : group.items) {
            item.name = r.Text();
            item.objectId = r.U16();
            item.text = r.Text();
            item.level = r.U8();
        }
        if (r.Malformed())
            return Malformed();
    }
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeSetBatchInfo(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    const std::uint8_t batchType = r.U8();
    if (batchType != 1 && batchType != 2) {
        r.SkipText();
        return Finish(r, nullptr);
    }
    auto m = std::make_unique<SetBatchInfoMessage>();
    m->batchType = batchType;
    if (batchType == 1) {
        m->id = r.U16();
    } else {
        m->x = r.U16();
        m->y = r.U16();
    }
    m->text = r.Text();
    return Finish(r, std::move(m));
}

DecodeResult MessageCodec::DecodeShowRequestIds(const std::uint8_t* record, std::size_t left) {
    RecordReader r(record, left);
    auto m = std::make_unique<ShowRequestIdsMessage>();
    m->containerId = r.U16();
    const std::size_t count = r.U8();
    if (!r.Fits(count, kMinRequestName))
        return Malformed();
    m->names.resize(count);
    for (std::string& name : m->names)
        name = r.Text();
    return Finish(r, std::move(m));
}
