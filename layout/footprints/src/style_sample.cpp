/*
 * Builds the small picture that explains a pad array style, together with a line that works out
 * its pad count. styleSample() first fills in the formula from the live counts, then hands the
 * same sample to a Sketch, whose method for the style appends pads, guides and letters to it. The
 * sketches show a fixed number of pads whatever the counts are; from the live state they take just
 * the style, the pin 1 position and the sign of the angle step. Coordinates are window pixels with
 * y growing downward.
 */
#include "pcb/footprints/style_sample.h"

#include <algorithm>
#include <cmath>

namespace pcb::fp {

std::string sampleFormula(const PadArrayLiveState& live) {
    // The counts are widened to 64 bits first, so the products below are not limited to the range
    // of int.
    const int64_t p = live.x.count, q = live.y.count, d = live.rowDelta;
    const auto formula = [](int64_t n, const char* how) { return "n=" + std::to_string(n) + how; };
    switch (live.style) {
    case ArrayStyle::DualQuad:
        return formula(2 * q, "=2*q");
    case ArrayStyle::StaggerX: {
        // Rows alternate: the odd ones p pads, the even ones p + d.
        const int64_t full = (q + 1) / 2;
        // With p = 4, q = 3 and d = -1, full is 2, which gives 4 * 2 + 1 * 3 = 11 pads.
        return formula(p * full + (q - full) * (p + d), "=(p*q)");
    }
    case ArrayStyle::StaggerY:
        return formula(p * q, "=p*q");
    case ArrayStyle::ChipCarrier:
        return formula(2 * (p + q), "=2*(p+q)");
    case ArrayStyle::Circular:
        return formula(p, "=p");
    case ArrayStyle::GridArray:
        // A 10 by 10 grid with a 4 by 4 void and a 2 by 2 centre has 100 - 16 + 4 = 88 pads.
        return formula(p * q - int64_t(live.x.voids) * live.y.voids + int64_t(live.x.centre) * live.y.centre,
                       "=(p*q)-(vx*vy)+(cx*cy) ");
    }
    return {};
}

namespace {

// The sketch's parts around the reference point (cx, cy) with the pitch u.
class Sketch {
public:
    // The pitch follows the height alone: 180 pixels give u_ = 34 and h_ = 17, and 15 pixels give
    // u_ = 1 and h_ = 0. The centre sits 4 pixels below the middle.
    Sketch(StyleSample& s, int width, int height)
        : s_(s), u_(height / 5 - 2), h_(u_ / 2), cx_(width / 2), cy_(height / 2 + 4), w_(width), ht_(height) {}

    void pad(int x, int y, std::string label = {}) { s_.pads.push_back({x, y, std::move(label)}); }
    void guide(int x1, int y1, int x2, int y2) { s_.guides.push_back({x1, y1, x2, y2}); }
    void letter(int x, int y, std::string text) { s_.letters.push_back({x, y, std::move(text)}); }

    void dualInline() {
        const int left = cx_ - u_, right = cx_ + u_;
        const int rows[3] = {cy_ - u_, cy_, cy_ + u_};
        const char* leftLabels[3] = {"1", "2", "3"};
        const char* rightLabels[3] = {"n", "n-1", "n-2"};
        for (int i = 0; i < 3; ++i) {
            // The middle row stands out by half a pitch on both sides.
            const int out = i == 1 ? h_ : 0;
            pad(left - out, rows[i], leftLabels[i]);
            pad(right + out, rows[i], rightLabels[i]);
            guide(left - u_, rows[i], right + u_, rows[i]);
        }
        for (int x : {left - h_, left, right, right + h_})
            guide(x, rows[0] - h_, x, rows[2] + h_);
        letter(cx_, rows[0] - h_, "x");
        letter(left - h_ / 2 - 2, rows[2] + h_, "w");
        letter(right + h_ / 2 + 2, rows[2] + h_, "z");
        letter(left - u_, cy_ - h_, "y");
    }

    void staggerX() {
        const int rows[3] = {cy_ - u_, cy_, cy_ + u_};
        const char* first[3] = {"1", "2", "3"};
        for (int i = 0; i < 3; ++i) {
            pad(cx_ + (i - 1) * u_, rows[0], first[i]);
            pad(cx_ + (i - 1) * u_, rows[2]);
        }
        // The middle row has two pads, half a pitch off the outer rows' columns, and its labels
        // carry on from the p pads of the first row.
        pad(cx_ - h_, rows[1], "p+1");
        pad(cx_ + h_, rows[1], "p+2");
        for (int y : rows)
            guide(cx_ - u_ - h_, y, cx_ + u_ + h_, y);
        // The three lines mark the pitch and its half: "x" is centred between the outer two, and
        // "w" lies between the first two, the offset of the middle row.
        for (int x : {cx_ - u_, cx_ - h_, cx_})
            guide(x, rows[0] - h_, x, rows[2] + h_);
        letter(cx_ - h_, rows[0] - h_, "x");
        letter(cx_ - 3 * h_ / 2, rows[1] + h_, "w");
        letter(cx_ - u_ - h_, cy_ - h_, "y");
    }

    void staggerY() {
        const int cols[3] = {cx_ - u_, cx_, cx_ + u_};
        const char* first[3] = {"1", "2", "3"};
        const char* second[3] = {"q+1", "q+2", "q+3"};
        for (int i = 0; i < 3; ++i) {
            pad(cols[0], cy_ + (i - 1) * u_, first[i]);
            pad(cols[1], cy_ + (i - 1) * u_ + h_, second[i]);
            pad(cols[2], cy_ + (i - 1) * u_);
        }
        // The guides run two pitches below the centre because the shifted middle column has its
        // last pad at u_ + h_ there.
        for (int x : cols)
            guide(x, cy_ - u_ - h_, x, cy_ + u_ + u_);
        for (int y : {cy_ - u_, cy_ - h_, cy_})
            guide(cols[0] - h_, y, cols[2] + h_, y);
        letter(cx_ - h_, cy_ - u_ - h_, "x");
        letter(cols[2] + h_, cy_ - 3 * h_ / 4, "w");
        letter(cols[0] - h_, cy_ - h_, "y");
    }

    void chipCarrier(bool corner) {
        const int side = u_ + h_;
        // Three pads on each side, u apart.
        for (int k = -1; k <= 1; ++k) {
            pad(cx_ + k * u_, cy_ - side);
            pad(cx_ + side, cy_ + k * u_);
            pad(cx_ - k * u_, cy_ + side);
            pad(cx_ - side, cy_ - k * u_);
        }
        // Pin 1 in the middle of the upper side, or at its left end; "n" is the pad before it.
        const auto label = [&](int x, int y, const char* text) {
            for (SamplePad& p : s_.pads)
                if (p.x == x && p.y == y)
                    p.label = text;
        };
        if (corner) {
            label(cx_ - u_, cy_ - side, "1");
            label(cx_, cy_ - side, "2");
            label(cx_ - side, cy_ - u_, "n");
        } else {
            label(cx_, cy_ - side, "1");
            label(cx_ + u_, cy_ - side, "2");
            label(cx_ - u_, cy_ - side, "n");
        }
        guide(cx_ - side, cy_ - side - h_, cx_ - side, cy_ + side + h_);
        guide(cx_ + side, cy_ - side - h_, cx_ + side, cy_ + side + h_);
        guide(cx_ - side - h_, cy_ - side, cx_ + side + h_, cy_ - side);
        guide(cx_ - side - h_, cy_ + side, cx_ + side + h_, cy_ + side);
        letter(cx_ + h_, cy_ - side - h_, "x");
        letter(cx_ + side + h_, cy_ + h_, "y");
        letter(cx_ - h_, cy_, "w");
        letter(cx_, cy_ + h_, "z");
        guide(cx_ - side, cy_, cx_ + side, cy_);
        guide(cx_, cy_ - side, cx_, cy_ + side);
    }

    void circular(bool up) {
        // Twice the pad radius is kept free inside the window's half size, and the floor of 1
        // keeps a circle in windows too small for that.
        const int r = std::max(1, std::min(w_, ht_) / 2 - 2 * s_.padRadius);
        s_.circleX = cx_, s_.circleY = cy_, s_.circleRadius = r;
        // The second pad stands at 45 degrees, so both of its offsets are r times the root of one
        // half: r = 70 gives 49.
        const int diagonal = static_cast<int>(std::lround(r * std::sqrt(0.5)));
        // The second pad goes the way the angle step turns: up for a positive one.
        const int dy = up ? -diagonal : diagonal;
        guide(cx_, cy_, cx_ + r, cy_);
        guide(cx_, cy_, cx_ + diagonal, cy_ + dy);
        pad(cx_ + r, cy_, "1");
        pad(cx_ + diagonal, cy_ + dy, "2");
        // The radius letter goes on the side of the horizontal guide away from the second pad; the
        // next letter goes between the two guides, at a slope shallower than 45 degrees.
        letter(cx_ + r / 2, cy_ + (up ? h_ / 2 + 4 : -h_ / 2 - 4), "r");
        letter(cx_ + r / 3, cy_ + (up ? -r / 7 - 2 : r / 7 + 2), "\xc3\xb8");
    }

    void grid() {
        // Seven rows A..G and columns 1..7; the block of rows C..E and columns 3..5 is the void
        // but for its centre D4.
        // Below the formula's line: the grid is centred in the rest of the window.
        const int below = 20;
        // A 220 by 180 window leaves min(220, 160) - 16 = 144 pixels, so the pitch is 144 / 7 =
        // 20. The floor of 1 covers windows where the remainder is zero or negative.
        const int pitch = std::max(1, std::min(u_, (std::min(w_, ht_ - below) - 16) / 7));
        // Replaces the sample's pad radius, as seven pads in a row need smaller ones: a pitch of
        // 20 gives 8, leaving 4 pixels between neighbours.
        s_.padRadius = std::max(1, std::min(10, pitch * 2 / 5));
        const int left = cx_ - 3 * pitch, top = below + (ht_ - below) / 2 - 3 * pitch;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 7; ++col) {
                const bool inVoid = row >= 2 && row <= 4 && col >= 2 && col <= 4;
                // Skips eight of the nine void positions, so 49 - 8 = 41 pads are drawn.
                if (inVoid && !(row == 3 && col == 3))
                    continue;
                pad(left + col * pitch, top + row * pitch, std::string(1, char('A' + row)) + std::to_string(col + 1));
            }
        guide(left, top - pitch / 2, left, top + 6 * pitch + pitch / 2);
        guide(left + pitch, top - pitch / 2, left + pitch, top);
        guide(left - pitch / 2, top, left + 6 * pitch + pitch / 2, top);
        guide(left - pitch / 2, top + pitch, left, top + pitch);
        // These two guides are the void's upper and left edges, half a pitch outside its first row
        // and column.
        guide(left + 2 * pitch - pitch / 2, top + 2 * pitch - pitch / 2, left + 4 * pitch + pitch / 2,
              top + 2 * pitch - pitch / 2);
        guide(left + 2 * pitch - pitch / 2, top + 2 * pitch - pitch / 2, left + 2 * pitch - pitch / 2,
              top + 4 * pitch + pitch / 2);
        letter(left + pitch / 2, top - pitch / 2, "x");
        letter(left - pitch / 2 - 2, top + pitch / 2, "y");
        letter(left + 3 * pitch, top + 2 * pitch - pitch / 2 - 2, "vx");
        letter(left + 2 * pitch - pitch / 2 - 6, top + 3 * pitch + pitch / 2, "vy");
        letter(left + 4 * pitch, top + 3 * pitch + pitch / 2, "cx");
        letter(left + 3 * pitch + pitch / 2, top + 3 * pitch - pitch / 2, "cy");
    }

private:
    StyleSample& s_;
    // u_ has to be declared before h_: members are initialised in declaration order, and h_ is
    // computed from u_.
    const int u_, h_, cx_, cy_, w_, ht_;
};

} // namespace

StyleSample styleSample(const PadArrayLiveState& live, int width, int height) {
    StyleSample s;
    s.formula = sampleFormula(live);
    // The sketch writes through a reference to s, so s must outlive it.
    Sketch sketch(s, width, height);
    switch (live.style) {
    case ArrayStyle::DualQuad:
        sketch.dualInline();
        break;
    case ArrayStyle::StaggerX:
        sketch.staggerX();
        break;
    case ArrayStyle::StaggerY:
        sketch.staggerY();
        break;
    case ArrayStyle::ChipCarrier:
        sketch.chipCarrier(live.pin1Corner);
        break;
    case ArrayStyle::Circular:
        // A step of zero counts as positive, so the second pad is drawn above.
        sketch.circular(live.angleStep >= 0);
        break;
    case ArrayStyle::GridArray:
        sketch.grid();
        break;
    }
    return s;
}

} // namespace pcb::fp
