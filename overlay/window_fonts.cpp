/*
 * Finds each window font in the drawing cache by its key and, when it is not cached yet, loads it
 * from the file the configuration names under that key.
 */
#include "overlay/window_fonts.h"

#include "base/app_config.h"
#include "base/drawing_services.h"
#include "base/globals.h"

namespace {

const FontEntry* CachedFont(const char* key) {
    if (const FontEntry* font = g_drawing->FindFont(key, false))
        return font;
    return g_drawing->LoadFont(key, g_config->Get(key));
}

} // namespace

const FontEntry* RegularWindowFont() {
    return CachedFont("FONT_WINDOW_REGULAR");
}

MarkupFonts WindowFonts() {
    const FontEntry* regular = RegularWindowFont();
    return {regular, CachedFont("FONT_WINDOW_BOLD")};
}
