/*
 * Loads and caches, per set name, the textures and mesh factories of a model class's parts. An
 * entry is reused whenever an earlier part of the same set names the same key.
 */
#include "scene3d/model_resources.h"

#include "base/app_config.h"
#include "base/globals.h"
#include "shell/app_base.h"

#include <cstddef>

namespace {

// The entry already loaded for an earlier part with the same name, or null.
template <class Entry>
Entry* Earlier(const std::vector<PartKeys>& parts, const std::vector<PartEntries>& entries,
               std::size_t i, std::string PartKeys::*name, Entry* PartEntries::*entry) {
    // A linear scan of the parts before i; their entries are already filled, because each loop
    // below fills entries in index order.
    for (std::size_t j = 0; j < i; ++j)
        if (parts[j].*name == parts[i].*name)
            return entries[j].*entry;
    return nullptr;
}

} // namespace

const std::vector<PartEntries>&
ModelResources::Load(std::string_view set, const std::function<std::vector<PartKeys>()>& keys) {
    if (auto found = sets_.find(set); found != sets_.end())
        return found->second;
    const std::vector<PartKeys> parts = keys();
    std::vector<PartEntries> entries(parts.size(), PartEntries{nullptr, nullptr});
    // Textures first, then factories; a key that several parts share is read once.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        MaterialEntry* texture =
            Earlier(parts, entries, i, &PartKeys::texture, &PartEntries::texture);
        entries[i].texture =
            texture ? texture
                    : g_app->LoadTexture(parts[i].texture, g_config->Get(parts[i].texture));
    }
    // Factories are shared by cache name only: two names that point at the same file are loaded
    // separately.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        MeshFactoryEntry* factory =
            Earlier(parts, entries, i, &PartKeys::factory, &PartEntries::factory);
        entries[i].factory =
            factory ? factory
                    : g_app->LoadMeshFactory(parts[i].factory, g_config->Get(parts[i].factoryFile));
    }
    // The set name is copied into a std::string key here. The returned reference stays valid as
    // later sets are added, since std::map never moves its elements on insert.
    return sets_.emplace(std::string(set), std::move(entries)).first->second;
}

bool ModelResources::IsLoaded(std::string_view set) const {
    return sets_.find(set) != sets_.end();
}
