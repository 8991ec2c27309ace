#pragma once
// The save chooser of the DXF exports, the same in the schematic and the part editor.

#include <string>

namespace capture {

namespace dxfmsg {
inline constexpr int extension = 29317; // ".dxf"
inline constexpr int filter = 29318;    // "AutoCAD Files (*.dxf)|*.dxf|"
} // namespace dxfmsg

struct dxfExportTexts {
    std::string title;
    std::string extension; // ".dxf" also when the string is missing
    std::string filter;
};
dxfExportTexts dxfExportChooserTexts();

// The name typed in the chooser, with the extension added when it has none.
std::string withDxfExtension(const std::string& file);

} // namespace capture
