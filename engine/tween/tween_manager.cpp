/*
 * Joins the tween system to the engine and carries out the calls made on tween handles. The
 * manager owns the TweenStore and forwards the frame step and scene unloads to it. The TweenOps
 * functions take a TweenId, look its record up again through Live on each call, and then either
 * change the record's settings directly or let the store do the work, as for Play, Restart,
 * Complete and Kill. An id that finds no record makes a setter do nothing and a query return false
 * or zero.
 */
#include "engine/tween/tween_manager.h"

#include <limits>

#include "engine/tween/detail/tween_store.h"

namespace engine {

// The store is made in the initialiser list, before the manager is installed and added as a
// system, so whoever reaches it from then on finds a store.
TweenManager::TweenManager() : engine_(&Engine::Get()), store_(std::make_unique<detail::TweenStore>()) {
    engine_->facilities().Install(this);
    engine_->AddSystem(this);
}

// Undoes the constructor's steps in reverse while store_ still exists; the member is destroyed
// after this body. The destructor has to be defined where TweenStore is a complete type, because
// the unique_ptr deletes it.
TweenManager::~TweenManager() {
    engine_->RemoveSystem(this);
    engine_->facilities().Remove(this);
}

void TweenManager::OnTweens(float deltaTime, float unscaledDeltaTime) { store_->Step(deltaTime, unscaledDeltaTime); }

void TweenManager::OnSceneUnloaded() { store_->SweepDead(); }

int TweenManager::ActiveCount() const { return store_->ActiveCount(); }
int TweenManager::PlayingCount() const { return store_->PlayingCount(); }
void TweenManager::Reserve(size_t n) { store_->Reserve(n); }

// ---------------------------------------------------------------- handle calls

namespace detail {
namespace {
// Handles of a manager that is gone, or of a tween that ended, find nothing.
TweenRecord* Live(TweenId id) {
    TweenManager* m = TweenManager::Current();
    return m ? m->store().Find(id) : nullptr;
}
// Does not test for a missing manager, so call it only after Live has returned a record.
TweenStore& Store() { return TweenManager::Current()->store(); }
}  // namespace

void TweenOps::SetEase(TweenId id, Ease ease, float overshoot, float period) {
    if (TweenRecord* r = Live(id)) {
        r->ease = ease;
        r->overshoot = overshoot;
        r->period = period;
    }
}
void TweenOps::SetDelay(TweenId id, float seconds) {
    // Negative delays become 0, and so does NaN, since it fails the comparison.
    if (TweenRecord* r = Live(id)) r->delay = seconds > 0.0f ? seconds : 0.0f;
}
void TweenOps::SetLoops(TweenId id, int loops, LoopType type) {
    if (TweenRecord* r = Live(id)) {
        // Any negative count is stored as -1, which means endless, and 0 becomes 1: -5 gives -1, 0
        // gives 1, 3 stays 3.
        r->loops = loops < 0 ? -1 : loops == 0 ? 1 : loops;
        r->loopType = type;
    }
}
void TweenOps::SetRelative(TweenId id, bool relative) {
    if (TweenRecord* r = Live(id)) r->relative = relative;
}
void TweenOps::SetUpdate(TweenId id, bool unscaledTime) {
    if (TweenRecord* r = Live(id)) r->unscaled = unscaledTime;
}
void TweenOps::SetAutoKill(TweenId id, bool autoKill) {
    if (TweenRecord* r = Live(id)) r->autoKill = autoKill;
}
void TweenOps::SetLink(TweenId id, Object* owner) {
    if (TweenRecord* r = Live(id)) {
        // The record keeps the owner's id and not its pointer, so it never holds a dangling one.
        // hasOwner tells a tween without an owner from one that has an id to check.
        r->hasOwner = owner != nullptr;
        r->owner = owner ? owner->Id() : ObjectId{};
    }
}
void TweenOps::SetTarget(TweenId id, Object* target) {
    if (TweenRecord* r = Live(id)) {
        r->hasTarget = target != nullptr;
        r->target = target ? target->Id() : ObjectId{};
    }
}
void TweenOps::SetCallback(TweenId id, Callback which, std::function<void()> fn) {
    TweenRecord* r = Live(id);
    if (!r) return;
    // The callback block is allocated on the first callback set, so tweens without callbacks carry
    // only a null pointer.
    if (!r->callbacks) r->callbacks = std::make_unique<TweenCallbacks>();
    TweenCallbacks& c = *r->callbacks;
    switch (which) {
        case Callback::Start: c.onStart = std::move(fn); break;
        case Callback::Update:
            c.onUpdate = std::move(fn);
            // Keeps the flag in step with the function: setting an empty one clears it.
            r->hasOnUpdate = static_cast<bool>(c.onUpdate);
            break;
        case Callback::StepComplete: c.onStepComplete = std::move(fn); break;
        case Callback::Complete: c.onComplete = std::move(fn); break;
        case Callback::Kill: c.onKill = std::move(fn); break;
    }
}
void TweenOps::Pause(TweenId id) {
    if (TweenRecord* r = Live(id)) r->playing = false;
}
void TweenOps::Play(TweenId id) {
    if (TweenRecord* r = Live(id)) Store().Play(*r);
}
void TweenOps::Restart(TweenId id, bool includeDelay) {
    if (TweenRecord* r = Live(id)) Store().Restart(*r, includeDelay);
}
void TweenOps::Complete(TweenId id) {
    if (TweenRecord* r = Live(id)) Store().Complete(*r);
}
void TweenOps::Kill(TweenId id, bool complete) {
    if (TweenRecord* r = Live(id)) Store().Kill(*r, complete, false);
}
bool TweenOps::IsActive(TweenId id) { return Live(id) != nullptr; }
bool TweenOps::IsPlaying(TweenId id) {
    TweenRecord* r = Live(id);
    // A finished tween that is kept alive may still have playing set, so complete is tested too.
    return r && r->playing && !r->complete;
}
bool TweenOps::IsComplete(TweenId id) {
    TweenRecord* r = Live(id);
    return r && r->complete;
}
float TweenOps::Duration(TweenId id, bool includeLoops) {
    TweenRecord* r = Live(id);
    if (!r) return 0.0f;
    // A sequence takes its length from its own data, a plain tween from duration. With a length of
    // 0.5 and 4 loops the total is 2.
    double len = r->sequence ? r->sequence->length : static_cast<double>(r->duration);
    if (!includeLoops) return static_cast<float>(len);
    // Must come before the multiplication, where a count of -1 would give a negative length.
    if (r->loops < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(len * r->loops);
}
float TweenOps::Elapsed(TweenId id, bool includeLoops) {
    TweenRecord* r = Live(id);
    if (!r) return 0.0f;
    if (includeLoops) return static_cast<float>(r->position);
    double len = r->sequence ? r->sequence->length : static_cast<double>(r->duration);
    // LoopT is scaled by the length of one loop to give the time within the current loop.
    return static_cast<float>(TweenStore::LoopT(*r) * len);
}
float TweenOps::Delay(TweenId id) {
    TweenRecord* r = Live(id);
    return r ? r->delay : 0.0f;
}
int TweenOps::CompletedLoops(TweenId id) {
    TweenRecord* r = Live(id);
    if (!r) return 0;
    // The 64-bit count is capped at the largest int before narrowing, so an endless tween cannot
    // wrap to a negative number.
    return static_cast<int>(std::min<int64_t>(r->completedLoops, std::numeric_limits<int>::max()));
}

}  // namespace detail
}  // namespace engine
