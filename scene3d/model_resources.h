#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class MaterialEntry;
class MeshFactoryEntry;

// The keys of one part of a model: the cache name of its mesh factory, the configuration key
// that names the factory's file, and the configuration key of its texture file, which is also
// the material's name.
struct PartKeys {
    std::string factory;
    std::string factoryFile;
    std::string texture;
};

// What one part is made from, out of the application's caches.
struct PartEntries {
    MaterialEntry* texture;
    MeshFactoryEntry* factory;
};

// What the 3D models of one application load once and keep: the textures and mesh factories of
// each model class's parts (and of the car crates), by the class's name. One belongs to each
// application and must not outlive it, since it keeps pointers into the application's caches.
// Main thread only.
class ModelResources {
public:
    // The entries of the parts that `keys` lists, in its order. At the first call for the set
    // name it calls `keys`, reads the configuration keys and loads every texture
    // (AppBase::LoadTexture under its key), then every factory (AppBase::LoadMeshFactory under
    // its name), each once, in the order of first mention; a missing key or file ends the
    // program with its line. Later calls for the name read no key and no file, do not call
    // `keys`, and give the same entries.
    const std::vector<PartEntries>& Load(std::string_view set,
                                         const std::function<std::vector<PartKeys>()>& keys);
    // Whether the set of that name has been loaded.
    bool IsLoaded(std::string_view set) const;

private:
    std::map<std::string, std::vector<PartEntries>, std::less<>> sets_;
};
