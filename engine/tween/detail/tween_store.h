#pragma once
// Inside the tween manager: the records behind the handles and the stepping.
// Game code never includes this; it uses tween.h, sequence.h and tween_manager.h.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine::detail {

constexpr uint32_t kNoSlot = 0xffffffffu;

// What a tween animates. Begin reads the start values; Apply writes the value for
// fraction f of the change (outside [0, 1] for overshooting eases and incremental loops).
class TweenBody {
public:
    virtual ~TweenBody() = default;
    virtual void Begin(bool relative) = 0;
    virtual void Apply(float f) = 0;
};

struct TweenCallbacks {
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
};

struct SequenceItem {
    double at = 0;
    double length = 0;
    uint32_t slot = kNoSlot;      // a tween, or
    std::function<void()> call;  // a callback
    uint32_t order = 0;
};

struct SequenceData {
    std::vector<SequenceItem> items;  // sorted by (at, order)
    double length = 0;
    double lastAt = 0;
    uint32_t nextOrder = 0;
};

struct TweenRecord {
    uint32_t generation = 1;
    bool used = false;
    bool killed = false;
    bool playing = true;
    bool began = false;
    bool delayDone = false;
    bool complete = false;
    bool autoKill = true;
    bool unscaled = false;
    bool relative = false;
    bool hasTarget = false;
    bool hasOwner = false;
    LoopType loopType = LoopType::Restart;
    Ease ease = Eases::kDefault;
    bool rendered = false;  // a sequence has drawn its first frame of this loop
    int loops = 1;
    int64_t completedLoops = 0;
    int64_t loopIndex = 0;  // where the last step left the tween
    double loopT = 0;       // and how far into that loop (0..1)
    float overshoot = Eases::kDefaultOvershoot;
    float period = 0;
    float duration = 0;
    float delay = 0;
    double delayElapsed = 0;
    double position = 0;  // seconds played, without the delay
    ObjectId target{};
    ObjectId owner{};
    uint32_t parent = kNoSlot;
    std::unique_ptr<TweenBody> body;
    std::unique_ptr<TweenCallbacks> callbacks;
    std::unique_ptr<SequenceData> sequence;
};

class TweenStore {
public:
    TweenStore();
    ~TweenStore();

    // A new tween owned by the component running now; target may be null.
    TweenId Create(std::unique_ptr<TweenBody> body, Object* target, float duration);
    TweenId CreateSequence();
    TweenRecord* Find(TweenId id);  // null when stale or killed
    TweenRecord* FindAny(TweenId id);  // also killed ones not yet freed
    TweenRecord& At(uint32_t slot) { return records_[slot]; }

    void Step(float deltaTime, float unscaledDeltaTime);
    void SweepDead();  // ends tweens whose target or owner has gone

    void Play(TweenRecord& r);
    void Restart(TweenRecord& r, bool includeDelay);
    void Complete(TweenRecord& r);
    void Kill(TweenRecord& r, bool complete, bool silent);
    int KillTarget(ObjectId target, bool complete);
    int CompleteTarget(ObjectId target);
    bool HasTarget(ObjectId target);
    int KillAll(bool complete);

    // Sequences: puts a live, unstarted top-level tween into seq at time at.
    bool AddToSequence(TweenId seq, TweenId child, double at, const char* call);
    bool AddCallback(TweenId seq, std::function<void()> fn, double at, const char* call);
    // The sequence record when it can still be built, else null with a warning.
    TweenRecord* Building(TweenId seq, const char* call);

    int ActiveCount() const;
    int PlayingCount() const;
    size_t Capacity() const { return records_.size(); }
    void Reserve(size_t n);

private:
    uint32_t NewSlot();
    bool Alive(const TweenRecord& r) const;
    void Advance(TweenRecord& r, double dt);
    bool Begin(TweenRecord& r);
    void Goto(TweenRecord& r, double position);
    void ApplyBody(TweenRecord& r, int64_t loop, double t);
    void InsertItem(TweenRecord& seq, SequenceItem item);
    void RenderSequence(TweenRecord& r, int64_t fromLoop, double fromT, int64_t toLoop, double toT);
    void Render(TweenRecord& r, double from, double to, bool includeFrom);
    void Rewind(TweenRecord& r);
    void ChildGoto(TweenRecord& child, double localTime);
    double SequenceTime(const TweenRecord& r, int64_t loop, double t) const;
    double LoopLength(const TweenRecord& r) const;
    double ChildLength(const TweenRecord& r) const;
    void Fire(TweenRecord& r, std::function<void()> TweenCallbacks::*which);
    void FireCall(TweenRecord& r, std::function<void()>& fn);
    void MarkKilled(TweenRecord& r);
    void Free(uint32_t slot);
    void Compact();
    template <class F>
    void ForEachBound(ObjectId target, F&& f);

    std::deque<TweenRecord> records_;  // a deque keeps records in place as it grows
    std::vector<uint32_t> free_;
    std::vector<uint32_t> running_;  // top-level tweens in creation order
    int depth_ = 0;                  // > 0 while stepping or inside a callback
};

// The store of the current manager, or null with an error naming the call.
TweenStore* StoreFor(const char* call);

}  // namespace engine::detail
