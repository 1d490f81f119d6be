#include "protocol/message_footprint.h"

#include "protocol/agent_messages.h"
#include "protocol/chart_messages.h"
#include "protocol/object_messages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The C library's heap: a header of 8 bytes, blocks in steps of 16 bytes, none below 32.
std::size_t Block(std::size_t size) {
    return std::max<std::size_t>(32, (size + 8 + 15) / 16 * 16);
}

// A short text lives inside the string itself.
std::size_t Text(const std::string& text) {
    return text.capacity() > std::string().capacity() ? Block(text.capacity() + 1) : 0;
}

template <class T> std::size_t Array(const std::vector<T>& array) {
    return array.capacity() > 0 ? Block(array.capacity() * sizeof(T)) : 0;
}

template <class T> const T& As(const Message& message) {
    return static_cast<const T&>(message);
}

std::size_t ChartFootprint(const SetChartMessage& chart) {
    std::size_t bytes = Block(sizeof chart) + Text(chart.chartName) + Array(chart.bars);
    for (const SetChartBar& bar : chart.bars) {
        bytes += Text(bar.label) + Array(bar.squares);
        for (const SetChartItem& square : bar.squares)
            bytes += Text(square.name);
    }
    return bytes;
}

} // namespace

std::size_t MessageFootprint(const Message& message) {
    switch (message.GetType()) {
    case MessageType::SPECIAL:
        return Block(sizeof(SpecialMessage)) + Array(As<SpecialMessage>(message).arguments);
    case MessageType::AGENT_INFO:
        return Block(sizeof(AgentInfoMessage)) + Text(As<AgentInfoMessage>(message).name);
    case MessageType::REMOVE_AGENT:
        return Block(sizeof(RemoveAgentMessage)) + Text(As<RemoveAgentMessage>(message).name);
    case MessageType::SETCHART:
        return ChartFootprint(As<SetChartMessage>(message));
    case MessageType::REMOVECHART:
        return Block(sizeof(RemoveChartMessage)) + Text(As<RemoveChartMessage>(message).chartName);
    default:
        return Block(sizeof(Message));
    }
}
