#pragma once
// The rectangle the cross-section is drawn into, in device pixels; the exports take it too.

#include <cstdint>

namespace stackup {

struct StackRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    friend bool operator==(const StackRect&, const StackRect&) = default;
};

} // namespace stackup
