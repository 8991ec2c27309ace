#include "capture/dxf_export_texts.h"

#include "capture/string_table.h"

#include <filesystem>

namespace capture {

dxfExportTexts dxfExportChooserTexts() {
    static const resString texts[] = {{dxfmsg::extension, ".dxf"}, {dxfmsg::filter, "AutoCAD Files (*.dxf)|*.dxf|"}};
    static const bool registered = (addResStrings(texts), true);
    (void)registered;
    const std::string extension = resText(dxfmsg::extension);
    return {"Export File", extension.empty() ? ".dxf" : extension, resText(dxfmsg::filter)};
}

std::string withDxfExtension(const std::string& file) {
    if (file.empty() || std::filesystem::path(file).has_extension())
        return file;
    return file + dxfExportChooserTexts().extension;
}

} // namespace capture
