// Draws the page's home-screen icons from the game's own copter model, run
// under node while the page is built: bake_icons OUT_FOLDER SIZE... writes
// icon-SIZE.png for each size. A small software rasteriser (depth buffer,
// flat light, 4x4 supersampling) so the icons need no GL and no outside art.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/cpu/image.h"
#include "engine/render/cpu/mesh_builder.h"
#include "game/art/toy_models.h"

namespace {

constexpr int kRank = 3;  // red, with guns and the yellow roof: reads well at 48 px
constexpr int kSupersample = 4;
const glm::vec3 kSkyTop{0.435f, 0.718f, 0.918f};  // the page's sky, #6fb7ea
const glm::vec3 kSkyBottom{0.30f, 0.55f, 0.80f};

engine::MeshData IconModel() {
    engine::MeshData m = ToyModels::Copter(kRank);
    // The rotor turned a little so no blade hides behind the mast.
    engine::MeshBuilder::Append(m, ToyModels::Rotor(kRank),
                                engine::MeshBuilder::Trs(ToyModels::RotorMount(kRank), {0, 30, 0}));
    return m;
}

float Edge(glm::vec2 a, glm::vec2 b, glm::vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

engine::PixelImage Draw(const engine::MeshData& mesh, int size) {
    const int n = size * kSupersample;
    // Seen from the front left and a little above, like the squad from the chase camera.
    const glm::mat4 view = glm::rotate(glm::mat4(1.0f), glm::radians(22.0f), glm::vec3(1, 0, 0)) *
                           glm::rotate(glm::mat4(1.0f), glm::radians(35.0f), glm::vec3(0, 1, 0));
    std::vector<glm::vec3> p(mesh.positions.size());
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (std::size_t i = 0; i < p.size(); ++i) {
        p[i] = glm::vec3(view * glm::vec4(mesh.positions[i], 1.0f));
        lo = glm::min(lo, glm::vec2(p[i]));
        hi = glm::max(hi, glm::vec2(p[i]));
    }
    // The model fills the middle 76%, leaving the margin a round mask crops.
    const float scale = 0.76f * static_cast<float>(n) / std::max(hi.x - lo.x, hi.y - lo.y);
    const glm::vec2 centre = (lo + hi) * 0.5f;
    for (glm::vec3& q : p) {
        q.x = (q.x - centre.x) * scale + 0.5f * static_cast<float>(n);
        q.y = (q.y - centre.y) * scale + 0.5f * static_cast<float>(n);
    }
    std::vector<glm::vec3> colour(static_cast<std::size_t>(n) * n);
    std::vector<float> depth(colour.size(), -1e9f);
    for (int y = 0; y < n; ++y) {
        const glm::vec3 sky = glm::mix(kSkyBottom, kSkyTop, static_cast<float>(y) / static_cast<float>(n));
        std::fill_n(colour.begin() + static_cast<std::ptrdiff_t>(y) * n, n, sky);
    }
    const glm::vec3 light = glm::normalize(glm::vec3(-0.4f, 0.8f, 0.45f));
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
        const glm::vec2 a(p[i0]), b(p[i1]), c(p[i2]);
        const float area = Edge(a, b, c);
        if (std::abs(area) < 1e-6f) continue;
        const glm::vec3 normal = glm::normalize(glm::mat3(view) * glm::cross(mesh.positions[i1] - mesh.positions[i0],
                                                                             mesh.positions[i2] - mesh.positions[i0]));
        const float lit = 0.55f + 0.45f * std::max(0.0f, glm::dot(normal, light));
        const glm::vec3 base = glm::vec3(mesh.colors.empty() ? glm::vec4(1.0f) : mesh.colors[i0]);
        const glm::vec3 shade = glm::min(base * lit, glm::vec3(1.0f));
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const glm::vec2 s(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                const float w0 = Edge(b, c, s) / area, w1 = Edge(c, a, s) / area, w2 = Edge(a, b, s) / area;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                // Nearer to the viewer is larger z after the view turn (camera looks down -z).
                const float z = w0 * p[i0].z + w1 * p[i1].z + w2 * p[i2].z;
                const std::size_t at = static_cast<std::size_t>(y) * n + x;
                if (z <= depth[at]) continue;
                depth[at] = z;
                colour[at] = shade;
            }
        }
    }
    engine::PixelImage image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec3 sum(0.0f);
            for (int sy = 0; sy < kSupersample; ++sy)
                for (int sx = 0; sx < kSupersample; ++sx)
                    sum += colour[static_cast<std::size_t>(y * kSupersample + sy) * n + x * kSupersample + sx];
            const glm::vec3 c = sum / static_cast<float>(kSupersample * kSupersample);
            image.Set(x, y, glm::u8vec4(glm::round(glm::clamp(c, 0.0f, 1.0f) * 255.0f), 255));
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bake_icons OUT_FOLDER SIZE...\n");
        return 1;
    }
    const engine::MeshData model = IconModel();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "bake_icons: '%s' is not an icon size (16 to 1024)\n", argv[i]);
            return 1;
        }
        const std::string path = std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png";
        std::string error;
        if (!Draw(model, size).WritePng(path, &error)) {
            std::fprintf(stderr, "bake_icons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
