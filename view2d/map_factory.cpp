/*
 * Builds the flat map's objects and free batch windows out of protocol messages. A CREATE becomes
 * a MapObject only for car, bandit car or town types, with its three sized sprites taken from the
 * application's sprite cache and fixed anchor offsets. A batch message with text becomes an
 * ownerless BatchInfoWindow, placed at the map point of its coordinates and handed to the
 * application's batch list.
 */
#include "view2d/map_factory.h"

#include "base/globals.h"
#include "overlay/batch_info_window.h"
#include "overlay/markup_text.h"
#include "overlay/window_fonts.h"
#include "overlay/window_ref.h"
#include "protocol/palette.h"
#include "protocol/table_messages.h"
#include "protocol/text_messages.h"
#include "shell/app_base.h"
#include "view2d/map_object.h"
#include "view2d/map_units.h"

#include <string>

namespace {

// Where the agents window, the charts and the action icons attach, and where the batch window
// points, from an object's centre in screen pixels.
constexpr glm::vec2 kWindowAnchor{0.0f, -15.0f};
constexpr glm::vec2 kBatchAnchor{0.0f, 0.0f};

// "SPRITE_CAR<nn>" with the number in two digits.
std::string CarSprites(int number) {
    // The number is zero-padded to two digits. For example, 7 gives "SPRITE_CAR07" and 12 gives
    // "SPRITE_CAR12"; the suffixes _SMALL, _MEDIUM and _LARGE are added by the caller.
    return std::string("SPRITE_CAR") + (number < 10 ? "0" : "") + std::to_string(number);
}

} // namespace

DisplayedObject* MapFactory::MakeObject(const CreateMessage& message) {
    int kind = 0;
    std::string sprites;
    // The comparison is exact, so "car" or "City" makes no object.
    if (message.type == "CAR" || message.type == "BANDIT_CAR") {
        kind = DisplayedObject::kVehicle;
        sprites = CarSprites(CarSpriteNumber(message.texture));
    } else if (message.type == "CITY") {
        kind = DisplayedObject::kTown;
        sprites = "SPRITE_CITY";
    } else {
        return nullptr;
    }
    auto* object = new MapObject(
        message.name, message.id, kind, g_app->FindSprite(sprites + "_SMALL", true),
        g_app->FindSprite(sprites + "_MEDIUM", true), g_app->FindSprite(sprites + "_LARGE", true));
    object->SetWindowAnchor(kWindowAnchor);
    object->SetBatchAnchor(kBatchAnchor);
    return object;
}

void MapFactory::OpenFreeBatchWindow(SetBatchInfoMessage& message) {
    // The fonts are fetched before the empty check, so an empty text still goes through
    // WindowFonts.
    const MarkupFonts fonts = WindowFonts();
    if (message.text.empty())
        return;
    const int white = GetPaletteColor(PaletteColor::White);
    auto* window =
        new BatchInfoWindow("", nullptr, fonts.regular, white, g_app->FindRGB(112, 36, 96), white);
    // X and Y are turned into a map point, and the window stands at its x and y with a depth of 0.
    const glm::vec2 point = MapPointOf(message.x, message.y);
    window->SetWorldPosition({point.x, point.y, 0.0f});
    ApplyMarkup(message, *window, fonts);
    g_app->GetBatchWindows().AddWindow(window);
}
