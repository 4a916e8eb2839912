#pragma once
// The drawing backend: uploads meshes and textures, collects one frame of
// submissions and draws them in a few batched, instanced calls. It owns all GL
// state; the scene renderer above it only describes what to draw.
//
// Conventions: world meshes use the engine's left-handed space (x right, y up,
// z forward) with glm::lookAtLH / glm::perspectiveLH_NO style matrices; screen
// and UI positions are pixels from the viewport's BOTTOM-left corner.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/cpu/font.h"
#include "engine/render/cpu/image.h"
#include "engine/render/cpu/mesh_data.h"

namespace engine {

struct MeshHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const MeshHandle&) const = default;
};

struct TextureHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TextureHandle&) const = default;
};

struct FontHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const FontHandle&) const = default;
};

// One placed copy of a mesh. Tint multiplies the vertex colours; tint alpha
// below 1 (or translucent vertex colours) sends it to the sorted blended pass.
struct MeshInstance {
    glm::mat4 model{1.0f};
    glm::vec4 tint{1.0f};
};

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

struct FrameSetup {
    Viewport viewport;
    glm::vec4 clearColor{0.55f, 0.8f, 1.0f, 1.0f};
    // Vertical gradient behind everything; off leaves the clear colour.
    bool drawSky = true;
    glm::vec4 skyTop{0.35f, 0.65f, 1.0f, 1.0f};
    glm::vec4 skyBottom{0.85f, 0.95f, 1.0f, 1.0f};
    // Where the gradient runs on screen, in normalised device y (-1 bottom, 1 top):
    // the bottom colour at and under the horizon, the top colour from the zenith band up.
    float skyHorizonY = -1.0f;
    float skyTopY = 1.0f;
};

struct CameraSetup {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 lightDirection{0.3f, -1.0f, 0.5f};  // the way the light travels, world space
    glm::vec3 lightColor{0.85f, 0.85f, 0.8f};
    glm::vec3 ambientColor{0.5f, 0.55f, 0.65f};  // from the sky; the ground side gets less
    // Distance fog into fogColor; off while fogEnd <= fogStart.
    glm::vec4 fogColor{0.85f, 0.95f, 1.0f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
};

enum class BillboardFacing {
    Camera,  // particles: always faces the viewer
    Ground,  // blob shadows: lies flat in the xz plane
};

// A soft round sprite: full colour in the middle fading out to the edge.
struct Billboard {
    glm::vec3 position{0.0f};
    glm::vec2 size{1.0f};  // world units, full width and height
    glm::vec4 color{1.0f};
    float rotation = 0.0f;  // radians, about the facing axis
    float softness = 0.5f;  // 0: hard disc, 1: fades from the centre
    BillboardFacing facing = BillboardFacing::Camera;
};

struct UiVertex {
    glm::vec2 position;  // pixels
    glm::vec2 uv;
    glm::vec4 color;
};

struct UiQuad {
    glm::vec2 min{0.0f}, max{0.0f};  // pixels
    glm::vec4 color{1.0f};
    TextureHandle texture;  // none: a solid colour
    glm::vec2 uvMin{0.0f}, uvMax{1.0f};

    static UiQuad Solid(const glm::vec2& min, const glm::vec2& max, const glm::vec4& color) {
        UiQuad q;
        q.min = min;
        q.max = max;
        q.color = color;
        return q;
    }
    static UiQuad Textured(const glm::vec2& min, const glm::vec2& max, TextureHandle texture,
                           const glm::vec4& color = glm::vec4(1.0f)) {
        UiQuad q = Solid(min, max, color);
        q.texture = texture;
        return q;
    }
};

struct FrameStats {
    int drawCalls = 0;
    int instances = 0;  // mesh instances and billboards drawn
    int triangles = 0;
    int uiVertices = 0;
};

class GlDevice {
public:
    // Needs a current GLES 3 context (a Window). Null with a message in error
    // when a shader does not compile on this driver.
    static std::unique_ptr<GlDevice> Create(std::string* error = nullptr);
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    // Meshes: upload once, redraw any number of times; Update rewrites the
    // vertices in place (deformers).
    MeshHandle UploadMesh(const MeshData& mesh);
    void UpdateMesh(MeshHandle mesh, const MeshData& data);
    void DestroyMesh(MeshHandle mesh);

    // RGBA textures for UI images, linear filtered or pixel-crisp.
    TextureHandle UploadTexture(const PixelImage& image, bool smooth = true);
    void DestroyTexture(TextureHandle texture);
    // Uploads the font's atlas; the font must outlive the device's use of it.
    FontHandle AddFont(const Font& font);
    const Font* GetFont(FontHandle font) const;
    // The font's atlas, for glyphs placed by hand through SubmitUiTriangles
    // (rotated, scaled or projected text); none for an unknown font.
    TextureHandle FontTexture(FontHandle font) const;

    // --- one frame ---
    void BeginFrame(const FrameSetup& setup);
    void SetCamera(const CameraSetup& camera);
    void SubmitMesh(MeshHandle mesh, const glm::mat4& model, const glm::vec4& tint = glm::vec4(1.0f));
    void SubmitInstances(MeshHandle mesh, std::span<const MeshInstance> instances);
    void SubmitBillboard(const Billboard& billboard);
    // UI draws after the world, in submission order (later on top).
    void SubmitUiQuad(const UiQuad& quad);
    void SubmitUiTriangles(std::span<const UiVertex> vertices, TextureHandle texture = {});
    // position is the first baseline's origin, placed by align.
    void SubmitText(FontHandle font, std::string_view text, const glm::vec2& position, float size,
                    const glm::vec4& color, TextAlign align = TextAlign::Left);
    void SubmitTextLayout(FontHandle font, const TextLayout& layout, const glm::vec2& position, const glm::vec4& color);
    // Draws everything submitted since BeginFrame. Pixels can be read back
    // until the window swaps.
    FrameStats EndFrame();

    // The viewport's pixels, row 0 at the bottom.
    PixelImage ReadPixels() const;
    PixelImage ReadPixels(const Viewport& area) const;
    // ReadPixels then WritePng; false with a message naming the file.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr) const;

    const FrameStats& LastFrameStats() const;
    // Blocks until the GPU has drawn everything issued (benchmarks, timing).
    void Finish() const;

    // Each EndFrame ends with a fence and a flush, and BeginFrame waits while
    // this many frames are still being drawn. Without it a surface whose swap
    // does nothing (an offscreen pbuffer) lets the driver queue every frame's
    // commands and their buffer copies unbounded.
    static constexpr int kMaxFramesInFlight = 2;
    int framesInFlight() const;
    // GL buffer objects made since creation: meshes that did not change must
    // not add to it frame after frame.
    std::uint64_t buffersCreated() const;
    // Vertex data written to the GPU (uploads and updates) since creation.
    std::uint64_t meshWrites() const;

private:
    struct Impl;
    GlDevice();
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
