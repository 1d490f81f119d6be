#pragma once

// A started test application with a small map: a terrain over a height map the test gives, one
// or more camera positions, block textures for the terrain's three levels, OBJ boxes for models,
// and every configuration key that the map, terrain, models and cameras read.

#include "shell/model_node.h"
#include "shell/model_object.h"
#include "tests/shell/app_fixture.h"

#include <cstdint>
#include <functional>
#include <string>

struct FixtureMap {
    // The height map: columns × rows raw heights, raw(i, j) at column i, row j.
    int columns = 2;
    int rows = 2;
    std::function<std::uint8_t(int i, int j)> raw = [](int, int) { return 0; };
    std::string topLeft = "[0, 0, 0]";
    std::string scale = "[100, 1, 100]";
    int blocksX = 1;
    int blocksZ = 1;
    // The "cameras" list; empty leaves it out.
    std::string cameras = R"([{ "sector": "world", "position": [10, 300, 20],
                                "forward": [0, 0, 1], "up": [0, 1, 0] }])";
    // Whether the map has its "terrain".
    bool terrain = true;
};

// A displayed object for the tests: one model, which it takes out of the scene when deleted.
class TestObject : public ModelObject {
public:
    TestObject(std::string_view name, ModelNode* model) : ModelObject(name, -1), model_(model) {
        model_->SetOwner(this);
    }
    ~TestObject() override;

    ModelNode* GetCurrentModel() const override { return model_; }
    void UpdateLOD(const engine::Vec3& camera) override { lastCamera = camera; }
    void Hide() override { model_->Hide(true); }
    bool IsVisible() const override { return !model_->IsHidden(); }
    int GetKind() const override { return kScenery; }
    glm::vec3 MarkerOrigin() const override { return model_->GetPosition(); }
    std::optional<glm::vec2> MarkerScreenPoint(const glm::vec3&, float) const override {
        return std::nullopt;
    }
    void Release() override { g_app->GetObjects().Remove(this); }
    std::optional<glm::vec2> WindowAnchorOnScreen() const override { return std::nullopt; }
    std::optional<glm::vec2> BatchAnchorOnScreen() const override { return std::nullopt; }
    void DrawLeaderLine(int) override {}

    engine::Vec3 lastCamera{-1.0f};

private:
    ModelNode* model_;
};

// Removes every model tree of the application that still stands, so that a test's models are not
// left behind when the application goes.
void RemoveStandingModels(AppBase& app);

class SceneFixture : public AppFixture {
protected:
    // Releases the displayed objects and removes every model the test left standing.
    void TearDown() override;
    // The configuration keys of the scene parts, after the given lines: the first line of a key
    // wins, so these override the defaults.
    static std::string SceneConfig(const std::string& first = "");
    // Writes the map, its height map and the block textures of every block ("tex/bK_lL.png").
    static void WriteMap(const FixtureMap& map, const std::string& file = "map.json");
    // An OBJ box from lo to hi.
    static void WriteBox(const std::string& file, const engine::Vec3& lo, const engine::Vec3& hi);

    // Starts the application with the configuration and loads the map; false when the map was
    // refused.
    bool Open(const FixtureMap& map = {}, const std::string& config = SceneConfig());
    // A node of a box model made in the current sector, named name.
    ModelNode* Box(const std::string& name, const engine::Vec3& lo = engine::Vec3(-1),
                   const engine::Vec3& hi = engine::Vec3(1));

    TestApp* app_ = nullptr;
};
