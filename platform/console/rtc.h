#pragma once
// The real-time clock. It follows the virtual clock: start time + clock.
#include <cstdint>

extern "C" {

struct RtcDateTime {
    uint16_t year;
    uint16_t month;   // 1-12
    uint16_t day;     // 1-31
    uint16_t hour;    // 0-23
    uint16_t minute;  // 0-59
    uint16_t second;  // 0-59
    uint32_t microsecond;
};

// Ticks per second: 1,000,000.
uint32_t sceRtcGetTickResolution(void);
// Microseconds since 0001-01-01 00:00:00 local time. Returns 0.
int sceRtcGetCurrentTick(uint64_t* tick);
// The local date and time. Returns 0.
int sceRtcGetCurrentClockLocalTime(RtcDateTime* time);
}
