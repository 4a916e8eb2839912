/*
 * Writes the running scene out as lines of text and hashes those lines, so when two digests
 * differ, the lines of both runs show which object differs. Lines follow the scene's own object
 * order, so a changed order changes the digest too.
 */
#include "app/frame_digest.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

std::vector<std::string> DescribeFrame() {
    using namespace engine;
    std::vector<std::string> lines;
    const Scene& scene = SceneManager::GetActiveScene();
    char buf[320];
    std::snprintf(buf, sizeof buf, "frame %lld time %a scene %s", static_cast<long long>(Time::frameCount()),
                  Time::timeAsDouble(), scene.name().c_str());
    lines.emplace_back(buf);
    for (const auto& go : scene.objects()) {
        const Vec3 p = go->transform()->position();
        const Quat q = go->transform()->rotation();
        const Vec3 s = go->transform()->localScale();
        // %a: the exact bits, so a difference in the last place shows.
        std::snprintf(buf, sizeof buf, "%s %d p(%a %a %a) q(%a %a %a %a) s(%a %a %a)", go->name().c_str(),
                      go->activeSelf() ? 1 : 0, double(p.x), double(p.y), double(p.z), double(q.w), double(q.x),
                      double(q.y), double(q.z), double(s.x), double(s.y), double(s.z));
        lines.emplace_back(buf);
    }
    return lines;
}

uint64_t FrameDigest() {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (const std::string& line : DescribeFrame()) {
        for (unsigned char c : line) h = (h ^ c) * 1099511628211ull;
        // The line end is hashed as well, so text that moves from one line to the next, "ab", "c"
        // against "a", "bc", gives another digest.
        h = (h ^ '\n') * 1099511628211ull;
    }
    return h;
}
