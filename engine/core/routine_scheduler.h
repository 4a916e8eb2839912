#pragma once
// The engine's routine scheduler (internal to the engine; game code uses
// Component::StartRoutine and the waits in routine.h).
#include <functional>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class RoutineScheduler {
public:
    RoutineHandle Start(Component* owner, Routine routine);
    // Starts a routine that the caller entry waits for.
    bool StartChild(uint32_t parentEntry, Routine::Handle child);
    void Stop(RoutineHandle h);
    void StopAll(Component* owner);
    void StopEverything();
    bool IsRunning(RoutineHandle h) const;

    void WaitNextFrame(uint32_t entry);
    void WaitSeconds(uint32_t entry, double resumeAt);
    void WaitSecondsRealtime(uint32_t entry, double resumeAt);
    void WaitFixedStep(uint32_t entry);
    void WaitEndOfFrame(uint32_t entry);
    void WaitUntil(uint32_t entry, std::function<bool()> predicate);

    // Frame step 6: next frame, elapsed seconds, conditions.
    void ResumeAfterUpdate(double gameTime, double realTime);
    // End of each fixed step.
    void ResumeFixedStep();
    // Frame step 9.
    void ResumeEndOfFrame();

    size_t ActiveCount() const { return active_; }

private:
    struct Entry {
        Routine::Handle handle{};
        Component* owner = nullptr;
        uint32_t generation = 0;
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;
        std::function<bool()> predicate;
        uint32_t parent = 0;  // entry index + 1 of a routine awaiting this one
        uint32_t parentGeneration = 0;
        bool used = false;
        bool running = false;
        bool stopRequested = false;
    };
    struct Waiting {
        uint32_t index;
        uint32_t generation;
    };

    uint32_t Allocate(Component* owner, Routine::Handle h);
    void Resume(uint32_t index);
    void Finish(uint32_t index, bool completed);
    bool Valid(const Waiting& w) const {
        return w.index < entries_.size() && entries_[w.index].used && entries_[w.index].generation == w.generation;
    }
    void Enqueue(std::vector<Waiting>& q, uint32_t entry, WaitKind kind);
    void Drain(std::vector<Waiting>& queue, WaitKind kind, double now);

    std::vector<Entry> entries_;
    std::vector<uint32_t> free_;
    std::vector<Waiting> nextFrame_, seconds_, realtime_, fixed_, endOfFrame_, until_;
    std::vector<Waiting> processing_;
    size_t active_ = 0;
    uint32_t nextGeneration_ = 1;
};

}  // namespace engine
