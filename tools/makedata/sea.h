#pragma once

#include "tools/makedata/mesh.h"
#include "tools/makedata/raster.h"

// The sea beyond the terrain, in world coordinates. It starts under the terrain's rim, below
// the ground, so that no gap opens where the two meet; from the rim it lies level with the
// open sea's floor far out, then rises in a wide rim above the static view's and the flybys'
// cameras, all of it nearer to them than the picture's far depth: looking outwards from those
// views shows sea up to the horizon, never the world's edge.
Mesh SeaAround();
// The sea's picture: the colour of deep water, as the terrain's textures show it at the rim.
Raster SeaTexture();
