/*
 * Draws the 3D application's screen overlay for each frame. DrawOverlay first finds the hovered
 * window. In map mode it then shows only the map picture; otherwise it draws the marks (dots,
 * ranges, connection lines), the hovered relation window's lines, the info windows, the action
 * markers, the hover windows and the help window. The logo comes last in both modes. DrawMarks
 * refreshes the objects' camera distances before DrawWindows reads them through OwnerDistance to
 * show or hide windows. The dot sprites and the logo's x are set on first use and kept in members.
 */
#include "scene3d/app3d.h"

#include "base/app_config.h"
#include "base/globals.h"
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/chart_window.h"
#include "overlay/relation_info_window.h"
#include "overlay/text_window.h"
#include "overlay/window_ref.h"
#include "protocol/action_marker.h"
#include "scene3d/lod_mesh.h"
#include "shell/model_node.h"
#include "shell/window_hit_test.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Between the logo and the screen's top and right edges.
constexpr int kLogoMargin = 10;
// The relay dot's offset from where the flag dot stands.
constexpr int kRelayDotOffset = 5;

// In the 3D program every displayed object is a LODMesh.
LODMesh& Mesh(DisplayedObject& object) {
    return static_cast<LODMesh&>(object);
}

// The camera distance of the window's object; a window without object is never filtered by it.
double OwnerDistance(const OverlayWindow& window) {
    WindowOwner* owner = window.GetOwner();
    // With filtering on, the 0.0 returned for an ownerless window passes any positive limit.
    return owner != nullptr ? static_cast<LODMesh*>(owner)->GetCameraDistance() : 0.0;
}

// The next ref is read only after act returns, so act must leave its own ref linked.
void ForEachWindow(WindowRefList& list, const std::function<void(OverlayWindow&)>& act) {
    for (WindowRef* ref = list.Head(); ref != nullptr; ref = WindowRefList::NextOf(ref))
        act(*ref->GetWindow());
}

// The sprite's top-left corner for a centre point, truncated toward zero, or nothing when the
// corner does not fit an int or the sprite lies wholly outside the screen.
std::optional<std::array<int, 2>> SpriteCorner(const SpriteEntry& sprite, double cx, double cy,
                                               int offset, int screenWidth, int screenHeight) {
    // std::trunc rounds toward zero, not down: a width of 8 with cx 100.7 gives 96, but cx -3.5
    // gives a corner at -7, not -8.
    const double x = std::trunc(cx - sprite.GetWidth() / 2 + offset);
    const double y = std::trunc(cy - sprite.GetHeight() / 2 + offset);
    // Written as a negation so that a NaN coordinate fails every comparison and is rejected too.
    if (!(x >= INT_MIN && x <= INT_MAX && y >= INT_MIN && y <= INT_MAX))
        return std::nullopt;
    // A sprite 8 wide at x = -8 ends at column 0 and is dropped, while one at x = -7 keeps one
    // visible column.
    if (x + sprite.GetWidth() <= 0 || y + sprite.GetHeight() <= 0 || x >= screenWidth ||
        y >= screenHeight)
        return std::nullopt;
    // The range check above keeps both conversions to int defined.
    return std::array<int, 2>{static_cast<int>(x), static_cast<int>(y)};
}

} // namespace

void App3D::DrawOverlay() {
    const int mouseX = GetMouseX();
    const int mouseY = GetMouseY();
    // The hovered window is found before anything is drawn, so the relation-line check below works
    // from this frame's mouse position.
    hover_.FindHoveredWindow(*this, toggles_.windows, mouseX, mouseY);
    if (toggles_.mapMode) {
        if (mapPicture_ != nullptr)
            DrawSprite(mapPicture_, 0, 0);
    } else {
        DrawMarks();
        OverlayWindow* hovered = hover_.GetHoveredWindow();
        if (hovered != nullptr && hovered->GetKind() == WindowKind::RelationInfo)
            DrawRelationLines(hovered, mouseX, mouseY);
        DrawWindows();
        if (toggles_.actions) {
            actionIconThreshold_.Get();
            for (ActionMarker* marker = GetActionMarkers().Head(); marker != nullptr;
                 marker = ActionMarkerList::NextOf(marker)) {
                // Each marker is updated before it is drawn, in list order.
                marker->Update();
                marker->Draw(false);
            }
        }
        // Hover windows are rebuilt only on frames that CountFrame accepts, but they are drawn on
        // every frame.
        if (hover_.CountFrame())
            UpdateHoverWindows(mouseX, mouseY);
        DrawHoverWindows();
        helpWindow_->Draw();
    }
    if (logo_ != nullptr) {
        // The position is taken once, on the first frame with a logo; with a screen 1024 wide and
        // a logo 100 wide it is 1024 - 10 - 100 = 914.
        if (!logoX_)
            logoX_ = GetScreenWidth() - kLogoMargin - logo_->GetWidth();
        DrawSprite(logo_, *logoX_, kLogoMargin);
    }
}

void App3D::DrawMarks() {
    const WindowToggles& windows = toggles_.windows;
    // Distances are refreshed only when a window kind that DrawWindows filters by distance is on.
    if (windows.vehicleInfos || windows.townInfos || windows.charts || windows.batches) {
        for (WindowedObject* object = GetObjects().Head(); object != nullptr;
             object = WindowedObjectList::NextOf(object))
            Mesh(*object).UpdateCameraDistance();
    }
    if (toggles_.flagDots || toggles_.relayDots)
        DrawDots();
    if (toggles_.vehicleRanges || toggles_.townRanges) {
        for (WindowedObject* object = GetObjects().Head(); object != nullptr;
             object = WindowedObjectList::NextOf(object)) {
            LODMesh& mesh = Mesh(*object);
            // Vehicles take accessibilityColour_ and towns townRangeColour_; objects of any other
            // kind get no range.
            if (mesh.GetKind() == DisplayedObject::kVehicle && toggles_.vehicleRanges)
                mesh.DrawRadius(accessibilityColour_);
            else if (mesh.GetKind() == DisplayedObject::kTown && toggles_.townRanges)
                mesh.DrawRadius(townRangeColour_);
        }
    }
    // When LinePassFor yields no pass, no connection lines are drawn.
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
}

void App3D::DrawDots() {
    // Both sprites are loaded together, so the dot1_ check covers dot2_ as well.
    if (dot1_ == nullptr) {
        dot1_ = LoadSprite("SPRITE_DOT1", g_config->Get("SPRITE_DOT1"));
        dot2_ = LoadSprite("SPRITE_DOT2", g_config->Get("SPRITE_DOT2"));
    }
    const int width = GetScreenWidth();
    const int height = GetScreenHeight();
    for (WindowedObject* object = GetObjects().Head(); object != nullptr;
         object = WindowedObjectList::NextOf(object)) {
        const ModelNode* model = Mesh(*object).GetCurrentModel();
        float screen[2];
        // Objects with no current model, or whose position does not project, get no dots.
        if (model == nullptr || !ProjectToScreen(model->GetPosition(), screen))
            continue;
        // A point just ahead of the camera projects far off the screen: such a dot is skipped.
        if (toggles_.flagDots && object->GetDot1Flag()) {
            if (const auto corner = SpriteCorner(*dot1_, screen[0], screen[1], 0, width, height))
                DrawSprite(dot1_, (*corner)[0], (*corner)[1]);
        }
        // The relay dot is drawn 5 pixels right of and below the flag dot's place, so both stay
        // visible on one object.
        if (toggles_.relayDots && object->GetRelayFlag()) {
            if (const auto corner =
                    SpriteCorner(*dot2_, screen[0], screen[1], kRelayDotOffset, width, height))
                DrawSprite(dot2_, (*corner)[0], (*corner)[1]);
        }
    }
}

void App3D::DrawWindows() {
    // The four limits are read once per frame and shared by every window below.
    const double cars = filterCars_.Get();
    const double cities = filterCities_.Get();
    const double charts = filterCharts_.Get();
    const double details = filterDetails_.Get();
    const bool filtering = toggles_.infosFiltering;
    // Shows a window within the limit and hides one beyond it; unfiltered every window passes.
    const auto passes = [filtering](OverlayWindow& window, double distance, double limit) {
        if (!filtering)
            return true;
        // With filtering off, Show and Hide are not called, so a visibility set on an earlier
        // filtered frame is left as it is.
        if (distance < limit) {
            window.Show();
            return true;
        }
        window.Hide();
        return false;
    };
    if (toggles_.windows.townInfos) {
        ForEachWindow(GetTownAgentsWindows(), [&](OverlayWindow& window) {
            auto& agents = static_cast<AgentsWindow&>(window);
            const double distance = OwnerDistance(window);
            if (passes(window, distance, cities)) {
                // One test picks the detailed layout: with details 50, a town 30 away gets the
                // detailed position and leader, and one 60 away does not.
                agents.UpdatePosition(distance < details);
                agents.DrawLeader(distance < details);
            }
        });
    }
    if (toggles_.windows.vehicleInfos) {
        ForEachWindow(GetVehicleAgentsWindows(), [&](OverlayWindow& window) {
            auto& agents = static_cast<AgentsWindow&>(window);
            const double distance = OwnerDistance(window);
            if (passes(window, distance, cars)) {
                agents.UpdatePosition(distance < details);
                agents.DrawAs(distance < details);
            }
        });
    }
    // Town window bodies are drawn in a second pass after the vehicle windows, so they lie over
    // them; Draw is called here for every town window, whether or not it passed the filter.
    if (toggles_.windows.townInfos)
        ForEachWindow(GetTownAgentsWindows(), [](OverlayWindow& window) { window.Draw(); });
    if (toggles_.windows.charts) {
        ForEachWindow(GetChartWindows(), [&](OverlayWindow& window) {
            auto& chart = static_cast<ChartWindow&>(window);
            if (passes(window, OwnerDistance(window), charts)) {
                chart.UpdatePosition();
                chart.DrawLeader();
                chart.Draw();
            }
        });
    }
    if (toggles_.windows.batches) {
        ForEachWindow(GetBatchWindows(), [&](OverlayWindow& window) {
            auto& batch = static_cast<BatchInfoWindow&>(window);
            // A free-standing batch window is filtered by its own point's distance.
            const double distance = window.GetOwner() != nullptr
                                        ? OwnerDistance(window)
                                        : static_cast<double>(batch.CameraDistance());
            // Batch windows are filtered by the chart limit, not by a limit of their own.
            if (passes(window, distance, charts)) {
                batch.UpdatePosition();
                batch.Draw();
            }
        });
    }
}

void App3D::DrawLines(LinePass pass) {
    // ForEachPairLine hands over each pair for the pass with a colour and a thickness, and
    // accessibilityColour_ is passed along with them; each line joins the two objects' batch
    // anchor points.
    ForEachPairLine(
        GetObjectTable(), pass, accessibilityColour_,
        [this](DisplayedObject& first, DisplayedObject& second, int colour, bool thick) {
            const engine::Vec3 a = Mesh(first).GetBatchAnchorPosition();
            const engine::Vec3 b = Mesh(second).GetBatchAnchorPosition();
            if (thick)
                DrawThickLine3D(a, b, colour);
            else
                DrawLine3D(a, b, colour);
        });
}

void App3D::DrawAccessibilityLines() {
    DrawLines(LinePass::Accessibility);
}

void App3D::DrawCommunicationLines() {
    DrawLines(LinePass::Communication);
}

void App3D::DrawAccessibilityAndCommunicationLines() {
    DrawLines(LinePass::AccessibilityAndCommunication);
}

void App3D::DrawRelationLines(OverlayWindow* window, int x, int y) {
    // A window with no owner has no point to draw from, so it gets no lines.
    if (window->GetOwner() == nullptr)
        return;
    const engine::Vec3 from = static_cast<LODMesh*>(window->GetOwner())->GetBatchAnchorPosition();
    // Only the entries at the mouse position are drawn, and an entry whose object id is no longer
    // in the table is skipped.
    static_cast<RelationInfoWindow&>(*window).ForEachEntryAt(x, y, [&](const RelationEntry& entry) {
        if (DisplayedObject* object = GetObjectTable().GetObject(entry.GetObjectId()))
            DrawLine3D(from, Mesh(*object).GetBatchAnchorPosition(), entry.GetColour());
    });
}

void App3D::UpdateHoverWindows(int x, int y) {
    hover_.Update(*this, toggles_.windows, x, y);
}

void App3D::DrawHoverWindows() {
    hover_.Draw();
}

OverlayWindow* App3D::WindowAt(int x, int y) {
    // The global qualifier calls the free hit-test function instead of recursing into this member.
    return ::WindowAt(*this, toggles_.windows, x, y);
}
