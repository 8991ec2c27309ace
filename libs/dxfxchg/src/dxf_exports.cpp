// The library's two exports.
#include "dxfxchg/dxfxchg.h"

#include "dxf_entry.h"
#include "dxf_runtime.h"
#include "dxf_wx_host.h"

using namespace dxfxchg;

// A null dxfName chooses the dialog, any other value a silent import. A null design name becomes
// empty, and RunImport then derives the name from the DXF file. Zero stands for a cancelled dialog
// as well as for a failed import.
int DXF2QEL(const char* designName, const char* dxfName) {
    UseWindowsWhenAvailable();
    runtime().overwriteCallback = [](const std::string& path) { return dialogHost().askOverwrite(ShortenForPrompt(path)); };
    CdxfqelDialog dialog;
    dialog.technologyFile = FindSupportFile("default.tch");
    dialog.mappingFile = FindSupportFile("qeldxf.ini");
    dialog.designName = designName ? designName : "";
    if (dxfName) {
        dialog.dxfFile = dxfName;
        // Needed on this path because OnOK, which sets the extensions for the dialog, is bypassed.
        settings().inputDefaultExtension = "dxf";
        settings().outputDefaultExtension = "qel";
        return RunImport(dialog, true);
    }
    // The host presses Import (which runs the import) or Cancel; the result says which.
    int result = 0;
    if (dialogHost().runDialog(dialog))
        result = dialog.OnOK();
    return result;
}

void QEL2DXF(const char* designName) {
    UseWindowsWhenAvailable();
    runtime().overwriteCallback = [](const std::string& path) { return dialogHost().askOverwrite(ShortenForPrompt(path)); };
    CqeldxfDialog dialog;
    dialog.mappingFile = FindSupportFile("qeldxf.ini");
    dialog.designName = designName ? designName : "";
    // The headless host answers false here, so without a real host no export is run.
    if (dialogHost().runDialog(dialog))
        dialog.OnOK();
}
