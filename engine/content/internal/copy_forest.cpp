/*
 * Duplicates object trees into another scene in two passes. The first creates objects and
 * components, copies their values and records old id to new object in a table; the second rewrites
 * references through that table. One table serves all roots, so a reference from one tree to
 * another also lands on a copy.
 */
#include "engine/content/internal/content_build.h"

#include "engine/core/engine.h"
#include "engine/core/field_copy.h"
#include "engine/core/transform.h"

namespace engine::content {

GameObject* CopyObjectShell(const GameObject& src, Scene& scene, Transform* parent) {
    GameObject* dst = scene.CreateGameObject(src.Name(), parent);
    dst->SetLayer(src.layer());
    dst->SetActive(src.activeSelf());
    const Transform* st = src.transform();
    Transform* dt = dst->transform();
    dt->SetLocalPosition(st->localPosition());
    dt->SetLocalRotation(st->localRotation());
    dt->SetLocalScale(st->localScale());
    return dst;
}

std::vector<GameObject*> CopyForest(const std::vector<GameObject*>& roots, Scene& target) {
    Engine* engine = Engine::Current();
    // Creation is bracketed by BeginBuilding and EndBuilding just when an engine is current and
    // the target is live, and EndBuilding is handed the finished roots after their references have
    // been remapped.
    bool building = engine && target.IsLive();
    if (building) engine->BeginBuilding();
    RemapTable table;
    std::vector<std::pair<const Component*, Component*>> copies;
    auto copyTree = [&](auto& self, const GameObject& src, Transform* parent) -> GameObject* {
        GameObject* dst = CopyObjectShell(src, target, parent);
        const Transform* st = src.transform();
        Transform* dt = dst->transform();
        table.Add(src.Id(), dst);
        table.Add(st->Id(), dt);
        for (const auto& c : src.components()) {
            // The transform is skipped because the new object already has one, filled by
            // CopyObjectShell and entered in the table above.
            if (c.get() == st || !c->IsAlive() || !c->Type()) continue;
            Component* nc = dst->AddComponent(*c->Type());
            if (!nc) continue;
            nc->SetEnabled(c->enabled());
            CopyFields(*c->Type(), *c, *nc);
            table.Add(c->Id(), nc);
            copies.emplace_back(c.get(), nc);
        }
        for (Transform* child : st->children())
            if (child->gameObject()->IsAlive()) self(self, *child->gameObject(), dt);
        return dst;
    };
    std::vector<GameObject*> made;
    for (GameObject* root : roots)
        if (root && root->IsAlive()) made.push_back(copyTree(copyTree, *root, nullptr));
    table.Seal();
    // Remapping waits until all trees are copied, since a component may refer to an object that is
    // created later.
    for (auto& [src, dst] : copies) RemapReferences(*dst->Type(), *dst, table);
    if (building) engine->EndBuilding(made);
    return made;
}

}  // namespace engine::content
