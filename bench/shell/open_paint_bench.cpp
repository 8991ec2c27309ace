// Generates boards of 1 000 to 8 000 components (the engine tests' generator), saves each, and
// times NimbPCB in its window on it: the open of the file through the document to the first
// full paint of the design view (1000 x 760 frame), and one step of middle-button panning (the
// pan timer's move and the repaint it causes), at the whole board and at a tenth of it. A pan
// step must stay within a frame at 60 Hz (16.7 ms).
#include "board_generator.h"

#include "pcb/shell/app.h"
#include "pcb/shell/wx/main_frame_window.h"
#include "pcb/shell/wx/scalable_view_window.h"
#include "pcb/shell/wx/wx_app.h"
#include "pcb/shell/wx/wx_shell_host.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"
#include "tsn_bench/bench_support.h"

#include <wx/app.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

void letWindowsWork() {
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

// The median time of `steps` pan steps, in milliseconds: the pointer held 60 pixels right of the
// press point, each step the timer's move and the paint it causes.
double panStepMilliseconds(pcb::wxui::ScalableViewWindow& w, int steps) {
    pcb::CPCBEditorScalableView& view = w.view();
    pcb::InputEvent e;
    e.kind = pcb::InputKind::MiddleDown;
    e.x = w.clientWidth() / 2;
    e.y = w.clientHeight() / 2;
    view.onInput(e);
    e.kind = pcb::InputKind::Move;
    e.x += 60;
    view.onInput(e);
    std::vector<double> times;
    for (int i = 0; i < steps; ++i) {
        tsn::bench::Stopwatch watch;
        view.onPanTimer();
        w.update();
        times.push_back(watch.seconds() * 1000);
    }
    e.kind = pcb::InputKind::MiddleUp;
    view.onInput(e);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "open_paint_bench";
    std::filesystem::create_directories(work);
    SetWorkFolder(work.c_str());
    platform::ui::ToolkitSession session;
    if (!session.ok()) {
        std::fprintf(stderr, "open_paint_bench: no display\n");
        return 1;
    }
    platform::setMessageBoxSink(
        [](const platform::MessageBoxRequest& r) { return platform::unattendedAnswer(r); });
    pcb::wxui::WxShellHost host;
    pcb::wxui::WxAppWindows windows(host);
    pcb::CPCBEditorApp app(host, &windows);
    if (!app.InitInstance({})) {
        std::fprintf(stderr, "open_paint_bench: NimbPCB did not start\n");
        return 1;
    }
    pcb::wxui::MainFrameWindow& frame = *windows.mainWindow();
    frame.SetSize(0, 0, 1000, 760);
    letWindowsWork();
    pcb::wxui::ScalableViewWindow& design = frame.viewWindow(0);
    for (const long size : tsn::bench::sizesFromArguments(argc, argv, {1000, 4000, 8000})) {
        // The board is made in a database of its own and saved; the window then opens the file.
        const uint8_t shown = GetActiveDatabase();
        pcbgen::newGeneratedBoard({.components = int32_t(size), .seed = 41});
        const std::string file = (work / ("board" + std::to_string(size) + ".qel")).string();
        if (DbSave(file.c_str(), DbSaveDesign) != 1)
            return 1;
        DeleteActiveDatabase();
        SetActiveDatabase(shown);
        letWindowsWork();
        const int paintsBefore = design.window()->paints;
        tsn::bench::Stopwatch open;
        if (app.openDocument(file) != 1) {
            std::fprintf(stderr, "open_paint_bench: %s did not open\n", file.c_str());
            return 1;
        }
        design.update();
        const double opened = open.seconds() * 1000;
        if (design.window()->paints == paintsBefore)
            std::fprintf(stderr, "open_paint_bench: the design view did not paint\n");
        tsn::bench::report("open to the first full paint, 1000x760 frame", size, "time", opened, "ms");
        tsn::bench::report("pan step, whole board", size, "time", panStepMilliseconds(design, 21), "ms");
        for (int i = 0; i < 6; ++i)
            design.view().zoomIn();
        design.update();
        tsn::bench::report("pan step, a tenth of the board", size, "time", panStepMilliseconds(design, 21),
                           "ms");
        tsn::bench::report("NimbPCB window", size, "peak", tsn::bench::peakMemoryMiB(), "MiB");
    }
    frame.model().closing = true;
    frame.Destroy();
    letWindowsWork();
    std::filesystem::remove_all(work);
    return 0;
}
