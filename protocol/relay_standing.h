#pragma once

// A vertex's standing in the greedy relay choice: how many sets left hold it, and which of them
// comes first in the order of the pairs. A heap of standings has on top the vertex to choose:
// the one in most sets; among equal counts, the one whose first set left comes latest, which is
// the first to reach its count when the sets are counted from the last pair back to the first;
// among those, the lowest vertex, counted first within that set.
struct RelayStanding {
    long long count;
    long long firstLeft;
    int vertex;

    bool operator<(const RelayStanding& other) const {
        if (count != other.count)
            return count < other.count;
        if (firstLeft != other.firstLeft)
            return firstLeft < other.firstLeft;
        return vertex > other.vertex;
    }
};
