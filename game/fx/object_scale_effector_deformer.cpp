/*
 * Records every direct child's world position and local scale at start, then on each fixed step
 * eases the child's scale toward a goal worked out from that record. Children attached after the
 * start are not in the list and keep their scale.
 */
#include "game/fx/object_scale_effector_deformer.h"

#include "engine/core/time.h"
#include "game/fx/effector_val.h"

using namespace engine;

void ObjectScaleEffectorDeformer::Start() {
    effectorVal_ = Ref<EffectorVal>(fx::TakeEffector(Effector, *gameObject()));
    children_.clear();
    for (int i = 0; i < transform()->childCount(); ++i) {
        Transform* t = transform()->GetChild(i);
        children_.push_back({Ref<Transform>(t), t->position(), t->localScale(), t->localScale()});
    }
}

void ObjectScaleEffectorDeformer::FixedUpdate() {
    if (!Effector || !effectorVal_) return;
    fx::CopySettings(*effectorVal_, settings_);
    const Vec3 effector = Effector->transform()->position();
    const Vec3 scale(ScaleX, ScaleY, ScaleZ);
    const float dt = Time::deltaTime();
    for (Child& c : children_) {
        Transform* t = c.transform.Get();  // looked up once per child and step
        if (!t) continue;
        const fx::EffectorReach r = fx::Reach(settings_, c.startPosition, effector, dt);
        // With a start scale of 2, a ScaleY of 3 and an effect of 0.5, the y target is 3 as a
        // multiplier and 3.5 as an addition.
        if (r.affected) c.target = UseAsMultiplier ? r.effect * c.startScale * scale : c.startScale + r.effect * scale;
        const Vec3 current = t->localScale();
        const Vec3 goal = r.affected ? c.target : c.startScale;
        t->SetLocalScale(current + (goal - current) * r.step);
    }
}
