#pragma once

#include "protocol/message.h"

#include <cstdint>
#include <string>
#include <vector>

// One square of a row of squares.
struct SetChartItem {
    std::string name;
    int colour = 0; // the colour code as received; the chart step puts the palette colour here
};

// One row of a chart: a bar (kind 1), a row of squares (kind 2) or, for any other kind, nothing
// but the kind.
struct SetChartBar {
    std::uint8_t kind = 0;
    std::string label;                 // empty for other kinds
    std::uint8_t colour = 0;           // colour code, kind 1 only
    std::uint8_t value = 0;            // 0 to 255, kind 1 only
    std::vector<SetChartItem> squares; // kind 2 only
};

class SetChartMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::SETCHART;

    SetChartMessage() : Message(kType) {}

    std::uint16_t id = 0;
    std::string chartName;
    std::vector<SetChartBar> bars; // as many as the record's bar count
};

class RemoveChartMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::REMOVECHART;

    RemoveChartMessage() : Message(kType) {}

    std::uint16_t id = 0;
    std::string chartName;
};
