#include "pcb/int_trig.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace pcb {

int32_t PourRotAngle = 0;
int32_t PourRotSin = 0;
int32_t PourRotCos = 0;

namespace {

// The tables are built once from the library's sine and tangent, rounded to the nearest
// integer, which reproduces the fixed tables exactly (0, 175, 349, 524, ... 1,000,000).
const std::array<int32_t, 9001>& sines() {
    static const auto table = [] {
        std::array<int32_t, 9001> t{};
        for (int i = 0; i <= 9000; ++i)
            t[size_t(i)] = int32_t(std::lround(std::sin(i / 100.0 * M_PI / 180.0) * TrigScale));
        return t;
    }();
    return table;
}

const std::array<int32_t, 4501>& tangents() {
    static const auto table = [] {
        std::array<int32_t, 4501> t{};
        for (int i = 0; i <= 4500; ++i)
            t[size_t(i)] = int32_t(std::lround(std::tan(i / 100.0 * M_PI / 180.0) * TrigScale));
        t[4500] = TrigScale;
        return t;
    }();
    return table;
}

} // namespace

int32_t sineTable(int32_t index) {
    return sines()[size_t(index)];
}

int32_t tangentTable(int32_t index) {
    return tangents()[size_t(index)];
}

void PourRotUpdate() {
    // An angle of many turns is reduced before it becomes 32 bits again.
    PourRotSetHundredths(int32_t(int64_t(PourRotAngle) * 100 / 60 % 36000));
}

void PourRotSetHundredths(int32_t a) {
    if (a >= 36000)
        a %= 36000;
    if (a < 0)
        a = a % 36000 + 36000;
    const auto& s = sines();
    auto S = [&](int32_t i) { return s[size_t(i)]; };
    if (a <= 9000) {
        PourRotSin = S(a);
        PourRotCos = S(9000 - a);
    } else if (a <= 18000) {
        PourRotSin = S(18000 - a);
        PourRotCos = -S(a - 9000);
    } else if (a <= 27000) {
        PourRotSin = -S(a - 18000);
        PourRotCos = -S(27000 - a);
    } else {
        PourRotSin = -S(36000 - a);
        PourRotCos = S(a - 27000);
    }
}

int32_t TanIndexNearest(int32_t r) {
    const auto& t = tangents();
    int32_t result = 0;
    for (int32_t bit = 4096;; bit >>= 1) {
        const int32_t candidate = result | bit;
        if (candidate <= 4500) {
            if (t[size_t(candidate)] == r)
                return candidate;
            if (t[size_t(candidate)] < r)
                result = candidate;
        }
        if (bit == 0)
            break;
    }
    if (result < 4500 && int64_t(t[size_t(result) + 1]) - r < int64_t(r) - t[size_t(result)])
        return result + 1;
    return result;
}

void PourRotFromVector(int32_t p, int32_t q) {
    int32_t a;
    if (q == 0 || p == INT32_MIN) {
        a = p >= 0 ? 0 : 18000;
    } else if (p == 0 || q == INT32_MIN) {
        a = q > 0 ? 27000 : 9000;
    } else {
        const int64_t m = std::llabs(int64_t(p)), n = std::llabs(int64_t(q));
        const bool steep = n > m;
        const int64_t ratio = (steep ? m : n) * TrigScale / (steep ? n : m);
        const int32_t t = TanIndexNearest(int32_t(ratio));
        if (q < 0)
            a = p > 0 ? (steep ? 9000 - t : t) : (steep ? 9000 + t : 18000 - t);
        else
            a = p < 0 ? (steep ? 27000 - t : 18000 + t) : (steep ? 27000 + t : 36000 - t);
    }
    PourRotAngle = a * 60 / 100;
    PourRotSetHundredths(a);
}

} // namespace pcb
