#pragma once
// Units of the lengths in the file and the geometric tolerance that goes with them.

#include "ipc2581/value_types.h"

#include <string>

namespace IPC2581ExportModule {

// value from `source` units into `target` units; unchanged when they are equal or either code is
// not 1 (inch), 2 (millimetre) or 3 (micron).
double ConvertUnits(double value, int target, int source);
IPC2581Structures::Point ConvertPoint(int target, const IPC2581Structures::Point& p, int source);
// 0.00001 for millimetres, 0.001 for microns, 0.000001 for anything else.
double GeometryTolerance(int units);
// A number as a text stream writes it by default (six significant digits), for messages.
std::string StreamNumber(double value);

} // namespace IPC2581ExportModule
