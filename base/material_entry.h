#pragma once

#include "base/named_list.h"
#include "engine/material.h"

#include <memory>

// A material of the application's material cache; its name is the material's own.
class MaterialEntry : public NamedItem {
public:
    explicit MaterialEntry(std::shared_ptr<engine::Material> material)
        : NamedItem(material->GetName()), material_(std::move(material)) {}

    const std::shared_ptr<engine::Material>& GetMaterial() const { return material_; }

private:
    std::shared_ptr<engine::Material> material_;
};

class MaterialList : public NamedListOf<MaterialEntry> {};
