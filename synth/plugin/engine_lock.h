// CEngineLock: who may touch one instance's engine, the audio thread or a
// host thread.
//
// An instance runs in one of two modes.
//
// Stopped (from construction until the host switches processing on, and
// again after it switches it off): the engine is guarded by a mutex. The
// audio thread holds it for each block; host, editor and program calls from
// other threads hold it briefly. A waiting audio thread goes first: other
// threads hold back while it waits, so it waits at most for the one hold
// under way.
//
// Running (between resume and suspend): host threads never touch the engine.
// They hand their changes to the audio thread through a short wait-free
// queue, which processReplacing applies before it renders; it publishes what
// the host reads back (parameter values, texts, the current program) after
// every block, and a host read first waits until the audio thread has applied
// every change that host threads handed over. So the audio thread never waits
// for a host thread, however the host thread is scheduled: it spends the
// changes' own work and nothing else. A host that calls from the thread
// that renders (between its blocks) applies its changes itself when it must
// wait for them. Otherwise only when the audio thread has not come for a
// long while does a host thread take the engine over to apply the changes
// itself; the audio thread, should it come back just then, waits for that
// one short hold.
//
// Host threads are serialised among themselves by a host lock that the audio
// thread never takes.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

class CEngineLock {
public:
    // Any thread but the audio thread (a BasicLockable for std::lock_guard),
    // while stopped.
    void lock() {
        while (audioWaiting.load(std::memory_order_acquire)) std::this_thread::yield();
        mutex.lock();
    }
    void unlock() { mutex.unlock(); }

    // The audio thread's hold for one block while stopped.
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

    // The audio thread inside processReplacing, in either mode. It waits only
    // for a host thread's takeover to end.
    class AudioEntry {
    public:
        explicit AudioEntry(CEngineLock& lock) : held(lock) {
            held.audioThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
            held.audioInside.store(true, std::memory_order_seq_cst);
            while (held.hostOwns.load(std::memory_order_seq_cst)) relax();
        }
        ~AudioEntry() {
            held.audioInside.store(false, std::memory_order_seq_cst);
            held.blocks.fetch_add(1, std::memory_order_release);
        }
        AudioEntry(const AudioEntry&) = delete;
        AudioEntry& operator=(const AudioEntry&) = delete;

    private:
        CEngineLock& held;
    };

    bool running() const { return isRunning.load(std::memory_order_seq_cst); }
    // Under the host lock, with the engine taken over.
    void setRunning(bool on) { isRunning.store(on, std::memory_order_seq_cst); }

    // Blocks the audio thread has finished.
    unsigned long blocksDone() const { return blocks.load(std::memory_order_acquire); }
    bool audioInsideBlock() const { return audioInside.load(std::memory_order_seq_cst); }
    // The calling thread rendered the last block: it cannot render another
    // while it makes a host call.
    bool onAudioThread() const {
        return audioThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

    // A host thread under the host lock takes the engine over; fails while
    // the audio thread is inside a block. While running, only when the audio
    // thread stays away; and to switch between the modes.
    bool tryTakeOver() {
        hostOwns.store(true, std::memory_order_seq_cst);
        if (!audioInside.load(std::memory_order_seq_cst)) return true;
        hostOwns.store(false, std::memory_order_seq_cst);
        return false;
    }
    void endTakeOver() { hostOwns.store(false, std::memory_order_seq_cst); }

    // Serialises host threads.
    std::mutex hostLock;

private:
    static void relax() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    std::mutex mutex;
    std::atomic<bool> audioWaiting{false};
    std::atomic<bool> isRunning{false};
    std::atomic<bool> audioInside{false};
    std::atomic<bool> hostOwns{false};
    std::atomic<unsigned long> blocks{0};
    std::atomic<std::thread::id> audioThread{};
    // The audio thread's atomics never take a hidden lock.
    static_assert(std::atomic<std::thread::id>::is_always_lock_free);
    static_assert(std::atomic<unsigned long>::is_always_lock_free);
};
