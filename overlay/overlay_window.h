#pragma once

#include "base/named_list.h"

#include <memory>
#include <string_view>

class WindowOwner;

// The kind code of each window class; callers tell the classes apart by it.
enum class WindowKind {
    Columns = 0,
    Text = 1,
    Agents = 2,
    Chart = 3,
    RelationInfo = 4,
    RequestList = 5,
    BatchInfo = 6,
};

// A panel of the program's own, painted over the picture every frame with the drawing services
// (g_drawing). It receives no events: the application places, draws and hit-tests it. Positions
// and sizes are screen pixels, y downward; colours are canvas colour values (FindRGB).
//
// A window may stand beside another as its child; the base class moves the child along but
// neither draws nor deletes it. Windows that an object owns are named after the object, charts
// after their chart; child windows and copies have the empty name. Every window lives within the
// life of the application's OverlayHost (g_overlay), on the main thread.
class OverlayWindow : public NamedItem {
public:
    // Tells the application (g_overlay) that the window goes.
    ~OverlayWindow() override;

    // A new, independent window that looks like this one, under the name; each class says what
    // the copy takes over.
    virtual std::unique_ptr<OverlayWindow> Clone(std::string_view name) const = 0;
    // Draws the collapsed or the expanded form; only the agents window has two.
    virtual void DrawAs(bool expanded) = 0;
    // Draws the current form.
    virtual void Draw() = 0;
    // The size of a form; the base gives the size last laid out or drawn, whatever the form.
    virtual int GetWidth(bool expanded) const;
    virtual int GetHeight(bool expanded) const;

    WindowKind GetKind() const { return kind_; }
    WindowOwner* GetOwner() const { return owner_; }
    // The owner's kind when the window was attached to it; 0 when attached to nothing.
    int GetOwnerKind() const { return ownerKind_; }
    OverlayWindow* GetChild() const { return child_; }

    // Belongs to the object from now on and takes its visibility; with null the window belongs
    // to nothing and keeps its visibility.
    void AttachToObject(WindowOwner* owner);
    // Moves the top left corner; the child follows at this window's right edge (the width as it
    // is now) plus the child offset, and its own child likewise.
    void SetPosition(int x, int y);
    void SetBackgroundColour(int colour) { backgroundColour_ = colour; }
    // The window stands beside this one from now on and belongs to this window's owner; the
    // previous child is neither closed nor deleted.
    void SetChild(OverlayWindow* child);
    void Show() { hidden_ = false; }
    void Hide() { hidden_ = true; }
    bool IsVisible() const { return !hidden_; }
    void SetHovered(bool hovered) { hovered_ = hovered; }
    bool IsHovered() const { return hovered_; }
    int GetX() const { return x_; }
    int GetY() const { return y_; }
    // The size last laid out or drawn, without the form of GetWidth and GetHeight.
    int CurrentWidth() const { return width_; }
    int CurrentHeight() const { return height_; }
    // Whether the point lies in the box or on its right or bottom edge: a window reacts on one
    // pixel column and row more than it fills, where its frame is drawn.
    bool Contains(int x, int y) const;

protected:
    // Visible, at (0, 0), size 0 × 0, no owner, no child.
    OverlayWindow(std::string_view name, WindowKind kind);

    int GetBackgroundColour() const { return backgroundColour_; }
    void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    void SetChildOffset(int x, int y) {
        childOffsetX_ = x;
        childOffsetY_ = y;
    }
    // Copies what every copy takes over: the size and the visibility.
    void CopySizeAndVisibility(const OverlayWindow& from);

private:
    WindowKind kind_;
    WindowOwner* owner_ = nullptr;
    int ownerKind_ = 0;
    bool hidden_ = false;
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
    int backgroundColour_ = 0;
    bool hovered_ = false;
    OverlayWindow* child_ = nullptr;
    int childOffsetX_ = 0;
    int childOffsetY_ = 0;
};
