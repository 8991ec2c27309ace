// plot_board BOARD.qel OUT-FOLDER: loads a board, brings its drill drawing up to date (in
// memory; the board file is not written) and plots it: one DXF file per layer in inches (the
// drill drawing layer as "<board>-drill-drawing.dxf"), and a PDF print of every layer with the
// watermark. Prints the path of each file written.
#include "pcb/plot/drill_drawing.h"
#include "pcb/plot/dxf_plot.h"
#include "pcb/plot/plot_commands.h"
#include "pcb/plot/plot_drawing.h"
#include "pcb/plot/plot_log.h"
#include "pcb/plot/pour_plot_services.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/lang.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: plot_board BOARD.qel OUT-FOLDER\n");
        return 2;
    }
    const fs::path board = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    std::error_code ec;
    fs::create_directories(out, ec);
    SetWorkFolder(out.string().c_str());
    ParseArgs("-b");
    LangInit("LAYOUT.CTL");
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "plot_board") != 1 ||
        DbLoad(board.string().c_str(), DbLoadDesign) != 1) {
        std::fprintf(stderr, "plot_board: cannot load %s\n", argv[1]);
        return 1;
    }
    // Pours and copper areas are plotted with the copper the pour engine fills.
    pcb::installPourPlotServices();
    pcb::DrillDrawingUpdate();
    DbRec h{};
    DbGet(&h);
    const std::string stem = board.stem().string();
    const int32_t drill = pcb::drillDrawingLayer();
    int failures = 0;
    // The print shows every layer, layer 0 (objects on all layers) in grey.
    std::vector<std::pair<int32_t, uint32_t>> all = {{0, 0x808080}};
    static const uint32_t palette[] = {0x0000c0, 0xc00000, 0x008000, 0x800080, 0x008080, 0x404040};
    {
        pcb::ColourRulesKeeper keep;
        for (int32_t layer = 1; layer <= h.layerCount; ++layer) {
            const std::string name = layer == drill ? "drill-drawing" : pcb::DxfLayerName(layer);
            const fs::path file = out / (stem + "-" + name + ".dxf");
            pcb::plotShowLayers({{layer, 0}});
            if (pcb::plotDxf(file.string(), 2))
                std::printf("%s %s\n", layer == drill ? "drill drawing:" : "DXF plot:", file.c_str());
            else
                ++failures;
            all.push_back({layer, palette[size_t(layer - 1) % std::size(palette)]});
        }
        pcb::plotShowLayers(all);
        const fs::path pdf = out / (stem + ".pdf");
        if (pcb::printPdf(pdf.string(), stem, true))
            std::printf("PDF print: %s\n", pdf.c_str());
        else
            ++failures;
    }
    for (const std::string& m : pcb::plotMessages())
        std::fprintf(stderr, "plot_board: %s\n", m.c_str());
    DeleteActiveDatabase();
    return failures == 0 ? 0 : 1;
}
