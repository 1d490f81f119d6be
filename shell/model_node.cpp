/*
 * Keeps a tree of scene nodes over engine meshes. Each node's mesh is made in the current sector
 * and entered in the application's model list, and children hang their meshes from the parent's.
 * Removal takes the mesh out of the scene before deleting the whole subtree. Reference lists keep
 * back links so that a reference can be unlinked without a walk. Placement calls go to the mesh
 * and mirror its position and heading in the node.
 */
#include "shell/model_node.h"

#include "base/globals.h"
#include "base/mesh_factory_entry.h"
#include "engine/sector.h"
#include "shell/app_base.h"

#include <cmath>

ModelNodeRef::ModelNodeRef(ModelNode* node) : NamedItem(node->GetName()), node_(node) {
}

void ModelNodeRefList::Add(ModelNodeRef* ref) {
    // The old tail becomes the new reference's predecessor; in an empty list that is null.
    ref->prev_ = static_cast<ModelNodeRef*>(Tail());
    Append(ref);
}

void ModelNodeRefList::Remove(ModelNodeRef* ref) {
    // The next reference's back link skips over the one going away, and UnlinkAndDelete is handed
    // the predecessor so it needs no search; a removed head leaves its successor with a null back
    // link.
    if (ModelNodeRef* next = NextOf(ref))
        next->prev_ = ref->prev_;
    UnlinkAndDelete(ref->prev_, ref);
}

void ModelNodeRefList::RemoveNode(const ModelNode* node) {
    // Matches by pointer, not by name, and stops at the first match; a node that is not listed
    // leaves the list unchanged.
    for (ModelNodeRef* ref = Head(); ref; ref = NextOf(ref)) {
        if (ref->GetNode() == node) {
            Remove(ref);
            return;
        }
    }
}

ModelNode::ModelNode(std::string_view name) : name_(name) {
}

ModelNode::ModelNode(std::string_view name, MeshFactoryEntry* factory) : name_(name) {
    CreateMesh(factory);
}

ModelNode::~ModelNode() = default;

bool ModelNode::CreateMesh(MeshFactoryEntry* factory) {
    // A second mesh would leave the first one in the scene with nothing to take it out.
    if (mesh_ || factory == nullptr)
        return false;
    const auto& sector = g_app->GetCurrentSector();
    // With no current sector nothing is made and nothing is listed, so listed_ stays null.
    if (!sector)
        return false;
    mesh_ = sector->CreateMesh(*factory->GetFactory(), name_);
    factory_ = factory;
    // Only nodes with a mesh are listed, so listed_ tells DeleteTree whether there is an entry to
    // take out.
    listed_ = new ModelNodeRef(this);
    g_app->GetModelNodes().Add(listed_);
    return true;
}

void ModelNode::AttachChild(ModelNode* child) {
    // The tree links are made even where a mesh is missing, so the child still goes with its tree.
    if (mesh_ && child->mesh_)
        mesh_->AddChild(child->mesh_);
    child->parent_ = this;
    // A hidden parent hides the new child and its parts, so a subtree never shows under a hidden
    // node.
    if (hidden_)
        child->Hide(true);
    // The reference takes the child's name at this moment; FindChild later matches that name, not
    // any later one.
    children_.Add(new ModelNodeRef(child));
}

ModelNode* ModelNode::FirstChild() {
    // FirstChild and NextChild share one cursor per node, so a walk of a node's children must not
    // be interleaved with another walk of the same node's children.
    ModelNodeRef* ref = children_.First();
    return ref != nullptr ? ref->GetNode() : nullptr;
}

ModelNode* ModelNode::NextChild() {
    ModelNodeRef* ref = children_.Next();
    return ref != nullptr ? ref->GetNode() : nullptr;
}

ModelNode* ModelNode::FindChild(std::string_view name) const {
    // Full names are made with ChildName, so they name the node at the time it was attached.
    for (ModelNodeRef* ref = children_.Head(); ref; ref = ModelNodeRefList::NextOf(ref))
        if (ref->GetName() == name)
            return ref->GetNode();
    return nullptr;
}

bool ModelNode::RemoveChild(std::string_view name) {
    ModelNode* child = FindChild(name);
    if (child == nullptr)
        return false;
    child->Remove();
    return true;
}

void ModelNode::Remove() {
    if (parent_ == nullptr) {
        if (mesh_ && mesh_->GetSector() != nullptr)
            mesh_->GetSector()->RemoveMesh(*mesh_);
    } else {
        if (mesh_ && parent_->mesh_)
            parent_->mesh_->RemoveChild(parent_->mesh_->FindChild(*mesh_));
        parent_->children_.RemoveNode(this);
    }
    // DeleteTree ends by deleting this node, so no member may be touched after this call.
    DeleteTree();
}

void ModelNode::DeleteTree() {
    // The children's references stay in the list until this node is deleted, so the walk is not
    // disturbed.
    for (ModelNode* child = FirstChild(); child; child = NextChild())
        child->DeleteTree();
    // A node that never got a mesh has no entry in the model list, and listed_ is null for it.
    if (listed_ != nullptr)
        g_app->GetModelNodes().Remove(listed_);
    // The destructor is virtual, so a derived node's own data is freed as well.
    delete this;
}

void ModelNode::SetPosition(const engine::Vec3& position) {
    // Without a mesh the stored position is left unchanged too, so GetPosition keeps giving the
    // origin.
    if (!mesh_)
        return;
    mesh_->SetPosition(position);
    position_ = position;
}

void ModelNode::SetTransform(const engine::Transform& transform) {
    if (!mesh_)
        return;
    mesh_->SetTransform(transform);
    // Only the origin is kept from a whole transform, and the stored heading is left unchanged.
    position_ = transform.GetOrigin();
}

void ModelNode::SetRotationX(double angle) {
    if (mesh_)
        mesh_->SetRotation(engine::RotationX(static_cast<float>(angle)));
}

void ModelNode::SetRotationY(double angle) {
    if (mesh_)
        mesh_->SetRotation(engine::RotationY(static_cast<float>(angle)));
}

void ModelNode::RotateX(double angle) {
    if (mesh_)
        mesh_->Rotate(engine::RotationX(static_cast<float>(angle)));
}

void ModelNode::RotateY(double angle) {
    if (mesh_)
        mesh_->Rotate(engine::RotationY(static_cast<float>(angle)));
}

void ModelNode::RotateZ(double angle) {
    if (mesh_)
        mesh_->Rotate(engine::RotationZ(static_cast<float>(angle)));
}

void ModelNode::CopyPlacement(const ModelNode* other) {
    if (other->mesh_)
        SetTransform(other->mesh_->GetTransform());
    // The heading is copied even when the other node has no mesh.
    heading_ = other->heading_;
}

template <class Height>
void ModelNode::Place(double x, double z, double heading, bool tilt, double s, Height height) {
    // Four samples at the corners of a square with half-side s around (x, z); heights 1, 2, 3 and
    // 4 give a height of 2.5.
    const double h1 = height(x - s, z - s), h2 = height(x - s, z + s);
    const double h3 = height(x + s, z - s), h4 = height(x + s, z + s);
    SetPosition(engine::Vec3(static_cast<float>(x), static_cast<float>((h1 + h2 + h3 + h4) * 0.25),
                             static_cast<float>(z)));
    // A heading that is not a number would never leave the loops, and a huge one would keep them
    // going for ages: such a heading is brought near the range first.
    if (!std::isfinite(heading))
        heading = 0.0;
    else if (std::abs(heading) > 64 * kFullTurn)
        heading = std::fmod(heading, kFullTurn);
    // After the guard at most 64 turns are added or taken away; a heading of -1 becomes about
    // 5.2832.
    while (heading < 0.0)
        heading += kFullTurn;
    while (heading >= kFullTurn)
        heading -= kFullTurn;
    heading_ = heading;
    SetRotationY(heading);
    // A step of 0 or less would divide by zero.
    if (!tilt || !(s > 0.0))
        return;
    // ax is the mean of the slopes along z at x - s (h1 to h2) and at x + s (h3 to h4), each rise
    // over 2s, negated; az is the same with the slopes along x. Rises of 2s on both edges give ax
    // = -π/4.
    const double ax = (-std::atan((h2 - h1) / (2 * s)) + -std::atan((h4 - h3) / (2 * s))) * 0.5;
    const double az = (std::atan((h3 - h1) / (2 * s)) + std::atan((h4 - h2) / (2 * s))) * 0.5;
    // The tilts are applied after the heading rotation set above, x first and then z.
    RotateX(ax);
    RotateZ(az);
}

void ModelNode::PlaceOnTerrain(double x, double z, double heading, bool tilt) {
    // The step is read from the application at each call.
    Place(x, z, heading, tilt, g_app->GetTerrainStep(),
          [](double px, double pz) { return g_app->TerrainHeight(px, pz); });
}

void ModelNode::PlaceOnTerrainClamped(double x, double z, double heading, bool tilt) {
    Place(x, z, heading, tilt, g_app->GetTerrainStep(),
          [](double px, double pz) { return g_app->TerrainHeightClamped(px, pz); });
}

void ModelNode::Hide(bool recursive) {
    if (mesh_)
        mesh_->SetFlags(engine::kMeshInvisible | engine::kMeshNoHitBeam,
                        engine::kMeshInvisible | engine::kMeshNoHitBeam);
    if (recursive)
        for (ModelNode* child = FirstChild(); child; child = NextChild())
            child->Hide(true);
    // The flag is set even without a mesh, so children attached later are hidden as well.
    hidden_ = true;
}

void ModelNode::Show(bool recursive) {
    // The same two flags are passed as in Hide, with 0 in place of the flags.
    if (mesh_)
        mesh_->SetFlags(engine::kMeshInvisible | engine::kMeshNoHitBeam, 0);
    if (recursive)
        for (ModelNode* child = FirstChild(); child; child = NextChild())
            child->Show(true);
    hidden_ = false;
}

void ModelNode::SetColour(double r, double g, double b) {
    if (mesh_)
        mesh_->SetColour(
            engine::Vec3(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)));
}

std::string ModelNode::ChildName(std::string_view part) const {
    // Node "car" and part "wheel" give "car>wheel".
    std::string name = name_;
    name += '>';
    name += part;
    return name;
}

std::string ModelNode::FactoryName(std::string_view key, std::string_view texture) {
    // Key "TREE" and texture "bark" give "TREE(bark)".
    std::string name(key);
    name += '(';
    name += texture;
    name += ')';
    return name;
}

engine::Transform ModelNode::GetTransform() const {
    return mesh_ ? mesh_->GetTransform() : engine::Transform();
}
