#pragma once

#include <array>
#include <cstdint>

class SpriteEntry;

// The icons of the action codes (the TYPE of an ACTION): for each of the 19 codes that have
// icons, a large and a small sprite, each loaded from the file that the configuration key of its
// name gives, under that name. The first look-up (the first ACTION applied) loads all 38 in the
// table's order, whichever code it asks for; a missing key or file ends the program there. One
// per application; main thread only.
class ActionIcons {
public:
    struct Pair {
        const SpriteEntry* large = nullptr;
        const SpriteEntry* small = nullptr;
    };

    // The icons of the code: both null for a code without icons (0, 3 to 10, ..., 83 to 255).
    Pair Find(std::uint8_t code);
    bool IsLoaded() const { return loaded_; }

private:
    void Load();

    std::array<Pair, 256> icons_{};
    bool loaded_ = false;
};
