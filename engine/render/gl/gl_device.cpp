/*
 * Collects a frame's meshes, billboards and UI on the CPU and draws them with OpenGL ES 3 when the
 * frame ends. BeginFrame empties the lists, the Submit calls fill them without drawing, and
 * EndFrame stages the instances in one buffer and draws sky, opaque meshes, billboards,
 * translucent meshes and UI, in that order. Handles are slot numbers plus one, so id 0 means none.
 * Meshes share one instance buffer, and fences left at the end of each frame limit how far the CPU
 * runs ahead. The calls need the GL context to be current.
 */
#include "engine/render/gl/gl_device.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <unordered_set>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_programs.h"

namespace engine {

namespace {

// One vertex as it lies in the buffer: 12 + 12 + 4 = 28 bytes. The attribute setup in UploadMesh
// takes its stride and offsets from here.
struct MeshVertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];
};
static_assert(sizeof(MeshVertex) == 28);
// Instances are copied to the GPU as they are, so padding or a new field would shift what the
// shader reads: 64 bytes of matrix and 16 of tint.
static_assert(sizeof(MeshInstance) == 80, "the instance attributes assume a packed mat4 + vec4");

// Create binds these as attributes 0 to 2 in steps of one vec4, so the order and the number of
// fields matter. The last component of sizeSoftFacing is 1 for a billboard on the ground and 0
// otherwise.
struct BillboardGpu {
    glm::vec4 positionRotation;
    glm::vec4 sizeSoftFacing;
    glm::vec4 color;
};

struct UiVertexGpu {
    float position[2];
    float uv[2];
    std::uint8_t color[4];
};

// DrawUi passes the number straight to the shader's mode uniform, so the values must agree with
// that shader.
enum class TextureMode { Rgba = 0, Coverage = 1, DistanceField = 2 };

// Never negative here, so adding a half rounds as lround does for every v in [0, 1]
// but the one float just below 0.5/255 (1, not 0; checked over all of them). It
// keeps today's bytes and stays one add on the per-vertex path.
std::uint8_t ToByte(float v) {
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): see above
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A negative determinant means an odd number of flipped axes: scale (-1, 1, 1) gives -1, while
// (-1, -1, 1) gives 1 and is a mere rotation.
bool Mirrors(const glm::mat4& m) { return glm::determinant(glm::mat3(m)) < 0.0f; }

}  // namespace

struct GlDevice::Impl {
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        // Set from the vertex colours on every fill; it sends the instances of this mesh down the
        // sorted path.
        bool translucent = false;
        bool alive = false;
    };
    struct GpuTexture {
        GLuint id = 0;
        TextureMode mode = TextureMode::Rgba;
        // Whether whiteUv points at a white texel, which lets solid shapes be drawn with this
        // texture.
        bool hasWhite = false;
        glm::vec2 whiteUv{0.5f};
        bool alive = false;
    };
    struct FontEntry {
        // Borrowed: the font must stay alive and in place for as long as the device may be asked
        // for it.
        const Font* font = nullptr;
        TextureHandle texture;
    };
    struct Draw {
        std::uint32_t mesh;  // slot
        std::size_t first;   // instance index into staging
        std::size_t count;
        bool mirrored;
    };
    struct TransparentItem {
        std::uint32_t mesh;
        // Stays 0 until StageInstances, because the camera may still change after the submit.
        float depth;
        MeshInstance instance;
    };
    struct UiBatch {
        std::uint32_t texture;  // slot
        // Counted in vertices of ui, not in bytes or triangles.
        std::size_t first, count;
    };

    gl::MeshProgram meshProgram;
    gl::SkyProgram skyProgram;
    gl::BillboardProgram billboardProgram;
    gl::UiProgram uiProgram;
    // emptyVao has no attributes; the sky is drawn with it from the vertex number alone.
    GLuint instanceVbo = 0, billboardVbo = 0, billboardVao = 0, uiVbo = 0, uiVao = 0, emptyVao = 0;

    // A destroyed mesh leaves its entry behind with alive false, so the other handles keep their
    // meaning.
    std::vector<GpuMesh> meshes;  // id - 1
    // Slots waiting for reuse. A new mesh gets the id of a destroyed one, so old handles must be
    // dropped with their mesh.
    std::vector<std::uint32_t> freeMeshes;
    // Texture slots are not reused; a destroyed one stays behind as a dead entry.
    std::vector<GpuTexture> textures;
    std::vector<FontEntry> fonts;
    std::uint32_t whiteTexture = 0;  // slot
    // Mesh ids already complained about, so a bad handle submitted every frame is logged once.
    std::unordered_set<std::uint32_t> warned;

    // Frame collection. Opaque instances are bucketed per mesh and mirroring;
    // touched lists which buckets have data, in first-submission order.
    FrameSetup frame;
    // Kept from frame to frame: BeginFrame does not reset it.
    CameraSetup camera;
    bool inFrame = false;
    // Bucket b holds mesh slot b / 2, mirrored when b is odd.
    std::vector<std::vector<MeshInstance>> opaque;
    std::vector<std::uint32_t> touched;
    std::vector<TransparentItem> transparent;
    std::vector<BillboardGpu> billboards;
    std::vector<UiVertexGpu> ui;
    std::vector<UiBatch> uiBatches;
    // Instances of the whole frame in draw order; each Draw covers one stretch of it.
    std::vector<MeshInstance> staging;
    std::vector<Draw> draws;
    FrameStats stats;
    Viewport lastViewport;
    std::deque<GLsync> inFlight;  // oldest first
    // Counts up for the device's lifetime, as does meshWrites; neither falls when a mesh is
    // destroyed.
    std::uint64_t buffersCreated = 0;
    std::uint64_t meshWrites = 0;

    GLuint NewBuffer() {
        GLuint id = 0;
        glGenBuffers(1, &id);
        ++buffersCreated;
        return id;
    }

    // Waits for the oldest frames until fewer than the limit are in flight.
    void ThrottleFrames() {
        // Runs before a frame is recorded, so one fence less than the limit remains and the new
        // frame has room.
        while (static_cast<int>(inFlight.size()) >= kMaxFramesInFlight) {
            GLsync fence = inFlight.front();
            inFlight.pop_front();
            // A second at a time; a fence the driver fails to wait on is dropped
            // rather than hanging the game.
            GLenum r = GL_TIMEOUT_EXPIRED;
            // Ten tries make ten seconds at most. The flush bit makes sure the fence has been sent
            // to the GPU, without which the wait might not end.
            for (int tries = 0; tries < 10 && r == GL_TIMEOUT_EXPIRED; ++tries)
                r = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000ull);
            glDeleteSync(fence);
        }
    }

    GpuMesh* FindMesh(MeshHandle h) {
        // Covers the null handle, ids past the end and destroyed meshes.
        if (h.id == 0 || h.id > meshes.size() || !meshes[h.id - 1].alive) {
            if (warned.insert(h.id).second)
                Log::Error("GlDevice: mesh handle " + std::to_string(h.id) +
                           " is not an uploaded mesh; upload it with UploadMesh before submitting");
            return nullptr;
        }
        return &meshes[h.id - 1];
    }

    // Returns null without a log entry, as the UI calls take an unknown texture to mean a solid
    // shape.
    const GpuTexture* FindTexture(TextureHandle h) const {
        if (h.id == 0 || h.id > textures.size() || !textures[h.id - 1].alive) return nullptr;
        return &textures[h.id - 1];
    }

    std::vector<MeshInstance>& Bucket(std::uint32_t slot, bool mirrored) {
        // Slot 3 uses bucket 6 for plain instances and 7 for mirrored ones, which need the
        // opposite winding and so a draw of their own.
        const std::size_t b = slot * 2 + (mirrored ? 1 : 0);
        // Growing may move the buckets, so the returned reference is good until the next call.
        if (opaque.size() <= b) opaque.resize(b + 1);
        // Relies on the caller adding an instance right away: if the bucket stayed empty, the next
        // call would list it twice.
        if (opaque[b].empty()) touched.push_back(static_cast<std::uint32_t>(b));
        return opaque[b];
    }

    void FillMesh(GpuMesh& m, const MeshData& data) {
        std::vector<MeshVertex> verts(data.positions.size());
        for (std::size_t i = 0; i < verts.size(); ++i) {
            const glm::vec3& p = data.positions[i];
            const glm::vec3 n = i < data.normals.size() ? data.normals[i] : glm::vec3(0, 1, 0);
            const glm::vec4 c = i < data.colors.size() ? data.colors[i] : glm::vec4(1.0f);
            verts[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
        }
        // The vertex array must be bound first, because it is what remembers the index buffer;
        // with another one bound, that one would be rewired.
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        // Read by the draw calls and the triangle count, so it must follow each refill; an update
        // may change the mesh's size.
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        m.translucent = data.HasTranslucency();
        ++meshWrites;
    }

    void BindInstances(std::size_t first) {
        // OpenGL ES 3.0 has no first-instance argument, so the attribute pointers move instead.
        // For first = 3 the matrix columns start at bytes 240, 256, 272 and 288 and the tint at
        // 304. The mesh's vertex array and instanceVbo must both be bound, as each pointer records
        // the current buffer.
        const auto base = static_cast<std::uintptr_t>(first * sizeof(MeshInstance));
        for (GLuint i = 0; i < 4; ++i)
            glVertexAttribPointer(gl::kModel0 + i, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                  reinterpret_cast<const void*>(base + i * sizeof(glm::vec4)));
        glVertexAttribPointer(gl::kTint, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<const void*>(base + offsetof(MeshInstance, tint)));
    }

    // Draws entries from up to but not including to. The caller sets the program, depth, blending
    // and culling beforehand.
    void DrawMeshes(std::size_t from, std::size_t to) {
        for (std::size_t d = from; d < to; ++d) {
            const Draw& draw = draws[d];
            const GpuMesh& m = meshes[draw.mesh];
            glBindVertexArray(m.vao);
            // The instance pointers set next refer to whichever buffer is bound here.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            BindInstances(draw.first);
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(draw.count));
            ++stats.drawCalls;
            stats.instances += static_cast<int>(draw.count);
            stats.triangles += static_cast<int>(draw.count) * (m.indexCount / 3);
        }
    }

    std::uint32_t AddTexture(GLuint id, TextureMode mode, bool hasWhite, glm::vec2 whiteUv) {
        textures.push_back({id, mode, hasWhite, whiteUv, true});
        // The size after the push is the new slot plus one, which is the handle's id.
        return static_cast<std::uint32_t>(textures.size());
    }

    void AddUi(std::span<const UiVertex> verts, std::uint32_t textureSlot, bool solid) {
        if (verts.empty()) return;
        const GpuTexture& tex = textures[textureSlot];
        // A new batch starts when the texture changes, and earlier batches are not searched.
        // Shapes thus keep their submission order, which decides what covers what, since the UI is
        // drawn without a depth test.
        if (uiBatches.empty() || uiBatches.back().texture != textureSlot)
            uiBatches.push_back({textureSlot, ui.size(), 0});
        for (const UiVertex& v : verts) {
            // Solid shapes put every vertex on the white texel, so the colour comes from the
            // vertex alone. The uv they were given is ignored.
            glm::vec2 uv = solid ? tex.whiteUv : v.uv;
            ui.push_back({{v.position.x, v.position.y},
                          {uv.x, uv.y},
                          {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)}});
        }
        uiBatches.back().count += verts.size();
    }

    // Solid shapes ride along with whatever texture is current when it has a
    // white texel (every font atlas does), so text and panels share a draw.
    std::uint32_t SolidTextureSlot() const {
        // Continuing the current batch saves a texture switch and a draw call.
        if (!uiBatches.empty() && textures[uiBatches.back().texture].hasWhite) return uiBatches.back().texture;
        if (!fonts.empty()) return fonts.front().texture.id - 1;  // text likely follows the panel
        return whiteTexture;
    }

    // The frame's steps, in the order EndFrame runs them.
    struct MeshLighting {
        glm::mat4 viewProj;
        // Unit vector from the surface towards the light, the reverse of the camera setup's
        // lightDirection.
        glm::vec3 toLight;
        glm::vec3 cameraPos;
    };
    void ClearTarget(const Viewport& vp);
    void DrawSky();
    std::size_t StageInstances();
    void UseMeshProgram(const MeshLighting& light);
    void DrawOpaque(std::size_t opaqueDraws, const MeshLighting& light);
    void DrawBillboards(const glm::mat4& viewProj);
    void DrawUi(const Viewport& vp);
    void FinishFrame();
};

GlDevice::GlDevice() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<GlDevice> GlDevice::Create(std::string* error) {
    // Returning early destroys this device; names that are still 0 are ignored by the GL delete
    // calls.
    std::unique_ptr<GlDevice> d(new GlDevice());
    Impl& s = *d->impl_;
    std::string why;
    if (!gl::BuildMeshProgram(s.meshProgram, why) || !gl::BuildSkyProgram(s.skyProgram, why) ||
        !gl::BuildBillboardProgram(s.billboardProgram, why) || !gl::BuildUiProgram(s.uiProgram, why)) {
        if (error) *error = "GlDevice: " + why;
        return nullptr;
    }
    // Must exist before the first UploadMesh, which ties each mesh's vertex array to instanceVbo.
    s.instanceVbo = s.NewBuffer();
    s.billboardVbo = s.NewBuffer();
    s.uiVbo = s.NewBuffer();
    glGenVertexArrays(1, &s.emptyVao);

    glGenVertexArrays(1, &s.billboardVao);
    glBindVertexArray(s.billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.billboardVbo);
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardGpu),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(i * sizeof(glm::vec4))));
        // One entry for each billboard rather than for each vertex: the four corners read the same
        // data.
        glVertexAttribDivisor(i, 1);
    }

    glGenVertexArrays(1, &s.uiVao);
    glBindVertexArray(s.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertexGpu),
                          reinterpret_cast<const void*>(offsetof(UiVertexGpu, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertexGpu),
                          reinterpret_cast<const void*>(offsetof(UiVertexGpu, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE maps the bytes back to 0..1, undoing ToByte.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertexGpu),
                          reinterpret_cast<const void*>(offsetof(UiVertexGpu, color)));
    glBindVertexArray(0);

    PixelImage white(1, 1);
    white.Set(0, 0, {255, 255, 255, 255});
    // Goes through the ordinary upload, which marks textures as having no white texel, so the flag
    // is set afterwards.
    TextureHandle w = d->UploadTexture(white, false);
    s.textures[w.id - 1].hasWhite = true;
    s.textures[w.id - 1].whiteUv = {0.5f, 0.5f};
    s.whiteTexture = w.id - 1;
    return d;
}

// Needs the context that created these objects to be current still.
GlDevice::~GlDevice() {
    Impl& s = *impl_;
    for (GLsync fence : s.inFlight) glDeleteSync(fence);
    for (auto& m : s.meshes) {
        // The names of a destroyed mesh were deleted earlier.
        if (!m.alive) continue;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& t : s.textures)
        if (t.alive) glDeleteTextures(1, &t.id);
    GLuint buffers[] = {s.instanceVbo, s.billboardVbo, s.uiVbo};
    glDeleteBuffers(3, buffers);
    GLuint arrays[] = {s.billboardVao, s.uiVao, s.emptyVao};
    glDeleteVertexArrays(3, arrays);
    for (GLuint p : {s.meshProgram.id, s.skyProgram.id, s.billboardProgram.id, s.uiProgram.id}) glDeleteProgram(p);
}

MeshHandle GlDevice::UploadMesh(const MeshData& mesh) {
    Impl& s = *impl_;
    std::string why;
    // Checked before a slot is taken, so a malformed mesh changes nothing and yields the null
    // handle.
    if (!mesh.Validate(&why)) {
        Log::Error("GlDevice::UploadMesh: the mesh is malformed (" + why + "); nothing uploaded");
        return {};
    }
    std::uint32_t slot;
    // Reuses the most recently freed slot, which keeps the array from growing when meshes come and
    // go.
    if (!s.freeMeshes.empty()) {
        slot = s.freeMeshes.back();
        s.freeMeshes.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(s.meshes.size());
        s.meshes.emplace_back();
    }
    Impl::GpuMesh& m = s.meshes[slot];
    m = {};
    m.alive = true;
    glGenVertexArrays(1, &m.vao);
    m.vbo = s.NewBuffer();
    m.ibo = s.NewBuffer();
    // From here to the unbinding, the vertex array records the attribute setup, so a draw later
    // needs just this one bind and the instance pointers.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(gl::kNormal);
    glVertexAttribPointer(gl::kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(gl::kColor);
    glVertexAttribPointer(gl::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
    // Four matrix columns and the tint. The loop counts on the tint's location following directly
    // after the columns. A divisor of 1 advances them once for each instance.
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(gl::kModel0 + i);
        glVertexAttribDivisor(gl::kModel0 + i, 1);
    }
    s.BindInstances(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBindVertexArray(0);
    s.FillMesh(m, mesh);
    return {slot + 1};
}

void GlDevice::UpdateMesh(MeshHandle mesh, const MeshData& data) {
    Impl::GpuMesh* m = impl_->FindMesh(mesh);
    if (!m) return;
    std::string why;
    if (!data.Validate(&why)) {
        Log::Error("GlDevice::UpdateMesh: the mesh is malformed (" + why + "); the old one stays");
        return;
    }
    // Refills the existing buffers, so the handle and the attribute setup stay valid. Vertex and
    // index counts may differ from before.
    impl_->FillMesh(*m, data);
}

void GlDevice::DestroyMesh(MeshHandle mesh) {
    Impl& s = *impl_;
    // Unlike a submit, destroying an unknown or already destroyed mesh passes silently.
    if (mesh.id == 0 || mesh.id > s.meshes.size() || !s.meshes[mesh.id - 1].alive) return;
    Impl::GpuMesh& m = s.meshes[mesh.id - 1];
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    // Clears alive, which makes FindMesh turn the old handle away until the slot is reused.
    m = {};
    s.freeMeshes.push_back(mesh.id - 1);
}

TextureHandle GlDevice::UploadTexture(const PixelImage& image, bool smooth) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        Log::Error("GlDevice::UploadTexture: the image is empty or its pixel array has the wrong size");
        return {};
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The first row sent is v = 0, and row 0 of a PixelImage is the bottom one, so v grows upward.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    // There is a single level, and GL's default minifying filter expects mipmaps, so the filter
    // must be set for the texture to be usable.
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return {impl_->AddTexture(id, TextureMode::Rgba, false, glm::vec2(0.5f))};
}

void GlDevice::DestroyTexture(TextureHandle texture) {
    Impl& s = *impl_;
    // The white texture is protected because solid shapes fall back on it.
    if (texture.id == 0 || texture.id > s.textures.size() || texture.id - 1 == s.whiteTexture) return;
    auto& t = s.textures[texture.id - 1];
    if (!t.alive) return;
    glDeleteTextures(1, &t.id);
    t = {};
}

FontHandle GlDevice::AddFont(const Font& font) {
    const FontAtlas& a = font.Atlas();
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Atlas rows have one byte a pixel and no padding. With the default alignment of 4, a row 5
    // wide would be read as 8 bytes and the glyphs would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.width, a.height, 0, GL_RED, GL_UNSIGNED_BYTE, a.pixels.data());
    const bool sdf = font.Kind() == FontAtlasKind::DistanceField;
    // Plain coverage shrinks badly without mipmaps; a distance field is fine linear.
    if (!sdf) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sdf ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    std::uint32_t tex =
        impl_->AddTexture(id, sdf ? TextureMode::DistanceField : TextureMode::Coverage, true, font.WhiteUv());
    // Keeps the address, not a copy; GetFont hands the same pointer back.
    impl_->fonts.push_back({&font, {tex}});
    return {static_cast<std::uint32_t>(impl_->fonts.size())};
}

const Font* GlDevice::GetFont(FontHandle font) const {
    if (font.id == 0 || font.id > impl_->fonts.size()) return nullptr;
    return impl_->fonts[font.id - 1].font;
}

TextureHandle GlDevice::FontTexture(FontHandle font) const {
    if (font.id == 0 || font.id > impl_->fonts.size()) return {};
    return impl_->fonts[font.id - 1].texture;
}

void GlDevice::BeginFrame(const FrameSetup& setup) {
    Impl& s = *impl_;
    // Waiting here, before anything is submitted, lets the coming frame be built from input that
    // is as recent as possible.
    s.ThrottleFrames();
    s.frame = setup;
    // An empty viewport means the one GL has now.
    if (s.frame.viewport.width <= 0 || s.frame.viewport.height <= 0) {
        GLint vp[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, vp);
        s.frame.viewport = {vp[0], vp[1], vp[2], vp[3]};
    }
    s.inFrame = true;
    // Empties just the buckets used last time and keeps their memory. This has to come before
    // touched is cleared, or their old instances would stay behind unlisted.
    for (std::uint32_t b : s.touched) s.opaque[b].clear();
    s.touched.clear();
    s.transparent.clear();
    s.billboards.clear();
    s.ui.clear();
    s.uiBatches.clear();
}

// Read when the frame ends, so the last camera set before EndFrame applies to everything
// submitted, earlier meshes included.
void GlDevice::SetCamera(const CameraSetup& camera) { impl_->camera = camera; }

void GlDevice::SubmitMesh(MeshHandle mesh, const glm::mat4& model, const glm::vec4& tint) {
    MeshInstance one{model, tint};
    // Passing the address of a local is fine, because the instances are copied before the call
    // returns.
    SubmitInstances(mesh, std::span<const MeshInstance>(&one, 1));
}

void GlDevice::SubmitInstances(MeshHandle mesh, std::span<const MeshInstance> instances) {
    Impl& s = *impl_;
    Impl::GpuMesh* m = s.FindMesh(mesh);
    if (!m || m->indexCount == 0 || instances.empty()) return;
    const std::uint32_t slot = mesh.id - 1;
    for (const MeshInstance& inst : instances) {
        // A translucent mesh or tint sends the instance to the sorted list. The choice is made for
        // each instance, so one call may feed both paths.
        if (m->translucent || inst.tint.a < 0.999f) {
            s.transparent.push_back({slot, 0.0f, inst});
        } else {
            s.Bucket(slot, Mirrors(inst.model)).push_back(inst);
        }
    }
}

void GlDevice::SubmitBillboard(const Billboard& b) {
    impl_->billboards.push_back({glm::vec4(b.position, b.rotation),
                                 glm::vec4(b.size, b.softness, b.facing == BillboardFacing::Ground ? 1.0f : 0.0f),
                                 b.color});
}

void GlDevice::SubmitUiQuad(const UiQuad& q) {
    Impl& s = *impl_;
    const Impl::GpuTexture* tex = s.FindTexture(q.texture);
    // No usable texture means a plain coloured quad.
    const bool solid = tex == nullptr;
    // Two triangles sharing the diagonal from min to max; min and uvMin belong together, so the
    // image stands upright when v grows upward.
    const UiVertex v[6] = {
        {{q.min.x, q.min.y}, {q.uvMin.x, q.uvMin.y}, q.color}, {{q.max.x, q.min.y}, {q.uvMax.x, q.uvMin.y}, q.color},
        {{q.max.x, q.max.y}, {q.uvMax.x, q.uvMax.y}, q.color}, {{q.min.x, q.min.y}, {q.uvMin.x, q.uvMin.y}, q.color},
        {{q.max.x, q.max.y}, {q.uvMax.x, q.uvMax.y}, q.color}, {{q.min.x, q.max.y}, {q.uvMin.x, q.uvMax.y}, q.color},
    };
    s.AddUi(v, solid ? s.SolidTextureSlot() : q.texture.id - 1, solid);
}

void GlDevice::SubmitUiTriangles(std::span<const UiVertex> vertices, TextureHandle texture) {
    Impl& s = *impl_;
    const bool solid = s.FindTexture(texture) == nullptr;
    // Leftover vertices are dropped, so 8 become 6. Otherwise the next shape in the batch would
    // start in the middle of a triangle.
    s.AddUi(vertices.first(vertices.size() - vertices.size() % 3), solid ? s.SolidTextureSlot() : texture.id - 1,
            solid);
}

void GlDevice::SubmitText(FontHandle font, std::string_view text, const glm::vec2& position, float size,
                          const glm::vec4& color, TextAlign align) {
    // An unknown font draws nothing and logs nothing.
    const Font* f = GetFont(font);
    if (!f) return;
    SubmitTextLayout(font, f->Layout(text, size, align), position, color);
}

void GlDevice::SubmitTextLayout(FontHandle font, const TextLayout& layout, const glm::vec2& position,
                                const glm::vec4& color) {
    Impl& s = *impl_;
    if (font.id == 0 || font.id > s.fonts.size() || layout.quads.empty()) return;
    std::vector<UiVertex> verts;
    verts.reserve(layout.quads.size() * 6);
    for (const GlyphQuad& g : layout.quads) {
        // Glyph quads are relative to the text's position, so one layout can be drawn in several
        // places.
        const glm::vec2 a = position + g.min, b = position + g.max;
        verts.push_back({{a.x, a.y}, {g.uvMin.x, g.uvMin.y}, color});
        verts.push_back({{b.x, a.y}, {g.uvMax.x, g.uvMin.y}, color});
        verts.push_back({{b.x, b.y}, {g.uvMax.x, g.uvMax.y}, color});
        verts.push_back({{a.x, a.y}, {g.uvMin.x, g.uvMin.y}, color});
        verts.push_back({{b.x, b.y}, {g.uvMax.x, g.uvMax.y}, color});
        verts.push_back({{a.x, b.y}, {g.uvMin.x, g.uvMax.y}, color});
    }
    // Glyphs use the font's own atlas with their real uv, hence not solid.
    s.AddUi(verts, s.fonts[font.id - 1].texture.id - 1, false);
}

void GlDevice::Impl::ClearTarget(const Viewport& vp) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(vp.x, vp.y, vp.width, vp.height);
    // Clearing ignores the viewport but respects the scissor, so this keeps the clear inside the
    // frame's area.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    // The write masks apply to clearing too: with depth writes left off, the old depth would
    // survive.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The sky is drawn in this state. With the depth test off no depth is written, so everything
    // that follows passes in front of it.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void GlDevice::Impl::DrawSky() {
    glUseProgram(skyProgram.id);
    glUniform4fv(skyProgram.top, 1, glm::value_ptr(frame.skyTop));
    glUniform4fv(skyProgram.bottom, 1, glm::value_ptr(frame.skyBottom));
    glUniform2f(skyProgram.band, frame.skyHorizonY, frame.skyTopY);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

// Stage every instance of the frame in one buffer: opaque buckets, then the
// translucent ones far to near, merging neighbours that share a mesh.
// Returns how many of the draws are opaque (they come first).
std::size_t GlDevice::Impl::StageInstances() {
    staging.clear();
    draws.clear();
    for (std::uint32_t b : touched) {
        const auto& bucket = opaque[b];
        // Undoes the bucket number: 7 is slot 3, mirrored. staging.size() is read before the
        // insert, so it is where this bucket begins.
        draws.push_back({b / 2, staging.size(), bucket.size(), (b % 2) == 1});
        staging.insert(staging.end(), bucket.begin(), bucket.end());
    }
    const std::size_t opaqueDraws = draws.size();
    for (auto& t : transparent) {
        // The distance is measured to the instance's origin, the translation column of its matrix,
        // not to its nearest surface.
        const glm::vec4 c = camera.view * glm::vec4(glm::vec3(t.instance.model[3]), 1.0f);
        t.depth = glm::dot(glm::vec3(c), glm::vec3(c));  // squared distance: handedness does not matter
    }
    // Stable, so instances at equal distance keep their submission order and don't flicker from
    // frame to frame.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const TransparentItem& a, const TransparentItem& b) { return a.depth > b.depth; });
    for (const auto& t : transparent) {
        // The size check keeps the first translucent instance from joining an opaque draw of the
        // same mesh. Merging works because neighbours lie side by side in staging: the order A, A,
        // B, A gives three draws, not two. Mirroring is not recorded, as these are drawn without
        // culling.
        if (draws.size() > opaqueDraws && draws.back().mesh == t.mesh) ++draws.back().count;
        else draws.push_back({t.mesh, staging.size(), 1, false});
        staging.push_back(t.instance);
    }
    if (!staging.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Replacing the whole storage lets the driver give fresh memory while earlier frames still
        // read the old.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging.size() * sizeof(MeshInstance)), staging.data(),
                     GL_STREAM_DRAW);
    }
    return opaqueDraws;
}

// Also called before the translucent meshes, since the billboards may have switched to another
// program in between.
void GlDevice::Impl::UseMeshProgram(const MeshLighting& light) {
    const gl::MeshProgram& p = meshProgram;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(light.viewProj));
    glUniform3fv(p.toLight, 1, glm::value_ptr(light.toLight));
    glUniform3fv(p.lightColor, 1, glm::value_ptr(camera.lightColor));
    glUniform3fv(p.ambient, 1, glm::value_ptr(camera.ambientColor));
    glUniform3fv(p.cameraPos, 1, glm::value_ptr(light.cameraPos));
    glUniform4fv(p.fogColor, 1, glm::value_ptr(camera.fogColor));
    glUniform2f(p.fogRange, camera.fogStart, camera.fogEnd);
}

void GlDevice::Impl::DrawOpaque(std::size_t opaqueDraws, const MeshLighting& light) {
    // Which winding faces the camera depends on the handedness of view and
    // projection together; mirrored instances were bucketed apart to flip it.
    const bool cwFront =
        glm::determinant(glm::mat3(camera.projection)) * glm::determinant(glm::mat3(camera.view)) > 0.0f;
    // Outside the condition, because billboards and translucent meshes are tested against depth
    // even when nothing opaque was drawn.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (opaqueDraws > 0) {
        UseMeshProgram(light);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        for (std::size_t d = 0; d < opaqueDraws; ++d) {
            // The two flips cancel: a mirrored instance under a clockwise view is
            // counter-clockwise again. An ordinary right-handed view with a GL projection has a
            // negative product, so its plain instances use GL_CCW.
            glFrontFace((cwFront != draws[d].mirrored) ? GL_CW : GL_CCW);
            DrawMeshes(d, d + 1);
        }
        // Billboards and translucent meshes that follow are visible from both sides.
        glDisable(GL_CULL_FACE);
    }
}

void GlDevice::Impl::DrawBillboards(const glm::mat4& viewProj) {
    const gl::BillboardProgram& p = billboardProgram;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    // The rows of the view's rotation are the camera's axes in world space. glm indexes by column
    // first, so a row is gathered across three columns.
    const glm::vec3 right(camera.view[0][0], camera.view[1][0], camera.view[2][0]);
    const glm::vec3 up(camera.view[0][1], camera.view[1][1], camera.view[2][1]);
    glUniform3fv(p.camRight, 1, glm::value_ptr(right));
    glUniform3fv(p.camUp, 1, glm::value_ptr(up));
    glBindVertexArray(billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboards.size() * sizeof(BillboardGpu)), billboards.data(),
                 GL_STREAM_DRAW);
    // Shadows lie on the ground they darken; pull them forward a touch.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values move the depth towards the viewer, which prevents flicker between two
    // surfaces in the same plane.
    glPolygonOffset(-1.0f, -4.0f);
    // Four strip corners for each billboard, two triangles. They are drawn in submission order,
    // without sorting.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(billboards.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats.drawCalls;
    stats.instances += static_cast<int>(billboards.size());
    stats.triangles += static_cast<int>(billboards.size()) * 2;
}

void GlDevice::Impl::DrawUi(const Viewport& vp) {
    glDisable(GL_DEPTH_TEST);
    const gl::UiProgram& p = uiProgram;
    glUseProgram(p.id);
    // One unit is one pixel with the origin at the bottom left of the viewport, so UI positions
    // are given in pixels from there.
    const glm::mat4 ortho = glm::ortho(0.0f, static_cast<float>(vp.width), 0.0f, static_cast<float>(vp.height));
    glUniformMatrix4fv(p.projection, 1, GL_FALSE, glm::value_ptr(ortho));
    glUniform1i(p.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.size() * sizeof(UiVertexGpu)), ui.data(), GL_STREAM_DRAW);
    // Batches are drawn in the order they were made, later ones over earlier ones.
    for (const auto& batch : uiBatches) {
        const GpuTexture& t = textures[batch.texture];
        glBindTexture(GL_TEXTURE_2D, t.id);
        glUniform1i(p.mode, static_cast<int>(t.mode));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
        ++stats.drawCalls;
    }
    stats.uiVertices = static_cast<int>(ui.size());
}

void GlDevice::Impl::FinishFrame() {
    // Undoes what the translucent pass and the scissored clear changed, so GL code run between
    // frames doesn't inherit it.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
#ifndef __EMSCRIPTEN__
    // A browser paces frames itself and may not block on a fence (WebGL allows no wait).
    if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) inFlight.push_back(fence);
#endif
    // Sends the commands off now, so the GPU can work while the CPU prepares the next frame.
    glFlush();
}

FrameStats GlDevice::EndFrame() {
    Impl& s = *impl_;
    // Reset before the check, so a call without BeginFrame reports zeros.
    s.stats = {};
    if (!s.inFrame) {
        Log::Warning("GlDevice::EndFrame without BeginFrame; nothing drawn");
        return s.stats;
    }
    s.inFrame = false;
    const Viewport& vp = s.frame.viewport;
    // Remembered for ReadPixels, which by default covers the area drawn last.
    s.lastViewport = vp;
    const CameraSetup& cam = s.camera;

    s.ClearTarget(vp);
    if (s.frame.drawSky) s.DrawSky();
    const std::size_t opaqueDraws = s.StageInstances();

    Impl::MeshLighting light;
    light.viewProj = cam.projection * cam.view;
    // The inverse of the view places the camera in the world, and its last column is the camera's
    // position.
    light.cameraPos = glm::vec3(glm::inverse(cam.view)[3]);
    glm::vec3 toLight = -cam.lightDirection;
    // A zero direction cannot be normalised, so the light then comes from straight above.
    light.toLight = glm::length(toLight) > 1e-6f ? glm::normalize(toLight) : glm::vec3(0, 1, 0);
    s.DrawOpaque(opaqueDraws, light);

    glEnable(GL_BLEND);
    // Alpha gets its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
    // 0.75, where the colour factors would leave 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // From here on, depth is tested but not written: blended things hide behind opaque ones but
    // don't cut holes into each other.
    glDepthMask(GL_FALSE);
    if (!s.billboards.empty()) s.DrawBillboards(light.viewProj);
    // Draws beyond the opaque count are the translucent ones, sorted far to near.
    if (s.draws.size() > opaqueDraws) {
        s.UseMeshProgram(light);
        s.DrawMeshes(opaqueDraws, s.draws.size());
    }
    if (!s.ui.empty()) s.DrawUi(vp);

    s.FinishFrame();
    return s.stats;
}

PixelImage GlDevice::ReadPixels() const { return ReadPixels(impl_->lastViewport); }

PixelImage GlDevice::ReadPixels(const Viewport& area) const {
    Viewport a = area;
    // An empty area means GL's current viewport, as in BeginFrame; before the first frame this is
    // the default case too.
    if (a.width <= 0 || a.height <= 0) {
        GLint vp[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, vp);
        a = {vp[0], vp[1], vp[2], vp[3]};
    }
    PixelImage img(a.width, a.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL returns the bottom row first, which is PixelImage's own order, so nothing is flipped. The
    // call waits until the GPU has finished drawing.
    glReadPixels(a.x, a.y, a.width, a.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    return img;
}

bool GlDevice::SaveScreenshot(const std::string& path, std::string* error) const {
    // Saves the area of the last frame; WritePng turns the rows over and reports failures.
    return ReadPixels().WritePng(path, error);
}

// Refers to the live counters, which the next EndFrame overwrites; copy them to compare frames.
const FrameStats& GlDevice::LastFrameStats() const { return impl_->stats; }

void GlDevice::Finish() const { glFinish(); }

// Counts fences not yet collected. Some of those frames may be finished already, as fences are
// removed in ThrottleFrames alone.
int GlDevice::framesInFlight() const { return static_cast<int>(impl_->inFlight.size()); }

std::uint64_t GlDevice::buffersCreated() const { return impl_->buffersCreated; }

std::uint64_t GlDevice::meshWrites() const { return impl_->meshWrites; }

}  // namespace engine
