#include "game/combat/ragdoll.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/sphere_collider.h"
#include "engine/services/haptics.h"
#include "game/combat/fallen_body.h"
#include "game/flow/scene_extension_methods.h"

using engine::Vec3;
using Game::Scripts::Tools::SceneExtensionMethods;

void Ragdoll::Die() {
    if (!engine::Engine::Get().drawsFrames()) {
        // Nobody sees a headless run: the body goes at once instead of falling
        // for seconds. Its layer meets nothing, so nothing else notices; the
        // push's random draw is still taken, so every later draw is the same.
        engine::Haptics::Light();
        if (head) (void)engine::Random::insideUnitCircle();
        SceneExtensionMethods::Destroy(gameObject());
        return;
    }
    gameObject()->SetActive(true);
    transform()->SetParent(nullptr, true);
    engine::Haptics::Light();

    engine::GameObject* joint = nullptr;
    if (head) {
        joint = engine::SceneManager::GetActiveScene().CreateGameObject("joint");
        joint->SetLayer(gameObject()->layer());
        joint->transform()->SetPosition(head->transform()->position());
        auto* fixed = joint->AddComponent<engine::FixedJoint>();
        fixed->connectedBody = head;
        joint->AddComponent<engine::SphereCollider>();
        if (auto* body = joint->GetComponent<engine::Rigidbody>()) {
            body->constraints = engine::RigidbodyConstraints::FreezeRotation;
            body->mass = 10000.0f;
            Vec3 d = engine::Vectors::Up - transform()->forward() +
                     engine::Vectors::Right * engine::Random::insideUnitCircle().x;
            const float len = glm::length(d);
            d = len > 1e-5f ? d / len : Vec3(0.0f);
            body->AddForceAtPosition(d * force, transform()->position(), engine::ForceMode::Acceleration);
        }
    }

    SceneExtensionMethods::Destroy(gameObject(), kLifetime);
    // The joint goes with the body, or every fallen enemy would leave one falling forever.
    if (joint) SceneExtensionMethods::Destroy(joint, kLifetime);
    // Most of those seconds it falls out of sight under the ground: it goes as soon as it is there.
    if (std::isfinite(groundHeight)) {
        auto* fallen = gameObject()->AddComponent<FallenBody>();
        fallen->groundHeight = groundHeight;
        fallen->joint = joint;
    }
    SceneExtensionMethods::DestroyComponent(this);
}
