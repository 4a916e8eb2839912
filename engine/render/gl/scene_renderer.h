#pragma once
// SceneRenderer: the window's render backend. Each frame it draws what the
// scene holds through the GlDevice:
//  - the sky: a gradient from the main camera's background colour;
//  - meshes by their library mesh, uploaded once and re-uploaded when a
//    deformer changes them (Mesh::version), tinted by their material's colour,
//    equal meshes instanced together, translucent ones blended far to near;
//  - a soft blob shadow on the ground under each flying mesh renderer that
//    casts one (lifted off the ground, not tiny, not flat like a rotor disc);
//    renderers drawing the "BlobShadow" mesh become such a blob themselves;
//  - sprites as flat two-sided meshes of their colour, unlit: their built-in
//    shape (sprite_shapes.h, e.g. the gate icons) or a plain quad, turned to
//    the camera when they are billboards; particles as soft billboards;
//  - trails as ribbons turned to the camera, all of them one blended mesh;
//  - world labels projected onto the screen, far to near, then the screen
//    interface canvas by canvas (see UiPainter), all in the UI pass.
// It draws through the main camera, which the CameraBrain moves with the live
// virtual camera's blends and shakes. The caller swaps the window.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/gl/gl_device.h"
#include "engine/render/gl/ui_painter.h"
#include "engine/render/scene/render_system.h"
#include "engine/render/scene/render_world.h"
#include "engine/render/scene/view_volume.h"

namespace engine {

struct SceneRendererOptions {
    // Where blob shadows lie, and the lift above it from which a mesh casts one.
    float groundHeight = 0.0f;
    float shadowMinLift = 0.2f;
    float shadowMaxLift = 25.0f;
    float shadowAlpha = 0.38f;
    bool blobShadows = true;
    // Distance fog into the sky's lower colour; off while fogEnd <= fogStart.
    float fogStart = 90.0f;
    float fogEnd = 260.0f;
    float particleSoftness = 0.6f;
};

// What one frame drew, beside the device's own counts.
struct SceneFrameStats {
    FrameStats device;
    int meshDraws = 0;
    int shadows = 0;
    int sprites = 0;
    int particles = 0;
    int trails = 0;
    int trailVertices = 0;
    UiPaintStats ui;
    int meshUploads = 0;  // uploads and re-uploads this frame
    int culled = 0;       // meshes left out: wholly outside the camera's view
    // Building the frame's submissions (our side), and the whole call with the
    // device's GL calls (where a software GL also transforms the vertices).
    double buildMilliseconds = 0;
    double cpuMilliseconds = 0;
};

class SceneRenderer final : public RenderBackend {
public:
    // font may be null (no text is drawn). Both must outlive the renderer.
    SceneRenderer(GlDevice& device, const Font* font, SceneRendererOptions options = {});
    ~SceneRenderer() override;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // RenderBackend: draws world, then the interface. Pixels can be read back
    // from the device until the window swaps.
    void Render(const RenderWorld& world) override;

    // The pixels drawn into; by default the Screen's size.
    void SetViewport(const Viewport& viewport) { viewport_ = viewport; }
    Viewport viewport() const;

    const SceneFrameStats& lastFrame() const { return last_; }
    // Meshes the device holds for the scene now.
    int cachedMeshCount() const { return static_cast<int>(meshes_.size()); }
    SceneRendererOptions& options() { return options_; }
    GlDevice& device() { return device_; }
    UiPainter& painter() { return painter_; }

    // The blob a draw casts, if it casts one (see the header comment).
    static bool BlobShadowFor(const MeshDraw& draw, const SceneRendererOptions& options, Billboard& out);
    // Appends a trail's ribbon across the trail and the line of sight from eye,
    // width and colour from head to tail: two vertices per point where the
    // trail bends or changes pace (and at its ends); straight even stretches
    // need none in between.
    static void AppendTrailStrip(const TrailDraw& trail, const Vec3& eye, MeshData& out);
    // What the lighting multiplies a face's colour by (per channel); dividing a
    // tint by it draws the colour as it is (sprites, trails).
    static glm::vec3 LightFactor(const CameraSetup& light, const Vec3& normal);
    // The sky gradient drawn behind a camera with this background.
    static void SkyFor(const Color& background, glm::vec4& top, glm::vec4& bottom);
    // Where the sky's gradient lies on screen for this camera (normalised device y).
    static void SkyBandFor(const CameraView& cam, float& horizonY, float& topY);
    // The sky's colour at a screen height (normalised device y), as the sky shader paints it.
    static glm::vec4 SkyColorAt(const glm::vec4& top, const glm::vec4& bottom, float horizonY, float topY, float y);

private:
    struct CachedMesh {
        MeshHandle handle;
        std::uint64_t version = 0;
        std::int64_t lastUsed = 0;
    };
    MeshHandle Upload(const Mesh& mesh);
    MeshHandle SpriteMesh(const std::string& name, bool blended);
    void Sweep();
    // Render's steps, in its order.
    void SubmitMeshes(const RenderWorld& world);
    void SubmitSprites(const RenderWorld& world, const CameraSetup& setup);
    void SubmitParticles(const RenderWorld& world);
    void SubmitTrails(const RenderWorld& world, const CameraSetup& setup);
    bool MaySeeTrail(const TrailDraw& trail) const;
    void SubmitUi(const CameraView& cam, const Viewport& vp);

    GlDevice& device_;
    const Font* font_;
    FontHandle fontHandle_;
    TextureHandle fontTexture_;
    SceneRendererOptions options_;
    UiPainter painter_;
    Viewport viewport_;
    std::unordered_map<std::uint64_t, CachedMesh> meshes_;
    MeshHandle spriteQuad_, spriteQuadOneSided_;
    std::unordered_map<std::string, MeshHandle> spriteMeshes_;  // by blended flag and name
    MeshHandle trailMesh_;
    MeshData trailData_;
    UiMesh ui_;
    std::vector<UiVertex> uiVertices_;
    std::int64_t frame_ = 0;
    SceneFrameStats last_;
    ViewVolume volume_;  // this frame's camera's; draws wholly outside it are left out
};

}  // namespace engine
