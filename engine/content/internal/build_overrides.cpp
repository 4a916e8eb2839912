// "overrides" of a placed prefab: changes to its objects and their components.
#include "engine/content/internal/build_state.h"

#include "engine/core/transform.h"

namespace engine::content::build {

// Changes what the tree already holds and creates neither objects nor components. An unknown
// target or a bad entry is reported and skipped, and the others still apply. Active, layer,
// transform and enabled take effect here; component fields are queued through Track.
void Builder::ApplyOverrides(GameObject& root, const Json& ov, const std::string& path, TreeContext& ctx,
                             const std::string& prefabName) {
    const std::string& file = *ctx.file;
    if (!ov.is_object())
        return Err(file, path,
                   std::string("expected an object of paths in the prefab to their changes, got ") + KindOf(ov));
    for (const auto& [target, changes] : ov.items()) {
        std::string p = ChildPath(path, target);
        std::string_view rel = target;
        // The leading slash is optional: "/Arm/Hand" and "Arm/Hand" name the same object, while
        // "", "/" and "." all name the prefab's root.
        if (!rel.empty() && rel.front() == '/') rel.remove_prefix(1);
        GameObject* go = &root;
        if (!rel.empty() && rel != ".") {
            Transform* t = root.transform()->Find(rel);
            if (!t) {
                Err(file, p, "prefab " + Quote(prefabName) + " has no object " + Quote(rel));
                continue;
            }
            go = t->gameObject();
        }
        if (!changes.is_object()) {
            Err(file, p, std::string("expected an object of component types to fields, got ") + KindOf(changes));
            continue;
        }
        for (const auto& [key, val] : changes.items()) {
            std::string kp = ChildPath(p, key);
            if (key == "active") {
                if (val.is_boolean()) {
                    go->SetActive(val.get<bool>());
                } else {
                    Err(file, kp, std::string("expected true or false, got ") + KindOf(val));
                }
                continue;
            }
            if (key == "layer") {
                ReadLayer(*go, val, kp, file);
                continue;
            }
            if (key == "transform") {
                ReadTransform(*go, val, kp, file);
                continue;
            }
            // Any key left over is taken as a component type. It is wrapped as JSON because
            // ComponentType takes the name as a JSON value.
            const TypeInfo* type = ComponentType(Json(key), kp, file);
            if (!type) continue;
            // The first component that is an instance of the named type is taken; with several of
            // them, the override goes to that one alone.
            Component* found = nullptr;
            for (const auto& c : go->components())
                if (type->isInstance && type->isInstance(c.get())) {
                    found = c.get();
                    break;
                }
            if (!found) {
                Err(file, kp,
                    (go == &root ? "prefab " + Quote(prefabName) : Quote(rel) + " of prefab " + Quote(prefabName)) +
                        " has no " + key + " component");
                continue;
            }
            if (!val.is_object()) {
                Err(file, kp, std::string("expected an object of fields, got ") + KindOf(val));
                continue;
            }
            ReadEnabled(*found, val, kp, file);
            // The match may be of a type derived from the named one, so its own type is preferred.
            // If the component is already tracked, this source is added behind its earlier ones,
            // keeping them in the order they were met.
            const TypeInfo* actual = found->Type() ? found->Type() : type;
            Track(found, actual).sources.push_back({&val, &ctx, kp, false});
        }
    }
}

}  // namespace engine::content::build
