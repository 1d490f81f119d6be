#pragma once

#include "base/node_list.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FontEntry;

// A placed and measured piece of text of a window: its position is relative to the area that
// holds it (the window's top left corner, or an area of the agents window), its size is the
// text's in its font.
class TextLine : public ListNode {
public:
    // At (0, 0), measured in the font.
    TextLine(std::string_view text, int colour, const FontEntry* font);

    // Stores the font and measures the whole text in it (width and line height, pixels).
    void SetFont(const FontEntry* font);
    void SetPosition(int x, int y) {
        x_ = x;
        y_ = y;
    }
    void SetColour(int colour) { colour_ = colour; }
    // The same text, colour, font and position, measured anew.
    std::unique_ptr<TextLine> Clone() const;

    const std::string& GetText() const { return text_; }
    const FontEntry* GetFont() const { return font_; }
    int GetColour() const { return colour_; }
    int GetX() const { return x_; }
    int GetY() const { return y_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

private:
    std::string text_;
    const FontEntry* font_ = nullptr;
    int colour_;
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// The text lines of a window, in the order added. The array owns its lines: it deletes them when
// cleared and when destroyed. It grows by doubling, so adding n lines costs time linear in n.
class TextLineArray {
public:
    void Add(std::unique_ptr<TextLine> line) { lines_.push_back(std::move(line)); }
    int Count() const { return static_cast<int>(lines_.size()); }
    // The line at the index, or null outside the lines.
    TextLine* Get(int index) const;
    // Deletes every line.
    void Clear() { lines_.clear(); }
    // Deletes the lines whose flag is set; the others move up, keeping their order. A line
    // without a flag stays.
    void Remove(const std::vector<bool>& gone);
    // Appends a copy of every line of the other array.
    void AddCopiesOf(const TextLineArray& other);

private:
    std::vector<std::unique_ptr<TextLine>> lines_;
};
