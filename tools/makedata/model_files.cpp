/*
 * Writes a generated mesh or picture to a data-folder file whose path is derived from its key,
 * then records the key with that path for the 3D viewer. Both savers share Stem, which strips the
 * key's prefix, lower-cases the rest and turns its first underscore into a folder separator.
 */
#include "tools/makedata/model_files.h"

#include <cctype>
#include <stdexcept>

#include "tools/makedata/data_folder.h"
#include "tools/makedata/mesh.h"
#include "tools/makedata/raster.h"
#include "tools/makedata/settings.h"

namespace {

// "FACTORY_CAR1_KOLO1L_DISK_LOD1" with prefix "FACTORY_" → "car1/kolo1l_disk_lod1".
std::string Stem(const std::string& key, const std::string& prefix) {
    // rfind at position 0 only matches a leading prefix, so any key not starting with it throws,
    // as does a key with no underscore after the prefix.
    if (key.rfind(prefix, 0) != 0)
        throw std::logic_error("unexpected key " + key);
    std::string rest = key.substr(prefix.size());
    for (char& c : rest)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only the first underscore becomes a slash, so later underscores stay inside the file name.
    const size_t split = rest.find('_');
    if (split == std::string::npos)
        throw std::logic_error("unexpected key " + key);
    rest[split] = '/';
    return rest;
}

} // namespace

void SaveModel(const DataFolder& folder, Settings& settings, const std::string& key,
               const Mesh& mesh) {
    const std::string stem = Stem(key, "FACTORY_");
    const std::string file = "models/" + stem + ".obj";
    // Obj gets the stem after the slash, e.g. "kolo1l_disk_lod1"; find always succeeds because
    // Stem put a slash there.
    folder.WriteText(file, mesh.Obj(stem.substr(stem.find('/') + 1)));
    settings.Add(key, file, Reader::Viewer3D);
}

void SaveTexture(const DataFolder& folder, Settings& settings, const std::string& key,
                 const Raster& picture) {
    const std::string file = "textures/" + Stem(key, "TEXTURE_") + ".png";
    folder.WritePng(file, picture, false);
    settings.Add(key, file, Reader::Viewer3D);
}
