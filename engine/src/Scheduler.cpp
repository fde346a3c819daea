/*
 * Runs callbacks once per frame: first the per-frame updates in rising priority, then the timers,
 * all with time multiplied by timeScale_. Entries are identified by target, and timers by key as
 * well. While update walks the lists, removal only marks an entry and insertion only appends;
 * sweep afterwards erases the marked ones and restores the order. Functions queued from other
 * threads take a separate path, guarded by queueMutex_, and run only when
 * runFunctionsFromOtherThreads is called.
 */
#include "engine/Scheduler.hpp"

#include <algorithm>

namespace engine {

struct Scheduler::Timer {
    Callback callback;
    const void* target;
    std::string key;
    float interval;
    unsigned repeat;   // extra firings left after the next one; REPEAT_FOREVER for no end
    // Double, so that n frames of 1/60 s add up to at least n/60 s (float sums fall short
    // and would fire a one-second timer on the 61st frame).
    double delay;      // still to wait before the first firing
    // Time gathered towards the next firing. The remainder is carried over, so firings do not
    // drift with the frame length.
    double elapsed = 0;
    // A removed timer stays in the list until the next sweep, and lookups must pass over it.
    bool removed = false;
};

struct Scheduler::UpdateEntry {
    Callback callback;
    const void* target;
    int priority;
    bool removed = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// A timer with this target and key that is still live only gets the new interval; its callback,
// repeat count, delay and gathered time stay as they were, and the other arguments, paused
// included, are ignored.
void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    for (auto& timer : timers_) {
        if (!timer->removed && timer->target == target && timer->key == key) {
            timer->interval = interval;
            return;
        }
    }
    auto timer = std::make_unique<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = std::max(0.0f, interval);
    // The count excludes the first firing: 2 means three firings in all, and 0 means one.
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    timers_.push_back(std::move(timer));
    // Pausing works on the target, so this also halts whatever else the target has scheduled.
    if (paused) pauseTarget(target);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto& timer : timers_) {
        if (!timer->removed && timer->target == target && timer->key == key) timer->removed = true;
    }
    // During update the entry must outlive its own callback and the indices must hold, so erasing
    // waits for the sweep at the end of the frame.
    if (!updating_) sweep();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& timer : timers_) {
        if (timer->target == target) timer->removed = true;
    }
    for (auto& entry : updates_) {
        if (entry->target == target) entry->removed = true;
    }
    // The mark is keyed by address alone; left behind, it would pause whatever is next scheduled
    // under the same address.
    pausedTargets_.erase(target);
    if (!updating_) sweep();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& timer) {
        return !timer->removed && timer->target == target && timer->key == key;
    });
}

// A target has at most one live update, and a second request leaves the first one's callback and
// priority unchanged. An entry already marked as removed does not count, so a target can
// unschedule and schedule again within one callback.
void Scheduler::scheduleUpdate(Callback callback, const void* target, int priority, bool paused) {
    for (auto& entry : updates_) {
        if (!entry->removed && entry->target == target) return;
    }
    auto entry = std::make_unique<UpdateEntry>();
    entry->callback = std::move(callback);
    entry->target = target;
    entry->priority = priority;
    if (updating_) {
        // Keep the vector's positions stable while it is being walked: append now, the
        // sweep after this frame restores the priority order.
        updates_.push_back(std::move(entry));
        updatesNeedSorting_ = true;
    } else {
        // upper_bound places the entry behind those of equal priority, so equals run in the order
        // they were scheduled.
        auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                   [](int p, const auto& e) { return p < e->priority; });
        updates_.insert(at, std::move(entry));
    }
    if (paused) pauseTarget(target);
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& entry : updates_) {
        if (entry->target == target) entry->removed = true;
    }
    if (!updating_) sweep();
}

void Scheduler::pauseTarget(const void* target) {
    pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(const void* target) { pausedTargets_.erase(target); }

bool Scheduler::isTargetPaused(const void* target) const {
    return !pausedTargets_.empty() && pausedTargets_.count(target) != 0;
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    updating_ = true;

    // Only entries that existed when the frame began run in it (indices, not iterators:
    // callbacks may append).
    const std::size_t updateCount = updates_.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        // The entry is owned through a pointer, so this reference survives the vector growing
        // inside the callback. Removal and pausing are looked at just before each call, so an
        // earlier callback can still stop a later one in the same frame.
        UpdateEntry& entry = *updates_[i];
        if (!entry.removed && !isTargetPaused(entry.target)) entry.callback(dt);
    }

    const std::size_t timerCount = timers_.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        Timer& timer = *timers_[i];
        if (timer.removed || isTargetPaused(timer.target)) continue;
        double available = dt;
        if (timer.delay > 0) {
            if (available < timer.delay) {
                timer.delay -= available;
                continue;
            }
            // What is left of the frame after the delay counts towards the interval: a delay of
            // 0.5 s in a frame of 0.75 s fires once and passes 0.25 s on.
            available -= timer.delay;
            timer.delay = 0;
            // The first firing happens when the delay ends; the interval counts from there.
            const bool last = timer.repeat == 0;
            if (!last && timer.repeat != REPEAT_FOREVER) --timer.repeat;
            // Marked before the call, so that inside the callback isScheduled already says no and
            // the same key can be scheduled afresh.
            if (last) timer.removed = true;
            // Copy: the callback may unschedule this very timer.
            Callback callback = timer.callback;
            callback(timer.interval > 0 ? timer.interval : dt);
            // A per-frame timer has fired for this frame.
            if (timer.removed || timer.interval <= 0) continue;
        }
        // An interval of zero means once per frame. It must not reach the loop below, where
        // subtracting zero would never end it.
        if (timer.interval <= 0) {
            if (timer.repeat == 0) timer.removed = true;
            else if (timer.repeat != REPEAT_FOREVER) --timer.repeat;
            Callback callback = timer.callback;
            callback(static_cast<float>(available));
            continue;
        }
        timer.elapsed += available;
        // A long frame catches up: 1.25 s with an interval of 0.5 s fires twice and keeps 0.25 s.
        // The conditions are tested again each round because the callback may remove or pause the
        // timer.
        while (timer.elapsed >= timer.interval && !timer.removed && !isTargetPaused(timer.target)) {
            timer.elapsed -= timer.interval;
            if (timer.repeat == 0) timer.removed = true;
            else if (timer.repeat != REPEAT_FOREVER) --timer.repeat;
            Callback callback = timer.callback;
            callback(timer.interval);
        }
    }

    updating_ = false;
    sweep();
}

// Must not run while update is walking the lists. The sort is stable, so entries of equal priority
// keep their scheduling order.
void Scheduler::sweep() {
    std::erase_if(timers_, [](const auto& timer) { return timer->removed; });
    std::erase_if(updates_, [](const auto& entry) { return entry->removed; });
    if (updatesNeedSorting_) {
        std::stable_sort(updates_.begin(), updates_.end(),
                         [](const auto& a, const auto& b) { return a->priority < b->priority; });
        updatesNeedSorting_ = false;
    }
}

std::size_t Scheduler::timerCount() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& timer) { return !timer->removed; }));
}

// Only the queue is guarded by the mutex; timers_ and updates_ have no lock.
void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    std::lock_guard lock(queueMutex_);
    queued_.push_back(std::move(function));
}

void Scheduler::runFunctionsFromOtherThreads() {
    std::vector<std::function<void()>> running;
    {
        // The lock covers only the swap. A running function can therefore queue another without
        // deadlock, and that one waits for the next call.
        std::lock_guard lock(queueMutex_);
        running.swap(queued_);
    }
    for (auto& function : running) function();
}

}  // namespace engine
