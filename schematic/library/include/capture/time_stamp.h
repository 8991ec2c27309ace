#pragma once
// The time stamp with which the schematic program dates what it writes: a time as seconds
// since 1970-01-01 UTC (32 bits, as the files keep it) and the same time broken down into
// local calendar fields, so that writers format dates without converting again.

#include <cstdint>

namespace capture {

struct timeStamp {
    timeStamp() { set(0); }
    explicit timeStamp(int32_t t) { set(t); }

    // 0 means now. A time the local-time conversion cannot represent (a negative one) stores
    // 0 instead; when even that fails every calendar field is 0.
    void set(int32_t t);

    int32_t time = 0;
    int second = 0;
    int minute = 0;
    int hour = 0;
    int day = 0;      // 1-31
    int month = 0;    // 0-11
    int year = 0;     // since 1900
    int weekday = 0;  // 0-6, Sunday 0
    int yearday = 0;  // 0-365
    int daylight = 0; // > 0 in daylight saving time, 0 not, < 0 unknown
};

} // namespace capture
