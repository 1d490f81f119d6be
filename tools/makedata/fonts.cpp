#include "tools/makedata/data_folder.h"
#include "tools/makedata/makers.h"
#include "tools/makedata/settings.h"

// Regular and bold share one line height; at size 10 the 3D help bar's longer line is about 740
// pixels wide, so it fits a 1024-pixel screen.
void MakeFonts(const DataFolder& folder, Settings& settings, const std::filesystem::path& fontDir) {
    folder.CopyFile(fontDir / "DejaVuSans.ttf", "fonts/DejaVuSans.ttf");
    folder.CopyFile(fontDir / "DejaVuSans-Bold.ttf", "fonts/DejaVuSans-Bold.ttf");
    settings.Section("Fonts");
    settings.Add("FONT_WINDOW_REGULAR", "fonts/DejaVuSans.ttf", Reader::Both);
    settings.Add("FONT_WINDOW_BOLD", "fonts/DejaVuSans-Bold.ttf", Reader::Both);
    settings.Add("FONT_MENU_REGULAR", "fonts/DejaVuSans.ttf", Reader::Both);
    settings.Add("FONT_COMANALYZER_REGULAR", "fonts/DejaVuSans.ttf", Reader::Both);
}
