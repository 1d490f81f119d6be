/*
 * Draws the analyser panel from Layout's rows. A background sprite goes at the screen origin. Each
 * row then gets its type number, coloured name, received and dropped counts, and two stacked bars.
 * The font and the sprite are looked up by configuration key on every call.
 */
#include "protocol/com_analyzer.h"

#include "base/app_config.h"
#include "base/drawing_services.h"
#include "base/globals.h"
#include "protocol/palette.h"

#include <cstdio>

namespace {

// Columns of the panel: the type number, its name, the two counts, the bars.
constexpr int kNumberX = 20;
constexpr int kNameX = 40;
constexpr int kReceivedX = 150;
constexpr int kDroppedX = 195;
constexpr int kBarX = 240;
constexpr int kBarHeight = 5;

} // namespace

void ComAnalyzer::Draw() {
    // The analyser outlives any application, so it keeps no pointer into the caches.
    FontEntry* font =
        g_drawing->LoadFont("FONT_COMANALYZER_REGULAR", g_config->Get("FONT_COMANALYZER_REGULAR"));
    const SpriteEntry* background =
        g_drawing->LoadSprite("SPRITE_COMANALYZER_BG", g_config->Get("SPRITE_COMANALYZER_BG"));
    g_drawing->DrawSprite(background, 0, 0);
    const int green = GetPaletteColor(PaletteColor::Green);
    const int red = GetPaletteColor(PaletteColor::Red);
    const int gray = GetPaletteColor(PaletteColor::Gray);
    for (const Row& row : Layout(g_drawing->GetScreenWidth())) {
        char number[16];
        // Pads the number to two characters: type 3 prints " 3: ".
        std::snprintf(number, sizeof number, "%2d: ", row.type);
        g_drawing->DrawText(number, font, kNumberX, row.y, GetPaletteColor(PaletteColor::White));
        g_drawing->DrawText(row.name, font, kNameX, row.y, GetPaletteColor(row.nameColor));
        g_drawing->DrawText(std::to_string(row.received), font, kReceivedX, row.y, green);
        g_drawing->DrawText(std::to_string(row.dropped), font, kDroppedX, row.y, red);
        // The received bar sits on the row's baseline and the dropped bar directly below it, each
        // 5 pixels high. They are green and red when graphed, both gray otherwise.
        g_drawing->DrawBox(kBarX, row.y, row.receivedBar, kBarHeight, row.graphed ? green : gray);
        g_drawing->DrawBox(kBarX, row.y + kBarHeight, row.droppedBar, kBarHeight,
                           row.graphed ? red : gray);
    }
}
