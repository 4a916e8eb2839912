/*
 * Static calls note the event as a moment and pass it to the one live instance, whose Answer looks
 * up the tuned response and starts each effect that response asks for. Awake puts the instance
 * into the engine's state and OnDestroy takes it out, so callers need no reference to it. Ripple
 * and BumpWallet go straight to Pop: they note no moment, play no sound and are not held back by
 * minInterval. Bursts share a ring of emitters, and all pops share one map that allows a single
 * running pop per element.
 */
#include "game/fx/event_feedback.h"

#include <algorithm>
#include <limits>

#include "engine/audio_source/audio_output.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/screen_effects.h"
#include "engine/services/haptics.h"
#include "engine/tween/sequence.h"
#include "game/shared/moments.h"

namespace {

// The slot in the engine's state through which the static calls find their instance. The last one
// to wake holds it.
struct LiveFeedback {
    engine::Ref<EventFeedback> feedback;
};

// Sizes lastAnswer_, which is indexed by the event's value, so LevelLost has to stay the last
// enumerator.
constexpr int kEventCount = static_cast<int>(FeedbackEvent::LevelLost) + 1;

// The moment an event is, for a watcher; nothing for the ones that come by the
// hundred (each hit, each coin).
const char* MomentOf(FeedbackEvent event) {
    switch (event) {
        case FeedbackEvent::GoodGate: return "good_gate";
        case FeedbackEvent::BadGate: return "bad_gate";
        case FeedbackEvent::Merge: return "merge";
        case FeedbackEvent::EnemyDies: return "enemy_dies";
        case FeedbackEvent::BarrelExplodes: return "barrel_explodes";
        case FeedbackEvent::CopterLost: return "copter_lost";
        case FeedbackEvent::BossDies: return "boss_dies";
        case FeedbackEvent::UpgradeBought: return "upgrade_bought";
        // This text differs from the enumerator's name; the text is what Moments receives.
        case FeedbackEvent::ZoneOpens: return "zone_celebrates";
        case FeedbackEvent::LevelWon: return "level_won";
        case FeedbackEvent::LevelLost: return "level_lost";
        case FeedbackEvent::BulletHit:
        case FeedbackEvent::CoinPicked:
        case FeedbackEvent::BossHit: return nullptr;
    }
    return nullptr;
}

void NoteMoment(FeedbackEvent event) {
    if (const char* name = MomentOf(event)) Moments::Note(name);
}

}  // namespace

// Gives null when there is no current engine, when it draws no frames, or when no instance holds
// the slot. The callers treat these alike and show nothing.
EventFeedback* EventFeedback::Live() {
    engine::Engine* e = engine::Engine::Current();
    if (!e || !e->drawsFrames()) return nullptr;
    const auto& live = engine::Engine::State<LiveFeedback>().feedback;
    return live ? live.Get() : nullptr;
}

void EventFeedback::Play(FeedbackEvent event, const engine::Vec3& where, engine::GameObject* flash,
                         engine::GameObject* pop, int step) {
    // Noted in every run, headless too: what happened does not depend on whether it is drawn.
    NoteMoment(event);
    // A point but no element: Answer may burst here, but flies no coins.
    if (EventFeedback* f = Live()) f->Answer(event, &where, flash, pop, nullptr, step);
}

void EventFeedback::PlayOnScreen(FeedbackEvent event, engine::Transform* element) {
    NoteMoment(event);
    // No point and no step, so there is no burst and the sound keeps its base pitch. The element
    // may pop and receive coins.
    if (EventFeedback* f = Live()) f->Answer(event, nullptr, nullptr, nullptr, element, 0);
}

void EventFeedback::Ripple(FeedbackEvent event, const std::vector<engine::Transform*>& parts,
                           const engine::Vec3& centre) {
    EventFeedback* f = Live();
    const EventResponse* r = f ? f->ResponseFor(event) : nullptr;
    if (!r || r->pop <= 0) return;
    // The wave crosses a zone (about 3 units) in about a sixth of a second,
    // starting at once from the part nearest the centre.
    constexpr float kSecondsPerUnit = 0.05f;
    // The first pass finds the smallest distance, the second turns the extra distance into a
    // delay. Parts 2 and 5 units from the centre start after 0 and 0.15 seconds. Null parts are
    // skipped in both passes.
    float nearest = std::numeric_limits<float>::max();
    for (engine::Transform* t : parts)
        if (t) nearest = std::min(nearest, engine::Vectors::Distance(t->position(), centre));
    for (engine::Transform* t : parts)
        if (t) f->Pop(t, *r, (engine::Vectors::Distance(t->position(), centre) - nearest) * kSecondsPerUnit);
}

// Borrows only the pop of the CoinPicked response. Money that comes in during a bump does not
// restart it.
void EventFeedback::BumpWallet() {
    EventFeedback* f = Live();
    const EventResponse* r = f ? f->ResponseFor(FeedbackEvent::CoinPicked) : nullptr;
    if (r && r->pop > 0 && f->walletBump) f->Pop(f->walletBump.Get(), *r);
}

// The pointer leads into the tuning record itself, so use it at once rather than keeping it beyond
// the record's life.
const EventResponse* EventFeedback::ResponseFor(FeedbackEvent event) const {
    if (!tuning) return nullptr;
    const FeedbackTuning& t = *tuning;
    switch (event) {
        case FeedbackEvent::GoodGate: return &t.goodGate;
        case FeedbackEvent::BadGate: return &t.badGate;
        case FeedbackEvent::Merge: return &t.merge;
        case FeedbackEvent::BulletHit: return &t.bulletHit;
        case FeedbackEvent::EnemyDies: return &t.enemyDies;
        case FeedbackEvent::BarrelExplodes: return &t.barrelExplodes;
        case FeedbackEvent::CopterLost: return &t.copterLost;
        case FeedbackEvent::CoinPicked: return &t.coinPicked;
        case FeedbackEvent::BossHit: return &t.bossHit;
        case FeedbackEvent::BossDies: return &t.bossDies;
        case FeedbackEvent::UpgradeBought: return &t.upgradeBought;
        case FeedbackEvent::ZoneOpens: return &t.zoneOpens;
        case FeedbackEvent::LevelWon: return &t.levelWon;
        case FeedbackEvent::LevelLost: return &t.levelLost;
    }
    return nullptr;
}

void EventFeedback::Awake() {
    // A time far in the past lets the first answer to each event through, whatever its
    // minInterval.
    lastAnswer_.assign(kEventCount, -1e9);
    // A world that draws nothing gets no emitters: a headless run makes the
    // same objects it always did.
    if (!engine::Engine::Get().drawsFrames()) return;
    engine::Engine::State<LiveFeedback>().feedback = this;
    // At least one emitter is made, even when the content gives zero or a negative number.
    for (int i = 0; i < std::max(1, emitters); ++i) {
        engine::GameObject* go = gameObject()->scene()->CreateGameObject("Burst", transform());
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        ps->playOnAwake = false;
        ps->looping = false;
        ps->maxParticles = 400;
        pool_.push_back(ps);
    }
}

void EventFeedback::OnDestroy() {
    auto& live = engine::Engine::State<LiveFeedback>().feedback;
    // Cleared only if this instance still holds the slot; another that woke later would otherwise
    // be cut off.
    if (live.Get() == this) live = nullptr;
}

void EventFeedback::Answer(FeedbackEvent event, const engine::Vec3* where, engine::GameObject* flash,
                           engine::GameObject* pop, engine::Transform* element, int step) {
    const EventResponse* found = ResponseFor(event);
    if (!found) return;
    const EventResponse& r = *found;
    const double now = static_cast<double>(engine::Time::unscaledTime());
    // A reference, so the write below updates the stored time. A skipped answer leaves it alone,
    // and the interval runs from the last answer given: with minInterval 0.1, hits at 0, 0.06 and
    // 0.12 seconds answer the first and the third. The test stands before every effect, so a
    // skipped answer is skipped whole.
    double& last = lastAnswer_[static_cast<size_t>(event)];
    if (r.minInterval > 0 && now - last < static_cast<double>(r.minInterval)) return;
    last = now;

    if (where && r.particles > 0) Burst(r, *where);
    if (flash) Flash(flash, r);
    if (pop && r.pop > 0) PopDrawnParts(pop, r);
    if (element && r.pop > 0) Pop(element, r);
    if (element && r.coins > 0) FlyCoins(element, r);
    // The one effect chosen by the event itself; its colour and duration come from the tuning, not
    // from the response.
    if (event == FeedbackEvent::BadGate) TintEdges();
    if (r.shakeSeconds > 0) engine::ScreenEffects::Shake(r.shakeSeconds, r.shakeStrength);
    if (r.hitStopFrames > 0) engine::Engine::Get().RequestHitStop(r.hitStopFrames);
    // The pitch grows with step: pitch 1 and pitchPerStep 0.05 give 1.15 at step 3. The floor of
    // 0.1 keeps a negative pitchPerStep from taking it to zero or below.
    if (!r.sound.empty())
        engine::AudioOutput::Current().Play(
            {r.sound, r.volume, std::max(0.1f, r.pitch + r.pitchPerStep * static_cast<float>(step)), false});
    Buzz(r.haptic);
}

void EventFeedback::Burst(const EventResponse& r, const engine::Vec3& where) {
    if (pool_.empty()) return;
    engine::ParticleSystem* ps = nullptr;
    // Takes the next emitter in turn, passing over any that are gone, and gives up after one full
    // round. With eight emitters the ninth burst gets the first one again, which is why all the
    // settings below are written anew each time.
    for (size_t tries = 0; tries < pool_.size() && !ps; ++tries) {
        ps = pool_[next_].Get();
        next_ = (next_ + 1) % pool_.size();
    }
    if (!ps) return;
    ps->transform()->SetPosition(where);
    // Pointing up: a narrow spread is a fountain, 90 a ring, 180 a sphere.
    ps->transform()->SetRotation(engine::Rotations::LookRotation(engine::Vectors::Up, engine::Vectors::Forward));
    ps->startSpeed = r.particleSpeed;
    ps->startSize = r.particleSize;
    ps->startLifetime = r.particleLifetime;
    ps->spreadAngle = r.particleSpread;
    ps->gravityModifier = r.particleGravity;
    ps->endSizeScale = 0.3f;
    // Counts as one when no colours are given, which avoids dividing by zero and emits the whole
    // burst in white.
    const size_t colours = std::max<size_t>(1, r.particleColors.size());
    for (size_t i = 0; i < colours; ++i) {
        ps->startColor = r.particleColors.empty() ? engine::Color::White() : r.particleColors[i];
        // The remainder goes to the first colours, so the shares add up to the full number: 10
        // particles in 3 colours become 4, 3 and 3.
        const int share = r.particles / static_cast<int>(colours) + (i < r.particles % colours ? 1 : 0);
        ps->Emit(share);
    }
}

void EventFeedback::PopDrawnParts(engine::GameObject* go, const EventResponse& r) {
    if (!go->GetComponent<engine::Collider>()) {
        Pop(go->transform(), r);
        return;
    }
    // Only direct children are considered. One without a MeshRenderer of its own is passed over,
    // along with anything drawn beneath it.
    for (engine::Transform* child : go->transform()->children())
        if (child->gameObject()->GetComponent<engine::MeshRenderer>() &&
            !child->gameObject()->GetComponent<engine::Collider>())
            Pop(child, r);
}

void EventFeedback::Pop(engine::Transform* t, const EventResponse& r, float delay) {
    // Drops finished entries once the map has grown past 64. This comes before the lookup below,
    // because a new entry holds an inactive tween and would be erased while running still refers
    // to it.
    if (pops_.size() > 64) std::erase_if(pops_, [](const auto& e) { return !e.second.IsActive(); });
    engine::Tween& running = pops_[t];
    // A pop asked for while another is running or waiting out its delay is dropped. The scale read
    // next is therefore the resting one, not one this method has enlarged.
    if (running.IsActive()) return;
    // Up at once, then back past its size and settling: the overshoot is the pop.
    const engine::Vec3 rest = t->localScale();
    // Three tenths of the time go to growing and the rest to settling: popSeconds 0.3 gives 0.09
    // up and 0.21 back. The floor of 0.01 keeps both parts above zero.
    const float half = std::max(0.01f, r.popSeconds) * 0.3f;
    engine::Sequence s = engine::Sequence::Create();
    if (delay > 0) s.AppendInterval(delay);
    s.Append(engine::Tween::Scale(t, rest * (1.0f + r.pop), half).SetEase(engine::Ease::OutQuad));
    s.Append(engine::Tween::Scale(t, rest, std::max(0.01f, r.popSeconds) - half).SetEase(engine::Ease::OutBack));
    // Keeps the whole sequence, delay included, for the IsActive test of the next call.
    running = s;
}

void EventFeedback::Flash(engine::GameObject* subject, const EventResponse& r) {
    // Tested here because Answer checks only that there is a subject.
    if (r.flashFrames <= 0) return;
    for (engine::MeshRenderer* m : subject->GetComponentsInChildren<engine::MeshRenderer>())
        m->Flash(r.flashColor, r.flashFrames);
}

void EventFeedback::FlyCoins(engine::Transform* to, const EventResponse& r) {
    if (!coinIcon || !walletBump) return;
    // Held as a Ref because later coins set off after this call has returned, when the element may
    // be gone.
    const engine::Ref<engine::Transform> target = to;
    const float seconds = r.coinSeconds;
    for (int i = 0; i < r.coins; ++i) {
        // One after another, so the spend reads as coins leaving, not one blob;
        // each is made when it sets off, so none waits over the wallet's number.
        auto fly = [this, target, seconds] {
            // Checked again at each launch, since any of the three may have vanished during the
            // wait.
            if (!coinIcon || !walletBump || !target) return;
            engine::GameObject* icon = engine::Instantiate(*coinIcon->gameObject(), coinIcon->transform()->parent());
            if (!icon) return;
            icon->SetActive(true);
            engine::Transform* t = icon->transform();
            // Both ends are read at launch, so the coin does not follow an element that moves
            // afterwards. Only x and y are taken from them; the icon keeps its own depth.
            const engine::Vec3 from = walletBump->position(), end = target->position();
            t->SetPosition({from.x, from.y, t->position().z});
            engine::Tween::Move(t, {end.x, end.y, t->position().z}, seconds)
                .SetEase(engine::Ease::InQuad)
                .SetLink(this)
                .OnComplete([icon] { engine::Destroy(icon); });
        };
        if (i == 0) fly();
        else engine::Tween::DelayedCall(static_cast<float>(i) * seconds * 0.25f, fly).SetLink(this);
    }
}

void EventFeedback::TintEdges() {
    if (!tuning || engine::ScreenEffects::ReducedMotion()) return;
    // Each of the four edges has its stripes overlapping at the screen's rim:
    // each carries a share of the tint, strongest at the rim, fading inward.
    const float stripesPerEdge = static_cast<float>(std::max<size_t>(1, edgeTint.size() / 4));
    for (const auto& image : edgeTint) {
        if (!image) continue;
        engine::Color c = tuning->edgeTintColor;
        c.a /= stripesPerEdge;
        image->color = c;
        // Ends a fade left from an earlier bad gate, which would otherwise work on the same alpha
        // as the new one.
        engine::Tween::Kill(image.Get());
        engine::Tween::Fade(image.Get(), 0.0f, tuning->edgeTintSeconds).SetEase(engine::Ease::InQuad);
    }
}

void EventFeedback::Buzz(HapticWeight weight) {
    // A value outside the list matches no case and gives no pulse.
    switch (weight) {
        case HapticWeight::None: return;
        case HapticWeight::Light: engine::Haptics::Light(); return;
        case HapticWeight::Medium: engine::Haptics::Medium(); return;
        case HapticWeight::Heavy: engine::Haptics::Heavy(); return;
        case HapticWeight::Success: engine::Haptics::Success(); return;
    }
}
