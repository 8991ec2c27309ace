/*
 * Runs the tabbed options dialog and hands its work to page objects. onInitDialog binds each page
 * to the dialog and loads it, onCommand routes control events to the page that owns the control,
 * and applyPages validates the pages before it stores them. The pages share the dialog's context,
 * its host and gridColour, where -1 means that the grid lines are off.
 */
#include "capture/app_options/options_dialog.h"

#include "capture/cfg_keys.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/display_layer.h"
#include "options_pages.h"

#include <cmath>

namespace capture {

namespace {

using K = controlKind;

constexpr const char* kMonochromeWarning =
    "Objects with white outline color will not \nshow when printed on monochrome printers";

} // namespace

const char* monochromeWarningText() {
    return kMonochromeWarning;
}

void storeOption(cfgint& item, int value) {
    if (item.value != value)
        item.setValue(value);
}

void storeOption(cfgbool& item, int value) {
    // Both sides are compared as truth values, so a stored 1 and a new 2 count as equal and
    // nothing is written.
    if ((item.value != 0) != (value != 0))
        item.setAndFlipModified(value != 0 ? 1 : 0);
}

// ---- the base page ----

void COptionsDlgBasePage::initBase(COptionsDlg& dialog) {
    // dlg, context and host use this pointer without a check, so initBase has to run before them.
    optionsDialog = &dialog;
    partEditor = dialog.context.editor == optionsEditor::partEditor;
    schematicEditor = dialog.context.editor == optionsEditor::schematic;
    initialised = 1;
}

dialog& COptionsDlgBasePage::dlg() const {
    return *optionsDialog;
}

const optionsContext& COptionsDlgBasePage::context() const {
    return optionsDialog->context;
}

std::function<std::string()>& titleBlockSymbolChooser() {
    // The returned reference lets a caller install a function; until then the chooser is empty and
    // chooseTitleBlockSymbol returns an empty string.
    static std::function<std::string()> chooser;
    return chooser;
}

std::string optionsHost::chooseTitleBlockSymbol() {
    const std::function<std::string()>& chooser = titleBlockSymbolChooser();
    return chooser ? chooser() : std::string();
}

optionsHost& COptionsDlgBasePage::host() const {
    return optionsDialog->host();
}

// ---- the dialog ----

COptionsDlg::COptionsDlg(int initial, const optionsContext& ctx, optionsHost* host)
    : initialPage(initial), gridColour(-1), context(ctx), host_(host ? host : &defaultHost_) {
    pages_ = makeOptionsPages();
    const displayLayer& grid = layerTable::instance().getLayer(LAYER_GRID);
    gridColour = grid.info.getLineOn() ? static_cast<int32_t>(grid.info.getLineColor()) : -1;
}

COptionsDlg::~COptionsDlg() = default;

const dialogTemplate& COptionsDlg::getTemplate() const {
    // Built once, from the pages of the first dialog that asks, and reused for later dialogs, so
    // addControls must not depend on one dialog's context.
    static const dialogTemplate tmpl = [this] {
        dialogTemplate t;
        t.name = "371";
        t.title = "Options";
        t.width = 514;
        t.height = 242;
        t.controls.push_back(templateControl(optid::tabs, K::tabs, "", 7, 7, 500, 14));
        for (size_t i = 0; i < pages_.size(); ++i) {
            std::vector<controlDef> controls;
            pages_[i]->addControls(controls);
            for (controlDef& c : controls)
                t.controls.push_back(c.onPage(optid::tabs, static_cast<int>(i)));
        }
        t.controls.push_back(templateControl(optid::apply, K::button, "Apply", 348, 221, 50, 14));
        t.controls.push_back(templateControl(dlgid::ok, K::defaultButton, "OK", 403, 221, 50, 14));
        t.controls.push_back(templateControl(dlgid::cancel, K::button, "Cancel", 457, 221, 50, 14));
        // Labels without an id of their own get one, so that each page shows and hides its own.
        int next = 9001;
        // Numbering runs on across the pages, 9001, 9002 and so on, so page controls must not use
        // ids in that range.
        for (controlDef& c : t.controls)
            if (c.id <= 0 && c.page >= 0)
                c.id = next++;
        return t;
    }();
    return tmpl;
}

int COptionsDlg::onInitDialog() {
    for (const auto& p : pages_)
        listAdd(optid::tabs, p->caption());
    // Every page loads its values before the user sees the dialog, so OK may store pages that
    // were never shown.
    for (int i = 0; i < optpage::count; ++i) {
        // pages_ must hold at least optpage::count pages. initBase comes first so that onInit can
        // already use the context and host.
        COptionsDlgBasePage& p = *pages_[static_cast<size_t>(i)];
        p.initBase(*this);
        p.onInit();
        p.setOptionsDialog(this);
    }
    activatePage(initialPage >= 0 && initialPage < optpage::count ? initialPage : 0);
    return 0;
}

void COptionsDlg::activatePage(int index) {
    if (index < 0 || index >= optpage::count)
        return;
    // The page being left is told before active_ changes; choosing the current page again skips
    // this but still calls its onSetActive.
    if (active_ >= 0 && active_ != index)
        pages_[static_cast<size_t>(active_)]->onKillActive();
    active_ = index;
    listSelect(optid::tabs, index);
    for (auto& [id, state] : controls().all())
        if (state.tabs == optid::tabs && state.page >= 0) {
            controlState& s = controls().at(id);
            s.visible = s.page == index;
            controls().touch(id);
        }
    pages_[static_cast<size_t>(index)]->onSetActive();
}

int COptionsDlg::onCommand(int id, int code) {
    if (id == optid::tabs) {
        if (code == notifycode::tabChanged)
            activatePage(std::max(listSelection(optid::tabs), 0));
        return 1;
    }
    if (id == dlgid::cancel && !busy)
        return cancel();
    if (id != dlgid::ok && id != optid::apply) {
        const controlState* s = controls().find(id);
        if (s && s->page >= 0 && s->page < optpage::count) {
            pages_[static_cast<size_t>(s->page)]->onCommand(id, code);
            return 1;
        }
    }
    return dialog::onCommand(id, code);
}

int COptionsDlg::onButton(int id) {
    switch (id) {
    case dlgid::ok:
        // The dialog closes only when every page stored.
        return applyPages() == 1 ? 1 : 0;
    case optid::apply:
        applyPages();
        return 1;
    default:
        return 1;
    }
}

int COptionsDlg::cancel() {
    int may = 1;
    // The & does not short-circuit, so the remaining pages are asked even after a refusal. A page
    // must return an odd value to agree: 2 would give 1 & 2 = 0 and block the Cancel.
    for (auto& p : pages_)
        may &= p->cancelSettings();
    if (may == 0)
        return 0;
    result = 0;
    endDialog();
    // The parts pane reloads on every Cancel, also when nothing changed.
    host().reloadPartsPane();
    return 1;
}

int COptionsDlg::applyPages() {
    // Validation covers the pages before storing begins, so one rejected page means that none is
    // stored.
    for (auto& p : pages_)
        if (p->validateSettings() == 0)
            return 0;
    int warnMonochrome = 0;
    int stored = 1;
    for (auto& p : pages_)
        stored &= p->storeSettings(warnMonochrome);
    if (active_ >= 0)
        pages_[static_cast<size_t>(active_)]->onKillActive();
    // The GRID layer takes the colour the pickers agreed on last.
    displayLayer& grid = layerTable::instance().getLayer(LAYER_GRID);
    // Working on a copy lets setLayer run only on a difference. With -1 only the line flag goes
    // off and the colour is kept. This step precedes the check of stored, so it also runs when a
    // page failed to store.
    displayLayer changed = grid;
    if (gridColour == -1) {
        changed.info.setLineOn(0);
    } else {
        changed.info.setLineOn(1);
        changed.info.setLineColor(static_cast<colorref>(gridColour));
    }
    if (!changed.equals(grid))
        layerTable::instance().setLayer(LAYER_GRID, changed);
    if (stored != 1)
        return stored;
    if (warnMonochrome)
        showInfo(boxProgramName(), kMonochromeWarning);
    host().refreshCurrentWindow();
    // The two options mirror the HIDDENPINS layer, which is read only now, after the pages have
    // stored.
    const displayLayer& hidden = layerTable::instance().getLayer(LAYER_HIDDENPINS);
    storeOption(cfg::SymedHiddenPinDisplay, hidden.isShown() ? 1 : 0);
    storeOption(cfg::SymedHiddenPinPrint, hidden.print != 0 ? 1 : 0);
    host().refreshDisplayPane();
    return stored;
}

// host may be null, in which case the dialog uses its own default host. The result is read after
// run returns; a Cancel that goes through sets it to 0.
int runOptionsDialog(int initialPage, const optionsContext& context, optionsHost* host) {
    COptionsDlg dlg(initialPage, context, host);
    dlg.run();
    return dlg.result;
}

} // namespace capture
