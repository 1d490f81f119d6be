#pragma once

#include <string>

namespace engine {

class Scene;

// Loads a map file (JSON) into the scene, clearing the scene first. Paths in the map, like the
// map's own, are relative to the working directory. The format:
//
//   {
//     "sky": [r, g, b],                                  optional, 0 to 255 each
//     "materials": [ { "name": N, "texture": FILE } ],   optional
//     "sectors": [ { "name": N } ],                      optional
//     "terrain": {                                       optional
//       "name": N, "sector": SECTOR, "heightmap": FILE,
//       "topleft": [x, y, z], "scale": [x, y, z], "blocks": [along x, along z],
//       "material": MATERIAL                             optional: every block's first material
//     },
//     "meshes": [ { "name": N, "sector": SECTOR,         optional list
//                   "model": FILE,                       an OBJ file in world coordinates
//                   "material": MATERIAL } ],            optional
//     "cameras": [ { "name": N,                          optional name
//                    "sector": SECTOR, "position": [x, y, z],
//                    "forward": [x, y, z], "up": [x, y, z] } ]   optional list
//   }
//
// The terrain becomes a top-level mesh of its sector with a terrain state (see terrain.h for the
// height function and the block numbering); each further mesh becomes a top-level mesh of its
// sector, placed at the world's origin, so that the map can hold scenery around the terrain; each
// camera becomes one of the scene's camera positions, in file order. Values are taken as they are:
// a top-left corner other than the origin, or a zero scale, is loaded faithfully for the caller to
// judge. Unknown keys are ignored.
//
// Returns false, with one line saying why in error, when the file cannot be read or is no such
// map (bad JSON, a value of the wrong type, a sector or material that is not in the map, a
// picture or model that cannot be read, a height map or block count beyond the terrain's limits);
// the scene is then left empty. A picture that there is no memory for throws, as in LoadImage.
bool LoadMap(Scene& scene, const std::string& path, std::string& error);

} // namespace engine
