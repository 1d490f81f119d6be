#pragma once

#include "overlay/windowed_object.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>
#include <string_view>

class SpriteEntry;

// The displayed object of the flat map: a car, bandit car or town drawn as one of three sprites
// of rising size, centred on its screen position. It holds its place as fractions of the map
// (set by the message processing) and its screen position (set by the overlay at the start of
// every frame from the map position, the zoom and the scroll); its windows and action icons
// attach at anchor offsets from that screen position. The windows, agents, dot, relay flag and
// range radius (map pixels at zoom 1) are the shared base's. The application's object list owns
// it; it ends only through Release. Main thread only.
class MapObject : public WindowedObject {
public:
    // Sizes of the sprites: small at size class 1, large at 3, medium at any other.
    static constexpr int kSmall = 1;
    static constexpr int kMedium = 2;
    static constexpr int kLarge = 3;

    // A hidden object of the kind (kVehicle or kTown) with the three sprites (kept, never owned),
    // at map position and screen position 0, both anchors 0, radius 0, no windows, agents or
    // flags. Appends itself to the application's object list, which owns it from now on.
    MapObject(std::string_view name, int id, int kind, const SpriteEntry* small,
              const SpriteEntry* medium, const SpriteEntry* large);

    // Closes the windows, deletes the hosted agents' records, tells the world
    // (WorldServices::ForgetObject) and deletes this very object out of the application's object
    // list, also when another object bears its name. The caller drops its pointer.
    void Release() override;

    // Shows the object with its agents and batch windows; nothing when it is visible.
    void Show();
    // Hides the object with its agents and batch windows; nothing when it is hidden. Charts are
    // left to the overlay, which draws them only for visible objects.
    void Hide() override;
    bool IsVisible() const override { return !hidden_; }
    // kVehicle or kTown.
    int GetKind() const override { return kind_; }

    // The sprite of the size class: small for 1, large for 3, medium for any other value.
    const SpriteEntry* GetSprite(int sizeClass) const;
    // Draws the sprite of the size class centred on the screen position (its top-left corner at
    // the position less half the sprite's size, each half an integer division, truncated toward
    // zero); nothing while hidden.
    void Draw(int sizeClass) const;
    // A circle of 32 chords around the screen position, of zoom × radius pixels; nothing when the
    // radius is 0 or less or the object is hidden.
    void DrawRadius(int zoom, int colour) const;

    // The map position: x from the map's left edge, z down from its top edge, both fractions of
    // the map's side; y unused (0).
    void SetPosition(const glm::vec3& mapPosition) { mapPosition_ = mapPosition; }
    const glm::vec3& GetPosition() const { return mapPosition_; }
    // The screen pixel of the object's centre (y downward), as the overlay last worked it out.
    void SetScreenPosition(const glm::vec2& screen) { screenPosition_ = screen; }
    const glm::vec2& GetScreenPosition() const { return screenPosition_; }
    // The screen points of the window anchor (agents window, charts, action icons) and of the
    // batch anchor (the batch window's arrow): screen position + the anchor's offset.
    glm::vec2 GetAnchorPosition() const { return screenPosition_ + windowAnchor_; }
    glm::vec2 GetBatchAnchorPosition() const { return screenPosition_ + batchAnchor_; }
    // The anchor offsets in screen pixels.
    void SetWindowAnchor(const glm::vec2& offset) { windowAnchor_ = offset; }
    void SetBatchAnchor(const glm::vec2& offset) { batchAnchor_ = offset; }

    // The windows' placement (WindowOwner): the anchor points, never missing on the flat map.
    std::optional<glm::vec2> WindowAnchorOnScreen() const override { return GetAnchorPosition(); }
    std::optional<glm::vec2> BatchAnchorOnScreen() const override {
        return GetBatchAnchorPosition();
    }
    // A line from the window anchor point to the screen position.
    void DrawLeaderLine(int colour) override;

    // Action icons follow the object: no fixed origin is kept.
    glm::vec3 MarkerOrigin() const override { return glm::vec3(0.0f); }
    // The window anchor point risen by rise pixels (y falls); nothing when that point is not
    // finite or lies so far off that an icon's corner would not fit an int, so such an icon is
    // not drawn.
    std::optional<glm::vec2> MarkerScreenPoint(const glm::vec3& origin, float rise) const override;

private:
    // Deleted through its list by Release only.
    ~MapObject() override;

    int kind_;
    const SpriteEntry* small_;
    const SpriteEntry* medium_;
    const SpriteEntry* large_;
    glm::vec3 mapPosition_{0.0f};
    glm::vec2 screenPosition_{0.0f};
    bool hidden_ = true;
    glm::vec2 windowAnchor_{0.0f};
    glm::vec2 batchAnchor_{0.0f};
};

// In the 2D program every displayed object is a MapObject.
MapObject& AsMapObject(DisplayedObject& object);
const MapObject& AsMapObject(const DisplayedObject& object);
