#pragma once
// The program-wide post-processing settings and the reader of a device section of the
// program INI file (NimbPCB.ini): UNITS, SCALE and PRECISION change the outputs; the other
// known keys are accepted and change nothing.

#include "pcb/plot/output_device.h"

#include <string>

namespace pcb {

struct PostProcessSettings {
    OutputDevice device; // units, scaleMul and scaleDiv are read; zero until set up
    double precision = 0;
};

// The one instance; all zero when the program starts.
PostProcessSettings& postProcessSettings();
// Units 1 (mils), scale 1:1.
void PostProcessDefaults();
// Applies the named section; 1 on success, 0 when there is no INI file or no such section.
int DeviceSectionRead(const std::string& section);
// DeviceSectionRead, then the units whatever it answered.
int32_t DeviceSectionUnits(const std::string& section);
void DeviceKeyApply(const std::string& key, const std::string& value, const std::string& section);
// The units code of a unit name (UNITS key); 0 for a name it does not know.
int32_t unitsFromName(const std::string& value);

} // namespace pcb
