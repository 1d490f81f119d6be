/*
 * Tests LoadMeshFactory, which reads an OBJ model into triangle geometry. Polygons are split into
 * triangles, and texture rows are flipped to count from the top. Faces without file normals get
 * their own, and corners that are alike are shared. Files without usable triangles give no
 * factory. Each load is independent, and a factory's later material, scale or transparency reaches
 * only meshes made after the change.
 */
#include "engine/mesh_factory.h"

#include <gtest/gtest.h>

#include "engine/mesh.h"
#include "scene_fixtures.h"

namespace {

using engine::Vec3;

// The mtllib file is never written, and the factory's material stays null.
constexpr const char* kQuad = R"(# a unit quad facing +z, as one polygon
mtllib quad.mtl
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
usemtl whatever
f 1/1 2/2 3/3 4/4
)";

TEST(MeshFactory, LoadsAnObjWithTextureCoordinates) {
    fixtures::TempDir dir;
    fixtures::WriteText(dir / "quad.obj", kQuad);
    const auto factory = engine::LoadMeshFactory(dir / "quad.obj");
    ASSERT_TRUE(factory);
    const engine::Geometry& g = *factory->GetGeometry();
    // The four-corner face becomes two triangles.
    ASSERT_EQ(g.GetTriangleCount(), 2u);
    for (std::uint32_t index : g.GetIndices()) {
        const Vec3& p = g.GetPositions()[index];
        const engine::Vec2& uv = g.GetUvs()[index];
        // The file's v = 0 is the picture's bottom row; the engine counts rows from the top.
        EXPECT_FLOAT_EQ(uv.x, p.x);
        EXPECT_FLOAT_EQ(uv.y, 1.0f - p.y);
        // No normals in the file: each face gets its own.
        EXPECT_NEAR(g.GetNormals()[index].z, 1.0f, 1e-6);
    }
    // The farthest corner, (1, 1, 0), lies sqrt 2 from the origin; from the quad's centre the
    // radius would be only about 0.71, so it is measured from the origin.
    EXPECT_NEAR(g.GetRadius(), std::sqrt(2.0f), 1e-6);
    EXPECT_EQ(factory->GetMaterial(), nullptr);
    EXPECT_FALSE(factory->IsTransparent());
}

TEST(MeshFactory, SharesCornersThatAreAlikeAndKeepsFileNormals) {
    fixtures::TempDir dir;
    // Corners 1 and 3 repeat in both faces with the same position, uv and normal, so six corners
    // need four positions. The normal (0, 2, 0) comes back with length 1.
    fixtures::WriteText(dir / "two.obj", "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\n"
                                         "vt 0 0\nvt 1 1\nvn 0 2 0\n"
                                         "f 1/1/1 2/2/1 3/1/1\nf 1/1/1 3/1/1 4/2/1\n");
    const auto factory = engine::LoadMeshFactory(dir / "two.obj");
    ASSERT_TRUE(factory);
    const engine::Geometry& g = *factory->GetGeometry();
    EXPECT_EQ(g.GetTriangleCount(), 2u);
    EXPECT_EQ(g.GetPositions().size(), 4u);
    for (const Vec3& n : g.GetNormals())
        EXPECT_EQ(n, Vec3(0, 1, 0));
}

TEST(MeshFactory, RefusesFilesWithoutUsableTriangles) {
    fixtures::TempDir dir;
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"empty.obj", ""},
        {"points.obj", "v 0 0 0\nv 1 0 0\n"},
        {"bad_index.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n"},
        {"bad_uv.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/5 3/1\n"},
        {"beyond_float.obj", "v 0 0 1e39\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
    };
    // Each file fails for one reason: no faces, a face index past the three positions, a uv index
    // past the one uv, or a coordinate too large for a float.
    for (const auto& c : cases) {
        fixtures::WriteText(dir / c.name, c.text);
        EXPECT_FALSE(engine::LoadMeshFactory(dir / c.name)) << c.name;
    }
    EXPECT_FALSE(engine::LoadMeshFactory(dir / "missing.obj"));
    // dir / "" names the directory itself, which is not a model.
    EXPECT_FALSE(engine::LoadMeshFactory(dir / ""));
}

TEST(MeshFactory, EachLoadIsIndependentAndScaleLeavesOldMeshesAlone) {
    fixtures::TempDir dir;
    fixtures::WriteText(dir / "quad.obj", kQuad);
    auto a = engine::LoadMeshFactory(dir / "quad.obj");
    auto b = engine::LoadMeshFactory(dir / "quad.obj");
    ASSERT_TRUE(a && b);
    auto material = std::make_shared<engine::Material>("m", engine::Image{1, 1, {1, 1, 1, 1}});
    a->SetMaterial(material);
    // Setting a material on a leaves b, loaded from the same file, without one.
    EXPECT_EQ(b->GetMaterial(), nullptr);

    // A mesh made before the changes keeps the old radius and opacity, as the checks below show.
    engine::Mesh before("before", *a);
    a->Scale(3.0f);
    // A zero scale is refused, so the radius stays 3 times sqrt 2.
    a->Scale(0.0f); // refused
    a->SetTransparent(true);
    engine::Mesh after("after", *a);
    EXPECT_NEAR(before.GetGeometry()->GetRadius(), std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(after.GetGeometry()->GetRadius(), 3 * std::sqrt(2.0f), 1e-5);
    EXPECT_FALSE(before.IsTransparent());
    EXPECT_TRUE(after.IsTransparent());
    // The material set earlier on the factory is carried into the mesh made after.
    EXPECT_EQ(after.GetMaterial(), material);
}

} // namespace
