/*
 * Maps each action code to a large and a small sprite, loaded lazily on the first Find. Load walks
 * the table and builds one configuration key per sprite. It reads that key's file from the
 * configuration and loads the sprite under the key itself. Codes absent from the table keep a pair
 * of nulls.
 */
#include "protocol/action_icons.h"

#include "base/app_config.h"
#include "base/drawing_services.h"
#include "base/globals.h"

#include <string>

namespace {

struct IconRow {
    std::uint8_t code;
    const char* name; // the keys are SPRITE_ACTION_<name>_SMALL and SPRITE_ACTION_<name>_LARGE
};

constexpr IconRow kIconRows[] = {
    {1, "LOAD"},
    {2, "UNLOAD"},
    {11, "CFP_GOODS"},
    {12, "CFP_TRANS"},
    {21, "TRANS_START"},
    {41, "GOODS_STOLEN"},
    {42, "VEHICLE_DESTROYED"},
    {45, "GOODS_FRAUDED"},
    {51, "STANDIN_CREATED"},
    {52, "STANDIN_KILLED"},
    {53, "STANDIN_MIG_OUT"},
    {54, "STANDIN_MIG_IN"},
    {55, "STANDIN_CLONED"},
    {71, "POLL_START"},
    {72, "POLL_YES"},
    {73, "POLL_NO"},
    {74, "POLL_EXPEL"},
    {81, "STOP"},
    {82, "CONVOY"},
};

// Up to code 45 the large icon loads first, from code 51 on the small one.
constexpr std::uint8_t kLastLargeFirst = 45;

const SpriteEntry* LoadIcon(const char* name, const char* size) {
    // For example, name "LOAD" with size "LARGE" gives the key "SPRITE_ACTION_LOAD_LARGE".
    const std::string key = std::string("SPRITE_ACTION_") + name + "_" + size;
    return g_drawing->LoadSprite(key, g_config->Get(key.c_str()));
}

} // namespace

ActionIcons::Pair ActionIcons::Find(std::uint8_t code) {
    if (!loaded_)
        Load();
    // icons_ has 256 entries, so every uint8_t code indexes within range.
    return icons_[code];
}

void ActionIcons::Load() {
    for (const IconRow& row : kIconRows) {
        Pair& pair = icons_[row.code];
        // Code 45 still loads large then small; code 51 loads small then large.
        if (row.code <= kLastLargeFirst) {
            pair.large = LoadIcon(row.name, "LARGE");
            pair.small = LoadIcon(row.name, "SMALL");
        } else {
            pair.small = LoadIcon(row.name, "SMALL");
            pair.large = LoadIcon(row.name, "LARGE");
        }
    }
    // Set only after every row is loaded, so Find triggers Load once.
    loaded_ = true;
}
