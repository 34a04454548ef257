#pragma once
// Start of the real-time clock. The clock reads start + the virtual clock.
#include <cstdint>

#include "platform/console/rtc.h"

namespace zv {

// Sets the local date and time at virtual time 0. The host calls it before
// the run starts (it is read by scheduled threads without a lock).
void setRtcStart(const RtcDateTime& start);
// The host's local time now, for the default start.
RtcDateTime hostLocalTime();
// Parses "YYYY-MM-DD HH:MM:SS" (or with a 'T'); false on a malformed or
// impossible date.
bool parseRtcDateTime(const char* text, RtcDateTime* out);
// Local date and time `microseconds` after the start.
RtcDateTime rtcTimeAt(uint64_t microseconds);

}  // namespace zv
