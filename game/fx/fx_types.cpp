/*
 * Makes the effect components and the tuning record known to the engine by name, then sets the
 * limits their content must keep. Registration and rules meet only through strings: the name given
 * to ContentRules::For is the one the type was registered under. A renamed type or field therefore
 * compiles with its old string, so both places have to change together.
 */
#include "game/fx/fx_types.h"

#include "engine/content/content_rules.h"
#include "engine/content/record.h"
#include "engine/core/type_registry.h"
#include "game/fx/animations_controller.h"
#include "game/fx/curve_shape_deformer.h"
#include "game/fx/effector_val.h"
#include "game/fx/event_feedback.h"
#include "game/fx/feedback_tuning.h"
#include "game/fx/object_scale_effector_deformer.h"
#include "game/fx/object_transform_effector_deformer.h"
#include "game/fx/simple_blend_shape.h"

void RegisterFxTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<AnimationsController>("AnimationsController");
    TypeRegistry::RegisterComponent<CurveShapeDeformer>("CurveShapeDeformer");
    TypeRegistry::RegisterComponent<SimpleBlendShape>("SimpleBlendShape");
    TypeRegistry::RegisterComponent<EffectorVal>("EffectorVal");
    TypeRegistry::RegisterComponent<ObjectScaleEffectorDeformer>("ObjectScaleEffectorDeformer");
    TypeRegistry::RegisterComponent<ObjectTransformEffectorDeformer>("ObjectTransformEffectorDeformer");
    TypeRegistry::RegisterComponent<EventFeedback>("EventFeedback");
    engine::RegisterRecordType<FeedbackTuning>("FeedbackTuning");

    using engine::ContentRules;
    ContentRules::For("EventFeedback").Required("tuning").Range("emitters", 1, 64);
    // Bounds past which an answer stops reading as one: a burst that hides the
    // road, a hit stop a player takes for a hang, a shake that blurs the gates.
    auto& rules = ContentRules::For("FeedbackTuning");
    // Each name becomes the prefix of seventeen rules, so these fourteen events yield 238 ranges.
    // An event left out of this list gets none of them.
    for (const char* e : {"goodGate", "badGate", "merge", "bulletHit", "enemyDies", "barrelExplodes", "copterLost",
                          "coinPicked", "bossHit", "bossDies", "upgradeBought", "zoneOpens", "levelWon", "levelLost"}) {
        // A std::string, because two character pointers can't be joined with +; "goodGate" then
        // gives paths such as "goodGate.particles".
        const std::string f = e;
        // Most ranges start at 0, which lets an event go without that part. The coin time and the
        // pitch start above it, at 0.05 and 0.1.
        rules.Range(f + ".particles", 0, 300)
            .Range(f + ".particleSpeed", 0, 50)
            .Range(f + ".particleSize", 0, 5)
            .Range(f + ".particleLifetime", 0, 5)
            .Range(f + ".particleSpread", 0, 180)
            .Range(f + ".flashFrames", 0, 10)
            .Range(f + ".pop", 0, 2)
            .Range(f + ".popSeconds", 0, 2)
            .Range(f + ".coins", 0, 20)
            .Range(f + ".coinSeconds", 0.05, 2)
            .Range(f + ".shakeSeconds", 0, 1.5)
            .Range(f + ".shakeStrength", 0, 2)
            .Range(f + ".hitStopFrames", 0, 12)
            .Range(f + ".volume", 0, 2)
            .Range(f + ".pitch", 0.1, 4)
            .Range(f + ".pitchPerStep", 0, 1)
            .Range(f + ".minInterval", 0, 5);
    }
    // Belongs to the record itself, not to one event, so it has no prefix and stays outside the
    // loop.
    rules.Range("edgeTintSeconds", 0, 2);
}
