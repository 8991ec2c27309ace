/*
 * Runs the print, plot and preview commands on one settings record shared by the whole process.
 * PrintPlotRun shows the dialog and lets PlotRun send the accepted settings to the screen print,
 * the DXF writer or the print manager. PrintPreviewRun builds pages, shows them and goes back
 * through PrintPlotRun when the user asks to print from the preview. Both return 0 without an open
 * design and take fresh defaults when a reset is pending.
 */
#include "pcb/dialogs/print_plot.h"

#include "layer_print.h"

#include "pcb/commands.h"
#include "pcb/plot/plot_commands.h"
#include "pcb/plot/print_manager.h"
#include "pcb/plot/print_preview.h"
#include "pcb/screen_print.h"

#include "boarddb/database.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace pcb::dialogs {

namespace {

fs::path activeDesign() {
    char name[1024] = {};
    GetActiveDatabaseName(name);
    return fs::path(name);
}

// The design's folder is current while the output is made; the old one comes back after.
class FolderKeeper {
public:
    // Error codes are used in place of exceptions: if the folder cannot be entered, the current
    // one stays and the output is still attempted.
    explicit FolderKeeper(const fs::path& folder) {
        std::error_code ec;
        old_ = fs::current_path(ec);
        if (!folder.empty())
            fs::current_path(folder, ec);
    }
    ~FolderKeeper() {
        std::error_code ec;
        if (!old_.empty())
            fs::current_path(old_, ec);
    }
    // A copy would switch the folder back a second time when it is destroyed.
    FolderKeeper(const FolderKeeper&) = delete;
    FolderKeeper& operator=(const FolderKeeper&) = delete;

private:
    fs::path old_;
};

} // namespace

PrintPlotSettings& printPlotSettings() {
    static PrintPlotSettings settings;
    return settings;
}

// Starts true so that the first run fills in the defaults; takeDefaultsWhenPending clears it
// afterwards.
bool& printPlotResetPending() {
    static bool pending = true;
    return pending;
}

void PrintPlotDefaults() {
    PrintPlotSettings& s = printPlotSettings();
    // Clears the settings left from before, so nothing of an earlier design survives. A design
    // named "Board1.brd" then gets the title "Board1" and the file "board1.prn".
    s = PrintPlotSettings();
    const std::string stem = activeDesign().stem().string();
    std::string file = stem;
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    s.title = stem;
    s.device.outputFile = file + ".prn";
    s.device.deviceKind = DeviceKind::PrintManager;
    s.device.watermark = 1;
    s.shiftXText = s.shiftYText = "0";
}

int PlotRun() {
    PrintPlotSettings& s = printPlotSettings();
    if (s.currentViewOnly)
        return ScreenPrint(s.device.toFile != 0, s.device.outputFile);
    // The file and design names are changed on a copy. Changed in the shared settings, the layer
    // suffix would pile up from one layer to the next.
    OutputDevice d = s.device;
    // "out/board.prn" for layer 3 becomes "out/board-L3.prn", which keeps the layers from
    // overwriting one another.
    if (s.batchLayer > 0 && d.toFile) {
        const fs::path file(d.outputFile);
        d.outputFile = (file.parent_path() / (file.stem().string() + "-L" + std::to_string(s.batchLayer) +
                                              file.extension().string()))
                           .string();
    }
    switch (d.deviceKind) {
    case DeviceKind::Dxf:
        return plotDxf(d.outputFile, d.units, d) ? 1 : 0;
    case DeviceKind::PrintManager: {
        d.designName = s.title;
        if (d.preview)
            return printManagerPreview(d);
        const int printed = printManagerStart(d);
        if (!layerPrintOpen()) // the layer-by-layer print ends its job after the last page
            printManagerEnd();
        return printed == 1 ? 1 : 0;
    }
    default:
        return 1;
    }
}

namespace {

// A design opened since the last run starts from its own defaults.
void takeDefaultsWhenPending() {
    if (printPlotResetPending()) {
        PrintPlotDefaults();
        printPlotResetPending() = false;
    }
}

} // namespace

int PrintPreviewRun(LayoutDialogHost& host) {
    if (!designOpen())
        return 0;
    takeDefaultsWhenPending();
    int shown = 0;
    for (;;) {
        // Looked at afresh in each round, because the dialog at the end of the loop may have
        // switched to DXF or to the current view.
        PrintPlotSettings& s = printPlotSettings();
        // The view on one page and the DXF plot have no preview.
        if (s.currentViewOnly || s.device.deviceKind != DeviceKind::PrintManager)
            return shown;
        OutputDevice d = s.device;
        d.designName = s.title;
        d.preview = 1;
        printManagerPreview(d);
        // Stays at this value when there are no pages, which ends the loop after the job has been
        // closed.
        int answer = PreviewNotShown;
        {
            // The block around the pages ends their life before printManagerEnd is called; keep
            // that order.
            const PrintPreview pages(100, d.watermark != 0);
            if (pages.pageCount() > 0)
                answer = host.showPrintPreview(pages);
            else
                host.information("There is nothing to print with these settings.");
        }
        printManagerEnd();
        if (answer == PreviewNotShown)
            return shown;
        shown = 1;
        if (answer != PreviewPrintAsked)
            return shown;
        // Receives the dialog's preview flag: the loop goes round again when the user pressed
        // Preview there, and ends after a real print or a cancel.
        int32_t again = 0;
        if (!PrintPlotRun(host, 1, &again) || !again)
            return shown;
    }
}

int PrintPlotRun(LayoutDialogHost& host, int mode, int32_t* previewOut, int layerBatch) {
    if (!designOpen())
        return 0;
    takeDefaultsWhenPending();
    PrintPlotSettings& s = printPlotSettings();
    // Within a print job that has its printer, the pages after the first take its settings.
    if (!layerPrintHasPrinter()) {
        CPrintPlotDlg dialog(host, s);
        dialog.layerBatch = layerBatch;
        s.mode = mode;
        if (host.runModal(dialog) != ResultOk)
            return 0;
    }
    s.layerBatch = layerBatch;
    int made = 0;
    {
        // The default file name has no folder, so it is written next to the design; the scope
        // brings the old folder back as soon as PlotRun returns.
        FolderKeeper keep(activeDesign().parent_path());
        made = PlotRun();
    }
    if (previewOut)
        *previewOut = s.device.preview;
    return made;
}

} // namespace pcb::dialogs
