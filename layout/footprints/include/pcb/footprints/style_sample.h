#pragma once
// The style sample of a pad-array page: a sketch of the style (a few pads with their numbering,
// dotted guide lines and the letters of the dimensions the page asks for) and, in its top-right
// corner, the number of pads the page's values give, written as the style's formula.

#include "pcb/footprints/pad_array.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::fp {

struct SamplePad {
    int x = 0, y = 0;
    std::string label; // empty: none
};
struct SampleGuide {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct SampleLetter {
    int x = 0, y = 0; // the text's centre
    std::string text;
};

struct StyleSample {
    int padRadius = 10;
    std::vector<SamplePad> pads;
    std::vector<SampleGuide> guides;   // dotted lines
    int circleX = 0, circleY = 0, circleRadius = 0; // the circular style's circle (0: none)
    std::vector<SampleLetter> letters; // the dimensions' letters
    std::string formula;               // "n=..." right-aligned at the top-right corner
};

// The pad count of the page's values as the style's formula: "n=24=2*q", "n=11=(p*q)",
// "n=88=(p*q)-(vx*vy)+(cx*cy) ".
std::string sampleFormula(const PadArrayLiveState& live);

// The sketch in a window of `width` by `height` pixels.
StyleSample styleSample(const PadArrayLiveState& live, int width, int height);

} // namespace pcb::fp
