/*
 * Decodes incoming records into messages and maps each frame type byte to its decoder. Most
 * decoders forward to the Decode template. Decode makes the message and lets a ReadFields overload
 * for its class read the fields through a RecordReader; the overloads here cover the types with
 * counts, variants or a length field. When the reader turns malformed, Decode returns no message
 * and no bytes taken. RESET and VISIBILITY handle the whole payload themselves.
 */
#include "protocol/message_codec.h"
#include "protocol/record_fields.h"

namespace {

// Smallest sizes of the repeated elements, checked against the bytes left before anything is
// made for a count: an empty text is its zero byte alone.
constexpr std::size_t kMinChartBar = 1;      // kind byte of a bar of another kind
constexpr std::size_t kMinChartSquare = 2;   // name, colour
constexpr std::size_t kMinRelationGroup = 3; // name, item count
constexpr std::size_t kMinRelationItem = 5;  // name, object id, text, level
constexpr std::size_t kMinAgentInfoPair = 2; // two texts
constexpr std::size_t kMinRequestName = 1;

// One record of the type read into a new message.
template <class T> DecodeResult Decode(const std::uint8_t* record, std::size_t left) {
    // ReadFields is picked by overload on T. A false from it drops the message, while whether the
    // record is malformed is asked of the reader alone.
    RecordReader r(record, left);
    auto message = std::make_unique<T>();
    const bool made = ReadFields(r, *message);
    // Malformed wins over made: such a record reports 0 bytes and no message, whatever ReadFields
    // returned.
    if (r.Malformed())
        return DecodeResult{nullptr, 0, true};
    // A record that makes no message still reports the bytes it took, so the next record starts
    // after it; a SET_BATCH_INFO of type 3 ends up here.
    if (!made)
        message.reset();
    return DecodeResult{std::move(message), r.Offset(), false};
}

} // namespace

// Example with left = 10: ID takes 2 bytes and N takes 4, leaving 4, so N may be 1 to 4. N = 1
// gives the command alone and empty arguments.
bool ReadFields(RecordReader& r, SpecialMessage& m) {
    m.id = r.U16();
    // N counts the command byte and its arguments; it must name at least the command and no
    // more than the frame holds, or the next record would start nowhere sensible.
    const std::size_t count = r.U32();
    if (count < 1 || count > r.Remaining()) {
        r.Refuse();
        return false;
    }
    m.command = r.U8();
    m.arguments = r.Bytes(count - 1);
    return true;
}

// The text pairs are stepped over and not kept. The message holds only name, type and parent id,
// while the bytes taken cover the whole record. The loop stops at the first read past the end.
bool ReadFields(RecordReader& r, AgentInfoMessage& m) {
    m.name = r.Text();
    m.type = r.U8();
    m.parentId = r.U16();
    const std::size_t pairs = r.U16();
    if (!r.Fits(pairs, kMinAgentInfoPair))
        return false;
    for (std::size_t i = 0; i < pairs && !r.Malformed(); ++i) {
        r.SkipText();
        r.SkipText();
    }
    return true;
}

// A bar of kind 1 carries a label, a colour and a value; kind 2 carries a label and a list of
// squares. Any other kind is the kind byte alone, and its other fields keep their defaults. The
// check after each bar ends the loop at the first read past the end instead of reading on through
// every remaining bar.
bool ReadFields(RecordReader& r, SetChartMessage& m) {
    m.id = r.U16();
    m.chartName = r.Text();
    const std::size_t barCount = r.U8();
    if (!r.Fits(barCount, kMinChartBar))
        return false;
    m.bars.resize(barCount);
    for (SetChartBar& bar : m.bars) {
        bar.kind = r.U8();
        if (bar.kind == 1) {
            bar.label = r.Text();
            bar.colour = r.U8();
            bar.value = r.U8();
        } else if (bar.kind == 2) {
            bar.label = r.Text();
            const std::size_t squareCount = r.U8();
            if (!r.Fits(squareCount, kMinChartSquare))
                return false;
            bar.squares.resize(squareCount);
            for (SetChartItem& square : bar.squares) {
                square.name = r.Text();
                square.colour = r.U8();
            }
        }
        if (r.Malformed())
            return false;
    }
    return true;
}

// There are two levels of counts, each checked with Fits before its vector is sized: up to 255
// groups, each with up to 65535 items.
bool ReadFields(RecordReader& r, RelationInfoUpdateMessage& m) {
    m.containerId = r.U16();
    m.agentName = r.Text();
    const std::size_t groupCount = r.U8();
    if (!r.Fits(groupCount, kMinRelationGroup))
        return false;
    m.groups.resize(groupCount);
    for (RelationGroup& group : m.groups) {
        group.name = r.Text();
        const std::size_t itemCount = r.U16();
        if (!r.Fits(itemCount, kMinRelationItem))
            return false;
        group.items.resize(itemCount);
        for (RelationItem& item : group.items) {
            item.name = r.Text();
            item.objectId = r.U16();
            item.text = r.Text();
            item.level = r.U8();
        }
        if (r.Malformed())
            return false;
    }
    return true;
}

// Type 1 carries an id, and type 2 an x and a y; the fields of the other type keep their defaults.
// Any other type is read as one text and returns false, so Decode gives a null message that still
// takes its bytes.
bool ReadFields(RecordReader& r, SetBatchInfoMessage& m) {
    const std::uint8_t batchType = r.U8();
    if (batchType != 1 && batchType != 2) {
        r.SkipText();
        return false;
    }
    m.batchType = batchType;
    if (batchType == 1) {
        m.id = r.U16();
    } else {
        m.x = r.U16();
        m.y = r.U16();
    }
    m.text = r.Text();
    return true;
}

// The one-byte count allows up to 255 names. An empty name is a single zero byte, which is why
// each name counts as one byte.
bool ReadFields(RecordReader& r, ShowRequestIdsMessage& m) {
    m.containerId = r.U16();
    const std::size_t count = r.U8();
    if (!r.Fits(count, kMinRequestName))
        return false;
    m.names.resize(count);
    for (std::string& name : m.names)
        name = r.Text();
    return true;
}

// The byte is cast to the enum, which can hold any uint8_t. A value with no case, such as 15, or
// an outgoing type like 32, returns null.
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

// Ids are two bytes each, low byte first: bytes 0x34 0x12 give 0x1234. A length of 5 makes 2 ids
// from bytes 0 to 3 and still reports 5 taken. With length 0 the payload is never read.
DecodeResult MessageCodec::DecodeVisibility(const std::uint8_t* payload, std::size_t length) {
    auto m = std::make_unique<VisibilityMessage>();
    m->ids.resize(length / 2);
    for (std::size_t i = 0; i < m->ids.size(); ++i)
        m->ids[i] = static_cast<std::uint16_t>(payload[2 * i] | payload[2 * i + 1] << 8);
    return DecodeResult{std::move(m), length, false};
}

// This and the decoders below forward to Decode with their message class; the class alone picks
// the ReadFields overload.
DecodeResult MessageCodec::DecodeCreate(const std::uint8_t* record, std::size_t left) {
    return Decode<CreateMessage>(record, left);
}

DecodeResult MessageCodec::DecodeKill(const std::uint8_t* record, std::size_t left) {
    return Decode<KillMessage>(record, left);
}

DecodeResult MessageCodec::DecodeSetPos2D(const std::uint8_t* record, std::size_t left) {
    return Decode<SetPos2DMessage>(record, left);
}

DecodeResult MessageCodec::DecodeSetPos3D(const std::uint8_t* record, std::size_t left) {
    return Decode<SetPos3DMessage>(record, left);
}

DecodeResult MessageCodec::DecodeSetInfo(const std::uint8_t* record, std::size_t left) {
    return Decode<SetInfoMessage>(record, left);
}

DecodeResult MessageCodec::DecodeConnection(const std::uint8_t* record, std::size_t left) {
    return Decode<ConnectionMessage>(record, left);
}

DecodeResult MessageCodec::DecodeSpecial(const std::uint8_t* record, std::size_t left) {
    return Decode<SpecialMessage>(record, left);
}

DecodeResult MessageCodec::DecodeAgentInfo(const std::uint8_t* record, std::size_t left) {
    return Decode<AgentInfoMessage>(record, left);
}

DecodeResult MessageCodec::DecodeRemoveAgent(const std::uint8_t* record, std::size_t left) {
    return Decode<RemoveAgentMessage>(record, left);
}

DecodeResult MessageCodec::DecodeSetInfoFrame(const std::uint8_t* record, std::size_t left) {
    return Decode<SetInfoFrameMessage>(record, left);
}

DecodeResult MessageCodec::DecodeAction(const std::uint8_t* record, std::size_t left) {
    return Decode<ActionMessage>(record, left);
}

DecodeResult MessageCodec::DecodeSetRadius(const std::uint8_t* record, std::size_t left) {
    return Decode<SetRadiusMessage>(record, left);
}

DecodeResult MessageCodec::DecodeSetChart(const std::uint8_t* record, std::size_t left) {
    return Decode<SetChartMessage>(record, left);
}

DecodeResult MessageCodec::DecodeRemoveChart(const std::uint8_t* record, std::size_t left) {
    return Decode<RemoveChartMessage>(record, left);
}

DecodeResult MessageCodec::DecodeSetPos3DExt(const std::uint8_t* record, std::size_t left) {
    return Decode<SetPos3DExtMessage>(record, left);
}

DecodeResult MessageCodec::DecodeRelationInfoUpdate(const std::uint8_t* record, std::size_t left) {
    return Decode<RelationInfoUpdateMessage>(record, left);
}

DecodeResult MessageCodec::DecodeSetBatchInfo(const std::uint8_t* record, std::size_t left) {
    return Decode<SetBatchInfoMessage>(record, left);
}

DecodeResult MessageCodec::DecodeShowRequestIds(const std::uint8_t* record, std::size_t left) {
    return Decode<ShowRequestIdsMessage>(record, left);
}
