// NowMicros: the steady clock in microseconds.
#include "platform/kit/micro_clock.h"

#include <chrono>

namespace kit {

int64_t NowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace kit
