#include "game/squad/squad_types.h"

#include "engine/content/content_rules.h"
#include "engine/content/record.h"
#include "engine/core/type_registry.h"
#include "game/shared/copter_stats_data.h"
#include "game/squad/bullet.h"
#include "game/squad/bullet_pool.h"
#include "game/squad/controller.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacker.h"
#include "game/squad/copter_stacking.h"
#include "game/squad/detector.h"
#include "game/squad/stack_visual_ui.h"

void RegisterSquadTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<Controllers::Controller>("Controller");
    TypeRegistry::RegisterComponent<Detector>("Detector");
    TypeRegistry::RegisterComponent<Copter>("Copter");
    TypeRegistry::RegisterComponent<Bullet>("Bullet");
    TypeRegistry::RegisterComponent<BulletPool>("BulletPool");
    TypeRegistry::RegisterComponent<CopterStacking>("CopterStacking");
    TypeRegistry::RegisterComponent<CopterStacker>("CopterStacker");
    TypeRegistry::RegisterComponent<StackVisualUI>("StackVisualUI");
    engine::RegisterRecordType<CopterStatsData>("CopterStatsData");

    // Links the squad cannot work without: the code skips a missing one, so the
    // content checks name it instead. A bullet's trail is optional.
    using engine::ContentRules;
    ContentRules::For("Copter")
        .Required("copterBase._firePoint")
        .Required("BulletTemplate")
        .Required("_source")
        .Required("_statsData")
        // A million is far past any authored copter; its product with the
        // bought damage steps is held at the 32-bit limit in Copter::Attack.
        .Range("copterBase._attack", 0, 1000000);
    // A step that shortened nothing, or passed the whole period in one go, is a slip.
    ContentRules::For("CopterStatsData").Range("_fireRatePerStep", 0.001, 1);
    ContentRules::For("Bullet").Required("_rigidbody").Required("_collider").Required("hitFX");
    ContentRules::For("CopterStacking").Required("mover").Required("_copters");
    ContentRules::For("Detector").Required("copterStacking");
    ContentRules::For("Controller").Required("_bottomMover").Required("_looker").Required("copterStacking");
}
