#pragma once

#include "overlay/markup_text.h"

// The fonts of the windows that messages fill: FONT_WINDOW_REGULAR and FONT_WINDOW_BOLD, found in
// the application's font cache (g_drawing) under the key's own name. A font not cached yet is
// loaded then, at size 10, from the file that its key names: so the key is read at the first
// message that needs the font, and a missing key or file ends the program there.
//
// The regular font.
const FontEntry* RegularWindowFont();
// The regular font, then the bold one.
MarkupFonts WindowFonts();
