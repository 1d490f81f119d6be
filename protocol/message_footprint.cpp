/*
 * Estimates how many bytes of heap a received message holds, using the allocator model in
 * HeapBlockBytes. Each block is given an 8-byte header, rounded up to a multiple of 16 and never
 * taken below 32. MessageFootprint switches on the message type and casts the message to its
 * concrete class. It then adds the message's own block to the blocks of the strings and vectors it
 * owns. Charts, relation updates and request lists walk their nested arrays through local helpers.
 * WaitingFootprint adds the block of the MessagePlace that holds a message in the waiting line.
 */
#include "protocol/message_footprint.h"

#include "protocol/agent_messages.h"
#include "protocol/chart_messages.h"
#include "protocol/list_messages.h"
#include "protocol/object_messages.h"
#include "protocol/text_messages.h"

#include <algorithm>
#include <vector>

namespace {

// Uses the capacity, not the size, because the capacity is what the vector allocated; a vector
// with no capacity holds no block.
template <class T> std::size_t Array(const std::vector<T>& array) {
    return array.capacity() > 0 ? HeapBlockBytes(array.capacity() * sizeof(T)) : 0;
}

// Valid only when the message really is a T; each case of the switch in MessageFootprint casts
// only to the class of the type it tested.
template <class T> const T& As(const Message& message) {
    return static_cast<const T&>(message);
}

template <class T> std::size_t Bare() {
    return HeapBlockBytes(sizeof(T));
}

// Adds the chart's own block, its name and its bar array, then each bar's label and square array,
// then each square's name.
std::size_t ChartFootprint(const SetChartMessage& chart) {
    std::size_t bytes =
        HeapBlockBytes(sizeof chart) + HeapTextBytes(chart.chartName) + Array(chart.bars);
    for (const SetChartBar& bar : chart.bars) {
        bytes += HeapTextBytes(bar.label) + Array(bar.squares);
        for (const SetChartItem& square : bar.squares)
            bytes += HeapTextBytes(square.name);
    }
    return bytes;
}

std::size_t RelationsFootprint(const RelationInfoUpdateMessage& relations) {
    std::size_t bytes = HeapBlockBytes(sizeof relations) + HeapTextBytes(relations.agentName) +
                        Array(relations.groups);
    for (const RelationGroup& group : relations.groups) {
        bytes += HeapTextBytes(group.name) + Array(group.items);
        for (const RelationItem& item : group.items)
            bytes += HeapTextBytes(item.name) + HeapTextBytes(item.text);
    }
    return bytes;
}

std::size_t RequestsFootprint(const ShowRequestIdsMessage& requests) {
    std::size_t bytes = HeapBlockBytes(sizeof requests) + Array(requests.names);
    for (const std::string& name : requests.names)
        bytes += HeapTextBytes(name);
    return bytes;
}

} // namespace

std::size_t HeapBlockBytes(std::size_t size) {
    // Example: 20 bytes plus the 8-byte header is 28, and (28 + 15) / 16 * 16 = 32. A 40-byte
    // request gives (48 + 15) / 16 * 16 = 48. A request of 8 bytes or fewer rounds to 16 and is
    // raised to the floor of 32.
    return std::max<std::size_t>(32, (size + 8 + 15) / 16 * 16);
}

std::size_t HeapTextBytes(const std::string& text) {
    // A default-constructed string's capacity is the room of its inline buffer, so only a larger
    // capacity means the text lives on the heap. The + 1 is the terminating zero the string stores
    // after its characters.
    return text.capacity() > std::string().capacity() ? HeapBlockBytes(text.capacity() + 1) : 0;
}

std::size_t MessageFootprint(const Message& message) {
    switch (message.GetType()) {
    case MessageType::SETPOS_2D:
        return Bare<SetPos2DMessage>();
    case MessageType::SETPOS_3D:
        return Bare<SetPos3DMessage>();
    case MessageType::SETPOS_3D_EXT:
        return Bare<SetPos3DExtMessage>();
    case MessageType::SETINFO_FRAME:
        return Bare<SetInfoFrameMessage>();
    case MessageType::SETRADIUS:
        return Bare<SetRadiusMessage>();
    case MessageType::SETINFO:
        return Bare<SetInfoMessage>() + HeapTextBytes(As<SetInfoMessage>(message).text);
    case MessageType::SET_BATCH_INFO:
        return Bare<SetBatchInfoMessage>() + HeapTextBytes(As<SetBatchInfoMessage>(message).text);
    case MessageType::ACTION:
        return Bare<ActionMessage>() + HeapTextBytes(As<ActionMessage>(message).agentName);
    case MessageType::SPECIAL:
        return Bare<SpecialMessage>() + Array(As<SpecialMessage>(message).arguments);
    case MessageType::AGENT_INFO:
        return Bare<AgentInfoMessage>() + HeapTextBytes(As<AgentInfoMessage>(message).name);
    case MessageType::REMOVE_AGENT:
        return Bare<RemoveAgentMessage>() + HeapTextBytes(As<RemoveAgentMessage>(message).name);
    case MessageType::SETCHART:
        return ChartFootprint(As<SetChartMessage>(message));
    case MessageType::REMOVECHART:
        return Bare<RemoveChartMessage>() +
               HeapTextBytes(As<RemoveChartMessage>(message).chartName);
    case MessageType::RELATION_INFO_UPDATE:
        return RelationsFootprint(As<RelationInfoUpdateMessage>(message));
    case MessageType::SHOW_REQUEST_IDS:
        return RequestsFootprint(As<ShowRequestIdsMessage>(message));
    default:
        return HeapBlockBytes(sizeof(Message));
    }
}

std::size_t WaitingFootprint(const Message& message) {
    return MessageFootprint(message) + HeapBlockBytes(sizeof(MessagePlace));
}
