#pragma once
// Timers, per-frame updates and the main-thread queue.
//
// Rules:
//  - A timer with an interval fires once for each whole interval elapsed: a frame of 2.5
//    intervals fires it twice and carries the remaining half over.
//  - Callbacks may schedule, unschedule (their own timer included), pause targets or remove
//    nodes: removals take effect at once (a removed entry never fires again, even later in
//    the same frame); entries added during a frame start with the next frame.
//  - Targets are opaque owner pointers (usually a Node); pausing a target pauses all its
//    timers and its update.
//  - `performFunctionInMainThread` may be called from any thread; the queue is run by the
//    director once per frame, in the order filled.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned REPEAT_FOREVER = ~0u;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // interval 0 fires every frame. repeat = number of extra firings after the first.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, const void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
    }
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Calls `callback(dt)` every frame, lower priority first.
    void scheduleUpdate(Callback callback, const void* target, int priority, bool paused);
    void unscheduleUpdate(const void* target);

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Scales every dt given to timers and updates.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Runs updates, then timers, with this frame's dt.
    void update(float dt);

    void performFunctionInMainThread(std::function<void()> function);
    // Runs every function queued so far; functions they queue wait for the next call.
    void runFunctionsFromOtherThreads();

    std::size_t timerCount() const;

private:
    struct Timer;
    struct UpdateEntry;

    void sweep();

    std::vector<std::unique_ptr<Timer>> timers_;          // entries flagged `removed` are swept after update
    std::vector<std::unique_ptr<UpdateEntry>> updates_;   // sorted by priority, stable
    std::unordered_set<const void*> pausedTargets_;
    bool updatesNeedSorting_ = false;
    bool updating_ = false;
    float timeScale_ = 1.0f;

    mutable std::mutex queueMutex_;
    std::vector<std::function<void()>> queued_;
};

}  // namespace engine
