#pragma once

#include "tools/simpeer/frame.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace simpeer {

// Builders of every incoming record, each with the line the viewer logs for it. Texts must hold
// no zero byte; they are logged as they are, without escaping.

Record CreateRecord(std::uint16_t id, std::string_view name, std::string_view type,
                    std::string_view texture, std::uint16_t radius);
Record KillRecord(std::uint16_t id);
Record SetPos2DRecord(std::uint16_t id, std::uint16_t x, std::uint16_t y, std::uint8_t angle);
Record SetPos3DRecord(std::uint16_t id, std::uint16_t x, std::uint16_t y, std::uint16_t z,
                      std::uint8_t angle1, std::uint8_t angle2, std::uint8_t angle3);
Record SetInfoRecord(std::uint16_t id, std::string_view text);
Record ConnectionRecord(std::uint8_t colourCode, std::uint16_t id1, std::uint16_t id2);
// N on the wire is 1 + the number of argument bytes.
Record SpecialRecord(std::uint16_t id, std::uint8_t command, const Bytes& arguments = {});
// The text pairs travel on the wire and are skipped by the viewer.
Record AgentInfoRecord(std::string_view name, std::uint8_t type, std::uint16_t parentId,
                       const std::vector<std::pair<std::string, std::string>>& pairs = {});
Record RemoveAgentRecord(std::string_view name);
Record SetInfoFrameRecord(std::uint16_t id, std::uint8_t colourCode);
Record ActionRecord(std::string_view agentName, std::uint16_t parentId, std::uint8_t actionCode);
Record SetRadiusRecord(std::uint16_t id, std::uint16_t radius);

// One square of a row of squares in a chart.
struct ChartSquare {
    std::string name;
    std::uint8_t colourCode = 0;
};

// One bar of a chart: kind 1 a bar (label, colour, value), kind 2 a row of squares (label,
// squares), any other kind nothing but its kind byte.
struct ChartBar {
    std::uint8_t kind = 1;
    std::string label;
    std::uint8_t colourCode = 0;
    std::uint8_t value = 0;
    std::vector<ChartSquare> squares;

    static ChartBar Bar(std::string label, std::uint8_t colourCode, std::uint8_t value);
    static ChartBar Squares(std::string label, std::vector<ChartSquare> squares);
    static ChartBar OtherKind(std::uint8_t kind);
};

Record SetChartRecord(std::uint16_t id, std::string_view chartName,
                      const std::vector<ChartBar>& bars);
Record RemoveChartRecord(std::uint16_t id, std::string_view chartName);
Record SetPos3DExtRecord(std::uint16_t id, std::uint16_t x, std::uint16_t y, std::uint16_t z,
                         std::uint16_t angle1, std::uint16_t angle2, std::uint16_t angle3);

struct RelationItem {
    std::string name;
    std::uint16_t objectId = 0;
    std::string text;
    std::uint8_t level = 0;
};

struct RelationGroup {
    std::string name;
    std::vector<RelationItem> items;
};

Record RelationInfoUpdateRecord(std::uint16_t containerId, std::string_view agentName,
                                const std::vector<RelationGroup>& groups);
// SET_BATCH_INFO of TYPE 1 (at an object) and of TYPE 2 (at a map point).
Record BatchInfoAtObjectRecord(std::uint16_t id, std::string_view text);
Record BatchInfoAtPointRecord(std::uint16_t x, std::uint16_t y, std::string_view text);
// SET_BATCH_INFO of any other TYPE: it takes its bytes and makes no message, so no line.
Record BatchInfoOtherRecord(std::uint8_t batchType, std::string_view text);
Record ShowRequestIdsRecord(std::uint16_t containerId, const std::vector<std::string>& names);

} // namespace simpeer
