/*
 * Checks the loader plugin through Environment. RequestPlugins with the loader, whether asked for
 * alone or with video and engine, makes a Scene and a Loader queryable. The loader then fills that
 * same scene with maps and textures. With the null video driver the application opens, and drawing
 * a view leaves no pixels to read.
 */
#include "engine/loader.h"

#include <gtest/gtest.h>

#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/startup.h"
#include "engine/view.h"
#include "scene_fixtures.h"

namespace {

// Environment with the null video driver selected.
engine::Environment Make() {
    const char* args[] = {"prog", "-video=null"};
    return engine::Environment(2, args);
}

TEST(LoaderPlugin, LoadsIntoTheEnginesScene) {
    auto env = Make();
    ASSERT_TRUE(engine::RequestPlugins(
        env, {engine::kPluginVideo, engine::kPluginEngine, engine::kPluginLoader}));
    const auto scene = env.Query<engine::Scene>();
    const auto loader = env.Query<engine::Loader>();
    ASSERT_TRUE(scene && loader);

    fixtures::TempDir dir;
    fixtures::WritePng(dir / "t.png", 2, 2, [](int, int) { return fixtures::Rgba{1, 2, 3, 255}; });
    fixtures::WriteText(dir / "map.json", R"({ "sectors": [ { "name": "world" } ],
        "cameras": [ { "sector": "world", "position": [1, 2, 3], "forward": [0, 0, 1],
                       "up": [0, 1, 0] } ] })");
    std::string error;
    // The loader writes into the scene that Query returns, so the map's sector and camera appear
    // there.
    ASSERT_TRUE(loader->LoadMap(dir / "map.json", error)) << error;
    ASSERT_TRUE(scene->FindSector("world"));
    EXPECT_EQ(scene->GetCameraPositions().size(), 1u);
    const auto texture = loader->LoadTexture("tex", dir / "t.png");
    ASSERT_TRUE(texture);
    // The loaded texture is the very material the scene finds under that name.
    EXPECT_EQ(texture, scene->FindMaterial("tex"));
    // A picture is no model, so it gives no mesh factory.
    EXPECT_FALSE(loader->LoadMeshFactory(dir / "t.png"));

    // The null driver keeps the scene and draws nothing.
    ASSERT_TRUE(engine::OpenApplication(env));
    engine::View view(*scene, 640, 480);
    view.GetCamera().SetSector(scene->FindSector("world"));
    env.Query<engine::Renderer>()->DrawView(view);
    EXPECT_FALSE(env.Query<engine::Renderer>()->ReadPixels());
}

TEST(LoaderPlugin, BringsTheEngineWhenItWasNotRequested) {
    auto env = Make();
    // Only the loader is asked for, yet the scene it needs comes with it.
    ASSERT_TRUE(engine::RequestPlugins(env, {engine::kPluginLoader}));
    const auto scene = env.Query<engine::Scene>();
    const auto loader = env.Query<engine::Loader>();
    ASSERT_TRUE(scene && loader);
    fixtures::TempDir dir;
    fixtures::WritePng(dir / "t.png", 1, 1, [](int, int) { return fixtures::Rgba{1, 2, 3, 255}; });
    ASSERT_TRUE(loader->LoadTexture("tex", dir / "t.png"));
    EXPECT_TRUE(scene->FindMaterial("tex"));
}

} // namespace
