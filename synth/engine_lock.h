// CEngineLock: one instance's engine lock. The audio thread holds it for each
// block; host, editor and program calls from other threads hold it briefly.
// A plain mutex lets a thread that unlocks and locks again in a tight loop
// take it over and over while the audio thread is still waking up; here a
// waiting audio thread goes first: other threads hold back while it waits,
// so it waits at most for the one hold under way. Nothing here makes a
// system call while nobody else holds the lock.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

class CEngineLock {
public:
    // Any thread but the audio thread (a BasicLockable for std::lock_guard).
    void lock() {
        while (audioWaiting.load(std::memory_order_acquire)) std::this_thread::yield();
        mutex.lock();
    }
    void unlock() { mutex.unlock(); }

    // The audio thread's hold for one block.
    class AudioHold {
    public:
        explicit AudioHold(CEngineLock& lock) : held(lock) {
            held.audioWaiting.store(true, std::memory_order_release);
            held.mutex.lock();
            held.audioWaiting.store(false, std::memory_order_release);
        }
        ~AudioHold() { held.mutex.unlock(); }
        AudioHold(const AudioHold&) = delete;
        AudioHold& operator=(const AudioHold&) = delete;

    private:
        CEngineLock& held;
    };

private:
    std::mutex mutex;
    std::atomic<bool> audioWaiting{false};
};
