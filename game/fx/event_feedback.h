#pragma once
// EventFeedback: the one object that makes the moments of play answer the
// player: a burst of particles, a flash or pop of what was hit, a shake of the
// picture, a hit stop, a sound and a haptic pulse, each as FeedbackTuning says.
// Nothing it does changes play, and without drawn frames (headless runs) it
// does nothing at all: it makes no objects, plays nothing and buzzes nothing.
//
//   EventFeedback::Play(FeedbackEvent::EnemyDies, transform()->position());
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/render/scene/particle_system.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/fx/feedback_tuning.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

enum class FeedbackEvent {
    GoodGate,
    BadGate,
    Merge,
    BulletHit,
    EnemyDies,
    BarrelExplodes,
    CopterLost,
    CoinPicked,
    BossHit,
    BossDies,
    UpgradeBought,
    ZoneOpens,
    LevelWon,
    LevelLost,
};

class EventFeedback : public engine::Component {
public:
    engine::Ref<FeedbackTuning> tuning;
    // The screen's edges, tinted after a bad gate: the same number of stripes
    // for each of the four, overlapping at the rim.
    std::vector<engine::Ref<engine::Image>> edgeTint;
    // Bumped when money comes in; spent money flies out of it.
    engine::Ref<engine::Transform> walletBump;
    // A coin icon on the screen to copy for money that flies.
    engine::Ref<engine::RectTransform> coinIcon;
    // How many bursts may fly at once; the oldest emitter is reused after that.
    int32_t emitters = 8;

    template <class V>
    void Fields(V& v) {
        v("tuning", tuning);
        v("edgeTint", edgeTint);
        v("walletBump", walletBump);
        v("coinIcon", coinIcon);
        v("emitters", emitters);
    }

    // The answer to event at a world point. flash, when given, is what was
    // hit: its meshes wash in the flash colour. pop, when given, pops: itself
    // if it does not collide, else its drawn children that do not (a collider
    // that grew would touch other things). step raises the sound's pitch (a
    // merge's new rank).
    static void Play(FeedbackEvent event, const engine::Vec3& where, engine::GameObject* flash = nullptr,
                     engine::GameObject* pop = nullptr, int step = 0);
    // As Play, for a screen element: no burst, the element itself pops.
    static void PlayOnScreen(FeedbackEvent event, engine::Transform* element);
    // The event's pop running through parts as a wave from centre outward.
    static void Ripple(FeedbackEvent event, const std::vector<engine::Transform*>& parts, const engine::Vec3& centre);
    // The wallet's number bumps as money comes in.
    static void BumpWallet();
    // The live one, or nullptr (none in the scene, or frames are not drawn).
    static EventFeedback* Live();

    // What the event answers with in this tuning; nullptr without tuning.
    const EventResponse* ResponseFor(FeedbackEvent event) const;

    void Awake() override;
    void OnDestroy() override;

private:
    void Answer(FeedbackEvent event, const engine::Vec3* where, engine::GameObject* flash, engine::GameObject* pop,
                engine::Transform* element, int step);
    void Burst(const EventResponse& r, const engine::Vec3& where);
    void Pop(engine::Transform* t, const EventResponse& r, float delay = 0.0f);
    void PopDrawnParts(engine::GameObject* go, const EventResponse& r);
    void Flash(engine::GameObject* subject, const EventResponse& r);
    void TintEdges();
    void FlyCoins(engine::Transform* to, const EventResponse& r);
    static void Buzz(HapticWeight weight);

    std::vector<engine::Ref<engine::ParticleSystem>> pool_;
    size_t next_ = 0;
    std::vector<double> lastAnswer_;
    // The pop running on each element, so a second one waits rather than
    // growing the element from an already enlarged scale.
    std::unordered_map<const engine::Transform*, engine::Tween> pops_;
};
