#pragma once
// The clock seam: GetTickCount, Sleep and the current time all read one clock,
// the real one unless a test installs a virtual clock that advances only when
// someone sleeps or the test moves it.
#include <cstdint>
#include <ctime>

#include "platform/win32/WinTypes.h"

namespace vq {

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t monotonicMs() = 0; // milliseconds since an arbitrary start
    virtual void sleepMs(DWORD ms) = 0;
    virtual std::time_t wallTime() = 0; // seconds since the epoch
};

// Starts at a fixed moment; Sleep advances it at once, without waiting.
class VirtualClock : public Clock {
public:
    static constexpr std::time_t kDefaultWallStart = 1767225600; // 2026-01-01 00:00 UTC
    explicit VirtualClock(std::time_t wallStart = kDefaultWallStart) : m_wallStart(wallStart) {}
    uint64_t monotonicMs() override { return m_ms; }
    void sleepMs(DWORD ms) override { m_ms += ms; }
    std::time_t wallTime() override { return m_wallStart + static_cast<std::time_t>(m_ms / 1000); }
    void advanceMs(uint64_t ms) { m_ms += ms; }

private:
    std::time_t m_wallStart;
    uint64_t m_ms = 0;
};

// Installs a clock (not owned) and returns the previous one; nullptr restores the real clock.
Clock* setClock(Clock* clock);
Clock& clock();

// Installs a virtual clock for the lifetime of this object.
class ScopedVirtualClock : public VirtualClock {
public:
    // Every constructor installs the clock (an inherited one would not).
    explicit ScopedVirtualClock(std::time_t wallStart = kDefaultWallStart) : VirtualClock(wallStart)
    {
        m_previous = setClock(this);
    }
    ~ScopedVirtualClock() override { setClock(m_previous); }
    ScopedVirtualClock(const ScopedVirtualClock&) = delete;
    ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;

private:
    Clock* m_previous = nullptr;
};

} // namespace vq

DWORD GetTickCount();
void Sleep(DWORD dwMilliseconds);
