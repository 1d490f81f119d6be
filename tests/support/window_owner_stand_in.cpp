#include "tests/support/window_owner_stand_in.h"

#include "base/drawing_services.h"
#include "overlay/overlay_host.h"
#include "overlay/window_ref.h"
#include "protocol/world_services.h"

#include <utility>

namespace {

std::optional<glm::vec2> Project(const glm::vec3& point) {
    float screen[2];
    if (!g_drawing->ProjectToScreen(point, screen))
        return std::nullopt;
    return glm::vec2(screen[0], screen[1]);
}

} // namespace

StandInOwner::StandInOwner(std::string_view name, int id, int kind)
    : WindowOwner(name, id), kind_(kind) {
}

StandInOwner::~StandInOwner() {
    if (batchWindow_)
        batchWindow_->Close();
    g_world->ForgetObject(this);
}

void StandInOwner::Hide() {
    if (hidden_)
        return;
    if (batchWindow_)
        batchWindow_->Hide();
    hidden_ = true;
}

void StandInOwner::Show() {
    if (!hidden_)
        return;
    if (batchWindow_)
        batchWindow_->Show();
    hidden_ = false;
}

std::optional<glm::vec2> StandInOwner::MarkerScreenPoint(const glm::vec3& origin,
                                                         float rise) const {
    return Project(origin + glm::vec3(0.0f, rise, 0.0f));
}

std::optional<glm::vec2> StandInOwner::WindowAnchorOnScreen() const {
    return Project(anchor);
}

std::optional<glm::vec2> StandInOwner::BatchAnchorOnScreen() const {
    return Project(batchAnchor);
}

void StandInOwner::DrawLeaderLine(int colour) {
    g_drawing->DrawLine3D(anchor, position, colour);
}

void StandInOwner::DestroyBatchWindow() {
    if (!batchWindow_)
        return;
    g_overlay->WindowList(WindowListKind::Batches).RemoveRefTo(batchWindow_);
    if (!batchWindow_->IsClosed())
        batchWindow_->Close();
    delete std::exchange(batchWindow_, nullptr);
}

BatchInfoWindow* StandInOwner::CreateBatchWindow(const FontEntry* font, int textColour,
                                                 int backgroundColour, int frameColour) {
    DestroyBatchWindow();
    batchWindow_ =
        new BatchInfoWindow(GetName(), this, font, textColour, backgroundColour, frameColour);
    g_overlay->WindowList(WindowListKind::Batches).AddWindow(batchWindow_);
    return batchWindow_;
}
