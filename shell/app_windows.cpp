/*
 * Small services to the windows: the list for each window kind, sending a frame to all peers,
 * minimum sizes read once from the configuration, and projecting points against the camera.
 */
#include "shell/app_base.h"

#include "base/config_size.h"
#include "protocol/tcp_server.h"

#include <glm/geometric.hpp>
#include <limits>

WindowRefList& AppBase::WindowList(WindowListKind list) {
    switch (list) {
    case WindowListKind::VehicleAgents:
        return vehicleAgentsWindows_;
    case WindowListKind::TownAgents:
        return townAgentsWindows_;
    case WindowListKind::Charts:
        return chartWindows_;
    case WindowListKind::Batches:
        break;
    }
    // Batches, and any value outside the enumeration, fall through to the batch list.
    return batchWindows_;
}

void AppBase::SendToPeer(const std::vector<std::uint8_t>& frame) {
    if (TcpServer* server = GetTcpServer())
        server->SendAll(frame.data(), frame.size());
}

void AppBase::ClearBatchWindows() {
    DestroyBatchWindows(batchWindows_);
}

WindowSize AppBase::MinimumSize(MinimumSizeKind kind) {
    std::optional<WindowSize>& size = minimumSizes_[static_cast<std::size_t>(kind)];
    // Each kind's size is read on its first request and then cached; every kind reads the same two
    // keys.
    if (!size)
        size = WindowSize{ReadConfigSize("WINDOW_MIN_WIDTH"), ReadConfigSize("WINDOW_MIN_HEIGHT")};
    return *size;
}

void AppBase::ForgetWindow(const OverlayWindow*) {
}

std::optional<glm::vec2> AppBase::PointOnScreen(const glm::vec3& point) const {
    float screen[2];
    // Nothing is returned when ProjectToScreen refuses the point.
    if (!ProjectToScreen(point, screen))
        return std::nullopt;
    return glm::vec2(screen[0], screen[1]);
}

float AppBase::DistanceFromCamera(const glm::vec3& point) const {
    // Without a camera, every point counts as infinitely far.
    if (!followCamera_)
        return std::numeric_limits<float>::infinity();
    return glm::distance(point, followCamera_->GetCameraPosition());
}
