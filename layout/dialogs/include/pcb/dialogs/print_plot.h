#pragma once
// The Print/Plot dialog and the command around it: the engine's print settings, the dialog that
// edits them (layers batch, format, file, printer, shifts, scale, rotation), and the run that
// hands them to the plot library (a DXF plot, a print through the print manager, or the view
// printed on one page).

#include "pcb/dialogs/layout_dialog.h"
#include "pcb/plot/output_device.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pcb::dialogs {

// The engine's print/plot settings: the device settings of the plot library and what only the
// dialog keeps. One record for the program; it outlives the dialog.
struct PrintPlotSettings {
    std::string title;                 // at most 255 characters
    OutputDevice device;               // file, kind, units, shifts, switches, scale, printer, preview
    int32_t shiftXCopy = 0, shiftYCopy = 0;
    std::string shiftXText, shiftYText; // the shifts as typed
    int32_t currentViewOnly = 0;
    int32_t layerBatch = 0; // the dialog's layer-batch flag, copied after a run
    int32_t mode = 0;       // 0 from the menu command, 1 from the print preview
    // While a layer-by-layer print runs: the layer printed. A print to a file then writes
    // "<name>-L<layer><extension>", so the pages do not overwrite each other.
    int16_t batchLayer = 0;
};

PrintPlotSettings& printPlotSettings();
// Whether the settings are reset to the design's defaults before the next run (set when a
// design is opened).
bool& printPlotResetPending();
// The defaults for the active design: its name as title, "<name>.prn" in lower case as file.
void PrintPlotDefaults();

// Control ids of the dialog.
enum PrintPlotControl {
    PpTitleLabel = 2570, PpTitle = 2569, PpKeepDrills = 2573, PpCurrentView = 2574,
    PpBlackWhite = 2575, PpDxf = 2571, PpPrintManager = 2572, PpToFile = 2576,
    PpFileLabel = 2578, PpFile = 2577, PpPrinter = 2684, PpShiftXLabel = 2580, PpShiftX = 2579,
    PpShiftYLabel = 2582, PpShiftY = 2581, PpCenter = 2583, PpMirror = 2584,
    PpScaleMulLabel = 2586, PpScaleMul = 2585, PpScaleDivLabel = 2588, PpScaleDiv = 2587,
    PpRotate0 = 2591, PpRotate90 = 2592, PpRotate180 = 2593, PpRotate270 = 2594, PpPreview = 2727,
};
inline constexpr int PrintPlotTemplate = 861;

// Catalogue messages of the dialog.
enum PrintPlotMessage { MsgScaleRange = 63220, MsgShiftX = 63222, MsgShiftY = 63224, MsgDxfUnits = 63226 };

class CPrintPlotDlg : public LayoutDialog {
public:
    CPrintPlotDlg(LayoutDialogHost& host, PrintPlotSettings& settings) : LayoutDialog(host), settings_(settings) {}
    int templateId() const override { return PrintPlotTemplate; }
    std::string caption() const override { return "Print/Plot"; }
    void OnInitDialog() override;
    void OnCommand(int id) override;
    // Stores every field; a refused field shows its message and keeps the dialog open, and
    // then nothing is stored, so Cancel still leaves the settings as they were.
    bool OnOK() override;

    int layerBatch = 0; // set by the opener: one layer of a layer-by-layer print

private:
    void formatRule();
    void currentViewRule();
    void centreRule();
    void toFileRule();
    void fixExtension();
    bool isDxf() const { return controls.checked(PpDxf); }

    PrintPlotSettings& settings_;
    int rememberedToFile_ = 0;
};

// The Print/Plot command: runs the dialog (mode 0 from the menu, 1 from the print preview),
// makes the design's folder current while the output is made and puts the old one back. 1 when
// the output was made; `previewOut` receives the preview request.
int PrintPlotRun(LayoutDialogHost& host, int mode, int32_t* previewOut = nullptr, int layerBatch = 0);
// Makes the output the settings describe; 1 when it was written.
int PlotRun();
// The print preview of the settings' print (the Print/Plot dialog's Preview button, the view's
// Print Preview command): its pages in the host's preview; its Print button opens the
// Print/Plot dialog again (mode 1), which may print or preview anew. 1 when a preview was shown.
int PrintPreviewRun(LayoutDialogHost& host);
// Puts in the colour rules that show what a page of a layer-by-layer print holds.
using LayerPageRules = std::function<void(int16_t layer)>;
// Prints each layer of `layers` in turn, each showing only that layer and the global layer (or
// what `rules` chooses for it), through PrintPlotRun with the layer batch on: the dialog and the
// printer are asked for the first layer only, a page that is not made ends the run. The design's
// colour rules are as before afterwards. The count of layers printed.
int PrintLayerByLayer(LayoutDialogHost& host, const std::vector<int16_t>& layers, int mode = 0,
                      const LayerPageRules& rules = {});
// The layer-by-layer print of chosen layers: "Select Layers for Printing", then the print.
int PrintSelectedLayers(LayoutDialogHost& host, int mode = 0);

// The text of a dialog's catalogue message (the catalogue's, else our wording).
std::string dialogText(int id);

} // namespace pcb::dialogs
