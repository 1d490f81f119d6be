#pragma once

#include "overlay/overlay_window.h"
#include "overlay/text_block.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string_view>

class FontEntry;
class SpriteEntry;

// A text window with an arrow hanging under it that points at a place: the batch anchor of its
// owner, or, without owner, a free point (a world point in the 3D program, a map position in x
// and y in the 2D one). Its text and sizes behave as the text window's, with a minimum of its
// own (g_overlay's batch minimum).
class BatchInfoWindow : public OverlayWindow {
public:
    // Reads WINDOW_BORDER_SIZE; attached to the owner (or to nothing), of the minimum size,
    // framed, no text, not closed, free point (0, 0, 0); the arrow is the sprite
    // SPRITE_BATCH_ARROW of the sprite cache, loaded at the first window. The font is never null.
    BatchInfoWindow(std::string_view name, WindowOwner* owner, const FontEntry* font,
                    int textColour, int backgroundColour, int frameColour);

    // The text operations of the text window.
    void AddText(std::string_view text, bool newline, int colour = -1,
                 const FontEntry* font = nullptr);
    void NewLine() { text_.NewLine(); }
    void Clear() { text_.Clear(); }
    void SetSize(int width, int height);
    void SetFramed(bool framed) { text_.SetFramed(framed); }
    void SetFrameColour(int colour) { text_.SetFrameColour(colour); }

    // The free point that a window without owner points at.
    void SetWorldPosition(const glm::vec3& point) { worldPoint_ = point; }
    const glm::vec3& GetWorldPosition() const { return worldPoint_; }
    // Places the window centred above its point with the arrow's tip on it. A point behind the
    // camera hides the window where it stands; a point in front shows it again unless its owner
    // is hidden.
    void UpdatePosition();
    // The distance from the camera to the free point, world units.
    float CameraDistance() const;
    // Sets the closed flag; a window with an owner then asks it to destroy the window, which is
    // deleted when this returns. A window without owner is deleted by whoever holds it.
    void Close();
    bool IsClosed() const { return closed_; }

    // A batch window of the same owner with copies of the lines, the size, the frame flag, the
    // visibility, the cursor, the maxima, the closed flag, the free point and the arrow, at
    // (0, 0).
    std::unique_ptr<OverlayWindow> Clone(std::string_view name) const override;
    // As Draw without the arrow, whatever the form.
    void DrawAs(bool expanded) override;
    // Nothing while hidden; else the arrow centred under the window, the frame when framed and
    // the lines.
    void Draw() override;

    int GetLineCount() const { return text_.GetLines().Count(); }
    const TextLine* GetLine(int index) const { return text_.GetLines().Get(index); }
    const TextBlock& GetText() const { return text_; }
    const SpriteEntry* GetArrow() const { return arrow_; }

private:
    BatchInfoWindow(std::string_view name, const BatchInfoWindow& original);

    void DrawWindow() const;

    TextBlock text_;
    bool closed_ = false;
    glm::vec3 worldPoint_{0.0f, 0.0f, 0.0f};
    const SpriteEntry* arrow_;
};
