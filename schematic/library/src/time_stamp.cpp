#include "capture/time_stamp.h"

#include <ctime>
#include <limits>

namespace capture {

namespace {

// The current time as the 32-bit count the records keep; a clock past 2038 gives the last
// count that fits.
int32_t currentTime32() {
    const std::time_t now = std::time(nullptr);
    if (now > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return now < 0 ? 0 : static_cast<int32_t>(now);
}

bool localFields(int32_t t, std::tm& out) {
    if (t < 0)
        return false;
    const std::time_t tt = t;
    return localtime_r(&tt, &out) != nullptr;
}

} // namespace

void timeStamp::set(int32_t t) {
    if (t == 0)
        t = currentTime32();
    std::tm fields{};
    if (!localFields(t, fields)) {
        t = 0;
        if (!localFields(0, fields))
            fields = std::tm{};
    }
    time = t;
    second = fields.tm_sec;
    minute = fields.tm_min;
    hour = fields.tm_hour;
    day = fields.tm_mday;
    month = fields.tm_mon;
    year = fields.tm_year;
    weekday = fields.tm_wday;
    yearday = fields.tm_yday;
    daylight = fields.tm_isdst;
}

} // namespace capture
