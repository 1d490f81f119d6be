/*
 * Keeps a sector's top-level meshes in one list in which each mesh records its sector and its own
 * index. Removal can therefore null a single slot in constant time, and Compact later closes the
 * nulls and renumbers the meshes that remain. GetMeshes compacts before handing out the list, so
 * its callers never see a null; FindMesh and HitBeam read the raw list and skip nulls. HitBeam
 * walks every top-level mesh and its children through a BeamSearch, which carries the nearest hit
 * fraction so far and shrinks the beam as hits are found.
 */
#include "engine/sector.h"

#include <cmath>
#include <utility>

#include "engine/mesh_factory.h"

namespace engine {

// Each mesh still in the list loses its back pointer, so a mesh that outlives the sector no longer
// claims to belong to it.
Sector::~Sector() {
    for (const auto& mesh : meshes_)
        if (mesh)
            mesh->sector_ = nullptr;
}

const std::vector<std::shared_ptr<Mesh>>& Sector::GetMeshes() const {
    // The list is compacted here so that it comes back free of nulls; this works under const
    // because meshes_ and gaps_ are mutable.
    if (gaps_ > 0)
        Compact();
    return meshes_;
}

std::shared_ptr<Mesh> Sector::FindMesh(std::string_view name) const {
    for (const auto& mesh : meshes_)
        if (mesh && mesh->GetName() == name)
            return mesh;
    return nullptr;
}

std::shared_ptr<Mesh> Sector::CreateMesh(const MeshFactory& factory, std::string name,
                                         const Vec3& position) {
    auto mesh = std::make_shared<Mesh>(std::move(name), factory);
    mesh->SetPosition(position);
    AddMesh(mesh);
    return mesh;
}

void Sector::AddMesh(std::shared_ptr<Mesh> mesh) {
    if (!mesh)
        return;
    // Detach runs first, so the mesh leaves its old place before it records this sector;
    // sector_place_ is the index it will have after push_back.
    mesh->Detach();
    mesh->sector_ = this;
    mesh->sector_place_ = meshes_.size();
    meshes_.push_back(std::move(mesh));
}

bool Sector::RemoveMesh(const Mesh& mesh) {
    // The index is read only once the mesh says it belongs here; the pointer comparison then
    // confirms that the slot really holds this mesh.
    if (mesh.sector_ != this || meshes_[mesh.sector_place_].get() != &mesh)
        return false;
    // Keep the mesh alive until the list no longer refers to it.
    std::shared_ptr<Mesh> removed = std::move(meshes_[mesh.sector_place_]);
    removed->sector_ = nullptr;
    // With 10 slots, the sixth gap (6 > 5) triggers compaction, so nulls do not stay a majority of
    // the list.
    if (++gaps_ > meshes_.size() / 2)
        Compact();
    return true;
}

void Sector::Compact() const {
    std::size_t kept = 0;
    // kept never passes i, so each surviving mesh only moves left and the order holds; for
    // example, slots [A, null, B] become A at 0 and B at 1, with size 2.
    for (std::size_t i = 0; i < meshes_.size(); ++i) {
        if (!meshes_[i])
            continue;
        meshes_[i]->sector_place_ = kept;
        if (i != kept)
            meshes_[kept] = std::move(meshes_[i]);
        ++kept;
    }
    meshes_.resize(kept);
    gaps_ = 0;
}

namespace {

// The beam search: subtrees whose bounding sphere the beam misses, or that hold nothing a beam
// can hit, are skipped whole; inside a mesh the geometry's own box tree takes over.
class BeamSearch {
public:
    BeamSearch(const Vec3& start, const Vec3& end) : start_(start), end_(end) {}

    // The recursion carries the accumulated world transform. A subtree with a zero hittable count,
    // or whose sphere (radius GetReach, centred on the mesh's position in the parent's space) the
    // beam does not enter before best_, is skipped whole.
    void Visit(const std::shared_ptr<Mesh>& mesh, const Transform& parent_world) {
        if (mesh->GetHittableCount() == 0)
            return;
        if (!MeetsSphere(parent_world.ThisToOther(mesh->GetPosition()), mesh->GetReach()))
            return;
        const Transform world = parent_world * mesh->GetTransform();
        const auto& geometry = mesh->GetGeometry();
        // A flagged mesh is not tested, but its children still are. The segment is moved into the
        // mesh's own space, and best_ is passed as the limit.
        if ((mesh->GetFlags() & kMeshNoHitBeam) == 0 && geometry) {
            const auto t = geometry->IntersectSegment(world.OtherToThis(start_),
                                                      world.OtherToThis(end_), best_);
            if (t) {
                // best_ only shrinks, so every later sphere and geometry is tested against the
                // nearer limit.
                best_ = *t;
                hit_ = mesh;
            }
        }
        for (const auto& child : mesh->GetChildren())
            Visit(child, world);
    }

    std::optional<BeamHit> Result() const {
        if (!hit_)
            return std::nullopt;
        // The point is rebuilt from the world segment; for example, start (0,0,0), end (10,0,0)
        // and best_ 0.3 give (3,0,0).
        return BeamHit{hit_, start_ + (end_ - start_) * best_, best_};
    }

private:
    // Whether the beam enters the sphere before the nearest hit so far (double precision: long
    // beams against small spheres lose too much in single precision).
    bool MeetsSphere(const Vec3& centre, float radius) const {
        // The radius is padded, both relatively and absolutely, so that rounding cannot drop a
        // sphere the beam only grazes.
        const double r = static_cast<double>(radius) * (1.0 + 1e-4) + 1e-4;
        const double mx = double(start_.x) - centre.x, my = double(start_.y) - centre.y,
                     mz = double(start_.z) - centre.z;
        const double dx = double(end_.x) - start_.x, dy = double(end_.y) - start_.y,
                     dz = double(end_.z) - start_.z;
        const double c = mx * mx + my * my + mz * mz - r * r;
        // A non-positive c means the start lies inside the padded sphere.
        if (c <= 0.0)
            return true;
        const double b = mx * dx + my * dy + mz * dz;
        const double dd = dx * dx + dy * dy + dz * dz;
        // With the start outside, b >= 0 means the beam points away from the centre; a zero-length
        // beam cannot enter either.
        if (b >= 0.0 || dd == 0.0)
            return false;
        const double disc = b * b - dd * c;
        if (disc < 0.0)
            return false;
        // The smaller root is the entry fraction; for example, start (-10,0,0), end (10,0,0) and a
        // radius-2 sphere at the origin give c 96, b -200, dd 400 and disc 1600, so the entry is
        // (200-40)/400 = 0.4.
        return (-b - std::sqrt(disc)) / dd < best_;
    }

    Vec3 start_, end_;
    // The search starts at the segment's end (fraction 1).
    float best_ = 1.0f;
    std::shared_ptr<Mesh> hit_;
};

} // namespace

std::optional<BeamHit> Sector::HitBeam(const Vec3& start, const Vec3& end) const {
    BeamSearch search(start, end);
    // This reads the raw list without compacting it, skips nulls, and starts each top-level mesh
    // from the identity transform.
    for (const auto& mesh : meshes_)
        if (mesh)
            search.Visit(mesh, Transform());
    return search.Result();
}

} // namespace engine
