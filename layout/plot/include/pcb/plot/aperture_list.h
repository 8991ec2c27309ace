#pragma once
// Aperture list files (".APP"): the text form of a design's aperture records, sizes in inches.
//
//   # Format Gerber, Precision 2.3          comment lines ("#" or empty) are skipped
//   %IMPERIAL                               a unit statement: only IMPERIAL is accepted
//   D10   Round     0.06000  0.06000   TH      0    0.0000      D10     0
//
// An aperture line holds nine fields: D-code, shape word, width, height, type word, tool
// number, tool size, legend word and the R90 column; only the first four are used.

#include <cstdint>
#include <string>

namespace pcb {

// Reads the list into the design's aperture records in one edit level. 1 when the whole file
// was read (the records changed) or the overwrite question was cancelled (nothing changed);
// 0 when the file cannot be read or held a faulty line (each is logged; nothing changed).
int AppListIn(const std::string& path);
// Writes the design's aperture records as a list named after the save file name (else the
// load file name) with the extension ".APP"; the name is left in `fileName`. 1 when written,
// 0 (with a message) when it could not be written.
int AppListOut(std::string& fileName);
// The names the engine's load and save commands use.
inline int AperturesReadList(const std::string& path) {
    return AppListIn(path);
}
inline int AperturesWriteList(std::string& fileName) {
    return AppListOut(fileName);
}

int32_t AppInchToBase(float inches);
int32_t AppBaseToList(int32_t length, int32_t resolution);
int32_t AppScaled(int32_t length);

} // namespace pcb
