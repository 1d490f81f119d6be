#pragma once

#include <string>
#include <vector>

// The configuration keys that each viewer reads, kept here as data (not taken from the
// programs), with what the value means.

enum class Program { Viewer3D, Viewer2D };

enum class ValueKind {
    Text,           // used as text
    Number,         // converted with atoi or atof
    Font,           // a TrueType file
    Sprite,         // a picture drawn 1:1
    Texture,        // a picture on a model or the terrain
    TexturePattern, // a texture file name with one %d (terrain block + 1)
    Model,          // a mesh factory (OBJ)
    Map,            // the map file
};

struct KeyUse {
    std::string key;
    ValueKind kind;
};

// Every key the program reads, patterns expanded.
std::vector<KeyUse> KeysReadBy(Program program);
