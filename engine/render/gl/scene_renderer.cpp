/*
 * Translates a RenderWorld into GlDevice submissions once per frame and looks after the device
 * meshes this needs. Render advances the frame counter, resets the statistics and opens the device
 * frame; with a valid camera it sets the camera and view volume before the mesh, sprite, particle
 * and trail steps, which cull or light by them. The interface follows, then the device frame ends.
 * Scene meshes are cached by object id and version, and swept once they have gone undrawn for a
 * while. Sprites and trails pass through the lit mesh shader, so their colours are divided by the
 * light beforehand.
 */
#include "engine/render/gl/scene_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/screen.h"
#include "engine/render/cpu/mesh_builder.h"
#include "engine/render/gl/sprite_shapes.h"
#include "engine/render/scene/mesh.h"
#include "engine/render/scene/trail_renderer.h"

namespace engine {

namespace {

constexpr const char* kBlobShadowMesh = "BlobShadow";
// How far above the horizon the sky turns from haze to its full colour.
constexpr float kSkyGradientDegrees = 40.0f;
// Counted in rendered frames, not time. As the sweep runs every 60th frame, an unused mesh goes
// 181 to 240 frames after its last use.
constexpr std::int64_t kEvictAfterFrames = 180;

// Ids that share a slot but differ in generation get different keys: generation 2, slot 5 gives
// 0x0000000200000005. The cast must come before the shift, or the generation's bits would be lost.
std::uint64_t Key(ObjectId id) { return (static_cast<std::uint64_t>(id.generation) << 32) | id.slot; }

glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }

// Two quads back to back, so a sprite shows from either side in the opaque pass.
MeshData TwoSidedQuad() {
    MeshData m = MeshBuilder::Quad({1, 1}, glm::vec4(1.0f));
    MeshBuilder::Append(m, MeshBuilder::Quad({1, 1}, glm::vec4(1.0f)), MeshBuilder::Trs({0, 0, 0}, {0, 180, 0}));
    return m;
}

bool IsSpriteQuad(MeshHandle h, MeshHandle a, MeshHandle b) { return h == a || h == b; }

}  // namespace

SceneRenderer::SceneRenderer(GlDevice& device, const Font* font, SceneRendererOptions options)
    : device_(device), font_(font), options_(options), painter_(font) {
    // Without a font fontTexture_ stays null, which is what makes SubmitUi pass over glyph runs.
    if (font_) {
        fontHandle_ = device_.AddFont(*font_);
        fontTexture_ = device_.FontTexture(fontHandle_);
    }
    spriteQuad_ = device_.UploadMesh(TwoSidedQuad());
    spriteQuadOneSided_ = device_.UploadMesh(MeshBuilder::Quad({1, 1}, glm::vec4(1.0f)));
    // Uploaded empty just to obtain a handle; SubmitTrails refills it on each frame that has
    // trails to show.
    trailMesh_ = device_.UploadMesh(MeshData{});
}

SceneRenderer::~SceneRenderer() {
    // Entries whose upload failed hold a null handle.
    for (auto& [key, m] : meshes_)
        if (m.handle) device_.DestroyMesh(m.handle);
    // Names without a shape of their own map to the shared quads, which must be destroyed once
    // only, below.
    for (auto& [name, h] : spriteMeshes_)
        if (!IsSpriteQuad(h, spriteQuad_, spriteQuadOneSided_)) device_.DestroyMesh(h);
    device_.DestroyMesh(spriteQuad_);
    device_.DestroyMesh(spriteQuadOneSided_);
    device_.DestroyMesh(trailMesh_);
}

Viewport SceneRenderer::viewport() const {
    // A width or height of zero or less means no viewport was set. The screen size is then asked
    // for on each call, so a resize is followed.
    if (viewport_.width > 0 && viewport_.height > 0) return viewport_;
    return {0, 0, Screen::width(), Screen::height()};
}

glm::vec3 SceneRenderer::LightFactor(const CameraSetup& light, const Vec3& normal) {
    // The mesh shader's lighting, for one normal.
    const Vec3 n = glm::length(normal) > 1e-6f ? glm::normalize(normal) : Vec3(0, 1, 0);
    // lightDirection is the way the light travels, so it is negated to point at the light. Light
    // falling straight down on an upward normal gives ambientColor + lightColor; a normal lying
    // level gets 0.8 of the ambient and none of that light.
    Vec3 toLight = -light.lightDirection;
    toLight = glm::length(toLight) > 1e-6f ? glm::normalize(toLight) : Vec3(0, 1, 0);
    const float sky = 0.6f + 0.4f * (n.y * 0.5f + 0.5f);
    return light.ambientColor * sky + light.lightColor * std::max(glm::dot(n, toLight), 0.0f);
}

// The flag is part of the key because one name can need both a blended and an opaque mesh. Meshes
// are built on first use and kept until the destructor; Sweep does not touch them. A failed upload
// is cached as the plain quad, so it is not tried again.
MeshHandle SceneRenderer::SpriteMesh(const std::string& name, bool blended) {
    std::string key = (blended ? "1" : "0") + name;
    auto it = spriteMeshes_.find(key);
    if (it != spriteMeshes_.end()) return it->second;
    const MeshHandle quad = blended ? spriteQuadOneSided_ : spriteQuad_;
    const std::vector<ShapePiece>* shape = SpriteShapes::Find(name);
    const MeshHandle h = shape ? device_.UploadMesh(SpriteShapes::ToMesh(*shape, !blended)) : quad;
    return spriteMeshes_[std::move(key)] = h ? h : quad;
}

void SceneRenderer::SkyFor(const Color& background, glm::vec4& top, glm::vec4& bottom) {
    const glm::vec4 bg(background.r, background.g, background.b, 1.0f);
    // Deeper overhead, hazy and light towards the horizon.
    top = glm::vec4(glm::vec3(bg) * 0.82f, 1.0f);
    // A background channel of 0.4 gives 0.73 here and 0.328 at the top. Render also uses this
    // colour for the fog, which is what lets distant ground melt into the sky.
    bottom = Mix(bg, glm::vec4(1.0f), 0.55f);
}

void SceneRenderer::SkyBandFor(const CameraView& cam, float& horizonY, float& topY) {
    // Screen heights of two far points straight ahead: one on the horizon, one
    // raised by the gradient's angle. A point behind the camera is off the top.
    const glm::mat4 viewProj = cam.projection * cam.view;
    // The camera looks along its local +z. Looking straight down, that direction has no level
    // part, so the camera's up vector, which then lies level, stands in for it.
    glm::vec3 ahead = cam.rotation * glm::vec3(0, 0, 1);
    ahead.y = 0.0f;
    if (glm::length(ahead) < 1e-4f) ahead = cam.rotation * glm::vec3(0, 1, 0);  // looking straight down
    ahead.y = 0.0f;
    ahead = glm::normalize(ahead);
    auto screenY = [&](const glm::vec3& dir) {
        // Seen from the camera's own position only the direction decides the screen height; half
        // the far distance just keeps the point well inside the clip range.
        const glm::vec4 clip = viewProj * glm::vec4(cam.position + dir * (cam.farClip * 0.5f), 1.0f);
        return clip.w > 1e-4f ? clip.y / clip.w : 4.0f;
    };
    const float a = kSkyGradientDegrees * Mathf::Deg2Rad;
    horizonY = screenY(ahead);
    // For a level camera with a 60 degree vertical field of view the horizon is at 0 and this
    // comes to tan 40 / tan 30, about 1.45. The top screen edge then lies about 0.69 of the way
    // through the band.
    topY = screenY(ahead * std::cos(a) + glm::vec3(0, std::sin(a), 0));
    // With both points behind the camera the heights are 4 and 4; this makes the band 4 to 5, so
    // the whole screen shows the bottom colour.
    if (topY <= horizonY) topY = horizonY + 1.0f;
}

glm::vec4 SceneRenderer::SkyColorAt(const glm::vec4& top, const glm::vec4& bottom, float horizonY, float topY,
                                    float y) {
    // For a band from 0 to 1, y = 0.25 gives 0.0625 * 2.5, about 0.16 of the way from bottom to
    // top. Heights outside the band take the end colours.
    const float t = std::clamp((y - horizonY) / std::max(topY - horizonY, 1e-3f), 0.0f, 1.0f);
    return bottom + (top - bottom) * (t * t * (3.0f - 2.0f * t));
}

// Writes out only when it returns true; after false the caller must not use it.
bool SceneRenderer::BlobShadowFor(const MeshDraw& d, const SceneRendererOptions& o, Billboard& out) {
    if (!d.castShadow || !d.mesh) return false;
    const Bounds& b = d.mesh->bounds();
    const Mat4& m = d.model;
    const Vec3 centre = Vec3(m * Vec4(b.Center(), 1.0f));
    const Vec3 half = b.Size() * 0.5f;
    // The world box of the mesh from its local box, axis by axis.
    Vec3 extent(0.0f);
    // The absolute values make this cover the turned box: half sizes (2, 1, 1) turned 45 degrees
    // about y reach about 2.12 along both x and z.
    for (int i = 0; i < 3; ++i) extent += glm::abs(Vec3(m[i])) * half[i];
    const float bottom = centre.y - extent.y;
    const float lift = bottom - o.groundHeight;
    // Lift is measured from the lowest point of the box, not its centre, so a tall mesh standing
    // on the ground casts no blob.
    if (lift < o.shadowMinLift || lift > o.shadowMaxLift) return false;
    const float wide = std::max(extent.x, extent.z) * 2.0f;
    // The second test wants a height of at least 12 percent of the width: something 10 wide must
    // be 1.2 tall.
    const float narrow = std::min(extent.x, extent.z) * 2.0f;
    // Bullets are too thin to darken anything; rotor discs sit on a body that casts.
    if (narrow < 0.25f || extent.y * 2.0f < wide * 0.12f) return false;
    // At a lift of 10 with the default options the fade is 0.6, the alpha 0.38 * 0.6 = 0.228 for
    // an opaque tint, and the size 1.05 times the width: higher meshes cast larger, fainter blobs.
    const float fade = 1.0f - lift / o.shadowMaxLift;
    // Raised slightly so the blob does not flicker against ground at the same depth.
    out.position = {centre.x, o.groundHeight + 0.02f, centre.z};
    const float size = wide * (0.9f + 0.015f * lift);
    out.size = {size, size * std::clamp(extent.z / std::max(extent.x, 1e-4f), 0.6f, 1.6f)};
    out.color = {0, 0, 0, o.shadowAlpha * fade * std::clamp(d.tint.a, 0.0f, 1.0f)};
    out.softness = 0.85f;
    out.rotation = 0.0f;
    out.facing = BillboardFacing::Ground;
    return true;
}

// Adds to whatever out already holds, so several trails can share one mesh. A trail with fewer
// than two points adds nothing.
void SceneRenderer::AppendTrailStrip(const TrailDraw& t, const Vec3& eye, MeshData& out) {
    if (!t.points || t.points->size() < 2) return;
    const auto& pts = *t.points;
    const std::size_t n = pts.size();

    // A bullet's trail is a straight line recorded every frame: keep only the
    // points where it bends or changes speed, since width and colour run
    // linearly in between anyway.
    thread_local std::vector<std::size_t> keep;
    keep.clear();
    keep.push_back(0);
    float turn = 0;
    Vec3 prevDir(0.0f);
    // Negative means no stretch has been measured yet.
    float rate = -1;  // seconds per unit along the kept stretch
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vec3 seg = pts[i + 1].position - pts[i].position;
        const float len = glm::length(seg);
        // Coinciding points have no direction and would divide by zero; the previous direction and
        // rate carry over to the next real segment.
        if (len < 1e-5f) continue;
        const Vec3 dir = seg / len;
        const float segRate = (pts[i + 1].time - pts[i].time) / len;
        if (i > 0 && keep.back() != i) {
            // Bends add up since the last kept point, so a slow curve is not missed: at 0.5
            // degrees per point the sum is 0.0087, then 0.0175, and the second bend is kept. A
            // full reversal has a cross product near zero, hence the extra 2.
            turn += glm::length(glm::cross(prevDir, dir)) + (glm::dot(prevDir, dir) < 0 ? 2.0f : 0.0f);
            const bool bends = turn > 0.015f;
            // Width and colour depend on time, not distance, so a straight trail that changes
            // speed needs a point here too. The tolerance is 3 percent of the stretch's rate.
            const bool changesPace = std::fabs(segRate - rate) > 0.03f * std::max(std::fabs(rate), 1e-4f);
            if (bends || changesPace) {
                keep.push_back(i);
                turn = 0;
                rate = segRate;
            }
        }
        if (rate < 0) rate = segRate;
        prevDir = dir;
    }
    // The last point is kept whatever its direction, so the ribbon reaches the trail's end.
    if (keep.back() != n - 1) keep.push_back(n - 1);

    // Indices must be offset by the vertices already in out.
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    const std::size_t k = keep.size();
    const glm::vec4 head = t.startColor.ToVec4(), tail = t.endColor.ToVec4();
    for (std::size_t j = 0; j < k; ++j) {
        const TrailPoint& pt = pts[keep[j]];
        const Vec3 p = pt.position;
        // Inner points take the direction between both kept neighbours, which smooths the joints;
        // the two ends use their single neighbour.
        const Vec3 along = pts[keep[j + 1 < k ? j + 1 : j]].position - pts[keep[j > 0 ? j - 1 : j]].position;
        Vec3 side = glm::cross(along, eye - p);
        const float len = glm::length(side);
        // A trail running straight at the eye has no sideways direction, so a fixed axis avoids
        // dividing by zero.
        side = len > 1e-6f ? side / len : Vec3(1, 0, 0);
        // 0 at the newest point (the object), 1 where points expire.
        const float age = t.lifetime > 0 ? std::clamp((t.now - pt.time) / t.lifetime, 0.0f, 1.0f) : 0.0f;
        const float width = t.startWidth + (t.endWidth - t.startWidth) * age;
        const glm::vec4 c = Mix(head, tail, age);
        out.positions.push_back(p - side * (width * 0.5f));
        out.positions.push_back(p + side * (width * 0.5f));
        out.normals.push_back({0, 1, 0});
        out.normals.push_back({0, 1, 0});
        out.colors.push_back(c);
        out.colors.push_back(c);
    }
    // Each gap between kept points becomes two triangles: three points from base 0 give 0 1 2, 1 3
    // 2, 2 3 4 and 3 5 4.
    for (std::uint32_t i = 0; i + 1 < k; ++i) {
        const std::uint32_t a = base + 2 * i;
        out.indices.insert(out.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
}

// Uploads only when the version differs from the cached one. A new entry starts at version 0 with
// no handle, so the first upload relies on mesh versions being non-zero.
MeshHandle SceneRenderer::Upload(const Mesh& mesh) {
    CachedMesh& c = meshes_[Key(mesh.Id())];
    // Stamped before the early return, so an unchanged mesh that is still drawn survives Sweep.
    c.lastUsed = frame_;
    if (c.version == mesh.version()) return c.handle;
    // A failed upload is remembered for this version, so a broken mesh warns once.
    if (c.handle) {
        device_.UpdateMesh(c.handle, mesh.data());
    } else {
        c.handle = device_.UploadMesh(mesh.data());
    }
    c.version = mesh.version();
    ++last_.meshUploads;
    return c.handle;
}

void SceneRenderer::Sweep() {
    // Per-renderer mesh copies go with their renderers; free what nobody drew lately.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
            if (it->second.handle) device_.DestroyMesh(it->second.handle);
            // erase returns the next entry, so the iterator advances by itself only when an entry
            // is kept. A swept mesh that is drawn again simply gets a new entry and upload.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::SubmitMeshes(const RenderWorld& world) {
    for (const MeshDraw& d : world.meshes) {
        if (!d.mesh) continue;
        if (d.mesh->Name() == kBlobShadowMesh) {
            // The column lengths are the scales along x and z, and the blob spans twice each.
            // Scales of 3 and 4 make it 6 by 8, with 5 as the radius that encloses it.
            const float sx = glm::length(Vec3(d.model[0])), sz = glm::length(Vec3(d.model[2]));
            if (!volume_.MaySee(Vec3(d.model[3]), std::hypot(sx, sz))) continue;
            Billboard b;
            b.position = Vec3(d.model[3]);
            b.size = {2.0f * sx, 2.0f * sz};
            b.color = {0, 0, 0, 0.45f * d.tint.a};
            b.softness = 0.9f;
            b.facing = BillboardFacing::Ground;
            device_.SubmitBillboard(b);
            ++last_.shadows;
            continue;
        }
        const Bounds& box = d.mesh->bounds();
        // Tested before Upload, so an unseen mesh costs no transfer and its cache entry is allowed
        // to age.
        if (volume_.MaySeeBox(d.model, box.Center(), box.Size() * 0.5f)) {
            const MeshHandle h = Upload(*d.mesh);
            if (!h) continue;
            device_.SubmitMesh(h, d.model, d.tint.ToVec4());
            ++last_.meshDraws;
        } else {
            ++last_.culled;
        }
        // A mesh out of sight may still cast its blob into sight.
        Billboard shadow;
        // BlobShadowFor must come before the visibility test, which reads the position and size it
        // fills in.
        if (options_.blobShadows && BlobShadowFor(d, options_, shadow) &&
            volume_.MaySee(shadow.position, 0.5f * glm::length(shadow.size))) {
            device_.SubmitBillboard(shadow);
            ++last_.shadows;
        }
    }
}

void SceneRenderer::SubmitSprites(const RenderWorld& world, const CameraSetup& setup) {
    const CameraView& cam = world.camera;
    const Mat4 cameraRotation = glm::mat4_cast(cam.rotation);
    for (const SpriteDraw& s : world.sprites) {
        Mat4 model;
        if (s.billboard) {
            // Billboards keep the model's position and its x and y scale but drop its rotation in
            // favour of the camera's.
            const Vec3 scale(glm::length(Vec3(s.model[0])), glm::length(Vec3(s.model[1])), 1.0f);
            model = glm::translate(Mat4(1.0f), Vec3(s.model[3])) * cameraRotation *
                    glm::scale(Mat4(1.0f), Vec3(s.size.x * scale.x, s.size.y * scale.y, 1.0f));
        } else {
            model = s.model * glm::scale(Mat4(1.0f), Vec3(s.size.x, s.size.y, 1.0f));
        }
        // Sprites are pictures, not surfaces: cancel the light on the side the camera sees.
        Vec3 facing = glm::cross(Vec3(model[0]), Vec3(model[1]));
        if (glm::dot(facing, cam.position - Vec3(model[3])) < 0.0f) facing = -facing;
        // A colour of 0.5 under light 0.8 becomes a tint of 0.625, which the shader brings back to
        // 0.5. The floor of 0.05 avoids dividing by zero and limits the boost to 20 times.
        const glm::vec3 lit = glm::max(LightFactor(setup, facing), glm::vec3(0.05f));
        const glm::vec4 tint(glm::vec3(s.color.r, s.color.g, s.color.b) / lit, s.color.a);
        // Below this alpha the one-sided mesh is used, so its facing matters. Mirroring z turns it
        // to the camera while leaving the picture's left and right alone, which a half turn would
        // swap.
        const bool blended = tint.a < 0.999f;
        // A one-sided sprite faces -z; turn it round when its back is to the camera.
        if (blended && glm::dot(glm::cross(Vec3(model[0]), Vec3(model[1])), cam.position - Vec3(model[3])) > 0.0f)
            model = model * glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
        device_.SubmitMesh(SpriteMesh(s.sprite ? *s.sprite : std::string(), blended), model, tint);
        ++last_.sprites;
    }
}

void SceneRenderer::SubmitParticles(const RenderWorld& world) {
    for (const ParticleDraw& p : world.particles) {
        // The billboard shader would discard every pixel of such faint particles anyway.
        if (p.color.a <= 0.002f || p.size <= 0.0f) continue;
        if (!volume_.MaySee(p.position, p.size * 0.7072f)) continue;  // half the quad's diagonal
        Billboard b;
        b.position = p.position;
        b.size = {p.size, p.size};
        b.color = p.color.ToVec4();
        b.softness = options_.particleSoftness;
        device_.SubmitBillboard(b);
        ++last_.particles;
    }
}

bool SceneRenderer::MaySeeTrail(const TrailDraw& t) const {
    if (!t.points || t.points->empty()) return false;
    Vec3 lo = t.points->front().position, hi = lo;
    for (const TrailPoint& p : *t.points) {
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
    }
    // The ribbon reaches half its widest width to either side of its points.
    const float reach = 0.5f * std::max(std::fabs(t.startWidth), std::fabs(t.endWidth));
    // A sphere around the box of all points, widened by the ribbon: a 6 by 8 flat box with width
    // 0.5 gives radius 5.25. It may pass a trail that is just out of view, but does not drop a
    // visible one.
    return volume_.MaySee((lo + hi) * 0.5f, 0.5f * glm::length(hi - lo) + reach);
}

void SceneRenderer::SubmitTrails(const RenderWorld& world, const CameraSetup& setup) {
    trailData_.Clear();
    for (const TrailDraw& t : world.trails) {
        if (!MaySeeTrail(t)) continue;
        AppendTrailStrip(t, world.camera.position, trailData_);
        ++last_.trails;
    }
    // The mesh keeps older contents in this case, which does no harm as it is not submitted.
    if (trailData_.Empty()) return;
    // The ribbon's normal points up; divide out the light it gets so
    // trails show their own colours.
    const glm::vec3 lit = glm::max(LightFactor(setup, {0, 1, 0}), glm::vec3(0.05f));
    for (glm::vec4& c : trailData_.colors) c = glm::vec4(glm::vec3(c) / lit, c.a);
    // The strip is already in world space, hence the identity model in the submission.
    device_.UpdateMesh(trailMesh_, trailData_);
    // Always blended: ribbons are seen from both sides.
    device_.SubmitMesh(trailMesh_, Mat4(1.0f), {1, 1, 1, 0.998f});
    last_.trailVertices = static_cast<int>(trailData_.VertexCount());
}

// Render calls this without a valid camera too, so the screen interface still appears when there
// is no scene view.
void SceneRenderer::SubmitUi(const CameraView& cam, const Viewport& vp) {
    ui_.Clear();
    painter_.ResetStats();
    const Vec2 size(static_cast<float>(vp.width), static_cast<float>(vp.height));
    // Labels go in before the canvases, and the runs are submitted in that order, so the interface
    // lies over the labels.
    painter_.PaintWorldTexts(cam, size, ui_);
    painter_.PaintCanvases(ui_);
    uiVertices_.resize(ui_.vertices.size());
    for (std::size_t i = 0; i < ui_.vertices.size(); ++i) {
        const UiMeshVertex& v = ui_.vertices[i];
        uiVertices_[i] = {v.position, v.uv, v.color};
    }
    // Each run is a slice of the converted vertices, so the whole array has to be filled before
    // the first one is submitted.
    for (const UiMesh::Run& r : ui_.runs) {
        if (r.glyphs && !fontTexture_) continue;
        device_.SubmitUiTriangles(std::span<const UiVertex>(uiVertices_.data() + r.first, r.count),
                                  r.glyphs ? fontTexture_ : TextureHandle{});
    }
    last_.ui = painter_.stats();
}

void SceneRenderer::Render(const RenderWorld& world) {
    const auto start = std::chrono::steady_clock::now();
    // Advanced before anything is submitted, because Upload stamps meshes with it.
    ++frame_;
    last_ = {};
    const Viewport vp = viewport();
    const CameraView& cam = world.camera;

    FrameSetup frame;
    frame.viewport = vp;
    if (cam.valid) {
        frame.clearColor = cam.background.ToVec4();
        SkyFor(cam.background, frame.skyTop, frame.skyBottom);
        SkyBandFor(cam, frame.skyHorizonY, frame.skyTopY);
    }
    device_.BeginFrame(frame);

    if (cam.valid) {
        // The light fields keep CameraSetup's defaults. The device and LightFactor must get this
        // same setup, or sprites and trails would be divided by a different light than the shader
        // applies.
        CameraSetup setup;
        setup.view = cam.view;
        setup.projection = cam.projection;
        setup.fogColor = frame.skyBottom;
        setup.fogStart = options_.fogStart;
        setup.fogEnd = options_.fogEnd;
        device_.SetCamera(setup);
        // Has to be set before the submissions below, which cull against it.
        volume_ = ViewVolume(setup.projection * setup.view);

        SubmitMeshes(world);
        SubmitSprites(world, setup);
        SubmitParticles(world);
        SubmitTrails(world, setup);
    }
    SubmitUi(cam, vp);

    // Taken before EndFrame, so it leaves out the device's closing work; cpuMilliseconds includes
    // that and the sweep.
    last_.buildMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    last_.device = device_.EndFrame();
    if (frame_ % 60 == 0) Sweep();
    last_.cpuMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace engine
