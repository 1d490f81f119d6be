#pragma once

#include "scene3d/model_resources.h"

#include <functional>
#include <span>
#include <string_view>
#include <vector>

class ModelNode;

// Makes a scenery model on a root without a mesh: the set's parts (loaded at the set's first
// model) each get their texture, the first part becomes the root's mesh and every further part a
// child named after the root and the child's name, attached in order; every mesh grey 0.75.
void BuildScenery(ModelNode& root, ModelResources& resources, std::string_view set,
                  const std::function<std::vector<PartKeys>()>& keys,
                  std::span<const std::string_view> childNames);
