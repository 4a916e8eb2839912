/*
 * Flattens the switched-on scene renderers into one frame's lists of plain draw records. Gather
 * clears the last frame, takes the camera, then walks the SceneList of each renderer kind. The
 * camera has to come first, because its position is the eye that mesh and sprite sorting measure
 * from. Mesh, sprite and trail records hold pointers to data owned elsewhere, so they are meant to
 * be used within the same render step.
 */
#include "engine/render/scene/render_world.h"

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/material.h"
#include "engine/render/scene/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/particle_system.h"
#include "engine/render/scene/scene_list.h"
#include "engine/render/scene/screen_effects.h"
#include "engine/render/scene/sprite_renderer.h"
#include "engine/render/scene/trail_renderer.h"

namespace engine {

// Clearing the vectors keeps their capacity, so later frames can refill them without allocating.
// Resetting the camera puts valid back to false.
void RenderWorld::Clear() {
    camera = CameraView{};
    meshes.clear();
    sprites.clear();
    particles.clear();
    trails.clear();
}

namespace {

// Gather's steps: the camera, then each kind of scene renderer in draw order.
void TakeCamera(const Camera& cam, CameraView& camera) {
    camera.valid = true;
    camera.view = cam.worldToCameraMatrix();
    // A shake pushes the drawn view along the camera's own right and up.
    const Vec2 shake = ScreenEffects::ShakeOffset();
    // Multiplying on the left moves the scene in view space, hence the minus signs: a shake of 0.1
    // to the right shifts everything 0.1 left. The position taken below stays unshaken, so a shake
    // cannot change the sorting.
    if (shake != Vec2(0.0f)) camera.view = glm::translate(Mat4(1.0f), Vec3(-shake.x, -shake.y, 0)) * camera.view;
    camera.projection = cam.projectionMatrix();
    camera.position = cam.transform()->position();
    camera.rotation = cam.transform()->rotation();
    camera.fieldOfView = cam.fieldOfView;
    camera.nearClip = cam.nearClipPlane;
    camera.farClip = cam.farClipPlane;
    camera.width = cam.pixelWidth();
    camera.height = cam.pixelHeight();
    camera.background = cam.backgroundColor;
}

// Opaque first in scene order, then the blended far to near.
void GatherMeshes(const Vec3& eye, std::vector<MeshDraw>& meshes) {
    detail::SceneList<MeshRenderer>::ForEach([&](MeshRenderer& r) {
        Mesh* mesh = r.drawnMesh();
        if (!mesh || mesh->vertexCount() == 0) return;
        int n = r.materialCount();
        const Material* m = r.drawnMaterial(n - 1);
        MeshDraw d;
        d.mesh = mesh;
        d.material = m;
        d.model = r.transform()->localToWorldMatrix();
        d.tint = m ? m->color() : Color::White();
        // A tint far above one saturates every lit channel: the mesh reads as
        // the flash colour whatever its own colours are.
        if (r.IsFlashing()) {
            constexpr float kWash = 6.0f;
            const Color f = r.flashColor();
            // A flash channel of 0.5 becomes 3.0, while a zero channel stays zero. Alpha is kept,
            // so a flash never moves a mesh between the opaque and blended groups.
            d.tint = Color(f.r * kWash, f.g * kWash, f.b * kWash, d.tint.a);
        }
        // A material can ask for blending itself; otherwise an alpha of 0.99 blends and 1.0 stays
        // opaque.
        d.transparent = (m && m->transparent()) || d.tint.a < 0.999f;
        d.castShadow = r.castShadow;
        d.layer = r.gameObject()->layer();
        d.cameraDistance = Vectors::Distance(Vec3(d.model[3]), eye);
        meshes.push_back(d);
    });
    std::stable_partition(meshes.begin(), meshes.end(), [](const MeshDraw& d) { return !d.transparent; });
    // With no blended draws this is end(), and the sort below gets an empty range.
    auto firstBlended = std::find_if(meshes.begin(), meshes.end(), [](const MeshDraw& d) { return d.transparent; });
    std::stable_sort(firstBlended, meshes.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.cameraDistance > b.cameraDistance; });
}

void GatherSprites(const Vec3& eye, std::vector<SpriteDraw>& sprites) {
    detail::SceneList<SpriteRenderer>::ForEach([&](SpriteRenderer& s) {
        if (s.color.a <= 0.0f) return;
        SpriteDraw d;
        // Points at the component's own string, not a copy.
        d.sprite = &s.sprite;
        d.model = s.transform()->localToWorldMatrix();
        d.size = s.size;
        d.color = s.color;
        d.sortingOrder = s.sortingOrder;
        d.billboard = s.billboard;
        d.layer = s.gameObject()->layer();
        sprites.push_back(d);
    });
    // Distance only breaks ties: order 0 at 50 units, order 0 at 10, then order 1 at 90. Full ties
    // keep list order, which can change when a removal moves the last entry into the gap.
    std::stable_sort(sprites.begin(), sprites.end(), [&](const SpriteDraw& a, const SpriteDraw& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return Vectors::Distance(Vec3(a.model[3]), eye) > Vectors::Distance(Vec3(b.model[3]), eye);
    });
}

void GatherTrails(std::vector<TrailDraw>& trails) {
    detail::SceneList<TrailRenderer>::ForEach([&](TrailRenderer& t) {
        // One point gives no stretch to draw.
        if (t.positionCount() < 2) return;
        TrailDraw d;
        d.points = &t.points();
        d.now = Time::time();
        d.lifetime = t.time;
        d.startWidth = t.width;
        d.endWidth = t.endWidth;
        d.startColor = t.startColor;
        d.endColor = t.endColor;
        trails.push_back(d);
    });
}

}  // namespace

void RenderWorld::Gather(const Camera* cam) {
    Clear();
    if (!cam) cam = Camera::main();
    if (cam) TakeCamera(*cam, camera);
    // Without a camera this is the origin left by Clear, and the lists are still filled.
    const Vec3 eye = camera.position;
    GatherMeshes(eye, meshes);
    GatherSprites(eye, sprites);
    // Particles are not sorted; they follow one another system by system.
    detail::SceneList<ParticleSystem>::ForEach([&](ParticleSystem& p) {
        for (const Particle& q : p.particles()) particles.push_back({q.position, q.size, q.color});
    });
    GatherTrails(trails);
}

}  // namespace engine
