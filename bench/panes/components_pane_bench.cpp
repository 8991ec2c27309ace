// The components pane over generated boards: filling every row from the records, a sort by the
// reference designators and a sort by X, and the refresh the frame sends after each stored change
// of the design (every row read again) beside the one that only mirrors the selection, each timed;
// and the processor time of a click on a part's Fixed box and on one of a fixed part's cells.
#include "board_generator.h"

#include "pcb/panes/components_pane.h"

#include "pcb/commands.h"
#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"
#include "pcb/shell/shell_host.h"
#include "pcb/shell/view_window.h"

#include "boarddb/database.h"
#include "boarddb/design_files.h"

#include "platform/message_box.h"

#include <tsn_bench/bench_support.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A designer's clicks on one row of the pane in the program's frame (without a window), on a
// saved generated board: a row picked and the frame's refresh after it, its Fixed box, another of
// its cells (which says the part is fixed), and the box again. Each must answer within a frame
// (16.7 ms).
void clicksInTheFrame(const std::filesystem::path& work, const std::vector<long>& sizes) {
    platform::setMessageBoxSink([](const platform::MessageBoxRequest& r) { return platform::unattendedAnswer(r); });
    pcb::ScriptedShellHost shell;
    auto frame = std::make_unique<pcb::CMainFrame>(shell);
    pcb::ShellEngineHost engineHost(shell);
    pcb::setHost(&engineHost);
    // BoardDb is bound already (startBoardDb), to no window: the frame needs no binding of its own.
    pcb::installDispatcher();
    std::vector<std::unique_ptr<pcb::HeadlessViewWindow>> windows;
    for (int i = 0; i < pcb::CPCBEditorView::Tabs; ++i) {
        windows.push_back(std::make_unique<pcb::HeadlessViewWindow>(600, 400));
        frame->tabView().view(i).attach(windows.back().get(), &frame->document(), frame.get());
    }
    frame->tabView().activateView(0);
    for (int i = 0; i < pcb::CPCBEditorView::Tabs; ++i)
        frame->tabView().view(i).initEngineWindow();
    for (const long size : sizes) {
        const std::string path = (work / ("clicks-" + std::to_string(size) + ".qel")).string();
        pcbgen::newGeneratedBoard({.components = int32_t(size), .seed = 74});
        DbSave(path.c_str(), DbSaveDesign);
        DeleteActiveDatabase();
        if (!frame->document().OnOpenDocument(path)) {
            std::fprintf(stderr, "components_pane_bench: %s did not open\n", path.c_str());
            continue;
        }
        frame->tabView().designView().paint();
        pcb::panes::CComponentsPane pane;
        frame->setPane(pcb::Pane::Components, [&pane](int message, int wParam, long) {
            if (message == pcb::WM_COMMAND_MESSAGE)
                pane.onCommand(wParam);
        });
        pane.fill();
        using Col = pcb::panes::CComponentsPane::Col;
        // A row picked, and the frame's refresh that shows the pick (when the window is next idle).
        frame->followDesign();
        tsn::bench::CpuStopwatch picking;
        pane.gridSelect({1});
        const double picked = picking.seconds();
        tsn::bench::CpuStopwatch following;
        frame->followDesign();
        const double followed = following.seconds();
        tsn::bench::report("a row picked", size, "processor time", picked * 1000, "ms");
        tsn::bench::report("the frame's refresh after the pick", size, "processor time", followed * 1000, "ms");
        pane.gridSelect({0});
        tsn::bench::CpuStopwatch fixing;
        pane.typeIntoCell(0, Col::Fixed, "1");
        tsn::bench::report("Fixed box clicked", size, "processor time", fixing.seconds() * 1000, "ms");
        tsn::bench::CpuStopwatch refused;
        pane.cellClicked(0, Col::X);
        tsn::bench::report("a fixed part's cell clicked", size, "processor time", refused.seconds() * 1000, "ms");
        if (!pane.row(0).cells[Col::Fixed].check)
            std::fprintf(stderr, "components_pane_bench: the Fixed box did not take\n");
        pane.gridSelect({0});
        tsn::bench::CpuStopwatch unfixing;
        pane.typeIntoCell(0, Col::Fixed, "0");
        tsn::bench::report("Fixed box clicked again", size, "processor time", unfixing.seconds() * 1000, "ms");
        frame->setPane(pcb::Pane::Components, nullptr);
        frame->document().OnCloseDocument();
    }
    frame.reset();
    pcb::setHost(nullptr);
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "components_pane_bench";
    if (!pcbgen::startBoardDb(work, "components_pane_bench"))
        return 1;
    for (const long size : tsn::bench::sizesFromArguments(argc, argv, {1000, 4000, 8000})) {
        pcbgen::newGeneratedBoard({.components = int32_t(size), .seed = 74});
        pcb::panes::CComponentsPane pane;
        tsn::bench::Stopwatch fill;
        pane.fill();
        tsn::bench::report("components pane filled", size, "time", fill.seconds() * 1000, "ms");
        if (pane.rowCount() != size_t(size))
            std::fprintf(stderr, "components_pane_bench: %zu rows for %ld components\n", pane.rowCount(),
                         size);
        tsn::bench::Stopwatch byName;
        pane.sortBy(pcb::panes::CComponentsPane::RefDes, true);
        tsn::bench::report("sorted by reference designator", size, "time", byName.seconds() * 1000, "ms");
        tsn::bench::Stopwatch byX;
        pane.sortBy(pcb::panes::CComponentsPane::X, false);
        tsn::bench::report("sorted by X", size, "time", byX.seconds() * 1000, "ms");
        tsn::bench::Stopwatch mirrored;
        pane.broadcast(pcb::cmd::Refresh, 0);
        tsn::bench::report("refresh mirroring the selection", size, "time", mirrored.seconds() * 1000, "ms");
        tsn::bench::Stopwatch reread;
        pane.broadcast(pcb::cmd::Refresh, pcb::RefreshDesignChanged);
        tsn::bench::report("refresh after a design change", size, "time", reread.seconds() * 1000, "ms");
        DeleteActiveDatabase();
    }
    clicksInTheFrame(work, tsn::bench::sizesFromArguments(argc, argv, {1000, 4000, 8000}));
    std::filesystem::remove_all(work);
    return 0;
}
