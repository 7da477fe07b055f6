// The periodic timers: each a thread calling its tick on fixed deadlines.
#include "platform/sys/periodic_timer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// One per running timer; lock guards stopping and pairs with wake, so a stop request cannot land
// between the wait's check of stopping and its sleep.
struct Timer {
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;  // guarded by lock
    std::thread thread;
};

std::mutex gTimersLock;
std::map<int, std::unique_ptr<Timer>> gTimers;
int gNextId = 1;

// Each tick runs outside timer.lock, so a stop request made during a tick is seen by the next
// wait, which then returns at once.
void run(Timer& timer, Clock::duration period, const std::function<void()>& tick) {
    Clock::time_point deadline = Clock::now() + period;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(timer.lock);
            if (timer.wake.wait_until(hold, deadline, [&] { return timer.stopping; })) return;
        }
        tick();
        deadline += period;
        const Clock::time_point now = Clock::now();
        // With a 16 ms period, a deadline more than 160 ms in the past is replaced by now; smaller
        // lags are made up by waits that return at once.
        if (now - deadline > kTimerCatchUpLimit * period) deadline = now;
    }
}

}  // namespace

int StartPeriodicTimer(int periodMs, std::function<void()> tick) {
    const Clock::duration period = std::chrono::milliseconds(std::max(periodMs, 1));
    auto timer = std::make_unique<Timer>();
    try {
        // The Timer lives on the heap, so the reference the thread holds stays valid when the
        // unique_ptr later moves into gTimers.
        timer->thread = std::thread(run, std::ref(*timer), period, std::move(tick));
    } catch (const std::system_error&) {
        return 0;
    }
    std::lock_guard<std::mutex> hold(gTimersLock);
    const int id = gNextId++;
    gTimers.emplace(id, std::move(timer));
    return id;
}

void KillPeriodicTimer(int id) {
    std::unique_ptr<Timer> timer;
    {
        std::lock_guard<std::mutex> hold(gTimersLock);
        auto it = gTimers.find(id);
        if (it == gTimers.end()) return;
        timer = std::move(it->second);
        gTimers.erase(it);
    }
    {
        std::lock_guard<std::mutex> hold(timer->lock);
        timer->stopping = true;
    }
    timer->wake.notify_all();
    // Joined before the unique_ptr frees the Timer, because destroying a joinable std::thread
    // terminates the program.
    timer->thread.join();
}
