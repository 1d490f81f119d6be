// The visibility of the object table: which pairs see each other, and the relay objects chosen
// from that graph.
#include "protocol/object_table.h"

#include "protocol/displayed_object.h"
#include "protocol/table_messages.h"
#include "protocol/visibility_matrix.h"
#include "protocol/world_services.h"

#include <algorithm>
#include <cstring>
#include <vector>

void ObjectTable::ApplyVisibility(const VisibilityMessage& message) {
    // Only the bytes that the last message set can be 1, unless every pair sees each other.
    if (seenEverywhere_) {
        const std::size_t pairs = static_cast<std::size_t>(capacity_) * capacity_;
        if (pairs > 0)
            std::memset(visibility_.get(), 0, pairs);
    } else {
        for (const IdPair pair : listedPairs_)
            visibility_[PairIndex(pair.high, pair.low)] = 0;
        for (const std::uint16_t id : listedSameIds_)
            visibility_[PairIndex(id, id)] = 0;
    }
    seenEverywhere_ = false;
    // The old graph and pairs go first, so that two large ones never live at once.
    relayGraph_.reset();
    listedPairs_ = {};
    listedSameIds_ = {};
    relayGraph_ = std::make_unique<VisibilityMatrix>(highestId_ + 1);
    const std::vector<std::uint16_t>& ids = message.ids;
    listedPairs_.reserve(ids.size() / 2);
    for (std::size_t i = 0; i + 1 < ids.size(); i += 2) {
        const int a = ids[i];
        const int b = ids[i + 1];
        if (a < capacity_ && b < capacity_) {
            std::uint8_t& seen = visibility_[PairIndex(a, b)];
            // A pair named twice is listed once; a diagonal entry draws nothing.
            if (!seen) {
                if (a != b)
                    listedPairs_.push_back({static_cast<std::uint16_t>(std::max(a, b)),
                                            static_cast<std::uint16_t>(std::min(a, b))});
                else
                    listedSameIds_.push_back(static_cast<std::uint16_t>(a));
            }
            seen = 1;
        }
        relayGraph_->Set(a, b, 1);
    }
    std::sort(listedPairs_.begin(), listedPairs_.end());
    if (g_world && g_world->IsRelayDotsShown())
        ComputeRelays();
}

void ObjectTable::ComputeRelays() {
    if (!relayGraph_)
        return;
    // A program on its way out does not wait for a long choice: a stopped one marks nothing.
    if (!relayGraph_->SelectRelays([] { return g_world && g_world->IsQuitting(); }))
        return;
    const int size = std::min(relayGraph_->GetSize(), capacity_);
    for (int id = 0; id < size; ++id) {
        if (objects_[id])
            objects_[id]->SetRelayFlag(relayGraph_->IsChosen(id));
    }
}
