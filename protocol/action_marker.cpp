/*
 * Rising action icons and the list that runs them. A marker adds itself to the application's list
 * on construction. While it lives, it raises its agent's action count on the host. TickAll ages
 * every marker each frame and removes those whose frame budget runs out. Update computes the rise
 * and screen corners. Draw then paints through DrawCorner, which withholds a missing icon or an
 * off-screen marker.
 */
#include "protocol/action_marker.h"

#include "base/drawing_services.h"
#include "base/screen_coordinate.h"
#include "base/sprite_entry.h"
#include "protocol/displayed_object.h"
#include "protocol/hosted_agent.h"
#include "protocol/world_services.h"

#include <climits>

namespace {

// Halves the sprite size so the icon can be centred on its point: a 32 × 20 icon gives {16, 10}. A
// null icon gives {0, 0}.
std::array<int, 2> HalfSize(const SpriteEntry* icon) {
    if (!icon)
        return {0, 0};
    return {icon->GetWidth() / 2, icon->GetHeight() / 2};
}

// A frame count from a rate and a time: a huge, negative or undefined product must not wrap
// into a marker that never ends or ends at once by accident.
int FrameCount(double frames) {
    // The negated test also turns NaN into 0 frames. For example, 30 FPS × 2.5 s gives 75 frames.
    if (!(frames > 0.0))
        return 0;
    if (frames >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(frames);
}

template <class Match> void RemoveWhere(ActionMarkerList& markers, Match match) {
    for (ActionMarker* marker = markers.Head(); marker;) {
        // The next node is taken before matching, so removing the current marker does not cut the
        // walk.
        ActionMarker* next = ActionMarkerList::NextOf(marker);
        if (match(*marker))
            markers.Remove(marker);
        marker = next;
    }
}

} // namespace

ActionMarker::ActionMarker(const SpriteEntry* largeIcon, const SpriteEntry* smallIcon,
                           DisplayedObject* host, HostedAgent* agent)
    : largeIcon_(largeIcon), smallIcon_(smallIcon), host_(host), agent_(agent),
      origin_(host->MarkerOrigin()), largeHalfSize_(HalfSize(largeIcon)),
      smallHalfSize_(HalfSize(smallIcon)),
      framesLeft_(FrameCount(static_cast<double>(g_world->GetFPS()) *
                             g_world->GetActionMarkers().GetTimeout())) {
    // The destructor applies the same agent_ test, so every increment here is matched by one
    // decrement.
    if (agent_)
        host_->CountAgentAction(agent_->GetIndex(), true);
    g_world->GetActionMarkers().Add(this);
}

ActionMarker::~ActionMarker() {
    if (agent_)
        host_->CountAgentAction(agent_->GetIndex(), false);
}

void ActionMarker::Tick() {
    ++framesElapsed_;
    // framesLeft_ starts at FrameCount's result, so a lifetime of 0 ends at the first tick.
    --framesLeft_;
    if (framesLeft_ <= 0)
        g_world->GetActionMarkers().Remove(this);
}

void ActionMarker::Update() {
    // Each update adds the elapsed frame count times the speed. With speed 0.5 and one update per
    // tick, the rise goes 0.5, 1.5, 3.0.
    rise_ = static_cast<float>(rise_ + framesElapsed_ * g_world->GetActionMarkers().GetSpeed());
    const std::optional<glm::vec2> point = host_->MarkerScreenPoint(origin_, rise_);
    // When there is no screen point, the corners keep their old values; offScreen_ keeps
    // DrawCorner from returning them.
    offScreen_ = !point;
    if (offScreen_)
        return;
    // The corner is the point minus the half size, which centres the icon on the point.
    largeCorner_ = {ScreenCoordinate(point->x - largeHalfSize_[0]),
                    ScreenCoordinate(point->y - largeHalfSize_[1])};
    smallCorner_ = {ScreenCoordinate(point->x - smallHalfSize_[0]),
                    ScreenCoordinate(point->y - smallHalfSize_[1])};
}

std::optional<std::array<int, 2>> ActionMarker::DrawCorner(bool large) const {
    if (offScreen_ || !(large ? largeIcon_ : smallIcon_))
        return std::nullopt;
    return large ? largeCorner_ : smallCorner_;
}

void ActionMarker::Draw(bool large) const {
    if (const auto corner = DrawCorner(large))
        g_drawing->DrawSprite(large ? largeIcon_ : smallIcon_, (*corner)[0], (*corner)[1]);
}

void ActionMarkerList::TickAll() {
    for (ActionMarker* marker = Head(); marker;) {
        // Next is fetched first because Tick may remove the current marker from the list.
        ActionMarker* next = NextOf(marker);
        marker->Tick();
        marker = next;
    }
}

void ActionMarkerList::RemoveMarkersOn(const DisplayedObject* host) {
    RemoveWhere(*this, [host](const ActionMarker& marker) { return marker.GetHost() == host; });
}

void ActionMarkerList::RemoveMarkersOf(const HostedAgent* agent) {
    RemoveWhere(*this, [agent](const ActionMarker& marker) { return marker.GetAgent() == agent; });
}
