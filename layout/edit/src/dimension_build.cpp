// The geometry of dimension objects: where a relative or absolute dimension's arrows, lines,
// ticks and text go.
#include "pcb/edit/dimension_tool.h"

#include "boarddb/geometry.h"

#include <algorithm>
#include <cstdlib>

namespace pcb {

using edit::Point;

namespace dimbuild {

// A point of the dimension's own frame turned by the angle and moved to the origin.
Point turned(Point origin, int32_t x, int32_t y, int angle) {
    ArcRotate(&x, &y, int16_t(angle));
    return {int32_t(int64_t(origin.x) + x), int32_t(int64_t(origin.y) + y)};
}

DimPart obstacle(char letter, Point origin, int angle,
                 std::initializer_list<std::pair<int32_t, int32_t>> local, uint8_t kind = 0) {
    DimPart part;
    part.letter = letter;
    part.obstacleKind = kind;
    for (const auto& [x, y] : local)
        part.corners.push_back(turned(origin, x, y, angle));
    return part;
}

// A full turn is 21600, so a right angle is 5400. The remainder keeps the sign of its operand,
// hence the second addition: -5400 gives 16200.
int normalised(int64_t angle) {
    return int(((angle % 21600) + 21600) % 21600);
}

} // namespace dimbuild

using namespace dimbuild;

// Rounds the angle from start to pointer to the nearest multiple of the step, a tie going down.
// With step 5400, an angle of 21000 leaves r = 4800, goes up to 21600 and is normalised to 0.
DimDirection dimDirection(Point start, Point pointer, int rotationStep) {
    const int s = rotationStep > 0 ? rotationStep : 5400;
    int a = normalised(DbCalcAngle(pointer.x - start.x, pointer.y - start.y));
    const int r = a % s;
    a = r <= s / 2 ? a - r : a + s - r;
    const int t = normalised(a);
    DimDirection d{pointer, t};
    // With right-angle steps the end is dropped onto the axis through the start, so the length is
    // measured along that axis; other steps leave it at the pointer.
    if (s == 5400) {
        if (t != 0 && t != 10800)
            d.end.x = start.x;
        else
            d.end.y = start.y;
    }
    return d;
}

// Works in a frame with the start at the origin and the length w along x. The second corner of
// arrows A and D is the tip, which anchors() reads back, so the corner order matters.
std::vector<DimPart> dimRelativeParts(Point start, int32_t w, int t, const std::string& value, int32_t tw,
                                      int32_t textBottom, int32_t textTop, const DimSettings& settings) {
    const int32_t u = ((settings.textHeight / 2) * 3) / 2, L = u / 3, g = tw + 2 * u;
    const bool solid = settings.arrow == DimSolidArrow;
    std::vector<DimPart> parts;
    DimPart text;
    text.text = true;
    text.letter = 'A';
    text.value = value;
    // Text that would read upside down is turned half round and started from its other end: t =
    // 10800 gives rotation 0.
    const bool upright = t < 5401 || t > 16199;
    text.rotation = upright ? t : normalised(t + 10800);
    text.position = upright ? turned(start, w / 2 - tw / 2, textBottom - textTop, t)
                            : turned(start, w / 2 + tw / 2, textTop - textBottom, t);
    parts.push_back(text);
    if (solid)
        parts.push_back(obstacle('A', start, t, {{u, L}, {0, 0}, {u, -L}, {u, L}}, 1));
    else
        parts.push_back(obstacle('A', start, t, {{u, L}, {0, 0}, {u, -L}}));
    // B and E leave a gap g around the text; when w is less than g they run outwards past the tips
    // instead.
    parts.push_back(obstacle('B', start, t, {{0, 0}, {w / 2 - g / 2, 0}}));
    parts.push_back(obstacle('C', start, t, {{0, 2 * u}, {0, -2 * u}}));
    if (solid)
        parts.push_back(obstacle('D', start, t, {{w - u, -L}, {w, 0}, {w - u, L}, {w - u, -L}}, 1));
    else
        parts.push_back(obstacle('D', start, t, {{w - u, -L}, {w, 0}, {w - u, L}}));
    parts.push_back(obstacle('E', start, t, {{w, 0}, {w / 2 + g / 2, 0}}));
    parts.push_back(obstacle('F', start, t, {{w, 2 * u}, {w, -2 * u}}));
    return parts;
}

std::vector<DimPart> dimAbsoluteParts(Point at, int orientation, const std::string& value, int32_t tw,
                                      int32_t textBottom, int32_t textTop, const DimSettings& settings) {
    int angle = 0;
    switch (orientation) {
    case 2:
        angle = 16200;
        break;
    case 4:
        angle = 0;
        break;
    case 6:
        angle = 10800;
        break;
    case 8:
        angle = 5400;
        break;
    default:
        return {};
    }
    const int32_t h = settings.textHeight, th = textTop - textBottom;
    DimPart text;
    text.text = true;
    text.letter = 'A';
    text.value = value;
    // For 6 and 2 the text is turned half round, so it starts beside the line; for 4 and 8 it ends
    // there and must start tw further out.
    if (orientation == 4 || orientation == 8) {
        text.position = turned(at, -tw - h * 3 / 2, -th / 2, angle);
        text.rotation = angle;
    } else {
        text.position = turned(at, -h * 3 / 2, th / 2, angle);
        text.rotation = normalised(angle + 10800);
    }
    return {text, obstacle('A', at, angle, {{-h, 0}, {h, 0}})};
}

} // namespace pcb
