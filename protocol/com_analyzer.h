#pragma once

#include "protocol/palette.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// The communication analyser: per message type 1 to 18, how many records arrived and how many
// pending messages a newer one replaced, whether the type is let in at all and whether it takes
// part in the bar graph; drawn as a panel over the top left of the screen.
//
// The dispatcher and the object states count under the object table's lock, a frame at a time;
// the user interface reads everything and switches the flags without it. Every count and flag is
// therefore an atomic of its own; a count may be shown one frame behind.
class ComAnalyzer {
public:
    static constexpr int kTypeCount = 18;

    // The counts of one frame, gathered in plain integers while its records are dispatched and
    // then added to the analyser at once. Types outside 1 to 18 are never counted.
    class FrameCounts {
    public:
        void CountReceived(int type) {
            if (InRange(type)) {
                ++received_[type - 1];
                touched_ |= 1u << (type - 1);
            }
        }
        void CountDropped(int type) {
            if (InRange(type)) {
                ++dropped_[type - 1];
                touched_ |= 1u << (type - 1);
            }
        }

    private:
        friend class ComAnalyzer;

        std::array<std::uint32_t, kTypeCount> received_{};
        std::array<std::uint32_t, kTypeCount> dropped_{};
        // One bit per type with a count above 0.
        std::uint32_t touched_ = 0;
    };

    // One row of the panel, as it is to be drawn.
    struct Row {
        int type = 0;
        int y = 0; // baseline of the row's texts and top of its bars
        const char* name = "";
        PaletteColor nameColor = PaletteColor::Yellow;
        std::uint32_t received = 0;
        std::uint32_t dropped = 0;
        bool graphed = true;
        // Bar widths in pixels: in proportion to the largest graphed received count (at least
        // 1), or the whole bar area when the type is not graphed.
        int receivedBar = 0;
        int droppedBar = 0;
    };
    using Panel = std::array<Row, kTypeCount>;

    // Every type enabled and graphed, every count 0.
    ComAnalyzer();
    ComAnalyzer(const ComAnalyzer&) = delete;
    ComAnalyzer& operator=(const ComAnalyzer&) = delete;

    // Both counts of every type to 0; the flags stay.
    void ResetCounters();
    // Types outside 1 to 18 are never counted.
    void CountReceived(int type);
    void CountDropped(int type);
    // Adds a frame's counts to those of each type and sets them back to 0.
    void Add(FrameCounts& counts);
    // True for every type outside 1 to 18.
    bool IsEnabled(int type) const;
    bool IsGraphed(int type) const;
    std::uint32_t GetReceived(int type) const;
    std::uint32_t GetDropped(int type) const;

    // A press of mouse button 1 toggles the graphed flag, of button 2 the enabled flag, of the
    // row under y (row r answers to y from 24r + 12 to 24r + 35); x is not looked at.
    void OnClick(int x, int y, int button);

    // What the panel shows now on a screen of that width.
    Panel Layout(int screenWidth) const;
    // Draws the panel at the top left of the screen, over the overlay; its font and background
    // are loaded into the application's caches at the first call and found there afterwards.
    // Main thread only.
    void Draw();

    // "RESET" to "SETPOS_3D_EXT" (type 13 is "SHOW_ACTION"); "" outside 1 to 18.
    static const char* TypeName(int type);

private:
    static bool InRange(int type) { return type >= 1 && type <= kTypeCount; }

    std::array<std::atomic<bool>, kTypeCount> enabled_;
    std::array<std::atomic<bool>, kTypeCount> graphed_;
    std::array<std::atomic<std::uint32_t>, kTypeCount> received_;
    std::array<std::atomic<std::uint32_t>, kTypeCount> dropped_;
};

// The program's one analyser, made before main runs.
extern ComAnalyzer g_comAnalyzer;
