#pragma once

#include "base/named_list.h"
#include "engine/mesh.h"
#include "engine/transform.h"

#include <memory>
#include <string>
#include <string_view>

class MeshFactoryEntry;
class ModelNode;
class ModelObject;

// A reference to a model node under the node's name as it was when the reference was made. It
// does not own the node.
class ModelNodeRef : public NamedItem {
public:
    explicit ModelNodeRef(ModelNode* node);

    ModelNode* GetNode() const { return node_; }

private:
    friend class ModelNodeRefList;
    ModelNode* node_;
    // The reference before this one in its list, kept by the list.
    ModelNodeRef* prev_ = nullptr;
};

// References to model nodes, found by name (first match, exact); the list owns the references,
// not the nodes.
class ModelNodeRefList : public NamedListOf<ModelNodeRef> {
public:
    void Add(ModelNodeRef* ref);
    // Removes and deletes that reference, which must be in this list, without a walk: the
    // application's list holds every node of the scene, and a removed car takes dozens of them
    // out at once.
    void Remove(ModelNodeRef* ref);
    // Removes and deletes the reference to that very node, whatever its name; another node of
    // the same name keeps its own.
    void RemoveNode(const ModelNode* node);

private:
    // The list changes only through the operations above, which keep the back links.
    using NamedList::RemoveByName;
    using NodeList::Append;
    using NodeList::Clear;
    using NodeList::Prepend;
};

// One named engine mesh of the 3D view with the program's bookkeeping: its place in a tree of
// parts, its heading, whether it is hidden, and the displayed object that owns it. The engine
// mesh bears the node's name. A node whose mesh could not be made keeps its place in its tree;
// whatever needs the mesh does nothing for it, and its getters give the origin, 0 or false.
class ModelNode {
public:
    // Kind of a plain node; the model classes set their own.
    static constexpr int kPlain = 1;
    // A stored heading lies in [0, kFullTurn): 2π in single precision, widened.
    static constexpr double kFullTurn = 6.2831854820251465;

    // A node without a mesh.
    explicit ModelNode(std::string_view name);
    // A node with its mesh made from the factory (see CreateMesh).
    ModelNode(std::string_view name, MeshFactoryEntry* factory);
    // Frees the node's own data and the references to its children, not the children or the
    // engine mesh: Remove does that.
    virtual ~ModelNode();
    ModelNode(const ModelNode&) = delete;
    ModelNode& operator=(const ModelNode&) = delete;

    // Makes the node's mesh from the factory, named after the node, at the top level of the
    // application's current sector at the origin, and enters the node in the application's
    // model list. False, and no entry, when there is no current sector or the node has a mesh.
    bool CreateMesh(MeshFactoryEntry* factory);

    // The tree. A child's mesh hangs from this node's mesh and is placed relative to it; a child
    // attached to a hidden node is hidden with its parts.
    void AttachChild(ModelNode* child);
    // The children in attachment order through the child list's cursor; null after the last.
    ModelNode* FirstChild();
    ModelNode* NextChild();
    // The child whose full name (ChildName of the part's name) equals the text, or null.
    ModelNode* FindChild(std::string_view name) const;
    // Remove on the child found by FindChild; false when there is none.
    bool RemoveChild(std::string_view name);
    // Takes the node's mesh out of the scene (a root's out of its sector, a part's out of its
    // parent mesh and its reference out of the parent's child list) and deletes the node with
    // every descendant. The caller must drop its pointer.
    void Remove();

    // Placement (angles in radians, handed to the engine in single precision). The engine keeps
    // a mesh's placement current at every change, so none of these needs a separate update.
    // The position of a part is relative to its parent mesh. A node's mesh is placed only
    // through these: the node keeps a copy of its mesh's position for GetPosition.
    void SetPosition(const engine::Vec3& position);
    void SetTransform(const engine::Transform& transform);
    // Replace the rotation by one about x (or y), keeping the position.
    void SetRotationX(double angle);
    void SetRotationY(double angle);
    // Apply a rotation about x (y, z) after the present one, keeping the position.
    void RotateX(double angle);
    void RotateY(double angle);
    void RotateZ(double angle);
    // Takes the other node's whole transform and its heading.
    virtual void CopyPlacement(const ModelNode* other);
    // Stands the model at (x, z) on the terrain, at the mean height of four samples
    // TERR_CALC_STEP to either side, turned about y by the heading (stored wrapped into
    // [0, kFullTurn)); with tilt, also turned to follow the slope. A step of 0 or less leaves
    // the tilt out. The clamped twin samples with AppBase::TerrainHeightClamped.
    void PlaceOnTerrain(double x, double z, double heading, bool tilt);
    void PlaceOnTerrainClamped(double x, double z, double heading, bool tilt);

    // Visibility and colour. Hide sets the mesh flags "not drawn" and "not hit by beams", so a
    // hidden model is neither drawn nor picked; recursive also hides every part, depth first.
    void Hide(bool recursive);
    void Show(bool recursive);
    bool IsHidden() const { return hidden_; }
    void SetColour(double r, double g, double b);

    // Names: a part's full name ("parent>part") and a per-texture factory's cache name
    // ("KEY(texture)").
    std::string ChildName(std::string_view part) const;
    static std::string FactoryName(std::string_view key, std::string_view texture);

    const std::string& GetName() const { return name_; }
    int GetKind() const { return kind_; }
    const std::shared_ptr<engine::Mesh>& GetMeshWrapper() const { return mesh_; }
    MeshFactoryEntry* GetFactoryEntry() const { return factory_; }
    // The mesh's own placement (relative to the parent mesh for a part); the identity without a
    // mesh. The position is the node's own copy, so the levels of detail read it every frame
    // without going through the mesh.
    engine::Transform GetTransform() const;
    const engine::Vec3& GetPosition() const { return position_; }
    double GetHeading() const { return heading_; }
    ModelNode* GetParent() const { return parent_; }
    ModelObject* GetOwner() const { return owner_; }
    void SetOwner(ModelObject* owner) { owner_ = owner; }

protected:
    void SetKind(int kind) { kind_ = kind; }

private:
    // Deletes the descendants and the node and takes their references out of the application's
    // model list.
    void DeleteTree();
    template <class Height>
    void Place(double x, double z, double heading, bool tilt, double step, Height height);

    int kind_ = kPlain;
    std::string name_;
    std::shared_ptr<engine::Mesh> mesh_;
    // The mesh's position; the origin without a mesh.
    engine::Vec3 position_{0.0f};
    MeshFactoryEntry* factory_ = nullptr;
    double heading_ = 0.0;
    bool hidden_ = false;
    ModelNode* parent_ = nullptr;
    ModelNodeRefList children_;
    // The node's reference in the application's model list, null while it has no mesh.
    ModelNodeRef* listed_ = nullptr;
    ModelObject* owner_ = nullptr;
};
