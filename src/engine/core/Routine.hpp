// Routines: C++20 coroutines that wait and resume over frames, owned by a component. Start one
// with Component::StartRoutine; inside, co_await NextFrame{}, EndOfFrame{}, WaitSeconds{s},
// WaitRealSeconds{s}, WaitUntil{predicate} or another Routine (which runs to its end first).
#pragma once

#include <array>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <new>
#include <utility>

namespace Engine {

enum class RoutineWait { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until };

// The scheduler's record of one started routine, shared by every nested coroutine in it.
struct RoutineState {
    uint64_t id = 0;
    std::coroutine_handle<> leaf;  // the innermost coroutine, resumed next
    RoutineWait wait = RoutineWait::None;
    int64_t resumeFrame = 0;   // for NextFrame and EndOfFrame: the earliest frame to resume in
    double wakeTime = 0.0;     // for Seconds and RealSeconds
    double waitSeconds = 0.0;  // as asked; turned into wakeTime by the scheduler
    bool armed = false;        // the scheduler has turned the wait into frames or a wake time
    std::function<bool()> until;
    bool done = false;
    bool stopped = false;
    bool running = false;
};

namespace detail {
// Coroutine frames come from free lists by size class, so that starting a routine once its kind
// has run before allocates nothing. Freed frames stay for reuse (bounded by the peak in use);
// frames larger than the biggest class go to the heap.
class RoutineFrames {
public:
    static void* Allocate(std::size_t size) {
        const std::size_t index = ClassOf(size);
        if (index >= kClasses) return ::operator new(size);
        FreeBlock*& head = Heads()[index];
        if (head == nullptr) return ::operator new((index + 1) * kGranule);
        FreeBlock* block = head;
        head = block->next;
        return block;
    }
    static void Free(void* p, std::size_t size) noexcept {
        const std::size_t index = ClassOf(size);
        if (index >= kClasses) {
            ::operator delete(p);
            return;
        }
        FreeBlock*& head = Heads()[index];
        head = new (p) FreeBlock{head};
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kClasses = 64;  // frames up to 4 KiB
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }
    static std::array<FreeBlock*, kClasses>& Heads() {
        thread_local std::array<FreeBlock*, kClasses> heads{};
        return heads;
    }
};
}  // namespace detail

class Routine {
public:
    struct promise_type {
        static void* operator new(std::size_t size) { return detail::RoutineFrames::Allocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept {
            detail::RoutineFrames::Free(p, size);
        }

        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                if (p.continuation) {
                    if (p.state != nullptr) p.state->leaf = p.continuation;
                    return p.continuation;
                }
                if (p.state != nullptr) p.state->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle GetHandle() const { return handle_; }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it inside the caller's routine; the caller resumes when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> caller) noexcept {
        handle_.promise().state = caller.promise().state;
        handle_.promise().continuation = caller;
        if (caller.promise().state != nullptr) caller.promise().state->leaf = handle_;
        return handle_;
    }
    void await_resume() const {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
// Shared by the wait awaitables: records what the routine waits for; the scheduler fills in frames.
struct WaitAwaiter {
    RoutineWait wait;
    double seconds = 0.0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
        RoutineState* state = h.promise().state;
        if (state == nullptr) return;
        state->leaf = h;
        state->wait = wait;
        state->waitSeconds = seconds;
        state->until = until;
        state->armed = false;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame's routine phase.
struct NextFrame {
    detail::WaitAwaiter operator co_await() const { return {RoutineWait::NextFrame}; }
};
// Resumes at the end of this frame, after rendering.
struct EndOfFrame {
    detail::WaitAwaiter operator co_await() const { return {RoutineWait::EndOfFrame}; }
};
// Resumes once this many seconds of scaled game time have passed.
struct WaitSeconds {
    double seconds;
    detail::WaitAwaiter operator co_await() const { return {RoutineWait::Seconds, seconds}; }
};
// Resumes once this many seconds of real time have passed.
struct WaitRealSeconds {
    double seconds;
    detail::WaitAwaiter operator co_await() const { return {RoutineWait::RealSeconds, seconds}; }
};
// Resumes in the first frame (after this one) where the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
    detail::WaitAwaiter operator co_await() const { return {RoutineWait::Until, 0.0, predicate}; }
};

// Identifies a started routine for StopRoutine; 0 is none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace Engine
