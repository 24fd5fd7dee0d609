/*
 * Routes GetTickCount and Sleep to the installed clock, or to the real one while none is
 * installed, so swapping one pointer changes time for every caller of both.
 */
#include "platform/win32/Clock.h"

#include <chrono>
#include <thread>

namespace {

class RealClock : public vq::Clock {
public:
    uint64_t monotonicMs() override
    {
        using namespace std::chrono;
        return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void sleepMs(DWORD ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    std::time_t wallTime() override { return std::time(nullptr); }
};

RealClock g_realClock;
vq::Clock* g_clock = nullptr;

} // namespace

vq::Clock* vq::setClock(Clock* c)
{
    Clock* previous = g_clock;
    g_clock = c;
    return previous;
}

vq::Clock& vq::clock() { return g_clock ? *g_clock : g_realClock; }

// The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(vq::clock().monotonicMs()); }

void Sleep(DWORD dwMilliseconds) { vq::clock().sleepMs(dwMilliseconds); }
