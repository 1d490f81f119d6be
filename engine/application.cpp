/*
 * Implements the toolkit application. Initialize looks up the event queue and renderer in the
 * registry, takes the canvas from the renderer and registers as the queue's listener; the
 * destructor unregisters. Mouse events go to the owned components from the top down. A component
 * leaves through Close, which calls Delete, and the erase destroys it.
 */
#include "engine/application.h"

#include "engine/canvas.h"
#include "engine/registry.h"

#include <algorithm>

namespace engine {

// A component that was never inserted has no application, so Close does nothing.
void Component::Close() {
    if (app_ != nullptr)
        app_->Delete(this);
}

Application::Application(Registry& registry) : registry_(registry) {
}

Application::~Application() {
    // The listener is removed only if Initialize got as far as finding a queue.
    if (queue_)
        queue_->RemoveListener(this);
}

bool Application::Initialize() {
    queue_ = registry_.Get<EventQueue>();
    renderer_ = registry_.Get<Renderer>();
    canvas_ = renderer_ ? renderer_->GetDriver2D() : nullptr;
    // Fails without registering as a listener; queue_ and renderer_ may already be set.
    if (!queue_ || !renderer_ || !canvas_)
        return false;
    queue_->RegisterListener(this);
    return true;
}

bool Application::HandleEvent(Event& event) {
    switch (event.type) {
    case kEventMouseMove:
    case kEventMouseDown:
    case kEventMouseUp:
        mouseX_ = event.x;
        mouseY_ = event.y;
        // A component may close itself while handling: walk from the top by index.
        for (auto i = components_.size(); i-- > 0;) {
            // The size check matters when one handler closes several components: with 3
            // components, if the one at index 2 closes itself and index 1, the next index 1 equals
            // the size and is skipped.
            if (i < components_.size() && components_[i]->IsVisible() &&
                components_[i]->HandleEvent(event))
                return true;
        }
        return false;
    case kEventBroadcast:
        if (event.command == kCommandFinalProcess && renderer_) {
            renderer_->Print();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void Application::Draw() {
    if (canvas_)
        canvas_->Clear(canvas_->FindRGB(0, 0, 0));
}

void Application::BeginDraw(DrawMode mode) {
    if (renderer_)
        renderer_->BeginDraw(mode);
}

void Application::DrawView(const View& view) {
    if (renderer_)
        renderer_->DrawView(view);
}

void Application::PostEvent(const Event& event) {
    if (queue_)
        queue_->Post(event);
}

void Application::InsertComponent(std::unique_ptr<Component> component) {
    // Sets the back pointer that Close relies on.
    component->app_ = this;
    components_.push_back(std::move(component));
}

void Application::Delete(Component* component) {
    const auto found = std::find_if(components_.begin(), components_.end(),
                                    [component](const auto& c) { return c.get() == component; });
    // An unknown pointer is ignored.
    if (found != components_.end())
        components_.erase(found);
}

} // namespace engine
