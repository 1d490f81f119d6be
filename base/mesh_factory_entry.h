#pragma once

#include "base/material_entry.h"
#include "base/named_list.h"
#include "engine/mesh_factory.h"

#include <memory>
#include <string_view>

// A mesh factory of the application's cache, under its cache name. Each load makes an
// independent factory, so one file may stand under several names with different materials.
class MeshFactoryEntry : public NamedItem {
public:
    MeshFactoryEntry(std::string_view name, std::unique_ptr<engine::MeshFactory> factory)
        : NamedItem(name), factory_(std::move(factory)) {}

    engine::MeshFactory* GetFactory() const { return factory_.get(); }
    // Meshes made from the factory afterwards get the entry's material.
    void SetMaterial(const MaterialEntry* material) {
        factory_->SetMaterial(material->GetMaterial());
    }
    // Divides the factory's geometry by the factor (meshes made before keep theirs).
    void Scale(double factor) { factory_->Scale(static_cast<float>(1.0 / factor)); }
    // Meshes made afterwards are blended by their texture's alpha, or drawn opaque.
    void SetTransparent(bool transparent) { factory_->SetTransparent(transparent); }

private:
    std::unique_ptr<engine::MeshFactory> factory_;
};

class MeshFactoryList : public NamedListOf<MeshFactoryEntry> {};
