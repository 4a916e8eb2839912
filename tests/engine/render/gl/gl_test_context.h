#pragma once
// A small offscreen window and device shared by a test suite. Machines that
// cannot make a GLES 3 context skip the GL tests instead of failing them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl/gl_device.h"
#include "engine/render/gl/window.h"

namespace engine::gltest {

class GlTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 320;

    static void SetUpTestSuite() {
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        options.msaaSamples = 0;
        std::string error;
        window_ = Window::Create(options, &error).release();
        if (!window_) {
            skipReason_ = "no OpenGL ES 3 context on this machine: " + error;
            return;
        }
        device_ = GlDevice::Create(&error).release();
        if (!device_) skipReason_ = error;
    }

    static void TearDownTestSuite() {
        delete device_;
        device_ = nullptr;
        delete window_;
        window_ = nullptr;
    }

    void SetUp() override {
        if (!device_) GTEST_SKIP() << skipReason_;
    }

    static FrameSetup Frame() {
        FrameSetup f;
        f.viewport = {0, 0, kWidth, kHeight};
        return f;
    }

    // Looking along +z from z = -10 at the origin, the engine's left-handed way.
    static CameraSetup Camera() {
        CameraSetup c;
        c.view = glm::lookAtLH(glm::vec3(0, 0, -10), glm::vec3(0), glm::vec3(0, 1, 0));
        c.projection = glm::perspectiveLH_NO(glm::radians(60.0f), float(kWidth) / float(kHeight), 0.1f, 100.0f);
        c.lightDirection = {0, 0, 1};  // from behind the camera onto the faces it sees
        c.lightColor = glm::vec3(0.8f);
        c.ambientColor = glm::vec3(0.2f);
        return c;
    }

    // Looking down at the ground from above and behind.
    static CameraSetup TopCamera() {
        CameraSetup c = Camera();
        c.view = glm::lookAtLH(glm::vec3(0, 10, -6), glm::vec3(0), glm::vec3(0, 1, 0));
        return c;
    }

    // Screen pixel of a world point under Camera().
    static glm::ivec2 Project(const glm::vec3& p, const CameraSetup& c = Camera()) {
        glm::vec4 clip = c.projection * c.view * glm::vec4(p, 1.0f);
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth), static_cast<int>((ndc.y * 0.5f + 0.5f) * kHeight)};
    }

    static inline Window* window_ = nullptr;
    static inline GlDevice* device_ = nullptr;
    static inline std::string skipReason_;
};

inline ::testing::AssertionResult ColorNear(const PixelImage& img, int x, int y, glm::ivec3 expected, int tolerance) {
    if (!img.Contains(x, y)) return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is off the image";
    glm::u8vec4 c = img.At(x, y);
    glm::ivec3 got(c.r, c.g, c.b);
    glm::ivec3 d = glm::abs(got - expected);
    if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got.x << "," << got.y << ","
                                         << got.z << ", expected " << expected.x << "," << expected.y << ","
                                         << expected.z << " +- " << tolerance;
}

}  // namespace engine::gltest
