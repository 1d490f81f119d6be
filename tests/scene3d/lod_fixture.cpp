/*
 * Builds the LOD objects the tests use and stores each object's level models in `models` under the
 * object's name, so that ShowsOnly can later check which model trees are shown. MakeCar, MakeTown
 * and MakeBoxes store the models before they construct the LODMesh. ShowsOnly and the test helpers
 * look the models up with models.at, so they work only for objects made here or entered in
 * `models` by hand. Box loads the "box" mesh factory once, and later boxes reuse it.
 */
#include "tests/scene3d/lod_fixture.h"

#include "base/app_config.h"
#include "base/globals.h"
#include "scene3d/city_base_model.h"
#include "shell/app_base.h"

LODMesh* LODFixture::MakeCar(const std::string& name, int id, const Thresholds& thresholds,
                             int car) {
    // The car's model list is stored under the name, and `levels` refers to the map's copy.
    // Indexing 0 to 3 requires CarModels to return at least four models.
    std::vector<ModelNode*>& levels = models[name] = CarModels(car, name);
    return new LODMesh(name, id, levels[0], thresholds[0], levels[1], thresholds[1], levels[2],
                       thresholds[2], levels[3]);
}

LODMesh* LODFixture::MakeTown(const std::string& name, int id) {
    auto* base = new CityBaseModel(*resources_, name + "_LOD1", "TOWN");
    models[name] = {base};
    // Only level 0 has a model, so at thresholds 100, 200 and 400 the levels have no model and the
    // base model stays shown.
    return new LODMesh(name, id, base, 100, nullptr, 200, nullptr, 400, nullptr);
}

LODMesh* LODFixture::MakeBoxes(const std::string& name, int levels, const Thresholds& thresholds) {
    // operator[] either creates the entry or reuses an existing one with the same name, and clear
    // drops the models an earlier call stored under that name.
    std::vector<ModelNode*>& nodes = models[name];
    nodes.clear();
    for (int level = 1; level <= levels; ++level)
        nodes.push_back(Box(name + "_LOD" + std::to_string(level)));
    // Pads the list with nulls to exactly four entries, so the constructor gets null for each
    // missing level. For example, levels = 2 gives {LOD1, LOD2, null, null}.
    nodes.resize(4, nullptr);
    return new LODMesh(name, -1, nodes[0], thresholds[0], nodes[1], thresholds[1], nodes[2],
                       thresholds[2], nodes[3]);
}

ModelNode* LODFixture::Box(const std::string& name) {
    // The factory is loaded from the configured path only the first time; every later box shares
    // it.
    MeshFactoryEntry* factory = app_->FindMeshFactory("box", false);
    if (factory == nullptr)
        factory = app_->LoadMeshFactory("box", g_config->Get("FACTORY_CAR1_BBOX"));
    auto* node = new ModelNode(name, factory);
    // A part, so that hiding and showing reach the whole tree.
    node->AttachChild(new ModelNode(node->ChildName("part"), factory));
    return node;
}

bool AllHidden(ModelNode* node, bool hidden) {
    // Depth first; the search stops at the first node whose hidden state differs.
    if (node->IsHidden() != hidden)
        return false;
    for (ModelNode* part : Children(node))
        if (!AllHidden(part, hidden))
            return false;
    return true;
}

::testing::AssertionResult LODFixture::ShowsOnly(const LODMesh* object, int level) {
    // at() throws if no models were stored under the object's name.
    const std::vector<ModelNode*>& nodes = models.at(object->GetName());
    if (object->GetLevel() != level)
        return ::testing::AssertionFailure() << "level " << object->GetLevel() << ", not " << level;
    // This is a pointer comparison, so the current model must be the very node stored for that
    // level.
    if (object->GetCurrentModel() != nodes[level])
        return ::testing::AssertionFailure() << "the current model is not level " << level << "'s";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Skips the null padding of levels that have no model.
        if (nodes[i] == nullptr)
            continue;
        // When the object is invisible, every model must be hidden; otherwise only the model at
        // `level` is shown. For example, with level 2 and a visible object, models 0, 1 and 3 must
        // be hidden and model 2 shown.
        const bool hidden = static_cast<int>(i) != level || !object->IsVisible();
        if (!AllHidden(nodes[i], hidden))
            return ::testing::AssertionFailure()
                   << "model " << i << " is not " << (hidden ? "hidden" : "shown") << " whole";
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::string> LODFixture::ObjectNames() const {
    std::vector<std::string> names;
    // Walks the application's object list from its head to the end.
    for (WindowedObject* o = app_->GetObjects().Head(); o; o = WindowedObjectList::NextOf(o))
        names.push_back(o->GetName());
    return names;
}

bool LODFixture::HasModelNode(const std::string& name) const {
    return app_->GetModelNodes().Find(name) != nullptr;
}
