/*
 * Loads fonts, sprites, textures and mesh factories and caches each kind under its name in its own
 * list. Every Load method except LoadTintedSprite first asks its Find method, so a second load of
 * a known name returns the first entry and ignores the file. Any failure to load or create prints
 * an error and calls ExitFatally. Find methods return null for an unknown name unless mustExist is
 * set, in which case they too print and call ExitFatally. Entries are allocated with new and added
 * to their list.
 */
#include "base/fatal_exit.h"
#include "base/print_error.h"
#include "engine/image.h"
#include "shell/app_base.h"

#include <string>

FontEntry* AppBase::LoadFont(std::string_view name, const std::string& file) {
    // A cached font is returned even when the file differs from the first load.
    if (FontEntry* cached = FindFont(name, false))
        return cached;
    auto font = fontServer_->LoadFont(file, 10);
    if (!font) {
        PrintError("Cannot load font \"%s\"!", std::string(name).c_str());
        ExitFatally();
    }
    auto* entry = new FontEntry(name, std::move(font));
    fonts_.Add(entry);
    return entry;
}

FontEntry* AppBase::FindFont(std::string_view name, bool mustExist) {
    FontEntry* entry = fonts_.Find(name);
    if (entry == nullptr && mustExist) {
        PrintError("Cannot find font \"%s\"!", std::string(name).c_str());
        ExitFatally();
    }
    return entry;
}

std::unique_ptr<engine::Pixmap> AppBase::MakePixmap(std::string_view name,
                                                    const engine::Image& image) {
    // The image is first registered with the texture manager, and the pixmap is created from what
    // that returns.
    auto pixmap = engine::Pixmap::Create(textureManager_->RegisterTexture(image));
    if (!pixmap) {
        PrintError("Cannot create sprite \"%s\"!", std::string(name).c_str());
        ExitFatally();
    }
    return pixmap;
}

namespace {

// A picture that there is no memory for is no missing file: the loader's std::bad_alloc goes on
// to the main thread's handler, which ends the program with "Not enough memory!".
engine::Image LoadImageOrExit(const std::string& file) {
    auto image = engine::LoadImage(file);
    if (!image) {
        PrintError("Cannot load image \"%s\"!", file.c_str());
        ExitFatally();
    }
    // The image is moved out of the optional rather than copied.
    return std::move(*image);
}

} // namespace

SpriteEntry* AppBase::LoadSprite(std::string_view name, const std::string& file) {
    if (SpriteEntry* cached = FindSprite(name, false))
        return cached;
    const engine::Image image = LoadImageOrExit(file);
    auto* entry = new SpriteEntry(name, MakePixmap(name, image));
    sprites_.Add(entry);
    return entry;
}

SpriteEntry* AppBase::FindSprite(std::string_view name, bool mustExist) {
    SpriteEntry* entry = sprites_.Find(name);
    if (entry == nullptr && mustExist) {
        PrintError("Cannot find sprite \"%s\"!", std::string(name).c_str());
        ExitFatally();
    }
    return entry;
}

SpriteEntry* AppBase::LoadTintedSprite(std::string_view name, const std::string& file,
                                       std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // There is no cache lookup here, so each call adds another entry under the name.
    engine::Image image = LoadImageOrExit(file);
    const unsigned tint[3] = {red, green, blue};
    // Pixels are four bytes; only the first three of each are scaled and the fourth is kept.
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c)
            image.rgba[i + c] = static_cast<std::uint8_t>(image.rgba[i + c] * tint[c] / 255);
    }
    auto* entry = new SpriteEntry(name, MakePixmap(name, image));
    sprites_.Add(entry);
    return entry;
}

MaterialEntry* AppBase::LoadTexture(std::string_view name, const std::string& file) {
    if (MaterialEntry* cached = FindMaterial(name, false))
        return cached;
    // One std::string key serves both the loader and the engine's material lookup.
    const std::string key(name);
    if (!loader_->LoadTexture(key, file)) {
        // This message names the file, while the material message below names the key.
        PrintError("Cannot load texture \"%s\"!", file.c_str());
        ExitFatally();
    }
    // The material is looked up by the same key that was passed to the loader.
    auto material = engine_->FindMaterial(key);
    if (!material) {
        PrintError("Cannot create material \"%s\"!", key.c_str());
        ExitFatally();
    }
    auto* entry = new MaterialEntry(std::move(material));
    materials_.Add(entry);
    return entry;
}

MaterialEntry* AppBase::FindMaterial(std::string_view name, bool mustExist) {
    MaterialEntry* entry = materials_.Find(name);
    if (entry == nullptr && mustExist) {
        PrintError("Cannot find material \"%s\"!", std::string(name).c_str());
        ExitFatally();
    }
    return entry;
}

MeshFactoryEntry* AppBase::LoadMeshFactory(std::string_view name, const std::string& file) {
    if (MeshFactoryEntry* cached = FindMeshFactory(name, false))
        return cached;
    auto factory = loader_->LoadMeshFactory(file);
    if (!factory) {
        PrintError("Cannot load mesh factory \"%s\"!", std::string(name).c_str());
        ExitFatally();
    }
    auto* entry = new MeshFactoryEntry(name, std::move(factory));
    meshFactories_.Add(entry);
    return entry;
}

MeshFactoryEntry* AppBase::FindMeshFactory(std::string_view name, bool mustExist) {
    MeshFactoryEntry* entry = meshFactories_.Find(name);
    if (entry == nullptr && mustExist) {
        PrintError("Cannot find mesh factory \"%s\"!", std::string(name).c_str());
        ExitFatally();
    }
    return entry;
}
