#pragma once
// Complex products and quotients as the signal arithmetic uses them: each part clamped to the
// library's unbounded value, and a quotient by zero unbounded in both parts.

#include "wavestore/sim_geometry.h"

#include <algorithm>

namespace wavestore::detail {

struct ComplexPart {
    double re;
    double im;
};

inline double clampUnbounded(double v) {
    return std::clamp(v, -kUnbounded, kUnbounded);
}

// (a + bi)(c + di)
inline ComplexPart complexProduct(double a, double b, double c, double d) {
    return {clampUnbounded(a * c - b * d), clampUnbounded(b * c + a * d)};
}

// (a + bi) / (c + di)
inline ComplexPart complexQuotient(double a, double b, double c, double d) {
    if (c == 0.0 && d == 0.0)
        return {kUnbounded, kUnbounded};
    double denominator = c * c + d * d;
    return {clampUnbounded((c * a + d * b) / denominator), clampUnbounded((b * c - a * d) / denominator)};
}

} // namespace wavestore::detail
