#pragma once

#include <cstddef>

// The most bytes of an object's name that the names of its models take, however long the
// object's name. A model is named "<name>_LOD<level>", and model names are held to 1,024 bytes
// with a closing zero: 1,024 less those five bytes and the zero leaves 1,018 for the name.
inline constexpr std::size_t kModelNameBytes = 1018;
