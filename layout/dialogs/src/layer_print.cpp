#include "layer_print.h"

#include "pcb/dialogs/print_plot.h"
#include "pcb/dialogs/zoom_layers.h"

#include "pcb/commands.h"
#include "pcb/plot/plot_commands.h"
#include "pcb/plot/print_job.h"

namespace pcb::dialogs {

bool layerPrintOpen() {
    return multiLayerPrint().open;
}

bool layerPrintHasPrinter() {
    const MultiLayerPrint& job = multiLayerPrint();
    return job.open && job.printerChosen;
}

int PrintLayerByLayer(LayoutDialogHost& host, const std::vector<int16_t>& layers, int mode,
                      const LayerPageRules& rules) {
    if (!designOpen() || layers.empty())
        return 0;
    // The defaults first, so that the layer each page sets survives them.
    if (printPlotResetPending()) {
        PrintPlotDefaults();
        printPlotResetPending() = false;
    }
    PrintPlotSettings& s = printPlotSettings();
    multiLayerPrint() = {};
    multiLayerPrint().open = true;
    int printed = 0;
    for (const int16_t layer : layers) {
        // The page shows its layer and the global one; the design's rules come back after it.
        ColourRulesKeeper keep;
        if (rules)
            rules(layer);
        else
            plotShowLayers({{0, 0}, {layer, 0}});
        s.batchLayer = layer;
        const int made = PrintPlotRun(host, mode, nullptr, 1);
        s.batchLayer = 0;
        if (!made)
            break;
        ++printed;
    }
    PrintJobClose(PrintJobGet());
    return printed;
}

int PrintSelectedLayers(LayoutDialogHost& host, int mode) {
    if (!designOpen())
        return 0;
    return PrintLayerByLayer(host, RunSelectLayers(host), mode);
}

} // namespace pcb::dialogs
