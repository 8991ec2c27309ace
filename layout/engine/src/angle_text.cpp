/*
 * Turns typed rotation angles into minutes of arc (21600 to a full turn) and back into text, and
 * steps angles by the design's increment. Both public parsers share one routine, which first sorts
 * the characters into digit strings and flags, then converts and range-checks them. A refusal
 * shows a message, returns 0 and leaves the caller's value untouched.
 */
#include "pcb/angle_text.h"

#include "pcb/messages.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/errors.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace pcb {

namespace {

constexpr int kNegative = 8, kPoint = 4, kBlank = 2, kApostrophe = 1;
constexpr unsigned char kDegreeSign = 0xB0;
// Each digit string is taken to 18 digits, which an int64 holds; further digits are refused
// as out of range.
constexpr size_t kMaxDigits = 18;

// Digits before the first separator go to degrees, later ones to seconds, which therefore holds
// either minutes or the decimal fraction of a degree.
struct Parsed {
    int flags = 0;
    std::string degrees, seconds;
};

// Steps 1 to 3 of the parser; the message number on a refusal.
std::optional<Parsed> classify(std::string_view text, int& message) {
    size_t start = 0;
    while (start < text.size() && text[start] == ' ')
        ++start;
    text = text.substr(start, 255);
    Parsed p;
    for (size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed, and the degree sign would then never compare equal to 0xB0.
        const auto c = static_cast<unsigned char>(text[i]);
        const bool onlySign = (p.flags & ~kNegative) == 0;
        if (c == kDegreeSign)
            continue;
        if (c == '-' && i == 0 && text.size() >= 2)
            p.flags |= kNegative;
        else if (c == '.' && onlySign)
            p.flags |= kPoint;
        else if (c == '\'') {
            p.flags |= kApostrophe;
            // Whatever follows the apostrophe is ignored.
            break;
        } else if (c == ' ') {
            if (onlySign)
                p.flags |= kBlank;
        } else if (c >= '0' && c <= '9')
            (onlySign ? p.degrees : p.seconds) += char(c);
        else {
            message = 50835;
            return std::nullopt;
        }
    }
    return p;
}

// An empty string counts as 0, so ".5" and "45 " are accepted without a degree or minute part.
std::optional<long long> value(const std::string& digits) {
    if (digits.size() > kMaxDigits)
        return std::nullopt;
    long long v = 0;
    for (char c : digits)
        v = v * 10 + (c - '0');
    return v;
}

// The parser's common steps 4 to 9; `fraction` chooses the fractional minutes of decimal degrees.
int parse(std::string_view text, double& out, bool fraction) {
    if (DebugMode)
        OutFormat("ParseRotation:1 string=%.*s\n", int(text.size()), text.data());
    if (text.empty()) {
        out = 0;
        return 1;
    }
    int message = 0;
    const auto p = classify(text, message);
    auto refuse = [&](int id) {
        UMessageInfo(engineText(id));
        return 0;
    };
    if (!p)
        return refuse(message);
    if (p->degrees.empty() && p->seconds.empty()) {
        out = 0;
        return 1;
    }
    const auto d = value(p->degrees);
    const auto s = value(p->seconds);
    // Only an unsigned number directly followed by an apostrophe is plain minutes: "90'" gives 90,
    // while "12 30'" also has the blank flag and gives 750.
    if (p->flags == kApostrophe) {
        if (!d || *d > 21600)
            return refuse(50888);
        out = double(*d);
        return 1;
    }
    if (!d || *d > 360)
        return refuse(50886);
    const double sign = (p->flags & kNegative) ? -1 : 1;
    if (!(p->flags & (kPoint | kBlank | kApostrophe))) {
        out = sign * double(*d * 60);
        return 1;
    }
    double minutes;
    if (p->flags & kPoint) {
        if (!s)
            return refuse(50887);
        // Dividing by the digit count keeps leading zeros significant: "1.05" gives 5 * 60 / 100 =
        // 3 minutes. "12.345" gives 20.7, cut to 20 unless fractions are wanted.
        const double scale = std::pow(10.0, double(p->seconds.size()));
        minutes = fraction ? double(*s) * 60 / scale : std::floor(double(*s) * 60 / scale);
    } else {
        if (!s || *s > 60)
            return refuse(50887);
        minutes = double(*s);
    }
    if (minutes > 60)
        return refuse(50887);
    const double result = sign * (double(*d) * 60 + minutes);
    // Parts can pass singly yet exceed a turn together, as "360 30" does with 21630.
    if (result < -21600 || result > 21600)
        return refuse(50886);
    out = result;
    return 1;
}

} // namespace

int ParseRotation(std::string_view text, int16_t& minutes) {
    double v = 0;
    if (!parse(text, v, false))
        return 0;
    // The parser's limit of 21600 either way fits an int16.
    minutes = int16_t(v);
    return 1;
}

int ParseRotationReal(std::string_view text, double& minutes) {
    return parse(text, minutes, true);
}

std::string FormatRotation(int16_t minutes) {
    char text[32];
    if (minutes % 60 == 0)
        std::snprintf(text, sizeof text, "%d", minutes / 60);
    else
        std::snprintf(text, sizeof text, "%d %d'", minutes / 60, std::abs(minutes % 60));
    return text;
}

int16_t RotateByIncrement(int16_t angle) {
    DbRec h;
    DbGet(&h);
    // An increment of 0 means a quarter turn; the sum is taken in 32 bits before wrapping.
    int32_t a = int32_t(angle) + (h.rotationIncrement == 0 ? 5400 : int32_t(h.rotationIncrement));
    a %= 21600;
    if (a < 0)
        a += 21600;
    // Rounds to the nearest multiple: 10400 with a snap of 900 becomes 10800. A snap of 0 or 1
    // changes nothing.
    const int32_t snap = h.rotationSnap;
    if (snap > 1 && a % snap != 0)
        a = (a + snap / 2) / snap * snap;
    return int16_t(a);
}

int RoundToInt(double x) {
    // Out-of-range values saturate; the negated test also catches NaN, which yields -32768.
    if (!(x > -32768.0 && x < 32768.0))
        return x > 0 ? 32767 : -32768;
    const auto a = int16_t(x);
    if (a > 0 && x >= a + 0.5)
        return a + 1;
    if (a < 0 && x <= a - 0.5)
        return a - 1;
    return a;
}

} // namespace pcb
