#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What stands behind one line of a relation window: the related item's name, the object that the
// relation lines are drawn to, and the line's text and colour.
class RelationEntry {
public:
    RelationEntry(std::string_view name, std::uint16_t objectId, std::string_view text, int colour)
        : name_(name), objectId_(objectId), text_(text), colour_(colour) {}

    const std::string& GetName() const { return name_; }
    // The simulation's id of the related object.
    std::uint16_t GetObjectId() const { return objectId_; }
    const std::string& GetText() const { return text_; }
    int GetColour() const { return colour_; }

private:
    std::string name_;
    std::uint16_t objectId_;
    std::string text_;
    int colour_;
};
