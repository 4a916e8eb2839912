#pragma once
// Mesh: an editable triangle mesh the scene draws. Shared meshes come from the
// mesh library by name ("Copter3"); a renderer can take an instance of its own
// so a deformer rewrites its vertices without touching the others. Every edit
// bumps version(), so a backend re-uploads only what changed.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/render/cpu/mesh_data.h"

namespace engine {

class Mesh final : public Object {
public:
    explicit Mesh(std::string name = "Mesh", MeshData data = {});
    ~Mesh() override;

    const std::string& Name() const override { return name_; }
    const char* TypeName() const override { return "Mesh"; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::vector<Vec3>& vertices() const { return data_.positions; }
    const std::vector<Vec3>& normals() const { return data_.normals; }
    const std::vector<Vec4>& colors() const { return data_.colors; }
    const std::vector<uint32_t>& triangles() const { return data_.indices; }
    int vertexCount() const { return static_cast<int>(data_.positions.size()); }

    // Same count as before keeps the triangles; a different count is allowed
    // only together with SetTriangles (checked when drawn).
    void SetVertices(std::vector<Vec3> vertices);
    void SetNormals(std::vector<Vec3> normals);
    void SetColors(std::vector<Vec4> colors);
    void SetTriangles(std::vector<uint32_t> triangles);
    // Copy into the arrays the mesh already has, so a deformer rewriting them
    // every step allocates nothing; same rules as SetVertices / SetNormals.
    void AssignVertices(std::span<const Vec3> vertices);
    void AssignNormals(std::span<const Vec3> normals);
    // Normals from the triangles, area weighted; the vertices stay as they are.
    void RecalculateNormals();
    void RecalculateBounds();
    // Bounds of the vertices as of the last edit (recalculated by every Set).
    const Bounds& bounds() const { return bounds_; }

    const MeshData& data() const { return data_; }
    // Replaces everything at once.
    void SetData(MeshData data);
    uint64_t version() const { return version_; }

    // A new mesh with the same contents, for per-renderer instances.
    std::shared_ptr<Mesh> Clone() const;

private:
    void Changed(bool bounds);
    std::string name_;
    MeshData data_;
    Bounds bounds_;
    uint64_t version_ = 1;
};

// Shared meshes by name. Content names them; the game adds its models, the
// engine only the primitives.
class MeshLibrary {
public:
    // Adds or replaces; returns the shared mesh.
    static std::shared_ptr<Mesh> Add(std::string name, MeshData data);
    // Adds or replaces a mesh made the first time it is found, so meshes no
    // scene has asked for yet cost nothing at start.
    static void AddLazy(std::string name, std::function<MeshData()> make);
    static void Add(std::shared_ptr<Mesh> mesh);
    // nullptr when the library has no mesh of that name.
    static std::shared_ptr<Mesh> Find(std::string_view name);
    static std::vector<std::string> Names();
    static void Clear();
    // White primitives: Cube, Sphere, Plane, Quad, Cylinder.
    static void RegisterPrimitives();
};

}  // namespace engine
