#pragma once
// The cross-reference file written after a layout netlist: one line per packaged part that is
// not a programmable-logic part, in flattening order,
//
//   <location text>\t<pkgref>:<gate>\t<component, else part>\t<pkgtype>\n
//
// The file replaces the old one only once it is written whole: a failed write leaves the old
// file, and with it the back-annotation keys, as they were.

#include "capture/netlist/flat_part.h"

#include <filesystem>
#include <string>

namespace capture {

// What a run answers when the cross-reference file cannot be written.
inline constexpr int kCrossReferenceWriteError = 801;

std::string crossReferenceText(const flatPartList& parts);
// 0; 2883 without a file path; 801 when the file could not be written (reported to the netlist
// log with the reason).
int writeCrossReference(const flatPartList& parts, const std::filesystem::path& file);

} // namespace capture
