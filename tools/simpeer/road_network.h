#pragma once

#include "tools/simpeer/world.h"

#include <vector>

namespace simpeer {

// Roads between the towns: each town joined to its nearest neighbours, and enough more that
// every town can be reached from every other. Towns are their indices in Towns().
class RoadNetwork {
public:
    RoadNetwork();

    const std::vector<int>& Neighbours(int town) const { return neighbours_[town]; }
    // The towns after from, up to and including to, along the shortest road route.
    std::vector<int> Route(int from, int to) const;
    static double Distance(int a, int b);

private:
    void Join(int a, int b);

    std::vector<std::vector<int>> neighbours_;
};

} // namespace simpeer
