// The visibility of the object table: which pairs see each other, and the relay objects chosen
// from that graph.
#include "protocol/object_table.h"

#include "protocol/displayed_object.h"
#include "protocol/table_messages.h"
#include "protocol/visibility_matrix.h"
#include "protocol/world_services.h"

#include <algorithm>
#include <cstring>

void ObjectTable::ApplyVisibility(const VisibilityMessage& message) {
    const std::size_t pairs = static_cast<std::size_t>(capacity_) * capacity_;
    if (pairs > 0)
        std::memset(visibility_.get(), 0, pairs);
    // The old graph goes first, so that two large graphs never live at once.
    relayGraph_.reset();
    relayGraph_ = std::make_unique<VisibilityMatrix>(highestId_ + 1);
    const std::vector<std::uint16_t>& ids = message.ids;
    for (std::size_t i = 0; i + 1 < ids.size(); i += 2) {
        const int a = ids[i];
        const int b = ids[i + 1];
        if (a < capacity_ && b < capacity_)
            visibility_[PairIndex(a, b)] = 1;
        relayGraph_->Set(a, b, 1);
    }
    if (g_world && g_world->IsRelayDotsShown())
        ComputeRelays();
}

void ObjectTable::ComputeRelays() {
    if (!relayGraph_)
        return;
    relayGraph_->SelectRelays();
    const int size = std::min(relayGraph_->GetSize(), capacity_);
    for (int id = 0; id < size; ++id) {
        if (objects_[id])
            objects_[id]->SetRelayFlag(relayGraph_->IsChosen(id));
    }
}
