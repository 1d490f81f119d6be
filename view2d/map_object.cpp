/*
 * Implements the flat-map object: each frame it draws one of its three sprites, or a range circle,
 * centred on the screen position that the overlay set. Its windows and action icons hang off that
 * position through the anchor offsets. It enters the application's object list in its constructor
 * and leaves it only through Release, which tears down its windows, agents and world entry before
 * it is removed.
 */
#include "view2d/map_object.h"

#include "base/globals.h"
#include "base/screen_coordinate.h"
#include "base/sprite_entry.h"
#include "protocol/world_services.h"
#include "shell/app_base.h"

#include <cmath>

namespace {

// Chords of a range circle.
constexpr int kCircleSegments = 32;
// Farther off than this a point's icon corner might not fit an int.
constexpr float kFarthestMarker = 1.0e9f;

} // namespace

MapObject::MapObject(std::string_view name, int id, int kind, const SpriteEntry* small,
                     const SpriteEntry* medium, const SpriteEntry* large)
    : WindowedObject(name, id), kind_(kind), small_(small), medium_(medium), large_(large) {
    // From here on the application's object list owns the object, which is why the destructor is
    // private.
    g_app->GetObjects().Add(this);
}

MapObject::~MapObject() = default;

// Removal from the list comes last, because the earlier steps still use the object's windows and
// agents.
void MapObject::Release() {
    CloseWindows();
    ReleaseAgents();
    g_world->ForgetObject(this);
    // Takes this very object out, also when another object bears its name.
    g_app->GetObjects().Remove(this);
}

void MapObject::Show() {
    // The guard keeps repeated Show calls from showing the windows again; Hide below mirrors it.
    if (!hidden_)
        return;
    ShowWindows(true);
    hidden_ = false;
}

void MapObject::Hide() {
    if (hidden_)
        return;
    ShowWindows(false);
    hidden_ = true;
}

const SpriteEntry* MapObject::GetSprite(int sizeClass) const {
    switch (sizeClass) {
    case kSmall:
        return small_;
    case kLarge:
        return large_;
    default:
        return medium_;
    }
}

void MapObject::Draw(int sizeClass) const {
    const SpriteEntry* sprite = GetSprite(sizeClass);
    // A missing sprite and a hidden object both leave nothing drawn.
    if (hidden_ || sprite == nullptr)
        return;
    g_app->DrawSprite(sprite, ScreenCoordinate(screenPosition_.x - sprite->GetWidth() / 2),
                      ScreenCoordinate(screenPosition_.y - sprite->GetHeight() / 2));
}

void MapObject::DrawRadius(int zoom, int colour) const {
    // With radius 0, the value every object starts with, no circle is drawn. Otherwise the
    // circle's radius grows with the zoom, so a radius of 40 at zoom 3 gives 120 pixels.
    if (GetRadius() <= 0.0 || hidden_)
        return;
    g_app->DrawCircle(screenPosition_.x, screenPosition_.y, zoom * GetRadius(), kCircleSegments,
                      colour);
}

void MapObject::DrawLeaderLine(int colour) {
    const glm::vec2 anchor = GetAnchorPosition();
    g_app->DrawLine(anchor.x, anchor.y, screenPosition_.x, screenPosition_.y, colour);
}

std::optional<glm::vec2> MapObject::MarkerScreenPoint(const glm::vec3&, float rise) const {
    const glm::vec2 point = GetAnchorPosition() - glm::vec2(0.0f, rise);
    // The negated test also turns down NaN, because any comparison with NaN is false. A point such
    // as (300, 185) risen by 20 gives (300, 165).
    if (!(std::abs(point.x) <= kFarthestMarker && std::abs(point.y) <= kFarthestMarker))
        return std::nullopt;
    return point;
}

MapObject& AsMapObject(DisplayedObject& object) {
    return static_cast<MapObject&>(object);
}

const MapObject& AsMapObject(const DisplayedObject& object) {
    return static_cast<const MapObject&>(object);
}
