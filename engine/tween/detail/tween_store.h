#pragma once
// Inside the tween manager: the records behind the handles and the stepping.
// Game code never includes this; it uses tween.h, sequence.h and tween_manager.h.
#include <cstdint>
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
    // What Apply writes to, so the step can fetch it early (may be null).
    const void* hot() const { return hot_; }

protected:
    const void* hot_ = nullptr;
};

struct TweenCallbacks {
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
};

struct SequenceItem {
    double at = 0;
    double length = 0;
    uint32_t slot = kNoSlot;     // a tween, or
    std::function<void()> call;  // a callback
    uint32_t order = 0;
};

struct SequenceData {
    std::vector<SequenceItem> items;  // sorted by (at, order)
    double length = 0;
    double lastAt = 0;
    uint32_t nextOrder = 0;
};

// Two cache lines, what a step reads first: 10,000 of them are stepped every frame.
struct alignas(128) TweenRecord {
    uint32_t generation = 1;
    bool used : 1 = false;
    bool killed : 1 = false;
    bool playing : 1 = true;
    bool began : 1 = false;
    bool delayDone : 1 = false;
    bool complete : 1 = false;
    bool autoKill : 1 = true;
    bool unscaled : 1 = false;
    bool relative : 1 = false;
    bool hasTarget : 1 = false;
    bool hasOwner : 1 = false;
    bool rendered : 1 = false;     // a sequence has drawn its first frame of this loop
    bool hasOnUpdate : 1 = false;  // set with the callback: the step then skips the callback block
    LoopType loopType = LoopType::Restart;
    Ease ease = Eases::kDefault;
    int loops = 1;
    float duration = 0;
    float overshoot = Eases::kDefaultOvershoot;
    float period = 0;
    uint32_t parent = kNoSlot;
    double position = 0;    // seconds played, without the delay
    double loopStart = 0;   // position where the current loop began
    double invLength = 0;   // 1 / loop length, once known
    int64_t loopIndex = 0;  // the loop the last step left the tween in
    std::unique_ptr<TweenBody> body;
    std::unique_ptr<TweenCallbacks> callbacks;
    ObjectId target{};
    ObjectId owner{};
    int64_t completedLoops = 0;
    double delayElapsed = 0;
    float delay = 0;
    std::unique_ptr<SequenceData> sequence;
};

static_assert(sizeof(TweenRecord) == 128, "a record is two cache lines; the step fetches both");

class TweenStore {
public:
    TweenStore();
    ~TweenStore();

    // A new tween owned by the component running now; target may be null.
    TweenId Create(std::unique_ptr<TweenBody> body, Object* target, float duration);
    TweenId CreateSequence();
    TweenRecord* Find(TweenId id);     // null when stale or killed
    TweenRecord* FindAny(TweenId id);  // also killed ones not yet freed
    TweenRecord& At(uint32_t slot) { return records_[slot >> kChunkBits][slot & (kChunk - 1)]; }
    const TweenRecord& At(uint32_t slot) const { return records_[slot >> kChunkBits][slot & (kChunk - 1)]; }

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
    size_t Capacity() const { return count_; }
    void Reserve(size_t n);

private:
    uint32_t NewSlot();
    bool Alive(const TweenRecord& r) const;
    void Advance(TweenRecord& r, double dt);
    bool WithinLoop(TweenRecord& r, double pos);
    bool Begin(TweenRecord& r);
    void Goto(TweenRecord& r, double position);
    void ApplyBody(TweenRecord& r, int64_t loop, double t);
    void InsertItem(TweenRecord& seq, SequenceItem item);
    void RenderSequence(TweenRecord& r, int64_t fromLoop, double fromT, int64_t toLoop, double toT);
    void Render(TweenRecord& r, double from, double to, bool includeFrom);
    void Rewind(TweenRecord& r);
    void ChildGoto(TweenRecord& child, double localTime);
    double SequenceTime(const TweenRecord& r, int64_t loop, double t) const;

public:
    // How far into its current loop a tween is (0..1).
    static double LoopT(const TweenRecord& r) {
        double t = (r.position - r.loopStart) * r.invLength;
        return t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
    }

private:
    double LoopLength(const TweenRecord& r) const;
    double ChildLength(const TweenRecord& r) const;
    void Fire(TweenRecord& r, std::function<void()> TweenCallbacks::*which);
    void FireCall(TweenRecord& r, std::function<void()>& fn);
    void MarkKilled(TweenRecord& r);
    void Free(uint32_t slot);
    void Compact();
    template <class F>
    void ForEachBound(ObjectId target, F&& f);

    // Records sit in fixed chunks: they stay in place as the store grows, and
    // neighbours in creation order are neighbours in memory.
    static constexpr uint32_t kChunkBits = 8;
    static constexpr uint32_t kChunk = 1u << kChunkBits;
    std::vector<std::unique_ptr<TweenRecord[]>> records_;
    uint32_t count_ = 0;
    bool dirty_ = false;  // something was killed or adopted since the last Compact
    uint32_t firstGeneration_ = 1;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> running_;  // top-level tweens in creation order
    int depth_ = 0;                  // > 0 while stepping or inside a callback
};

// The store of the current manager, or null with an error naming the call.
TweenStore* StoreFor(const char* call);

}  // namespace engine::detail
