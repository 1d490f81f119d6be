/*
 * Builds an undirected road graph over the towns of Towns() and finds shortest routes on it. The
 * constructor joins each town to its two nearest others, then runs a Prim pass that adds roads
 * until one tree spans every town. Join keeps each pair listed once on both sides, so Neighbours
 * and Route only read neighbours_ afterwards. Route runs Dijkstra over the straight-line lengths
 * of those roads.
 */
#include "tools/simpeer/road_network.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace simpeer {

namespace {

// Each town's sorted list of other towns is indexed up to this count, so there must be at least
// kNearest + 1 towns.
constexpr int kNearest = 2;

} // namespace

// Straight-line length in the x–z plane: towns at (0,0) and (3,4) are 5 apart.
double RoadNetwork::Distance(int a, int b) {
    const Town& p = Towns()[a];
    const Town& q = Towns()[b];
    return std::hypot(p.x - q.x, p.z - q.z);
}

RoadNetwork::RoadNetwork() : neighbours_(Towns().size()) {
    const int count = static_cast<int>(Towns().size());
    for (int a = 0; a < count; ++a) {
        std::vector<int> others;
        for (int b = 0; b < count; ++b) {
            if (b != a) {
                others.push_back(b);
            }
        }
        // std::sort is not stable, so between towns at equal distance the choice of neighbour is
        // not fixed.
        std::sort(others.begin(), others.end(),
                  [a](int p, int q) { return Distance(a, p) < Distance(a, q); });
        for (int k = 0; k < kNearest; ++k) {
            Join(a, others[k]);
        }
    }
    // Prim's spanning tree joins whatever the nearest neighbours left apart.
    std::vector<bool> reached(count, false);
    // Town 0 seeds the tree. Each round adds the shortest road from a reached town to an unreached
    // one, so count - 1 rounds reach every town.
    reached[0] = true;
    for (int added = 1; added < count; ++added) {
        int bestFrom = -1;
        int bestTo = -1;
        for (int a = 0; a < count; ++a) {
            // Putting reached[a] in the loop condition skips unreached source towns entirely.
            for (int b = 0; reached[a] && b < count; ++b) {
                if (!reached[b] && (bestTo < 0 || Distance(a, b) < Distance(bestFrom, bestTo))) {
                    bestFrom = a;
                    bestTo = b;
                }
            }
        }
        reached[bestTo] = true;
        // A tree road may already exist from the nearest-neighbour pass; Join then adds nothing.
        Join(bestFrom, bestTo);
    }
}

void RoadNetwork::Join(int a, int b) {
    // Only a's list is searched; both lists are always updated together, so a's list decides for
    // both.
    if (std::find(neighbours_[a].begin(), neighbours_[a].end(), b) == neighbours_[a].end()) {
        neighbours_[a].push_back(b);
        neighbours_[b].push_back(a);
    }
}

std::vector<int> RoadNetwork::Route(int from, int to) const {
    const std::size_t count = neighbours_.size();
    std::vector<double> cost(count, std::numeric_limits<double>::infinity());
    std::vector<int> previous(count, -1);
    std::vector<bool> done(count, false);
    cost[from] = 0;
    // Dijkstra with a linear scan for the cheapest unfinished town, which is O(n²) and fine for a
    // small town list.
    for (std::size_t round = 0; round < count; ++round) {
        int best = -1;
        for (std::size_t t = 0; t < count; ++t) {
            if (!done[t] && (best < 0 || cost[t] < cost[best])) {
                best = static_cast<int>(t);
            }
        }
        // Stops once every town left is unreachable or all are done.
        if (best < 0 || cost[best] == std::numeric_limits<double>::infinity()) {
            break;
        }
        done[best] = true;
        for (int next : neighbours_[best]) {
            double through = cost[best] + Distance(best, next);
            if (through < cost[next]) {
                cost[next] = through;
                previous[next] = best;
            }
        }
    }
    std::vector<int> route;
    // Walks previous back from to. With a route 0→1→3, previous[3]=1 and previous[1]=0, so 3 and 1
    // are pushed, then reversed to {1,3}. If from == to, the route is empty.
    for (int town = to; town != from && town >= 0; town = previous[town]) {
        route.push_back(town);
    }
    std::reverse(route.begin(), route.end());
    return route;
}

} // namespace simpeer
