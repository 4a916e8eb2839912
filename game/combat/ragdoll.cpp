#include "game/combat/ragdoll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/sphere_collider.h"
#include "engine/services/haptics.h"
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
    // Most of those seconds it falls out of sight under the ground: it goes as
    // soon as it is there. A routine of its transform's, not a new component,
    // so no later component's place in the creation order moves.
    if (std::isfinite(groundHeight)) {
        std::vector<engine::Ref<engine::MeshRenderer>> renderers;
        for (engine::MeshRenderer* r : GetComponentsInChildren<engine::MeshRenderer>()) renderers.emplace_back(r);
        transform()->StartRoutine(GoOnceUnderGround(gameObject(), joint, std::move(renderers), groundHeight));
    }
    SceneExtensionMethods::DestroyComponent(this);
}

bool Ragdoll::TopOf(const std::vector<engine::Ref<engine::MeshRenderer>>& renderers, float& top) {
    bool any = false;
    for (const auto& ref : renderers) {
        engine::MeshRenderer* r = ref.Get();
        if (!r) continue;
        engine::Mesh* mesh = r->drawnMesh();
        if (!mesh || mesh->vertexCount() == 0) continue;
        const engine::Bounds& b = mesh->bounds();
        const engine::Mat4& m = r->transform()->localToWorldMatrix();
        // The world box's top from the local box: the centre's height plus each axis' reach upward.
        const Vec3 half = b.Size() * 0.5f;
        const float centre = (m * engine::Vec4(b.Center(), 1.0f)).y;
        const float reach = std::fabs(m[0].y) * half.x + std::fabs(m[1].y) * half.y + std::fabs(m[2].y) * half.z;
        top = any ? std::max(top, centre + reach) : centre + reach;
        any = true;
    }
    return any;
}

engine::Routine Ragdoll::GoOnceUnderGround(engine::Ref<engine::GameObject> body, engine::Ref<engine::GameObject> joint,
                                           std::vector<engine::Ref<engine::MeshRenderer>> renderers, float ground) {
    for (;;) {
        co_await engine::NextFrame();
        if (!body) co_return;
        float top = 0.0f;
        if (TopOf(renderers, top) && top < ground - kHiddenDepth) break;
    }
    if (joint) SceneExtensionMethods::Destroy(joint);
    SceneExtensionMethods::Destroy(body);
}
