/*
 * Records where every direct child stands at start, then on each fixed step moves it part of the
 * way toward that place or toward an offset from it.
 */
#include "game/fx/object_transform_effector_deformer.h"

#include "engine/core/time.h"
#include "game/fx/effector_val.h"

using namespace engine;

void ObjectTransformEffectorDeformer::Start() {
    effectorVal_ = Ref<EffectorVal>(fx::TakeEffector(Effector, *gameObject()));
    children_.clear();
    for (int i = 0; i < transform()->childCount(); ++i) {
        Transform* t = transform()->GetChild(i);
        children_.push_back({Ref<Transform>(t), t->position(), t->position()});
    }
}

void ObjectTransformEffectorDeformer::FixedUpdate() {
    if (!Effector || !effectorVal_) return;
    fx::CopySettings(*effectorVal_, settings_);
    const Vec3 effector = Effector->transform()->position();
    const Vec3 move(TranslateX, TranslateY, TranslateZ);
    const float dt = Time::deltaTime();
    for (Child& c : children_) {
        Transform* t = c.transform.Get();  // looked up once per child and step
        if (!t) continue;
        // Reach is measured from the recorded place, not the current one, so a child's own
        // movement cannot carry it in or out of reach.
        const fx::EffectorReach r = fx::Reach(settings_, c.startPosition, effector, dt);
        if (r.affected) c.target = c.startPosition + r.effect * move;
        const Vec3 current = t->position();
        const Vec3 goal = r.affected ? c.target : c.startPosition;
        // A step of 0.25 closes a gap of 4 units by 1, then the remaining 3 by 0.75.
        t->SetPosition(current + (goal - current) * r.step);
    }
}
