#pragma once
// The entry points' logic: the settings of a run, the run protocol around one translation,
// file names, the support-file search, and the import and export dialogs behind a host.
#include <cstdint>
#include <string>

namespace dxfxchg {

struct TranslationSettings {
    std::string inputName, outputName, mappingFile, technologyFile;
    bool purge = false;
    bool hollowPads = false, projectionPlots = false, omitCrossHairs = false;
    double textHeightFactor = 75;
    std::string inputDefaultExtension = "qel", outputDefaultExtension = "dxf";
};
TranslationSettings& settings();

// What the dialogs need of the windowing system. The headless host answers as a batch run.
class DxfDialogHost {
public:
    virtual ~DxfDialogHost() = default;
    // 1 yes, 2 yes to all, 0 no.
    virtual int askOverwrite(const std::string& shownPath) = 0;
    virtual void messageBox(const std::string& text, const std::string& caption) = 0;
    // Shows the run's log, written to `path` (the ".err" file in the current folder).
    virtual void showLog(const std::string& path) = 0;
    // Runs a dialog modally: true when the user pressed its default button.
    virtual bool runDialog(class CdxfqelDialog& dialog) = 0;
    virtual bool runDialog(class CqeldxfDialog& dialog) = 0;
};
class HeadlessDxfHost : public DxfDialogHost {
public:
    int askOverwrite(const std::string& shownPath) override;
    void messageBox(const std::string& text, const std::string& caption) override;
    void showLog(const std::string& path) override;
    bool runDialog(CdxfqelDialog&) override { return false; }
    bool runDialog(CqeldxfDialog&) override { return false; }
    std::string lastLog, lastMessage;
    int overwriteAnswer = 0;
};
DxfDialogHost& dialogHost();
void SetDxfDialogHost(DxfDialogHost* host); // none: the headless host

class CdxfqelDialog {
public:
    std::string dxfFile, designName, mappingFile, technologyFile;
    int purge = 0, preserveTextHeights = 0;
    bool running = false;
    // Import: 1 imported, 0 failed.
    int OnOK();
};

class CqeldxfDialog {
public:
    std::string designName, outputFile, mappingFile;
    int overwrite = 0, hollowPads = 0, projectionPlots = 0, omitCrossHairs = 0, keepTextHeights = 0;
    bool running = false;
    int OnOK();
};

int RunImport(CdxfqelDialog& dialog, bool silent);
// 1 when the translation finished, 0 when it failed. Mode 0 import, 1 export.
int RunTranslation(int mode);
// Writes the run's log, with its time, into the current folder as the base name of `nameFrom`
// with ".err" (else "qeldxf.err") and shows it through the host; the file stays.
void ShowLog(long seconds, const std::string& nameFrom);

std::string MakeInputName(const std::string& name, const std::string& defaultExtension);
std::string MakeOutputName(const char* folder, const std::string& input, const std::string& extension);
// The full path of a support file, empty when not found.
std::string FindSupportFile(const std::string& name);
std::string ShortenForPrompt(const std::string& path);

} // namespace dxfxchg
