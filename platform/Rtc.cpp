/*
 * Turns the virtual clock into local date and time. A start, in microseconds since the first day
 * of year 1, is added to the scheduler's virtual microseconds, and two calendar conversions map
 * day counts to and from year, month and day. The start is the host's local time at static
 * initialization, unless setRtcStart replaces it.
 */
#include "platform/Rtc.h"

#include <cstdio>
#include <ctime>

#include "platform/Scheduler.h"

namespace zv {

namespace {

constexpr uint64_t kMicrosecondsPerSecond = 1000000;
constexpr int64_t kSecondsPerDay = 86400;

// Days from 0001-01-01 to the given date (proleptic Gregorian calendar).
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day) {
    // Counts years from March, so the leap day ends the year: January and February belong to the
    // year before, and dayOfYear counts from March 1. An era is a 400-year cycle of 146097 days,
    // floored for negative years.
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    unsigned yearOfEra = unsigned(year - era * 400);
    unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    int64_t daysSince1970 = era * 146097 + int64_t(dayOfEra) - 719468;
    // For year 1, month 1, day 1: year becomes 0, era 0, dayOfYear 306, dayOfEra 306,
    // daysSince1970 306 - 719468 = -719162, and the result is 0.
    return daysSince1970 + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}

RtcDateTime civilFromDays(int64_t daysSinceYear1, uint64_t secondOfDay, uint32_t microsecond) {
    // Shifts to days counted from the March-based era origin, inverts the same cycle arithmetic,
    // then adds a year back for January and February.
    int64_t z = daysSinceYear1 - 719162 + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned dayOfEra = unsigned(z - era * 146097);
    unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t year = int64_t(yearOfEra) + era * 400;
    unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    unsigned mp = (5 * dayOfYear + 2) / 153;
    unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    unsigned month = mp < 10 ? mp + 3 : mp - 9;
    RtcDateTime result{};
    result.year = uint16_t(year + (month <= 2));
    result.month = uint16_t(month);
    result.day = uint16_t(day);
    result.hour = uint16_t(secondOfDay / 3600);
    result.minute = uint16_t(secondOfDay / 60 % 60);
    result.second = uint16_t(secondOfDay % 60);
    result.microsecond = microsecond;
    return result;
}

uint64_t toTicks(const RtcDateTime& time) {
    int64_t days = daysFromCivil(time.year, time.month, time.day);
    // Seconds since the start of year 1 in local time, with no time zone involved; the
    // microseconds are added after scaling.
    int64_t seconds = days * kSecondsPerDay + time.hour * 3600 + time.minute * 60 + time.second;
    return uint64_t(seconds) * kMicrosecondsPerSecond + time.microsecond;
}

uint64_t g_startTicks = toTicks(hostLocalTime());

}  // namespace

RtcDateTime hostLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return RtcDateTime{uint16_t(local.tm_year + 1900), uint16_t(local.tm_mon + 1), uint16_t(local.tm_mday),
                       uint16_t(local.tm_hour), uint16_t(local.tm_min), uint16_t(local.tm_sec), 0};
}

void setRtcStart(const RtcDateTime& start) { g_startTicks = toTicks(start); }

bool parseRtcDateTime(const char* text, RtcDateTime* out) {
    int year, month, day, hour, minute, second;
    char separator, rest;
    // Eight conversions are asked for, so exactly 7 means nothing followed the seconds; trailing
    // text makes it 8 and fails.
    if (std::sscanf(text, "%d-%d-%d%c%d:%d:%d%c", &year, &month, &day, &separator, &hour, &minute, &second, &rest) != 7)
        return false;
    if (separator != ' ' && separator != 'T') return false;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || hour > 23 || hour < 0 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return false;
    static const int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // February gains a day only in leap years: a year divisible by 100 but not by 400 allows just
    // 28.
    if (day > kDaysInMonth[month - 1] + (month == 2 && leap)) return false;
    *out = RtcDateTime{uint16_t(year), uint16_t(month), uint16_t(day), uint16_t(hour), uint16_t(minute), uint16_t(second), 0};
    return true;
}

RtcDateTime rtcTimeAt(uint64_t microseconds) {
    // Splits the tick sum into whole days, second of the day and the microsecond remainder for
    // civilFromDays.
    uint64_t ticks = g_startTicks + microseconds;
    uint64_t seconds = ticks / kMicrosecondsPerSecond;
    return civilFromDays(int64_t(seconds / kSecondsPerDay), seconds % kSecondsPerDay,
                         uint32_t(ticks % kMicrosecondsPerSecond));
}

}  // namespace zv

extern "C" {

uint32_t sceRtcGetTickResolution(void) {
    zv::Scheduler::instance().platformCall();
    return uint32_t(zv::kMicrosecondsPerSecond);
}

int sceRtcGetCurrentTick(uint64_t* tick) {
    zv::Scheduler::instance().platformCall();
    *tick = zv::g_startTicks + zv::Scheduler::instance().now();
    return 0;
}

int sceRtcGetCurrentClockLocalTime(RtcDateTime* time) {
    zv::Scheduler::instance().platformCall();
    *time = zv::rtcTimeAt(zv::Scheduler::instance().now());
    return 0;
}
}
