#pragma once

#include "engine/event.h"
#include "engine/event_queue.h"
#include "engine/renderer.h"

#include <memory>
#include <vector>

namespace engine {

class Application;
class Canvas;
class Registry;
class View;

// A toolkit component: a child of the application, above the picture, that may take events.
class Component {
public:
    static constexpr int kStateVisible = 1;

    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // True when the component took the event; it then goes no further.
    virtual bool HandleEvent(Event&) { return false; }
    virtual void Draw(Canvas& canvas) = 0;

    int GetState() const { return state_; }
    bool IsVisible() const { return (state_ & kStateVisible) != 0; }
    void Show() { state_ |= kStateVisible; }
    void Hide() { state_ &= ~kStateVisible; }
    // Moves the top-left corner, keeping the size.
    void SetPos(int x, int y) {
        x_ = x;
        y_ = y;
    }
    int GetX() const { return x_; }
    int GetY() const { return y_; }
    // Takes the component out of its application, which deletes it. Nothing may use it after.
    void Close();

protected:
    Application* GetApp() const { return app_; }

private:
    friend class Application;
    Application* app_ = nullptr;
    int state_ = kStateVisible;
    int x_ = 0;
    int y_ = 0;
};

// The toolkit application: the event handler of the queue, the frame's drawing pipeline and the
// owner of the components. The program derives its application object from it.
class Application : public EventHandler {
public:
    explicit Application(Registry& registry);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application() override;

    // Starts the toolkit: finds the event queue and the renderer and starts taking events. False
    // when a piece is missing.
    bool Initialize();

    // Mouse events go to the visible components, top first, until one takes the event; the
    // final-process broadcast shows the finished frame. True when handled.
    bool HandleEvent(Event& event) override;
    // The application's own drawing, first in every frame: the window is cleared to black.
    virtual void Draw();
    // The per-frame routine; the toolkit's own has nothing to do.
    virtual void Idle() {}

    // Switches the frame between 3D and 2D drawing.
    void BeginDraw(DrawMode mode);
    // Draws the 3D view (nothing with the null driver).
    void DrawView(const View& view);

    // Where the mouse was at the last mouse event that reached this application (pixels from the
    // window's top-left corner, y downward); (0, 0) before the first. Never asks the window.
    int GetMouseX() const { return mouseX_; }
    int GetMouseY() const { return mouseY_; }

    // A new, empty event to fill and post.
    Event CreateEvent() const { return Event{}; }
    // Posts the event: it is delivered after the current one.
    void PostEvent(const Event& event);
    // The event queue (null before Initialize).
    EventQueue* GetEventOutlet() const { return queue_.get(); }

    // Adds the component on top of the others; the application owns it from now on.
    template <class T> T* Insert(std::unique_ptr<T> component) {
        T* raw = component.get();
        InsertComponent(std::move(component));
        return raw;
    }
    // Takes the component out and deletes it.
    void Delete(Component* component);
    int ComponentCount() const { return static_cast<int>(components_.size()); }

private:
    void InsertComponent(std::unique_ptr<Component> component);

    Registry& registry_;
    std::shared_ptr<EventQueue> queue_;
    std::shared_ptr<Renderer> renderer_;
    std::shared_ptr<Canvas> canvas_;
    // Bottom first.
    std::vector<std::unique_ptr<Component>> components_;
    int mouseX_ = 0;
    int mouseY_ = 0;
};

} // namespace engine
