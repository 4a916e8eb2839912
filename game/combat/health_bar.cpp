#include "game/combat/health_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/scene/camera.h"
#include "game/combat/attacker.h"

void HealthBar::Start() {
    if (!attacker) attacker = GetComponentInParent<Attacker>();
    rest_ = transform()->localPosition();
}

engine::Vec2 HealthBar::ShakeOffset(float since) const {
    if (shakeSeconds <= 0.0f || since < 0.0f || since >= shakeSeconds) return engine::Vec2(0.0f);
    const float fade = 1.0f - since / shakeSeconds;
    const float turn = 2.0f * engine::Mathf::PI * shakeFrequency * since;
    // Mostly sideways, a little up and down at another pace, so it rattles rather than slides.
    return engine::Vec2(std::sin(turn), 0.4f * std::sin(1.7f * turn + 1.0f)) * (shakeDistance * fade);
}

void HealthBar::Shake() {
    const int32_t health = attacker->Health;
    if (health < seen_ && seen_ > 0) sinceHit_ = 0.0f;
    seen_ = health;
    engine::Vec2 offset(0.0f);
    if (sinceHit_ >= 0.0f) {
        offset = ShakeOffset(sinceHit_);
        sinceHit_ += engine::Time::deltaTime();
        if (sinceHit_ >= shakeSeconds) sinceHit_ = -1.0f;
    }
    engine::Transform* t = transform();
    engine::Transform* parent = t->parent();
    const engine::Vec3 shift = t->right() * offset.x + t->up() * offset.y;
    if (followAttacker) {
        t->SetPosition(attacker->transform()->position() + followOffset + shift);
        return;
    }
    t->SetLocalPosition(parent ? parent->InverseTransformPoint(parent->TransformPoint(rest_) + shift) : rest_ + shift);
}

float HealthBar::Share(int32_t health, int32_t full) {
    if (full <= 0) return 0.0f;
    return std::clamp(static_cast<float>(health) / static_cast<float>(full), 0.0f, 1.0f);
}

void HealthBar::LateUpdate() {
    if (!attacker) return;
    if (!attacker->Alive()) {
        gameObject()->SetActive(false);
        return;
    }
    // The attacker sets its health at its own start, which may come after
    // this one's; the most it has shown is the full bar.
    full_ = std::max(full_, attacker->Health);
    if (fill) {
        const float share = Share(attacker->Health, full_);
        fill->SetLocalScale({share, 1.0f, 1.0f});
        engine::Vec3 p = fill->localPosition();
        p.x = -0.5f * width * (1.0f - share);
        fill->SetLocalPosition(p);
    }
    // Looks along the camera's line of sight, as the health labels do, so it is seen from its front.
    engine::Camera* cam = engine::Camera::main();
    if (cam) {
        const engine::Vec3 away = transform()->position() - cam->transform()->position();
        if (engine::Vectors::Magnitude(away) > 1e-5f) transform()->SetRotation(engine::Rotations::LookRotation(away));
    }
    Shake();
}
