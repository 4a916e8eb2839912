/*
 * Creates, steps, seeks and frees tweens, held as records that are found by slot and generation.
 * Step hands each playing top-level record to Advance, which sees to the delay and the start and
 * then places the tween through WithinLoop or Goto. For a sequence, Goto leads through
 * RenderSequence and Render to ChildGoto, which places the children with Goto again. Callbacks may
 * make, kill or restart tweens in the middle of this, so a kill only marks the record, and Compact
 * frees marked ones once depth_ is back at 0.
 */
#include "engine/tween/detail/tween_store.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"

namespace engine::detail {
namespace {
// Frame times are floats: a tween that is this close to its end has reached it.
constexpr double kEps = 1e-6;
// The total length of an endless tween; as a position it means the very end, which Goto cuts back
// to the total.
constexpr double kForever = std::numeric_limits<double>::infinity();

// Records are freed only while nothing is stepping them (see Compact).
struct Busy {
    // A count and not a flag, because steps, seeks and callbacks nest: only when the outermost one
    // ends may records be freed.
    explicit Busy(int& depth) : depth_(depth) { ++depth_; }
    ~Busy() { --depth_; }
    int& depth_;
};
}  // namespace

// Each store numbers its tweens from its own base, so a handle kept from an
// earlier manager does not reach a tween of the next one.
TweenStore::TweenStore() {
    static uint32_t stores = 0;
    // The store's number fills the top 12 bits and the rest starts at 1: the first store begins at
    // 0x100001, the second at 0x200001. The low bit keeps the value from being 0, which FindAny
    // takes as no tween at all.
    firstGeneration_ = ((++stores & 0xFFFu) << 20) | 1u;
}
TweenStore::~TweenStore() = default;

TweenStore* StoreFor(const char* call) {
    if (TweenManager* m = TweenManager::Current()) return &m->store();
    Log::Error(std::string(call) +
               ": no TweenManager is running, so the tween was not made. Run it in a World (or a "
               "TestWorld), which has one.");
    return nullptr;
}

void TweenStore::Reserve(size_t n) {
    running_.reserve(n);
    free_.reserve(n);
}

uint32_t TweenStore::NewSlot() {
    // A reused slot keeps the generation that Free raised; only a slot used for the first time
    // gets firstGeneration_.
    if (!free_.empty()) {
        uint32_t slot = free_.back();
        free_.pop_back();
        return slot;
    }
    // Records live in chunks that do not move when records_ grows. A TweenRecord& held across a
    // callback therefore stays valid even if the callback makes new tweens.
    if (count_ == records_.size() * kChunk) records_.push_back(std::make_unique<TweenRecord[]>(kChunk));
    At(count_).generation = firstGeneration_;
    return count_++;
}

TweenId TweenStore::Create(std::unique_ptr<TweenBody> body, Object* target, float duration) {
    uint32_t slot = NewSlot();
    TweenRecord& r = At(slot);
    r.used = true;
    r.body = std::move(body);
    // A negative, infinite or NaN duration becomes 0, which makes a tween that finishes as soon as
    // it is placed.
    r.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    if (target && target->IsAlive()) {
        r.target = target->Id();
        r.hasTarget = true;
    }
    // The owner is whichever object is the current holder at this moment, apart from the target.
    // If either is destroyed, the tween ends (see Alive).
    if (Object* holder = Engine::CurrentHolder(); holder && holder->IsAlive()) {
        r.owner = holder->Id();
        r.hasOwner = true;
    }
    running_.push_back(slot);
    return {slot, r.generation};
}

TweenId TweenStore::CreateSequence() {
    TweenId id = Create(nullptr, nullptr, 0.0f);
    TweenRecord& r = At(id.slot);
    r.sequence = std::make_unique<SequenceData>();
    r.ease = Ease::Linear;
    return id;
}

TweenRecord* TweenStore::FindAny(TweenId id) {
    // Also finds a record that was killed but not yet freed; Find leaves those out.
    if (id.generation == 0 || id.slot >= count_) return nullptr;
    TweenRecord& r = At(id.slot);
    return r.used && r.generation == id.generation ? &r : nullptr;
}

TweenRecord* TweenStore::Find(TweenId id) {
    TweenRecord* r = FindAny(id);
    return r && !r->killed ? r : nullptr;
}

bool TweenStore::Alive(const TweenRecord& r) const {
    return (!r.hasTarget || Object::IsAlive(r.target)) && (!r.hasOwner || Object::IsAlive(r.owner));
}

// ---------------------------------------------------------------- stepping

void TweenStore::Step(float deltaTime, float unscaledDeltaTime) {
    {
        Busy busy(depth_);
        // Tweens made during this step wait for the next frame.
        const size_t n = running_.size();
        // Records, then their bodies, then what the bodies write are fetched a few
        // tweens early; each record's address is worked out once, when it is fetched.
        // running_ may grow inside a callback, but its first n entries stay put.
        constexpr size_t kAhead = 8;
        // A ring: the record of index i sits at i % 8 until index i + 8 overwrites it. At i = 3
        // the loop takes entry 3, then fetches record 11 into it, the body of 7 and the target
        // data of 5.
        TweenRecord* ahead[kAhead];
        auto fetchRecord = [&](size_t i) {
            TweenRecord* r = &At(running_[i]);
            ahead[i % kAhead] = r;
            __builtin_prefetch(r);
            __builtin_prefetch(reinterpret_cast<const char*>(r) + 64);
        };
        // A paused or finished record (every resting pooled bullet keeps one) is
        // only tested: its body and what it writes are not fetched. The test
        // is a hint only; the step below decides on the flags as they are then.
        auto idle = [](const TweenRecord& r) { return !r.used || r.killed || !r.playing || r.complete; };
        auto fetchBody = [&](size_t i) {
            const TweenRecord& r = *ahead[i % kAhead];
            if (idle(r)) return;
            if (const TweenBody* b = r.body.get()) __builtin_prefetch(b);
        };
        // Reads the body to learn what it writes, so it runs closer to the step than fetchBody:
        // the body was asked for two tweens earlier.
        auto fetchHot = [&](size_t i) {
            const TweenRecord& r = *ahead[i % kAhead];
            if (idle(r)) return;
            if (const TweenBody* b = r.body.get())
                if (const char* hot = static_cast<const char*>(b->hot())) {
                    __builtin_prefetch(hot);
                    __builtin_prefetch(hot + 64);
                }
        };
        // A child is left to its sequence. It can still be listed in running_ until the next
        // Compact, and without the parent test it would be moved twice.
        auto step = [&](TweenRecord& r) {
            // Paused and finished tweens (kept for a restart) cost only this test.
            if (!r.used || r.killed || !r.playing || r.complete || r.parent != kNoSlot) return;
            Advance(r, static_cast<double>(r.unscaled ? unscaledDeltaTime : deltaTime));
        };
        for (size_t i = 0; i < kAhead && i < n; ++i) fetchRecord(i);
        size_t i = 0;
        for (; i + kAhead < n; ++i) {
            // Has to come before fetchRecord, which puts the record of i + kAhead into this same
            // entry.
            TweenRecord& r = *ahead[i % kAhead];
            fetchRecord(i + kAhead);
            fetchBody(i + kAhead / 2);
            fetchHot(i + kAhead / 4);
            step(r);
        }
        // The last eight at most, or all of them when n is 8 or less. No records are left to
        // fetch, and the bounds tests keep the other two from reading ring entries that belong to
        // tweens already stepped.
        for (; i < n; ++i) {
            TweenRecord& r = *ahead[i % kAhead];
            if (i + kAhead / 2 < n) fetchBody(i + kAhead / 2);
            if (i + kAhead / 4 < n) fetchHot(i + kAhead / 4);
            step(r);
        }
    }
    // Outside the block above, so this step's own Busy has ended; within it Compact would do
    // nothing.
    Compact();
}

// A top-level tween that is playing and not finished.
void TweenStore::Advance(TweenRecord& r, double dt) {
    // Killed silently, as the object its callbacks may use is gone.
    if (!Alive(r)) {
        Kill(r, false, true);
        return;
    }
    if (!r.delayDone) {
        r.delayElapsed += dt;
        if (r.delayElapsed + kEps < static_cast<double>(r.delay)) return;
        // With a delay of 0.5, going from 0.49 to 0.52 leaves 0.02 to play. The max is for a delay
        // counted as over up to kEps early, where the rest would be negative.
        dt = std::max(0.0, r.delayElapsed - static_cast<double>(r.delay));  // the rest of the frame plays
        r.delayDone = true;
    }
    // False when onStart killed the tween.
    if (!r.began && !Begin(r)) return;
    const double pos = r.position + dt;
    if (!WithinLoop(r, pos)) Goto(r, pos);
}

// Goto's case of nearly every frame, without its bookkeeping: a tween (not a
// sequence) that stays inside its current loop. The step is already busy here.
bool TweenStore::WithinLoop(TweenRecord& r, double pos) {
    // Returning false leaves the record untouched, so Goto can do the whole move. A tween's first
    // placement goes there too while invLength is not yet positive, since Goto is what sets it.
    if (r.sequence || r.killed || !(pos > 0.0) || !(r.invLength > 0.0)) return false;
    const double len = static_cast<double>(r.duration);
    const double local = pos - r.loopStart;
    if (!(local >= 0.0 && local + kEps < len)) return false;
    const int loops = (len <= 0.0 || r.loops == 0) ? 1 : r.loops;
    if (loops >= 0 && pos + kEps >= len * loops) return false;  // it finishes: Goto ends it

    const int64_t loop = r.loopIndex;
    r.position = pos;
    r.complete = false;
    ApplyBody(r, loop, local * r.invLength);
    // True although it was killed: the move is dealt with and Goto must not follow.
    if (r.killed) return true;
    if (r.hasOnUpdate) Fire(r, &TweenCallbacks::onUpdate);
    if (loop < r.completedLoops) r.completedLoops = loop;
    while (r.completedLoops < loop && !r.killed) {
        ++r.completedLoops;
        Fire(r, &TweenCallbacks::onStepComplete);
    }
    return true;
}

bool TweenStore::Begin(TweenRecord& r) {
    Busy busy(depth_);
    // Set before the body and onStart run, so a callback that completes this tween does not begin
    // it a second time.
    r.began = true;
    r.rendered = false;
    // The start value is read only now, not at creation. A child of a sequence thus starts from
    // what the tweens before it have left.
    if (r.body) r.body->Begin(r.relative);
    Fire(r, &TweenCallbacks::onStart);
    return !r.killed;
}

double TweenStore::LoopLength(const TweenRecord& r) const {
    return r.sequence ? r.sequence->length : static_cast<double>(r.duration);
}

double TweenStore::ChildLength(const TweenRecord& r) const {
    // Zero loops count as one. A delay of 0.5 and a duration of 1 with 3 loops give 3.5.
    double loops = r.loops < 1 ? 1.0 : static_cast<double>(r.loops);
    return static_cast<double>(r.delay) + LoopLength(r) * loops;
}

void TweenStore::Goto(TweenRecord& r, double pos) {
    if (r.killed) return;
    Busy busy(depth_);
    const double len = LoopLength(r);
    // A tween of no length gets one loop even if set to endless; it then always finishes and never
    // reaches the division by len below.
    const int loops = (len <= 0.0 || r.loops == 0) ? 1 : r.loops;
    const bool endless = loops < 0;
    const double total = endless ? kForever : len * loops;
    // Written as a negation so that NaN becomes 0 as well as negative positions.
    if (!(pos > 0.0)) pos = 0.0;
    const bool finish = !endless && pos + kEps >= total;
    if (finish) pos = total;

    // Where a sequence was, before the loop bookkeeping below moves on.
    const int64_t fromLoop = r.loopIndex;
    const double fromT = r.sequence ? LoopT(r) : 0.0;
    int64_t loop;
    double t;
    const double local = pos - r.loopStart;
    if (finish) {
        // The end is the last loop at t = 1, not the next loop at 0: three loops end as loop 2, t
        // 1. Yoyo and incremental tweens depend on this for their final value.
        loop = loops - 1;
        t = 1.0;
        r.loopStart = static_cast<double>(loop) * len;
        if (len > 0.0) r.invLength = 1.0 / len;
    } else if (r.invLength > 0.0 && local >= 0.0 && local + kEps < len) {
        loop = r.loopIndex;  // still in the same loop: no division
        t = local * r.invLength;
    } else {
        r.invLength = 1.0 / len;
        // kEps lets a position just short of a boundary count as the next loop. With len 0.5,
        // 0.9999999 gives loop 2 starting at 1.0; the tiny negative remainder is why t is clamped.
        loop = static_cast<int64_t>(std::floor((pos + kEps) * r.invLength));
        r.loopStart = static_cast<double>(loop) * len;
        t = std::clamp((pos - r.loopStart) * r.invLength, 0.0, 1.0);
    }
    // Stored before anything is drawn, so callbacks that seek or restart this tween see where it
    // now is.
    r.position = pos;
    r.loopIndex = loop;
    if (!finish) r.complete = false;

    if (r.sequence) {
        RenderSequence(r, fromLoop, fromT, loop, t);
    } else {
        ApplyBody(r, loop, t);
    }
    if (r.killed) return;
    if (r.hasOnUpdate) Fire(r, &TweenCallbacks::onUpdate);

    // The final loop counts as done at the finish, so onStepComplete runs for it too. A jump from
    // loop 0 to the end of three loops runs it three times.
    const int64_t done = finish ? loops : loop;
    if (done < r.completedLoops) r.completedLoops = done;  // went back (a rewound or yoyoing sequence)
    while (r.completedLoops < done && !r.killed) {
        ++r.completedLoops;
        Fire(r, &TweenCallbacks::onStepComplete);
    }
    // The complete flag is set before the callback and tested here, so seeking to the end again
    // does not repeat onComplete.
    if (finish && !r.killed && !r.complete) {
        r.complete = true;
        Fire(r, &TweenCallbacks::onComplete);
        // Silent, so a tween that ends by itself does not run onKill. Children stay, because their
        // sequence may rewind them.
        if (r.autoKill && !r.killed && r.parent == kNoSlot) Kill(r, false, true);
    }
}

void TweenStore::ApplyBody(TweenRecord& r, int64_t loop, double t) {
    if (!r.body) return;
    // Odd loops run backwards: loop 1 at t 0.25 is evaluated at 0.75.
    bool backward = r.loopType == LoopType::Yoyo && (loop % 2) == 1;
    float e = Eases::Evaluate(r.ease, static_cast<float>(backward ? 1.0 - t : t), r.overshoot, r.period);
    // Each finished loop adds a whole 1, so loop 2 at an eased 0.5 gives 2.5: a value going from 0
    // to 10 reaches 25.
    float f = r.loopType == LoopType::Incremental ? static_cast<float>(loop) + e : e;
    r.body->Apply(f);
}

// ---------------------------------------------------------------- sequences

double TweenStore::SequenceTime(const TweenRecord& r, int64_t loop, double t) const {
    bool backward = r.loopType == LoopType::Yoyo && (loop % 2) == 1;
    float e = Eases::Evaluate(r.ease, static_cast<float>(backward ? 1.0 - t : t), r.overshoot, r.period);
    // An ease may overshoot, but a sequence has nothing before 0 or past its length, so its time
    // is held inside.
    return std::clamp(static_cast<double>(e), 0.0, 1.0) * r.sequence->length;
}

void TweenStore::RenderSequence(TweenRecord& r, int64_t fromLoop, double fromT, int64_t toLoop, double toT) {
    // On the first drawing, callbacks placed exactly at the starting time still have to run; later
    // ones start where the last one ended and must not repeat them.
    const bool fresh = !r.rendered;
    r.rendered = true;
    const double from = SequenceTime(r, fromLoop, fromT);
    if (fromLoop == toLoop) {
        Render(r, from, SequenceTime(r, toLoop, toT), fresh);
        return;
    }
    if (toLoop < fromLoop) {  // rewound: start the loop afresh
        Rewind(r);
        // Rewind has just cleared this flag.
        r.rendered = true;
        Render(r, 0.0, SequenceTime(r, toLoop, toT), true);
        return;
    }
    // Finish the loop we were in; loops skipped over in one step are not drawn.
    Render(r, from, SequenceTime(r, fromLoop, 1.0), fresh);
    if (r.killed) return;
    if (r.loopType == LoopType::Yoyo) {
        // Neighbouring loops turn at the same time, so usually a equals b. Going from loop 0 to
        // loop 2 under a linear ease they are the full length and 0, and the way back has to be
        // played first.
        double a = SequenceTime(r, fromLoop, 1.0), b = SequenceTime(r, toLoop, 0.0);
        if (a != b) Render(r, a, b, false);
        if (r.killed) return;
        Render(r, b, SequenceTime(r, toLoop, toT), false);
    } else {
        // Last to first, so that where several children write the same value, the earliest one's
        // start is what remains.
        for (size_t i = r.sequence->items.size(); i-- > 0;) {
            SequenceItem& it = r.sequence->items[i];
            if (it.slot != kNoSlot && !At(it.slot).killed) Rewind(At(it.slot));
        }
        Render(r, 0.0, SequenceTime(r, toLoop, toT), true);
    }
}

void TweenStore::Render(TweenRecord& r, double from, double to, bool includeFrom) {
    std::vector<SequenceItem>& items = r.sequence->items;
    if (to >= from) {
        // Items are sorted by at, which is what allows the break. The list cannot change under the
        // loop, since Building refuses a sequence that has begun.
        for (size_t i = 0; i < items.size(); ++i) {
            SequenceItem& it = items[i];
            if (it.at > to) break;
            if (it.slot != kNoSlot) {
                TweenRecord& c = At(it.slot);
                // A finished child is not written again, so it cannot overwrite a later tween of
                // the same value.
                if (c.killed || (c.began && c.complete)) continue;
                // A long step stops at the child's end: at 1, length 0.5 and to 3 give 0.5, not 2.
                ChildGoto(c, std::min(to - it.at, it.length));
            } else if (it.at > from || (includeFrom && it.at == from)) {
                // Forward, a callback belongs to the times after from up to and including to, so
                // one lying on a frame boundary runs once.
                FireCall(r, it.call);
            }
            if (r.killed) return;
        }
    } else {
        // Backwards through the list, so earlier items write last and their values win.
        for (size_t i = items.size(); i-- > 0;) {
            SequenceItem& it = items[i];
            if (it.slot != kNoSlot) {
                TweenRecord& c = At(it.slot);
                if (c.killed || !c.began) continue;
                double local = to - it.at;
                if (local >= it.length) continue;  // stays at its end
                if (local <= static_cast<double>(c.delay) && c.position <= 0.0 && !c.complete)
                    continue;  // already at its start
                ChildGoto(c, std::max(local, 0.0));
            } else if (it.at < from && it.at >= to) {
                // Backward, from is left out and to is included: a callback at the turning point,
                // which ran on the way there, does not run again at once.
                FireCall(r, it.call);
            }
            if (r.killed) return;
        }
    }
}

void TweenStore::ChildGoto(TweenRecord& c, double local) {
    if (c.killed) return;
    // Only the child whose object is gone is dropped; its sequence plays on.
    if (!Alive(c)) {
        Kill(c, false, true);
        return;
    }
    // A record's position leaves out the delay: with a delay of 0.5, 0.8 into the item is position
    // 0.3.
    double pos = local - static_cast<double>(c.delay);
    if (pos < 0.0) {
        // Moved back into its delay, a child that had played returns to its start value; one that
        // never began has none to return to.
        if (c.began && (c.position > 0.0 || c.complete)) Goto(c, 0.0);
        return;
    }
    if (!c.began && !Begin(c)) return;
    Goto(c, pos);
}

void TweenStore::Rewind(TweenRecord& r) {
    // A tween that has not begun has read no start value and has written nothing, so there is
    // nothing to undo.
    if (!r.began || r.killed) return;
    Busy busy(depth_);
    if (r.sequence) {
        for (size_t i = r.sequence->items.size(); i-- > 0;) {
            SequenceItem& it = r.sequence->items[i];
            if (it.slot != kNoSlot && !At(it.slot).killed) Rewind(At(it.slot));
        }
    } else if (Alive(r)) {
        ApplyBody(r, 0, 0.0);
    }
    // began stays set, so a replay keeps the start value first read instead of reading the current
    // one.
    r.position = 0;
    r.loopIndex = 0;
    r.loopStart = 0;
    r.completedLoops = 0;
    r.complete = false;
    r.rendered = false;
}

TweenRecord* TweenStore::Building(TweenId seq, const char* call) {
    TweenRecord* s = Find(seq);
    if (!s || !s->sequence) {
        // A handle of generation 0 never named a tween and is refused without a warning.
        if (seq.generation != 0)
            Log::Warning(std::string(call) + ": the sequence is no longer active; nothing was added");
        return nullptr;
    }
    if (s->began) {
        Log::Warning(std::string(call) +
                     ": the sequence has already started; build a sequence in the frame it is created");
        return nullptr;
    }
    return s;
}

void TweenStore::InsertItem(TweenRecord& seq, SequenceItem item) {
    SequenceData& d = *seq.sequence;
    item.order = d.nextOrder++;
    // upper_bound puts the item behind those with the same time, so items at one time keep the
    // order they were added in.
    auto pos = std::upper_bound(d.items.begin(), d.items.end(), item.at,
                                [](double at, const SequenceItem& x) { return at < x.at; });
    d.length = std::max(d.length, item.at + item.length);
    d.items.insert(pos, std::move(item));
}

bool TweenStore::AddToSequence(TweenId seqId, TweenId childId, double at, const char* call) {
    TweenRecord* seq = Building(seqId, call);
    if (!seq) return false;
    TweenRecord* c = Find(childId);
    if (!c) {
        Log::Warning(std::string(call) +
                     ": the tween is not active (never made, finished or killed); nothing was added");
        return false;
    }
    if (c == seq) {
        Log::Warning(std::string(call) + ": a sequence cannot contain itself");
        return false;
    }
    if (c->parent != kNoSlot) {
        Log::Warning(std::string(call) + ": the tween is already in a sequence");
        return false;
    }
    if (c->began) {
        Log::Warning(std::string(call) +
                     ": the tween has already started; put tweens into a sequence in the frame they are made");
        return false;
    }
    if (c->loops < 0) {
        Log::Warning(std::string(call) + ": a tween with endless loops plays once inside a sequence");
        // An endless child would give the sequence no finite length.
        c->loops = 1;
    }
    // From here on the sequence's items are what lead to this record. dirty_ makes Compact take it
    // out of running_, and Free releases it along with the sequence.
    c->parent = seqId.slot;
    dirty_ = true;
    c->autoKill = false;
    c->playing = true;
    SequenceItem item;
    item.at = std::max(0.0, at);
    item.length = ChildLength(*c);
    item.slot = childId.slot;
    seq->sequence->lastAt = item.at;
    InsertItem(*seq, std::move(item));
    return true;
}

bool TweenStore::AddCallback(TweenId seqId, std::function<void()> fn, double at, const char* call) {
    TweenRecord* seq = Building(seqId, call);
    if (!seq) return false;
    SequenceItem item;
    item.at = std::max(0.0, at);
    item.call = std::move(fn);
    InsertItem(*seq, std::move(item));
    return true;
}

// ---------------------------------------------------------------- control

void TweenStore::Play(TweenRecord& r) {
    if (r.parent != kNoSlot) return;  // its sequence plays it
    r.playing = true;
}

void TweenStore::Restart(TweenRecord& r, bool includeDelay) {
    if (r.killed || r.parent != kNoSlot) return;
    Rewind(r);
    r.delayElapsed = 0;
    // Without a delay, or when it is to be skipped, it counts as done already.
    r.delayDone = !includeDelay || r.delay <= 0.0f;
    r.playing = true;
}

void TweenStore::Complete(TweenRecord& r) {
    if (r.killed || r.parent != kNoSlot) return;
    if (!Alive(r)) {
        Kill(r, false, true);
        return;
    }
    if (!r.began) {
        r.delayDone = true;
        if (!Begin(r)) return;
    }
    if (r.loops < 0) {
        // An endless tween ends with its current loop.
        r.loops = static_cast<int>(std::min<int64_t>(r.loopIndex + 1, std::numeric_limits<int>::max()));
    }
    // The loop count is finite by now, so Goto cuts this back to the true end. An endless tween in
    // loop 2 was given 3 loops and ends with that loop.
    Goto(r, kForever);
}

void TweenStore::MarkKilled(TweenRecord& r) {
    // Only flags are set: the body or a callback of this record may be running right now, so its
    // memory waits for Compact. Children are marked along with it, without an onKill of their own.
    r.killed = true;
    dirty_ = true;
    r.playing = false;
    if (r.sequence)
        for (SequenceItem& it : r.sequence->items)
            if (it.slot != kNoSlot && !At(it.slot).killed) MarkKilled(At(it.slot));
}

void TweenStore::Kill(TweenRecord& r, bool complete, bool silent) {
    if (r.killed) return;
    if (complete) {
        const bool autoKill = r.autoKill;
        r.autoKill = false;  // this call does the killing, so OnKill runs
        Complete(r);
        r.autoKill = autoKill;
    }
    // A callback run while completing may already have killed it.
    if (r.killed) return;
    MarkKilled(r);
    if (!silent) Fire(r, &TweenCallbacks::onKill);
}

// Calls f for the live tweens bound to target, looking inside sequences. A sequence that is itself
// bound is handed over whole and its children are not visited.
template <class F>
void TweenStore::ForEachBound(ObjectId target, F&& f) {
    // Sequences are searched too: a tween inside one is still bound to its target.
    auto visit = [&](auto& self, uint32_t slot) -> void {
        TweenRecord& r = At(slot);
        if (!r.used || r.killed) return;
        if (r.hasTarget && r.target == target) {
            f(r);
            return;
        }
        if (r.sequence)
            for (size_t i = 0; i < r.sequence->items.size(); ++i)
                if (uint32_t s = r.sequence->items[i].slot; s != kNoSlot) self(self, s);
    };
    // Fixed beforehand, so tweens made by callbacks during the walk are not visited. Those
    // callbacks cannot shift running_ either, as Compact does nothing while one runs.
    const size_t n = running_.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t slot = running_[i];
        // A child still listed here is reached through its sequence; visiting it directly would
        // hand it to f twice.
        if (At(slot).parent == kNoSlot) visit(visit, slot);
    }
}

int TweenStore::KillTarget(ObjectId target, bool complete) {
    int count = 0;
    ForEachBound(target, [&](TweenRecord& r) {
        Kill(r, complete, false);
        ++count;
    });
    Compact();
    return count;
}

int TweenStore::CompleteTarget(ObjectId target) {
    int count = 0;
    ForEachBound(target, [&](TweenRecord& r) {
        // A child's position belongs to its sequence, so it is neither completed alone nor
        // counted.
        if (r.parent != kNoSlot || r.complete) return;
        Complete(r);
        ++count;
    });
    Compact();
    return count;
}

bool TweenStore::HasTarget(ObjectId target) {
    bool found = false;
    ForEachBound(target, [&](TweenRecord& r) { found = found || !r.complete; });
    return found;
}

int TweenStore::KillAll(bool complete) {
    int count = 0;
    const size_t n = running_.size();
    for (size_t i = 0; i < n; ++i) {
        TweenRecord& r = At(running_[i]);
        // Children die with their sequence, so the count is of top-level tweens.
        if (!r.used || r.killed || r.parent != kNoSlot) continue;
        Kill(r, complete, false);
        ++count;
    }
    Compact();
    return count;
}

void TweenStore::SweepDead() {
    const size_t n = running_.size();
    for (size_t i = 0; i < n; ++i) {
        TweenRecord& r = At(running_[i]);
        // Step checks for destroyed objects only in tweens it advances; this catches paused and
        // finished ones too.
        if (r.used && !r.killed && r.parent == kNoSlot && !Alive(r)) Kill(r, false, true);
    }
    Compact();
}

// ---------------------------------------------------------------- callbacks and memory

void TweenStore::Fire(TweenRecord& r, std::function<void()> TweenCallbacks::*which) {
    if (r.callbacks) FireCall(r, (*r.callbacks).*which);
}

void TweenStore::FireCall(TweenRecord& r, std::function<void()>& fn) {
    if (!fn) return;
    if (!Alive(r)) return;  // it would reach into a destroyed object
    // Tweens made inside the callback belong to the same owner.
    Object* previous = Engine::SetCurrentHolder(r.hasOwner ? Object::Find(r.owner) : nullptr);
    {
        Busy busy(depth_);
        fn();
    }
    // Put back, not cleared, because callbacks nest and the outer one still needs its own holder.
    Engine::SetCurrentHolder(previous);
}

void TweenStore::Free(uint32_t slot) {
    TweenRecord& r = At(slot);
    if (!r.used) return;
    if (r.sequence)
        for (SequenceItem& it : r.sequence->items)
            if (it.slot != kNoSlot) Free(it.slot);
    // The raised generation makes old handles to this slot fail in FindAny. On wrapping round it
    // skips 0, the mark of an empty handle.
    uint32_t generation = r.generation + 1 == 0 ? 1 : r.generation + 1;
    // Destroys the body, the callbacks and the item list, which is why the children are freed
    // first and the generation is kept aside.
    r = TweenRecord{};
    r.generation = generation;
    free_.push_back(slot);
}

void TweenStore::Compact() {
    // Freed only between steps and callbacks, so no callback is destroyed while it runs.
    if (depth_ > 0 || !dirty_) return;
    dirty_ = false;
    size_t w = 0;
    for (size_t i = 0; i < running_.size(); ++i) {
        uint32_t slot = running_[i];
        TweenRecord& r = At(slot);
        if (!r.used || r.parent != kNoSlot) continue;  // gone, or stepped by its sequence
        if (r.killed) {
            Free(slot);
            continue;
        }
        // w never passes i, so the list closes up in place and the tweens keep their stepping
        // order.
        running_[w++] = slot;
    }
    running_.resize(w);
}

int TweenStore::ActiveCount() const {
    int n = 0;
    for (uint32_t slot : running_) {
        const TweenRecord& r = At(slot);
        // Paused tweens and finished ones kept for a restart count as active.
        if (r.used && !r.killed && r.parent == kNoSlot) ++n;
    }
    return n;
}

int TweenStore::PlayingCount() const {
    int n = 0;
    for (uint32_t slot : running_) {
        const TweenRecord& r = At(slot);
        // A tween still waiting out its delay counts as playing.
        if (r.used && !r.killed && r.parent == kNoSlot && r.playing && !r.complete) ++n;
    }
    return n;
}

}  // namespace engine::detail
