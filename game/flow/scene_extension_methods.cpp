/*
 * Copies scene objects, destroys them or their components, and lists children. The component
 * templates in the header end in the Copy, Destroy and DestroyComponent defined here, so the null
 * handling and delay rule sit in one place.
 */
#include "game/flow/scene_extension_methods.h"

namespace Game::Scripts::Tools {

GameObject* SceneExtensionMethods::Copy(const Ref<GameObject>& source, const Ref<Transform>& parent,
                                        std::string_view name, bool activate) {
    if (!source) {
        engine::Log::Error("Null prefab");
        return nullptr;
    }
    // Without a parent the copy becomes a sibling of the source.
    Transform* under = parent ? parent.Get() : source->transform()->parent();
    GameObject* copy = engine::Instantiate(*source, under, false);
    if (!copy) return nullptr;
    // Set explicitly either way, so by default even a switched-off source gives a switched-on
    // copy.
    copy->SetActive(activate);
    if (!IsNullOrEmpty(name)) copy->SetName(std::string(name));
    return copy;
}

void SceneExtensionMethods::Destroy(const Ref<GameObject>& go, float delay) {
    if (!go) {
        engine::Log::Error("Can't destroy null obj");
        return;
    }
    // Outside play the engine destroys at once; in play, after the delay or at the end of the frame.
    engine::Destroy(go.Get(), delay > 0.0f ? delay : 0.0f);
}

void SceneExtensionMethods::DestroyComponent(const Ref<Component>& component, float delay) {
    if (!component) {
        engine::Log::Error("Can't destroy null obj");
        return;
    }
    engine::Destroy(component.Get(), delay > 0.0f ? delay : 0.0f);
}

std::vector<GameObject*> SceneExtensionMethods::GetChilds(GameObject* gameObject) {
    std::vector<GameObject*> out;
    // Collected into a separate list, so re-parenting a child while walking the result doesn't
    // disturb the walk.
    for (Transform* c : gameObject->transform()->children()) out.push_back(c->gameObject());
    return out;
}

}  // namespace Game::Scripts::Tools
