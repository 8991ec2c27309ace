// The commands that open the Options dialog on one of its pages, with the view as its host:
// what the dialog stores takes effect in the window (grid, snapping, wires, zoom, sheet size)
// and a changed library list is loaded again.
#include "capture/app_options/editor_configuration.h"
#include "capture/app_options/options_dialog.h"
#include "capture/commands.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/shell/part_libraries.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"
#include "capture/shell/view_commands.h"

namespace capture {

namespace {

class viewOptionsHost : public optionsHost {
public:
    explicit viewOptionsHost(schView& view) : view_(view) {}
    void refreshCurrentWindow() override { view_.redraw(); }
    void reloadPartLibraries() override { (void)capture::reloadPartLibraries(nullptr); }
    void applyPageSize(int code, int width, int height) override {
        (void)view_.setPageSize(static_cast<char>(code), width, height);
    }

private:
    schView& view_;
};

} // namespace

int optionsPageOfCommand(int id) {
    switch (id) {
    case cmd::displayOptions:
    case cmd::userOptions:
        return optpage::grid;
    case cmd::wireOptions:
        return optpage::wires;
    case cmd::sheetOptions:
    case cmd::pageSizeCustom:
        return optpage::drawing;
    default:
        return -1;
    }
}

int runOptionsCommand(schView& view, int page) {
    optionsContext context;
    context.editor = optionsEditor::schematic;
    context.design = view.document().getSchematic();
    context.top = context.design ? context.design->root() : nullptr;
    context.currentPage = view.currentPage();
    context.metric = context.currentPage && context.currentPage->unit == 'm';
    viewOptionsHost host(view);
    return runOptionsDialog(page, context, &host);
}

void runEditorConfiguration(schView& view) {
    mgrConfg dlg(view.document().getSchematic());
    // The page settings are the Options dialog's Drawing page over this window.
    dlg.runPageSettings = [&view] { return runOptionsCommand(view, optpage::drawing) == dlgid::ok; };
    if (dlg.run() != dlgid::ok && dlg.result != dlgid::ok)
        return;
    if (dlg.librariesChanged) {
        // The configured libraries and the design's own are read as they are listed now, and
        // the design's pages take their symbols from them: an added library can be placed from
        // at once, and parts bind to what the list now names.
        (void)reloadPartLibraries(nullptr);
        if (schematic* design = view.document().getSchematic()) {
            (void)reopenDesignLibraries(*design);
            rebindLoadedPages({design});
        }
        // A library that could not be opened is in the Messages pane.
        view.document().takeDesignMessages();
    }
    view.redraw();
}

} // namespace capture
