/*
 * Runs coroutines as entries in a table that holds the coroutine handle, the owner and the current
 * wait. A started routine runs at once up to its first wait, whose await_suspend files an {index,
 * generation} record in a queue; a later drain of that queue resumes the routines that are due.
 * Finishing or stopping frees the entry for reuse, so a record or handle counts only while its
 * generation matches. Resuming can start routines and grow the table, so references into it must
 * be fetched again afterwards.
 */
#include "engine/core/routine_scheduler.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

// Ending the process keeps an exception from leaving h.resume() inside Resume, which would skip
// clearing the running flag and restoring the holder.
void Routine::promise_type::unhandled_exception() {
    std::fprintf(stderr, "a routine threw an exception; routines must not throw\n");
    std::abort();
}

uint32_t RoutineScheduler::Allocate(Component* owner, Routine::Handle h) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[index];
    // A reused slot still carries the last routine's stop request, parent and wait, so every field
    // is reset first.
    e = Entry{};
    e.handle = h;
    e.owner = owner;
    e.used = true;
    // The counter is shared by the whole table, so a reused slot gets a number its old handles do
    // not hold. Zero is skipped when it wraps.
    e.generation = nextGeneration_++;
    if (nextGeneration_ == 0) nextGeneration_ = 1;
    // The waits get only the coroutine handle; this index in the promise is how they find the
    // entry.
    h.promise().entry = index;
    ++active_;
    if (owner) ++owner->routineCount_;
    return index;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (owner && (!owner->IsAlive() || !owner->gameObject()->activeInHierarchy())) {
        Log::Warning(std::string("A routine could not be started because the object '") + owner->Name() +
                     "' is inactive");
        // Release gave up the Routine's ownership, so the frame has to be destroyed here.
        h.destroy();
        return {};
    }
    uint32_t index = Allocate(owner, h);
    // Read before Resume: the routine may finish at once and its slot may be reused. The handle
    // returned then simply reads as not running.
    uint32_t gen = entries_[index].generation;
    Resume(index);  // runs synchronously up to the first wait
    return {index, gen};
}

bool RoutineScheduler::StartChild(uint32_t parentEntry, Routine::Handle child) {
    Component* owner = entries_[parentEntry].owner;
    uint32_t parentGen = entries_[parentEntry].generation;
    uint32_t index = Allocate(owner, child);
    // Stored plus one so that 0 can mean no parent: a parent in entry 0 is kept as 1, and Finish
    // subtracts it again.
    entries_[index].parent = parentEntry + 1;
    entries_[index].parentGeneration = parentGen;
    entries_[parentEntry].wait = WaitKind::Child;
    uint32_t childGen = entries_[index].generation;
    // The parent is still inside its own resume here, with running set, so a child that finishes
    // now does not resume it from Finish. The false returned below lets it go on instead.
    Resume(index);
    // Finished at once (or stopped): the caller goes on without suspending.
    bool childAlive = entries_[index].used && entries_[index].generation == childGen;
    if (!childAlive) {
        entries_[parentEntry].wait = WaitKind::None;
        return false;
    }
    return true;
}

void RoutineScheduler::Resume(uint32_t index) {
    {
        Entry& e = entries_[index];
        e.running = true;
        e.wait = WaitKind::None;
    }
    Routine::Handle h = entries_[index].handle;
    Component* owner = entries_[index].owner;
    // Resumes nest when a routine starts another, so the previous holder is put back rather than
    // cleared.
    Object* previous = Engine::SetCurrentHolder(owner);
    h.resume();
    Engine::SetCurrentHolder(previous);
    // Resuming may have started other routines and moved the table.
    Entry& e = entries_[index];
    e.running = false;
    // Tested before done(), so a routine that was told to stop and then ran to its end still
    // counts as stopped, not completed.
    if (e.stopRequested) {
        Finish(index, false);
    } else if (h.done()) {
        Finish(index, true);
    }
}

// Frees the entry before destroying the coroutine, because destructors of its locals may call back
// into the scheduler and must find the entry gone. What is needed later is copied out first, since
// e may dangle after destroy().
void RoutineScheduler::Finish(uint32_t index, bool completed) {
    Entry& e = entries_[index];
    if (!e.used) return;
    Routine::Handle h = e.handle;
    uint32_t parent = e.parent;
    uint32_t parentGen = e.parentGeneration;
    if (e.owner) --e.owner->routineCount_;
    e.used = false;
    e.handle = {};
    e.predicate = nullptr;
    ++e.generation;
    free_.push_back(index);
    --active_;
    h.destroy();
    if (completed && parent) {
        uint32_t p = parent - 1;
        // The parent may have been stopped and its slot reused since the child began, so it is
        // resumed only if it is the same routine, still suspended on a child.
        if (p < entries_.size() && entries_[p].used && entries_[p].generation == parentGen &&
            entries_[p].wait == WaitKind::Child && !entries_[p].running)
            Resume(p);
    }
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!h || h.index >= entries_.size()) return;
    Entry& e = entries_[h.index];
    if (!e.used || e.generation != h.generation) return;
    // A coroutine cannot be destroyed while it executes, so a running one is only flagged and
    // Resume finishes it when control comes back.
    if (e.running) {
        e.stopRequested = true;  // destroyed once it suspends
    } else {
        Finish(h.index, false);
    }
}

void RoutineScheduler::StopAll(Component* owner) {
    if (!owner || owner->routineCount_ == 0) return;
    // The owner's count falls with each Finish, so the scan ends early once none are left. A
    // flagged running routine keeps its count until it suspends.
    for (uint32_t i = 0; i < entries_.size() && owner->routineCount_ > 0; ++i) {
        Entry& e = entries_[i];
        if (!e.used || e.owner != owner) continue;
        if (e.running) {
            e.stopRequested = true;
        } else {
            Finish(i, false);
        }
    }
}

void RoutineScheduler::StopEverything() {
    for (uint32_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].used && !entries_[i].running) Finish(i, false);
}

// True for a suspended routine too: it asks whether the routine still exists, not whether it is
// executing.
bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    return h && h.index < entries_.size() && entries_[h.index].used && entries_[h.index].generation == h.generation;
}

void RoutineScheduler::Enqueue(std::vector<Waiting>& q, uint32_t entry, WaitKind kind) {
    entries_[entry].wait = kind;
    q.push_back({entry, entries_[entry].generation});
}

void RoutineScheduler::WaitNextFrame(uint32_t entry) { Enqueue(nextFrame_, entry, WaitKind::NextFrame); }

void RoutineScheduler::WaitSeconds(uint32_t entry, double resumeAt) {
    entries_[entry].resumeAt = resumeAt;
    Enqueue(seconds_, entry, WaitKind::Seconds);
}

void RoutineScheduler::WaitSecondsRealtime(uint32_t entry, double resumeAt) {
    entries_[entry].resumeAt = resumeAt;
    Enqueue(realtime_, entry, WaitKind::SecondsRealtime);
}

void RoutineScheduler::WaitFixedStep(uint32_t entry) { Enqueue(fixed_, entry, WaitKind::FixedStep); }
void RoutineScheduler::WaitEndOfFrame(uint32_t entry) { Enqueue(endOfFrame_, entry, WaitKind::EndOfFrame); }

void RoutineScheduler::WaitUntil(uint32_t entry, std::function<bool()> predicate) {
    entries_[entry].predicate = std::move(predicate);
    Enqueue(until_, entry, WaitKind::Until);
}

// Works on the queue's contents as they were at the call, so a routine that waits for the same
// thing again is next looked at by the following drain. Calls must not nest, because every queue
// is processed through the one processing_ list.
void RoutineScheduler::Drain(std::vector<Waiting>& queue, WaitKind kind, double now) {
    processing_.clear();
    processing_.swap(queue);  // routines that wait again go to the emptied queue
    for (const Waiting& w : processing_) {
        // Stopping a routine leaves its record in the queue; it is dropped here, once the
        // generation or the kind of wait no longer matches.
        if (!Valid(w) || entries_[w.index].wait != kind) continue;
        Entry& e = entries_[w.index];
        bool due = true;
        if (kind == WaitKind::Seconds || kind == WaitKind::SecondsRealtime) {
            // A wait of 0.5 begun at time 10 has resumeAt 10.5: a drain at 10.48 puts it back in
            // the queue and one at 10.52 resumes it.
            due = now >= e.resumeAt;
        } else if (kind == WaitKind::Until) {
            Object* previous = Engine::SetCurrentHolder(e.owner);
            due = e.predicate();
            Engine::SetCurrentHolder(previous);
        }
        if (due) {
            // Cleared before Resume, as the routine may store its next condition in this same
            // entry.
            entries_[w.index].predicate = nullptr;
            Resume(w.index);
        } else {
            queue.push_back(w);
        }
    }
    processing_.clear();
}

// The order matters: a routine resumed from nextFrame_ that then waits on a condition is tested in
// this same call, while one resumed from until_ that waits for the next frame stays queued until
// the next call.
void RoutineScheduler::ResumeAfterUpdate(double gameTime, double realTime) {
    Drain(nextFrame_, WaitKind::NextFrame, 0);
    Drain(seconds_, WaitKind::Seconds, gameTime);
    Drain(realtime_, WaitKind::SecondsRealtime, realTime);
    Drain(until_, WaitKind::Until, 0);
}

void RoutineScheduler::ResumeFixedStep() { Drain(fixed_, WaitKind::FixedStep, 0); }
void RoutineScheduler::ResumeEndOfFrame() { Drain(endOfFrame_, WaitKind::EndOfFrame, 0); }

// Waits: each one files its routine with the engine's scheduler.
void NextFrame::await_suspend(Routine::Handle h) const { Engine::Get().routines().WaitNextFrame(h.promise().entry); }

void Seconds::await_suspend(Routine::Handle h) const {
    auto& s = Engine::Get().routines();
    // Waiting for zero or less still gives up a frame. Filed under seconds, it could come due
    // within the same ResumeAfterUpdate.
    if (seconds <= 0.0f) {
        s.WaitNextFrame(h.promise().entry);
    } else {
        s.WaitSeconds(h.promise().entry, Engine::Get().time().time + static_cast<double>(seconds));
    }
}

void SecondsRealtime::await_suspend(Routine::Handle h) const {
    auto& s = Engine::Get().routines();
    if (seconds <= 0.0f) {
        s.WaitNextFrame(h.promise().entry);
    } else {
        s.WaitSecondsRealtime(h.promise().entry, Engine::Get().time().unscaledTime + static_cast<double>(seconds));
    }
}

void NextFixedStep::await_suspend(Routine::Handle h) const {
    Engine::Get().routines().WaitFixedStep(h.promise().entry);
}
void EndOfFrame::await_suspend(Routine::Handle h) const { Engine::Get().routines().WaitEndOfFrame(h.promise().entry); }
void Until::await_suspend(Routine::Handle h) {
    Engine::Get().routines().WaitUntil(h.promise().entry, std::move(predicate));
}

// Release passes the child's frame to the scheduler, which destroys it in Finish. Returning false
// makes the caller continue without suspending.
bool Routine::await_suspend(Handle caller) {
    return Engine::Get().routines().StartChild(caller.promise().entry, Release());
}

}  // namespace engine
