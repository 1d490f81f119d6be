#pragma once

// A stand-in application for the window tests (see overlay_stand_in.h) with the window and chart
// keys of the configuration, and two fonts: "small" (DejaVu Sans at 10 pixels, the windows' font)
// and "big" (at 16 pixels).

#include "tests/overlay/overlay_stand_in.h"
#include "tests/support/window_owner_stand_in.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

struct WindowKeys {
    int border = 2;
    int minWidth = 0;
    int minHeight = 0;
    int iconSize = 8;
    // WINDOWCHART2_BAR_WIDTH and WINDOWCHART2_BAR_LENGTH: the horizontal chart's bars.
    int barWidth = 8;
    int barLength = 100;
    // WINDOWCHART1_BAR_WIDTH and WINDOWCHART1_BAR_HEIGHT: the vertical chart's columns.
    int columnWidth = 6;
    int columnHeight = 40;
};

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override { Configure({}); }
    // After the test's own members, which may hold windows and owners.
    ~OverlayTest() override {
        host_.reset();
        config_.reset();
    }

    // A fresh stand-in application with these keys and the extra configuration lines; no window
    // may exist.
    void Configure(const WindowKeys& keys, const std::string& extra = "") {
        host_.reset();
        config_.reset();
        config_ = std::make_unique<ScopedConfig>(
            "WINDOW_BORDER_SIZE=" + std::to_string(keys.border) +
            "\nWINDOW_MIN_WIDTH=" + std::to_string(keys.minWidth) +
            "\nWINDOW_MIN_HEIGHT=" + std::to_string(keys.minHeight) +
            "\nWINDOWAGENTS_ICON_SIZE=" + std::to_string(keys.iconSize) +
            "\nWINDOWCHART2_BAR_WIDTH=" + std::to_string(keys.barWidth) +
            "\nWINDOWCHART2_BAR_LENGTH=" + std::to_string(keys.barLength) +
            "\nWINDOWCHART1_BAR_WIDTH=" + std::to_string(keys.columnWidth) +
            "\nWINDOWCHART1_BAR_HEIGHT=" + std::to_string(keys.columnHeight) +
            "\nSPRITE_BATCH_ARROW=arrow.png\nACTION_TIMEOUT=2\nACTION_SPEED_COEF=0.1\n" + extra);
        host_ = std::make_unique<OverlayStandIn>();
    }
    OverlayStandIn& Host() { return *host_; }
    int Rgb(int r, int g, int b) const { return r << 16 | g << 8 | b; }
    // The text's width and height in a font.
    static std::pair<int, int> Size(const FontEntry& font, const std::string& text) {
        int width = 0, height = 0;
        font.GetFont()->GetDimensions(text, width, height);
        return {width, height};
    }

    std::unique_ptr<FontEntry> small_ = TestFont("small", 10);
    std::unique_ptr<FontEntry> big_ = TestFont("big", 16);

private:
    std::unique_ptr<ScopedConfig> config_;
    std::unique_ptr<OverlayStandIn> host_;
};
