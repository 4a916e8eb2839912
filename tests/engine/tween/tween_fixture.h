#pragma once
// A world stepping 1/64 s frames (exact in binary, so 64 frames are exactly one
// second) and its tween manager, and small stand-ins for the things tweens animate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/testing/test_world.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

namespace tweentest {

constexpr float kFrame = 1.0f / 64.0f;

// Steps whole frames for seconds (a multiple of 1/64).
inline int Frames(float seconds) { return static_cast<int>(std::lround(seconds * 64.0f)); }

struct TweenTest : ::testing::Test {
    engine::TestWorld w{1234, kFrame};
    engine::TweenManager& tweens = w.tweens();

    engine::Transform* Make(const std::string& name, engine::Transform* parent = nullptr) {
        return w.Create(name, parent)->transform();
    }
    void Seconds(float s) { w.Step(Frames(s)); }
};

// An image-like component: one colour, counting writes.
class Swatch : public engine::Component, public engine::ColorTarget {
public:
    engine::Color color = engine::Color::White();
    int* writes = nullptr;
    engine::Color GetColor() const override { return color; }
    void SetColor(const engine::Color& c) override {
        color = c;
        if (writes) ++*writes;
    }
};

class Label : public engine::Component, public engine::TextTarget {
public:
    std::string text;
    std::string GetText() const override { return text; }
    void SetText(const std::string& t) override { text = t; }
};

}  // namespace tweentest
