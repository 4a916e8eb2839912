/*
 * Mesh setters replace an array in data_ and then call Changed, which raises the version and, for
 * new positions, refreshes the bounds. Meshes are shared by name through one process-wide map,
 * where an entry holds either a finished mesh or a function that builds it on the first Find.
 * Replacing or clearing entries leaves a mesh alive for whoever still holds a shared_ptr to it.
 */
#include "engine/render/scene/mesh.h"

#include <algorithm>
#include <map>

#include "engine/render/cpu/mesh_builder.h"

namespace engine {

Mesh::Mesh(std::string name, MeshData data) : name_(std::move(name)), data_(std::move(data)) {
    bounds_ = data_.ComputeBounds();
}

Mesh::~Mesh() = default;

// The bounds are recomputed only for true, so edits to normals, colors or triangles skip that
// work.
void Mesh::Changed(bool bounds) {
    ++version_;
    if (bounds) bounds_ = data_.ComputeBounds();
}

void Mesh::SetVertices(std::vector<Vec3> vertices) {
    data_.positions = std::move(vertices);
    Changed(true);
}

void Mesh::SetNormals(std::vector<Vec3> normals) {
    data_.normals = std::move(normals);
    Changed(false);
}

void Mesh::SetColors(std::vector<Vec4> colors) {
    data_.colors = std::move(colors);
    Changed(false);
}

void Mesh::AssignVertices(std::span<const Vec3> vertices) {
    data_.positions.assign(vertices.begin(), vertices.end());
    Changed(true);
}

void Mesh::AssignNormals(std::span<const Vec3> normals) {
    data_.normals.assign(normals.begin(), normals.end());
    Changed(false);
}

void Mesh::SetTriangles(std::vector<uint32_t> triangles) {
    data_.indices = std::move(triangles);
    Changed(false);
}

void Mesh::RecalculateNormals() {
    data_.RecalculateNormals(NormalMode::Smooth);
    Changed(false);
}

void Mesh::RecalculateBounds() { bounds_ = data_.ComputeBounds(); }

void Mesh::SetData(MeshData data) {
    data_ = std::move(data);
    Changed(true);
}

// The constructor recomputes the bounds and the copy's version starts again at 1, so a version
// number means something only together with its mesh.
std::shared_ptr<Mesh> Mesh::Clone() const { return std::make_shared<Mesh>(name_, data_); }

namespace {
struct LibraryEntry {
    std::shared_ptr<Mesh> mesh;
    std::function<MeshData()> make;  // until first found
};
std::map<std::string, LibraryEntry, std::less<>>& Library() {
    // Never freed: meshes are objects, and the object registry may be gone at exit.
    static auto* lib = new std::map<std::string, LibraryEntry, std::less<>>();
    return *lib;
}
}  // namespace

std::shared_ptr<Mesh> MeshLibrary::Add(std::string name, MeshData data) {
    auto mesh = std::make_shared<Mesh>(name, std::move(data));
    Library()[std::move(name)] = {mesh, {}};
    return mesh;
}

void MeshLibrary::Add(std::shared_ptr<Mesh> mesh) {
    if (!mesh) return;
    std::string name = mesh->Name();
    Library()[std::move(name)] = {std::move(mesh), {}};
}

void MeshLibrary::AddLazy(std::string name, std::function<MeshData()> make) {
    if (!make) return;
    Library()[std::move(name)] = {nullptr, std::move(make)};
}

std::shared_ptr<Mesh> MeshLibrary::Find(std::string_view name) {
    auto& lib = Library();
    auto it = lib.find(name);
    if (it == lib.end()) return nullptr;
    LibraryEntry& e = it->second;
    if (!e.mesh && e.make) {
        // The maker is taken out of the entry before it runs, so it runs at most once per
        // registration; a nested Find of the same name during the call gets nullptr instead of
        // recursing.
        auto make = std::move(e.make);
        e.make = nullptr;
        e.mesh = std::make_shared<Mesh>(it->first, make());
    }
    return e.mesh;
}

std::vector<std::string> MeshLibrary::Names() {
    std::vector<std::string> out;
    // Map order, so sorted by name; lazy entries are listed even before they are built.
    for (const auto& [name, mesh] : Library()) out.push_back(name);
    return out;
}

void MeshLibrary::Clear() { Library().clear(); }

void MeshLibrary::RegisterPrimitives() {
    const glm::vec4 white(1.0f);
    Add("Cube", MeshBuilder::Box({1, 1, 1}, white));
    Add("Sphere", MeshBuilder::Sphere(0.5f, 16, 8, white));
    Add("Plane", MeshBuilder::Plane({10, 10}, white));
    Add("Quad", MeshBuilder::Quad({1, 1}, white));
    Add("Cylinder", MeshBuilder::Cylinder(0.5f, 2.0f, 16, white));
}

}  // namespace engine
