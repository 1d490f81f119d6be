#pragma once

// The frames of the messages that the 2D program's tests send, as simpeer writes them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using WireFrame = std::vector<std::uint8_t>;

WireFrame Create(int id, const std::string& name, const std::string& type = "CAR",
                 const std::string& texture = "TEXTURE_CAR_KABINA_TEXTURE01", int radius = 0);
WireFrame Kill(int id);
WireFrame Reset();
WireFrame SetPos(int id, int x, int y, int angle = 0);
WireFrame SetRadius(int id, int radius);
WireFrame SetInfo(int id, const std::string& text);
WireFrame Special(int id, int command, const std::vector<std::uint8_t>& arguments);
WireFrame Connection(int colourCode, int id1, int id2);
WireFrame Visibility(const std::vector<int>& ids);
WireFrame AgentInfo(const std::string& name, int type, int parent);
WireFrame Action(const std::string& agent, int parent, int code);
// SET_BATCH_INFO of TYPE 1 at an object and of TYPE 2 at a map point.
WireFrame BatchAt(int id, const std::string& text);
WireFrame BatchAtPoint(int x, int y, const std::string& text);
// A chart of bars of kind 1, each (label, colour code) at the value 100.
WireFrame Chart(int id, const std::string& name,
                const std::vector<std::pair<std::string, int>>& bars);
WireFrame RemoveChart(int id, const std::string& name);
// The request names for the requests' agent hosted by the container.
WireFrame Requests(int container, const std::vector<std::string>& names);
// One relation group of items (name, object id, level) for the agent hosted by the container.
struct WireRelationItem {
    std::string name;
    int objectId;
    int level;
};
WireFrame RelationInfo(int container, const std::string& agent, const std::string& group,
                       const std::vector<WireRelationItem>& items);
