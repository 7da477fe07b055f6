// CEngineLock: one instance's engine lock. The audio thread holds it for each
// block; host, editor and program calls from other threads hold it briefly.
// Two things keep the audio thread's wait to one short hold:
// - a waiting audio thread goes first: other threads hold back while it
//   waits, so a thread that unlocks and locks again in a tight loop cannot
//   take the lock over and over while the audio thread is waking up;
// - the lock inherits priority: a real-time audio thread waiting on it lends
//   its priority to the holder, which the scheduler then cannot put aside
//   for ordinary work in the middle of its hold.
// Neither costs a system call while nobody else holds the lock.
#pragma once

#include <pthread.h>

#include <atomic>
#include <thread>

class CEngineLock {
public:
    CEngineLock() {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
        pthread_mutex_init(&mutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    ~CEngineLock() { pthread_mutex_destroy(&mutex); }
    CEngineLock(const CEngineLock&) = delete;
    CEngineLock& operator=(const CEngineLock&) = delete;

    // Any thread but the audio thread (a BasicLockable for std::lock_guard).
    void lock() {
        while (audioWaiting.load(std::memory_order_acquire)) std::this_thread::yield();
        pthread_mutex_lock(&mutex);
    }
    void unlock() { pthread_mutex_unlock(&mutex); }

    // The audio thread's hold for one block.
    class AudioHold {
    public:
        explicit AudioHold(CEngineLock& lock) : held(lock) {
            held.audioWaiting.store(true, std::memory_order_release);
            pthread_mutex_lock(&held.mutex);
            held.audioWaiting.store(false, std::memory_order_release);
        }
        ~AudioHold() { pthread_mutex_unlock(&held.mutex); }
        AudioHold(const AudioHold&) = delete;
        AudioHold& operator=(const AudioHold&) = delete;

    private:
        CEngineLock& held;
    };

private:
    pthread_mutex_t mutex;
    std::atomic<bool> audioWaiting{false};
};
