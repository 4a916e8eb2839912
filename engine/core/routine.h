#pragma once
// Resumable timed routines on C++20 coroutines. A routine belongs to the
// component that started it and stops when that component's object is switched
// off or destroyed.
//
//   Routine Controller::WaitForTap() {
//       co_await NextFrame();
//       while (!Input::PointerDown()) co_await NextFrame();
//   }
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/coroutine.h"

namespace engine {

class Component;

struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type {
        uint32_t entry = 0;  // the scheduler's slot while started
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it under the same owner; the caller goes on when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    bool await_suspend(Handle caller);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, SecondsRealtime, FixedStep, EndOfFrame, Until, Child };

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Game time (scaled). Zero or fewer seconds last until the next frame.
struct Seconds {
    float seconds;
    explicit Seconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Unscaled time, for screens that run while the game is slowed.
struct SecondsRealtime {
    float seconds;
    explicit SecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Checked once a frame, after the frame's updates.
struct Until {
    std::function<bool()> predicate;
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace engine
