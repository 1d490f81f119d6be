/*
 * Paints the 2D overlay each frame, back to front: the background box, the map picture at the
 * scroll offset, the map objects with their ranges, pair lines, sprites, dots, windows and action
 * icons, and then the hover stack, help bar and logo. DrawObjects first stores each object's
 * screen position from the map view, and every later step reads that position, so this must run
 * before them. The zoom chooses the sprite sizes, dot sprites and icon size, and the toggles
 * decide which parts are drawn at all.
 */
#include "view2d/app2d.h"

#include "base/app_config.h"
#include "base/globals.h"
#include "base/screen_coordinate.h"
#include "base/sprite_entry.h"
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/chart_window.h"
#include "overlay/relation_info_window.h"
#include "overlay/text_window.h"
#include "overlay/window_ref.h"
#include "protocol/action_marker.h"
#include "shell/window_hit_test.h"
#include "view2d/map_object.h"

#include <functional>
#include <vector>

namespace {

// Between the logo and the screen's top and right edges.
constexpr int kLogoMargin = 10;
// The relay dot's offset from where the flag dot stands, by zoom (index zoom - 1).
constexpr int kRelayDotOffsets[] = {5, 7, 10};
// The dots' keys by zoom; cached under the keys' names.
constexpr const char* kFlagDotKeys[] = {"SPRITE_DOT1_SMALL", "SPRITE_DOT1_MEDIUM",
                                        "SPRITE_DOT1_LARGE"};
constexpr const char* kRelayDotKeys[] = {"SPRITE_DOT2_SMALL", "SPRITE_DOT2_MEDIUM",
                                         "SPRITE_DOT2_LARGE"};
// Action icons are drawn large above this zoom.
constexpr int kLargeIconZoom = 2;

// Walks the intrusive list from Head through NextOf and casts each entry to a MapObject; in this
// program every displayed object is one.
void ForEachObject(WindowedObjectList& objects, const std::function<void(MapObject&)>& act) {
    for (WindowedObject* object = objects.Head(); object != nullptr;
         object = WindowedObjectList::NextOf(object))
        act(AsMapObject(*object));
}

// Every window of the list whose object is shown (or, with free ones, that has no object).
void ForEachShownWindow(WindowRefList& list, bool free,
                        const std::function<void(OverlayWindow&)>& act) {
    for (WindowRef* ref = list.Head(); ref != nullptr; ref = WindowRefList::NextOf(ref)) {
        OverlayWindow& window = *ref->GetWindow();
        const WindowOwner* owner = window.GetOwner();
        // A window with an owner is drawn only while that owner is visible; an ownerless window is
        // drawn only when the caller passes free.
        if (owner != nullptr ? owner->IsVisible() : free)
            act(window);
    }
}

// The index of a zoom in the tables by zoom: 1 and 3 their own, any other zoom that of 2.
int ZoomIndex(int zoom) {
    // For example, zoom 2 gives index 1, so the medium dots and a relay offset of 7 pixels; an
    // out-of-range zoom such as 0 or 4 also falls back to index 1.
    return zoom == 1 || zoom == 3 ? zoom - 1 : 1;
}

} // namespace

void App2D::DrawOverlay() {
    const int mouseX = GetMouseX();
    const int mouseY = GetMouseY();
    // The hovered window is found before anything is painted, so DrawObjects can draw relation
    // lines for it in this same frame.
    hover_.FindHoveredWindow(*this, toggles_.windows, mouseX, mouseY);
    DrawBox(0, 0, GetScreenWidth(), GetScreenHeight(), backgroundColour_);
    // Until the resources are loaded there is no map picture and only the background shows.
    if (mapPicture_ != nullptr)
        DrawSprite(mapPicture_, map_.scrollX, map_.scrollY);
    DrawObjects(mouseX, mouseY);
    // The hover stack is updated only on the frames CountFrame allows, but it is drawn on every
    // frame.
    if (hover_.CountFrame())
        UpdateHoverWindows(mouseX, mouseY);
    DrawHoverWindows();
    helpWindow_->Draw();
    if (logo_ != nullptr) {
        // The logo's x is worked out once and then kept. For example, a screen 1024 wide and a
        // logo 100 wide give 1024 - 10 - 100 = 914.
        if (!logoX_)
            logoX_ = GetScreenWidth() - kLogoMargin - logo_->GetWidth();
        DrawSprite(logo_, *logoX_, kLogoMargin);
    }
}

void App2D::DrawObjects(int mouseX, int mouseY) {
    // Hidden objects too: their dots are drawn all the same.
    ForEachObject(GetObjects(), [this](MapObject& object) {
        // Every later pass, including ranges, lines, dots, windows and relation lines, reads the
        // screen position set here from the map position, zoom and scroll.
        object.SetScreenPosition(map_.ScreenOf(object.GetPosition()));
    });
    // Ranges come before lines and sprites so that those are drawn on top of the circles.
    if (toggles_.vehicleRanges || toggles_.townRanges) {
        ForEachObject(GetObjects(), [this](MapObject& object) {
            if (object.GetKind() == DisplayedObject::kTown && toggles_.townRanges)
                object.DrawRadius(map_.zoom, townRangeColour_);
            else if (object.GetKind() == DisplayedObject::kVehicle && toggles_.vehicleRanges)
                object.DrawRadius(map_.zoom, accessibilityColour_);
        });
    }
    // LinePassFor gives no pass when neither accessibility nor communication is on, and then no
    // lines are drawn.
    if (const auto pass = LinePassFor(toggles_.accessibility, toggles_.communication)) {
        switch (*pass) {
        case LinePass::AccessibilityAndCommunication:
            DrawAccessibilityAndCommunicationLines();
            break;
        case LinePass::Accessibility:
            DrawAccessibilityLines();
            break;
        case LinePass::Communication:
            DrawCommunicationLines();
            break;
        }
    }
    // The map zoom doubles as the size class here: 1 gives small sprites, 3 gives large ones.
    ForEachObject(GetObjects(), [this](MapObject& object) { object.Draw(map_.zoom); });
    if (toggles_.flagDots || toggles_.relayDots)
        DrawDots();
    DrawWindows();
    if (toggles_.actions) {
        for (ActionMarker* marker = GetActionMarkers().Head(); marker != nullptr;
             marker = ActionMarkerList::NextOf(marker)) {
            marker->Update();
            // Icons are large only at zoom 3 and small at zoom 1 and 2.
            marker->Draw(map_.zoom > kLargeIconZoom);
        }
    }
    OverlayWindow* hovered = hover_.GetHoveredWindow();
    if (hovered != nullptr && hovered->GetKind() == WindowKind::RelationInfo)
        DrawRelationLines(hovered, mouseX, mouseY);
}

void App2D::DrawDots() {
    // All six dot sprites are loaded together on the first frame that needs dots; a null first
    // entry means none is loaded yet.
    if (flagDots_[0] == nullptr) {
        for (std::size_t i = 0; i < flagDots_.size(); ++i)
            flagDots_[i] = LoadSprite(kFlagDotKeys[i], g_config->Get(kFlagDotKeys[i]));
        for (std::size_t i = 0; i < relayDots_.size(); ++i)
            relayDots_[i] = LoadSprite(kRelayDotKeys[i], g_config->Get(kRelayDotKeys[i]));
    }
    const int index = ZoomIndex(map_.zoom);
    const SpriteEntry& flagDot = *flagDots_[index];
    const SpriteEntry& relayDot = *relayDots_[index];
    const int offset = kRelayDotOffsets[index];
    ForEachObject(GetObjects(), [&](MapObject& object) {
        const glm::vec2& p = object.GetScreenPosition();
        // A dot is centred on the object's screen position by taking off half its size, with the
        // halves as integer division.
        if (toggles_.flagDots && object.GetDot1Flag())
            DrawSprite(&flagDot, ScreenCoordinate(p.x - flagDot.GetWidth() / 2),
                       ScreenCoordinate(p.y - flagDot.GetHeight() / 2));
        // The relay dot is pushed right and down by the zoom's offset. For example, at zoom 3 an
        // 8-pixel relay dot at (100, 50) goes to (100 - 4 + 10, 50 - 4 + 10) = (106, 56).
        if (toggles_.relayDots && object.GetRelayFlag())
            DrawSprite(&relayDot, ScreenCoordinate(p.x - relayDot.GetWidth() / 2 + offset),
                       ScreenCoordinate(p.y - relayDot.GetHeight() / 2 + offset));
    });
}

void App2D::DrawWindows() {
    const bool expanded = toggles_.agentDetails;
    // Each agents window moves to its anchor before its leader line and body are drawn, all in the
    // same expanded or compact form.
    const auto agents = [expanded](OverlayWindow& window) {
        auto& agentsWindow = static_cast<AgentsWindow&>(window);
        agentsWindow.UpdatePosition(expanded);
        agentsWindow.DrawLeader(expanded);
        agentsWindow.DrawAs(expanded);
    };
    if (toggles_.windows.vehicleInfos)
        ForEachShownWindow(GetVehicleAgentsWindows(), false, agents);
    if (toggles_.windows.townInfos)
        ForEachShownWindow(GetTownAgentsWindows(), false, agents);
    if (toggles_.windows.charts) {
        ForEachShownWindow(GetChartWindows(), false, [](OverlayWindow& window) {
            auto& chart = static_cast<ChartWindow&>(window);
            chart.UpdatePosition();
            chart.DrawLeader();
            chart.Draw();
        });
    }
    if (toggles_.windows.batches) {
        // Batch windows alone pass free as true, so the ones standing at a map point with no
        // object are drawn too.
        ForEachShownWindow(GetBatchWindows(), true, [](OverlayWindow& window) {
            auto& batch = static_cast<BatchInfoWindow&>(window);
            batch.UpdatePosition();
            batch.Draw();
        });
    }
}

void App2D::DrawLines(LinePass pass) {
    // ForEachPairLine picks each pair and its colour and thickness for the pass; the line joins
    // the two objects' screen positions from this frame.
    ForEachPairLine(
        GetObjectTable(), pass, accessibilityColour_,
        [this](DisplayedObject& first, DisplayedObject& second, int colour, bool thick) {
            const glm::vec2& a = AsMapObject(first).GetScreenPosition();
            const glm::vec2& b = AsMapObject(second).GetScreenPosition();
            if (thick)
                DrawThickLine(a.x, a.y, b.x, b.y, colour);
            else
                DrawLine(a.x, a.y, b.x, b.y, colour);
        });
}

void App2D::DrawAccessibilityLines() {
    DrawLines(LinePass::Accessibility);
}

void App2D::DrawCommunicationLines() {
    DrawLines(LinePass::Communication);
}

void App2D::DrawAccessibilityAndCommunicationLines() {
    DrawLines(LinePass::AccessibilityAndCommunication);
}

void App2D::DrawRelationLines(OverlayWindow* window, int x, int y) {
    // A relation window with no owner has no object to start lines from, so nothing is drawn.
    if (window->GetOwner() == nullptr)
        return;
    const glm::vec2 from = AsMapObject(*window->GetOwner()).GetScreenPosition();
    // Lines go only to entries under the mouse point; an id that the table no longer holds is
    // passed over.
    static_cast<RelationInfoWindow&>(*window).ForEachEntryAt(x, y, [&](const RelationEntry& entry) {
        if (DisplayedObject* object = GetObjectTable().GetObject(entry.GetObjectId())) {
            const glm::vec2& to = AsMapObject(*object).GetScreenPosition();
            DrawLine(from.x, from.y, to.x, to.y, entry.GetColour());
        }
    });
}

void App2D::UpdateHoverWindows(int x, int y) {
    hover_.Update(*this, toggles_.windows, x, y);
}

void App2D::DrawHoverWindows() {
    hover_.Draw();
}

OverlayWindow* App2D::WindowAt(int x, int y) {
    return ::WindowAt(*this, toggles_.windows, x, y);
}
