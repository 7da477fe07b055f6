// Role: the platform's periodic timer. A thread of its own calls the tick
// function at fixed deadlines (start + n periods), so that late calls do not
// shift the later ones; a call never overlaps the one before. When the thread
// falls more than kTimerCatchUpLimit periods behind (the process was stopped,
// the machine suspended), it skips the missed deadlines instead of making up
// for them in a burst.
#pragma once

#include <functional>

constexpr int kTimerCatchUpLimit = 10;

// Starts a timer that calls tick every periodMs milliseconds (at least 1),
// the first call one period from now. The timer's id, 1 or more, or 0 when no
// thread could be started.
int StartPeriodicTimer(int periodMs, std::function<void()> tick);

// Stops the timer id and joins its thread: when it returns, no call of its
// tick function runs or will run. Unknown ids are ignored. Never call it from
// the timer's own tick, nor while holding a lock that tick takes.
void KillPeriodicTimer(int id);
