#include "units.h"

#include <locale>
#include <sstream>

namespace IPC2581ExportModule {

using IPC2581Structures::Point;
using IPC2581Structures::UNITS_INCH;
using IPC2581Structures::UNITS_MICRON;
using IPC2581Structures::UNITS_MILLIMETER;

namespace {

// Micrometres per unit.
double micronsPer(int units) {
    switch (units) {
    case UNITS_INCH:
        return 25400.0;
    case UNITS_MILLIMETER:
        return 1000.0;
    case UNITS_MICRON:
        return 1.0;
    default:
        return 0.0;
    }
}

} // namespace

double ConvertUnits(double value, int target, int source) {
    if (target == source)
        return value;
    const double from = micronsPer(source);
    const double to = micronsPer(target);
    if (from == 0.0 || to == 0.0)
        return value;
    // Multiply by the larger factor or divide by it, so that 1 inch is exactly 25.4 mm.
    return from > to ? value * (from / to) : value / (to / from);
}

Point ConvertPoint(int target, const Point& p, int source) {
    return Point(ConvertUnits(p.x, target, source), ConvertUnits(p.y, target, source));
}

double GeometryTolerance(int units) {
    switch (units) {
    case UNITS_MILLIMETER:
        return 0.00001;
    case UNITS_MICRON:
        return 0.001;
    default:
        return 0.000001;
    }
}

std::string StreamNumber(double value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

} // namespace IPC2581ExportModule
