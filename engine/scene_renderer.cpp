#include "engine/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "engine/camera.h"
#include "engine/gl_program.h"
#include "engine/mesh.h"
#include "engine/sector.h"
#include "engine/terrain.h"
#include "engine/video_drivers.h"
#include "engine/view.h"
#include "engine/view_volume.h"

namespace engine {

namespace {

// How many frames pass between sweeps of cached GL copies whose source is gone.
constexpr int kSweepInterval = 256;

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec3 axisX;
layout(location = 4) in vec3 axisY;
layout(location = 5) in vec3 axisZ;
layout(location = 6) in vec3 origin;
layout(location = 7) in vec3 tint;
uniform mat4 clipFromWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vTint;
void main() {
    mat3 rotation = mat3(axisX, axisY, axisZ);
    gl_Position = clipFromWorld * vec4(rotation * position + origin, 1.0);
    vNormal = rotation * normal;
    vUv = uv;
    vTint = tint;
}
)";

// Both sides of a triangle face the light alike: the shade takes the normal's angle either way.
const char* const kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec3 vTint;
uniform sampler2D picture;
uniform vec3 light;
uniform float opaque;
out vec4 fragment;
void main() {
    vec4 texel = texture(picture, vUv);
    float facing = length(vNormal) > 0.0 ? abs(dot(normalize(vNormal), light)) : 1.0;
    float shade = 0.45 + 0.55 * facing;
    fragment = vec4(texel.rgb * vTint * shade, max(texel.a, opaque));
}
)";

// Camera space to clip space, so that the picture follows the camera's own perspective.
glm::mat4 Projection(const Camera& camera) {
    const float f = camera.GetFocalLength();
    glm::mat4 p(0.0f);
    p[0][0] = 2.0f * f / static_cast<float>(camera.GetWidth());
    p[1][1] = 2.0f * f / static_cast<float>(camera.GetHeight());
    p[2][2] = (kFarDepth + kNearDepth) / (kFarDepth - kNearDepth);
    p[2][3] = 1.0f;
    p[3][2] = -2.0f * kFarDepth * kNearDepth / (kFarDepth - kNearDepth);
    return p;
}

glm::mat4 WorldToCamera(const Camera& camera) {
    const Mat3 inverse = glm::transpose(camera.GetTransform().GetRotation());
    glm::mat4 m(inverse);
    m[3] = glm::vec4(-(inverse * camera.GetPosition()), 1.0f);
    return m;
}

// A terrain drawn by levels: each frame's triangles of its visible patches, block by block, in
// one element buffer drawn with the geometry's vertices; each patch's triangles are made once
// per (patch, level, levels across its edges) and kept until the kept ones grow too many.
struct GpuLevels {
    GLuint vao = 0;
    GLuint ebo = 0;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> patches;
    std::size_t kept = 0; // indices in patches
    std::vector<std::uint32_t> frame;
};

struct GpuGeometry {
    std::weak_ptr<const Geometry> source;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    // Made at the first frame that draws the geometry as a terrain by levels.
    std::unique_ptr<GpuLevels> levels;
};

struct GpuTexture {
    std::weak_ptr<Material> source;
    std::uint64_t serial = 0;
    GLuint id = 0; // 0 when the picture cannot be a texture: drawn white
};

// One mesh's placement and colour, as the vertex shader reads them per instance.
struct Instance {
    Vec3 axis_x, axis_y, axis_z, origin, tint;
};
constexpr int kInstanceFloats = sizeof(Instance) / sizeof(float);
static_assert(sizeof(Instance) == 15 * sizeof(float));

// Everything drawn in one call: the same triangles with the same texture.
struct BatchKey {
    const Geometry* geometry;
    std::uint32_t first;
    std::uint32_t count;
    GLuint texture;
    bool clamp;
    bool transparent;
    bool operator==(const BatchKey&) const = default;
};

struct BatchKeyHash {
    std::size_t operator()(const BatchKey& k) const {
        std::size_t h = std::hash<const void*>()(k.geometry);
        for (std::size_t part : {std::size_t(k.first), std::size_t(k.count), std::size_t(k.texture),
                                 std::size_t(k.clamp) * 2 + std::size_t(k.transparent)})
            h = h * 1000003u ^ part;
        return h;
    }
};

struct Batch {
    GLuint vao = 0;
    std::vector<Instance> instances;
};

// One terrain block drawn by levels: its visible patches, indices [first, first + count) of this
// frame's element buffer of its terrain.
struct BlockDraw {
    GLuint vao;
    std::uint32_t first;
    std::uint32_t count;
    GLuint texture;
    bool transparent;
    Instance instance;
    float distance; // from the eye to the block's nearest visible patch
};

} // namespace

struct SceneRenderer::Impl {
    ~Impl();
    bool Ready();
    void Collect(const Mesh& mesh, const Transform& parent);
    void CollectBlocks(const Mesh& mesh, const TerrainState& terrain, const Transform& world,
                       GpuGeometry& buffers, const Instance& instance);
    GpuGeometry& Buffers(const std::shared_ptr<const Geometry>& geometry);
    GpuLevels& LevelBuffers(GpuGeometry& buffers, const Geometry& geometry);
    GLuint Texture(const std::shared_ptr<Material>& material);
    void DrawBatches(bool transparent);
    void Sweep();

    bool tried = false;
    GLuint program = 0;
    GLint clip_uniform = -1, light_uniform = -1, picture_uniform = -1, opaque_uniform = -1;
    GLuint white = 0;
    GLuint repeat_sampler = 0, clamp_sampler = 0;
    GLuint instance_buffer = 0;
    GLint max_texture_side = 0;
    std::unordered_map<const Geometry*, GpuGeometry> geometries;
    std::unordered_map<const Material*, GpuTexture> textures;
    // Kept from frame to frame so that their memory is reused; emptied by every frame's draw.
    std::unordered_map<BatchKey, Batch, BatchKeyHash> batches;
    std::vector<Instance> upload;
    // This frame's terrain blocks drawn by levels, drawn after the batches of their kind from
    // the nearest on, so that nearer ground hides farther ground before it is shaded.
    std::vector<BlockDraw> blocks;
    // Reused by every terrain drawn by levels.
    std::vector<TerrainPatchChoice> choices;
    std::vector<int> order;
    int frames = 0;
    const Camera* camera = nullptr; // during a draw
    const ViewVolume* volume = nullptr;
};

namespace {

void DeleteLevels(GpuGeometry& g) {
    if (g.levels) {
        glDeleteVertexArrays(1, &g.levels->vao);
        glDeleteBuffers(1, &g.levels->ebo);
        g.levels.reset();
    }
}

void DeleteBuffers(GpuGeometry& g) {
    DeleteLevels(g);
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
}

// Points the bound vertex array at the vertex buffer: position, normal and uv per vertex, and
// attributes 3 to 7 per instance (set per batch, see DrawBatches).
void SetUpVertexArray(GLuint vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizei stride = 8 * sizeof(float);
    VertexAttribute(0, 3, GL_FLOAT, stride, 0);
    VertexAttribute(1, 3, GL_FLOAT, stride, 3 * sizeof(float));
    VertexAttribute(2, 2, GL_FLOAT, stride, 6 * sizeof(float));
    for (GLuint attribute = 3; attribute <= 7; ++attribute) {
        glEnableVertexAttribArray(attribute);
        glVertexAttribDivisor(attribute, 1);
    }
}

} // namespace

SceneRenderer::Impl::~Impl() {
    for (auto& [key, g] : geometries)
        DeleteBuffers(g);
    for (auto& [key, t] : textures)
        glDeleteTextures(1, &t.id);
    glDeleteBuffers(1, &instance_buffer);
    glDeleteTextures(1, &white);
    glDeleteSamplers(1, &repeat_sampler);
    glDeleteSamplers(1, &clamp_sampler);
    glDeleteProgram(program);
}

bool SceneRenderer::Impl::Ready() {
    if (tried)
        return program != 0;
    tried = true;
    program = BuildProgram(kVertexShader, kFragmentShader);
    if (program == 0)
        return false;
    clip_uniform = glGetUniformLocation(program, "clipFromWorld");
    light_uniform = glGetUniformLocation(program, "light");
    picture_uniform = glGetUniformLocation(program, "picture");
    opaque_uniform = glGetUniformLocation(program, "opaque");

    const std::uint8_t white_pixel[4] = {255, 255, 255, 255};
    white = MakeTexture(GL_RGBA8, GL_RGBA, 1, 1, white_pixel);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Model textures repeat; terrain blocks are clamped so that neighbours do not bleed in.
    glGenSamplers(1, &repeat_sampler);
    glGenSamplers(1, &clamp_sampler);
    for (GLuint sampler : {repeat_sampler, clamp_sampler}) {
        const GLint wrap = sampler == repeat_sampler ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glGenBuffers(1, &instance_buffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_side);
    return true;
}

GpuGeometry& SceneRenderer::Impl::Buffers(const std::shared_ptr<const Geometry>& geometry) {
    GpuGeometry& g = geometries[geometry.get()];
    const auto source = g.source.lock();
    if (source == geometry)
        return g;
    // New, or a stale copy of a geometry that lived at the same address.
    if (g.vao == 0) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    DeleteLevels(g);
    g.source = geometry;
    const auto& positions = geometry->GetPositions();
    const auto& normals = geometry->GetNormals();
    const auto& uvs = geometry->GetUvs();
    std::vector<float> vertices;
    vertices.reserve(positions.size() * 8);
    for (std::size_t i = 0; i < positions.size(); ++i)
        vertices.insert(vertices.end(),
                        {positions[i].x, positions[i].y, positions[i].z, normals[i].x, normals[i].y,
                         normals[i].z, uvs[i].x, uvs[i].y});
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(geometry->GetIndices().size() * sizeof(std::uint32_t)),
                 geometry->GetIndices().data(), GL_STATIC_DRAW);
    SetUpVertexArray(g.vbo);
    return g;
}

GpuLevels& SceneRenderer::Impl::LevelBuffers(GpuGeometry& buffers, const Geometry& geometry) {
    if (!buffers.levels) {
        auto levels = std::make_unique<GpuLevels>();
        glGenVertexArrays(1, &levels->vao);
        glGenBuffers(1, &levels->ebo);
        glBindVertexArray(levels->vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, levels->ebo);
        SetUpVertexArray(buffers.vbo);
        glBindVertexArray(0);
        buffers.levels = std::move(levels);
    }
    GpuLevels& levels = *buffers.levels;
    // Every patch at every level with every kind of edge would be many times the geometry.
    if (levels.kept > 4 * geometry.GetIndices().size()) {
        levels.patches.clear();
        levels.kept = 0;
    }
    return levels;
}

GLuint SceneRenderer::Impl::Texture(const std::shared_ptr<Material>& material) {
    if (!material)
        return white;
    GpuTexture& t = textures[material.get()];
    if (t.source.lock() == material && t.serial == material->GetSerial())
        return t.id != 0 ? t.id : white;
    t.source = material;
    t.serial = material->GetSerial();
    const Image& picture = material->GetPicture();
    if (!FitsTexture(picture, max_texture_side)) {
        glDeleteTextures(1, &t.id);
        t.id = 0;
        return white;
    }
    if (t.id == 0)
        glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, picture.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    return t.id;
}

void SceneRenderer::Impl::Sweep() {
    for (auto it = geometries.begin(); it != geometries.end();) {
        if (it->second.source.expired()) {
            DeleteBuffers(it->second);
            it = geometries.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    // Batches of meshes no longer drawn would only hold memory; the keys name freed objects.
    batches.clear();
}

// Sorts the mesh, then its children, into the batches of this frame.
void SceneRenderer::Impl::Collect(const Mesh& mesh, const Transform& parent) {
    if ((mesh.GetFlags() & kMeshInvisible) != 0)
        return;
    if (!volume->MayShow(parent.ThisToOther(mesh.GetPosition()), mesh.GetReach()))
        return;
    const Transform world = parent * mesh.GetTransform();
    const auto& geometry = mesh.GetGeometry();
    if (geometry && geometry->GetTriangleCount() > 0) {
        GpuGeometry& buffers = Buffers(geometry);
        const Mat3& r = world.GetRotation();
        const Instance instance{r[0], r[1], r[2], world.GetOrigin(), mesh.GetColour()};
        const TerrainState* terrain = mesh.GetTerrain();
        const auto& groups = geometry->GetGroups();
        if (terrain && !terrain->IsDrawnWhole() &&
            static_cast<std::size_t>(terrain->GetLevels().GetBlockCount()) == groups.size()) {
            CollectBlocks(mesh, *terrain, world, buffers, instance);
        } else {
            for (std::size_t k = 0; k < groups.size(); ++k) {
                if (groups[k].count == 0)
                    continue;
                const GLuint texture = Texture(
                    terrain ? terrain->GetBlockMaterial(static_cast<int>(k)) : mesh.GetMaterial());
                const BatchKey key{geometry.get(), groups[k].first,    groups[k].count,
                                   texture,        terrain != nullptr, mesh.IsTransparent()};
                Batch& batch = batches[key];
                batch.vao = buffers.vao;
                batch.instances.push_back(instance);
            }
        }
    }
    for (const auto& child : mesh.GetChildren())
        Collect(*child, world);
}

// Puts the terrain's blocks that may show into this frame's block draws: each block's visible
// patches at their levels, nearest first, into this frame's element buffer.
void SceneRenderer::Impl::CollectBlocks(const Mesh& mesh, const TerrainState& terrain,
                                        const Transform& world, GpuGeometry& buffers,
                                        const Instance& instance) {
    const TerrainLevels& levels = terrain.GetLevels();
    levels.Choose(*camera, world, choices);
    GpuLevels& gpu = LevelBuffers(buffers, *mesh.GetGeometry());
    gpu.frame.clear();
    const std::size_t first_draw = blocks.size();
    for (int k = 0; k < levels.GetBlockCount(); ++k) {
        order.clear();
        for (int p = levels.GetFirstPatch(k); p < levels.GetFirstPatch(k + 1); ++p)
            if (choices[static_cast<std::size_t>(p)].visible)
                order.push_back(p);
        if (order.empty())
            continue;
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return choices[static_cast<std::size_t>(a)].distance <
                   choices[static_cast<std::size_t>(b)].distance;
        });
        const auto first = static_cast<std::uint32_t>(gpu.frame.size());
        for (int p : order) {
            const TerrainPatchChoice& choice = choices[static_cast<std::size_t>(p)];
            const std::array<int, 4> across = levels.NeighbourLevels(p, choices);
            std::uint32_t id = static_cast<std::uint32_t>(p) * kTerrainLevels +
                               static_cast<std::uint32_t>(choice.level);
            for (int level : across)
                id = id * kTerrainLevels + static_cast<std::uint32_t>(level);
            auto [it, made] = gpu.patches.try_emplace(id);
            if (made) {
                levels.AppendTriangles(p, choice.level, across, it->second);
                gpu.kept += it->second.size();
            }
            gpu.frame.insert(gpu.frame.end(), it->second.begin(), it->second.end());
        }
        const auto count = static_cast<std::uint32_t>(gpu.frame.size()) - first;
        if (count == 0)
            continue;
        blocks.push_back({gpu.vao, first, count, Texture(terrain.GetBlockMaterial(k)),
                          mesh.IsTransparent(), instance,
                          choices[static_cast<std::size_t>(order[0])].distance});
    }
    if (blocks.size() == first_draw)
        return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, gpu.ebo);
    glBufferData(GL_COPY_WRITE_BUFFER,
                 static_cast<GLsizeiptr>(gpu.frame.size() * sizeof(std::uint32_t)),
                 gpu.frame.data(), GL_STREAM_DRAW);
}

// Draws the batches of one kind, each in one instanced call, and empties them; then the terrain
// blocks of that kind in their order.
void SceneRenderer::Impl::DrawBatches(bool transparent) {
    upload.clear();
    for (const auto& [key, batch] : batches)
        if (key.transparent == transparent)
            upload.insert(upload.end(), batch.instances.begin(), batch.instances.end());
    for (const BlockDraw& block : blocks)
        if (block.transparent == transparent)
            upload.push_back(block.instance);
    if (upload.empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload.size() * sizeof(Instance)),
                 upload.data(), GL_STREAM_DRAW);
    glUniform1f(opaque_uniform, transparent ? 0.0f : 1.0f);
    std::size_t offset = 0;
    const auto draw = [&](GLuint vao, std::uint32_t first, std::uint32_t count, GLuint texture,
                          bool clamp, std::size_t instances) {
        glBindVertexArray(vao);
        for (GLuint a = 0; a < 5; ++a)
            glVertexAttribPointer(
                3 + a, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                reinterpret_cast<const void*>((offset * kInstanceFloats + 3 * a) * sizeof(float)));
        glBindSampler(0, clamp ? clamp_sampler : repeat_sampler);
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(first * sizeof(std::uint32_t)),
                                static_cast<GLsizei>(instances));
        offset += instances;
    };
    for (auto& [key, batch] : batches) {
        if (key.transparent != transparent || batch.instances.empty())
            continue;
        draw(batch.vao, key.first, key.count, key.texture, key.clamp, batch.instances.size());
        batch.instances.clear();
    }
    // Terrain blocks are clamped so that neighbours do not bleed in.
    for (const BlockDraw& block : blocks)
        if (block.transparent == transparent)
            draw(block.vao, block.first, block.count, block.texture, true, 1);
}

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Draw(const View& view, int framebuffer_width, int framebuffer_height) {
    Impl& d = *impl_;
    if (!d.Ready())
        return;
    const Camera& camera = view.GetCamera();
    const Vec3& sky = view.GetScene().GetSkyColour();
    glViewport(0, 0, framebuffer_width, framebuffer_height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (const auto& sector = camera.GetSector()) {
        const ViewVolume volume(camera);
        d.camera = &camera;
        d.volume = &volume;
        d.blocks.clear();
        for (const auto& mesh : sector->GetMeshes())
            d.Collect(*mesh, Transform());
        d.camera = nullptr;
        d.volume = nullptr;
        std::stable_sort(
            d.blocks.begin(), d.blocks.end(),
            [](const BlockDraw& a, const BlockDraw& b) { return a.distance < b.distance; });

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(d.program);
        const Vec3 light = glm::normalize(Vec3(0.35f, 1.0f, -0.45f));
        glUniform3fv(d.light_uniform, 1, glm::value_ptr(light));
        glUniform1i(d.picture_uniform, 0);
        const glm::mat4 clip_from_world = Projection(camera) * WorldToCamera(camera);
        glUniformMatrix4fv(d.clip_uniform, 1, GL_FALSE, glm::value_ptr(clip_from_world));
        glActiveTexture(GL_TEXTURE0);
        d.DrawBatches(false);
        // Blended meshes last, over everything opaque, without hiding one another.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        d.DrawBatches(true);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glBindSampler(0, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindVertexArray(0);
        glUseProgram(0);
    }
    if (++d.frames % kSweepInterval == 0)
        d.Sweep();
}

} // namespace engine
