// The start, new-symbol, shape, library and finished pages, the package step and the wizard.
#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/error_reporter.h"
#include "capture/name_checks.h"
#include "capture/path_search.h"
#include "capture/string_table.h"
#include "capture/wizards/sym_wiz_model_pages.h"
#include "capture/wizards/sym_wiz_pages.h"
#include "capture/wizards/symbol_preview.h"
#include "capture/wizards/wizard_shapes.h"
#include "capture/zpath.h"
#include "capture/zrect.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace capture {

namespace {

dialogTemplate pageTemplate(const char* name, const char* title, int width, int height) {
    dialogTemplate t;
    t.name = name;
    t.title = title;
    t.width = width;
    t.height = height;
    return t;
}

controlDef ctl(int id, controlKind kind, const char* text, int x, int y, int w, int h) {
    return templateControl(id, kind, text, x, y, w, h);
}

} // namespace

// ---- start page ----

mgrWizPartWiz::mgrWizPartWiz(symWizState* state) : state_(state) {
    // The symCreateWiz constructor makes the same call, so registration runs again when this page
    // is built.
    registerSymbolWizardStrings();
    helpTopic = 53777;
}

const dialogTemplate& mgrWizPartWiz::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d = pageTemplate("DLGWIZ_PARTWIZ", "Symbol Wizard", 300, 150);
        d.controls = {
            ctl(604, controlKind::label, "How do you want to create symbols?", 10, 8, 280, 10),
            ctl(602, controlKind::group, "", 10, 22, 280, 50),
            ctl(201, controlKind::radio, "From a &model library", 20, 32, 120, 12),
            ctl(202, controlKind::radio, "From &scratch", 20, 50, 120, 12),
            ctl(603, controlKind::group, "", 10, 78, 280, 40),
            ctl(601, controlKind::label, "Use this method when you want to create custom symbols.", 20, 88,
                260, 24),
            ctl(605, controlKind::label,
                "Use this method when you have vendor or custom Zuduzi models that you want to use in your "
                "schematic.",
                20, 88, 260, 24),
        };
        // The buttons are appended after the assignment to d.controls, which would otherwise throw
        // them away. The other templates here follow the same order.
        addWizardButtons(d, 128);
        return d;
    }();
    return t;
}

// Labels 601 and 605 occupy the same rectangle, so exactly one may be visible: 601 describes
// working from scratch (202), 605 the model library (201).
void mgrWizPartWiz::showDescription() {
    controls().at(601).visible = choice == 202;
    controls().at(605).visible = choice == 201;
    controls().touch(601);
    controls().touch(605);
}

int mgrWizPartWiz::onInitDialog() {
    mgrWiz::onInitDialog();
    // Any value but the two radio ids falls back to "From scratch". A choice made earlier on this
    // page object is kept.
    if (choice != 201 && choice != 202)
        choice = 202;
    checkButton(201, choice == 201);
    checkButton(202, choice == 202);
    enableItem(wizid::finish, false);
    showDescription();
    return 0;
}

int mgrWizPartWiz::onButton(int id) {
    if (id == 201 || id == 202) {
        choice = id;
        checkButton(201, choice == 201);
        checkButton(202, choice == 202);
        showDescription();
    }
    return 1;
}

// startChoice also steers the end of the wizard: symCreateWiz::onFinish stores the symbol only
// when it is 1. It is set here, on leaving the page, so going back and choosing the other way
// replaces it.
std::unique_ptr<mgrWizIf> mgrWizPartWiz::nextPage() {
    if (choice == 202) {
        state_->startChoice = 1;
        return std::make_unique<mgrWizNewSym>(state_);
    }
    if (choice == 201) {
        state_->startChoice = 0;
        return std::make_unique<mgrWizChooseModelLib>(state_);
    }
    return nullptr;
}

// ---- new symbol ----

mgrWizNewSym::mgrWizNewSym(symWizState* state) : state_(state) {
    helpTopic = 53763;
}

const dialogTemplate& mgrWizNewSym::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d = pageTemplate("DLGWIZNEWSYM", "Create New Symbol", 300, 150);
        d.controls = {
            ctl(600, controlKind::label,
                "Please enter the name of the symbol to be created and a short description.", 10, 8, 280, 20),
            ctl(610, controlKind::label, "New &Symbol Name:", 10, 34, 90, 10),
            ctl(301, controlKind::edit, "", 100, 32, 190, 12),
            ctl(611, controlKind::label, "New Symbol &Description:", 10, 54, 90, 10),
            ctl(302, controlKind::edit, "", 100, 52, 190, 50),
        };
        addWizardButtons(d, 128);
        return d;
    }();
    return t;
}

int mgrWizNewSym::onInitDialog() {
    mgrWiz::onInitDialog();
    enableItem(wizid::finish, false);
    // checkNext cuts both texts to the same 99 characters, so the limits have to be changed
    // together.
    limitText(301, 99);
    limitText(302, 99);
    if (state_->symbol) {
        setItemText(301, state_->symbol->name());
        setItemText(302, state_->symbol->description);
    }
    focusItem(301, true);
    return 0;
}

// Returns 1 to stay on the page after a refused name, and 0 to go on. The description is written
// only once the name has been accepted, so a refusal leaves it as it was. Without a symbol there
// is nothing to check and the page lets go.
int mgrWizNewSym::checkNext() {
    if (!state_->symbol)
        return 0;
    const std::string name = getItemText(301).substr(0, 99);
    int err = checkSymbolName(name.c_str());
    symdef& sym = *state_->symbol;
    // The name is set only after it has passed checkSymbolName. setName can still refuse it, and
    // both kinds of error take the same way out below.
    if (err == 0)
        err = sym.entry()->setName(name.c_str(), sym.library());
    if (err) {
        errorReporter::showError(err);
        focusItem(301, true);
        return 1;
    }
    std::string description = getItemText(302).substr(0, 99);
    // The description is kept on one line. Each character is replaced on its own, so a "\r\n" pair
    // becomes two spaces.
    std::replace(description.begin(), description.end(), '\n', ' ');
    std::replace(description.begin(), description.end(), '\r', ' ');
    sym.description = description;
    sym.addTypeAttributes();
    sym.markModified();
    state_->changed();
    return 0;
}

std::unique_ptr<mgrWizIf> mgrWizNewSym::nextPage() {
    return std::make_unique<mgrWizSelShape>(state_);
}

// ---- body shape ----

mgrWizSelShape::mgrWizSelShape(symWizState* state) : state_(state) {
    helpTopic = 53764;
}

mgrWizSelShape::~mgrWizSelShape() = default;

const dialogTemplate& mgrWizSelShape::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d = pageTemplate("DLGWIZSELSHAPE", "Select Symbol Shape", 300, 170);
        d.controls = {
            ctl(600, controlKind::label,
                "Please select the symbol shape.  The Rectangle and Square will automatically adjust to "
                "match the "
                "pins for you.  If you select Other, you may have to adjust the pin placements upon "
                "finishing the "
                "wizard.",
                10, 6, 280, 30),
            ctl(201, controlKind::radio, "Rectangular", 10, 40, 80, 12),
            ctl(202, controlKind::radio, "Square", 10, 56, 80, 12),
            ctl(203, controlKind::radio, "Other", 10, 72, 80, 12),
            ctl(401, controlKind::listBox, "", 10, 88, 90, 60),
            ctl(104, controlKind::button, "Symbol Picture", 120, 40, 170, 108),
        };
        addWizardButtons(d, 152);
        return d;
    }();
    return t;
}

// Returns 0 or the error from loading. shapes_ is set last, so after a failure it stays empty, the
// list is untouched and the next onInitDialog tries again.
int mgrWizSelShape::loadShapes() {
    std::unique_ptr<symlib> lib;
    if (const int err = loadWizardShapes(lib))
        return err;
    listReset(401);
    for (const nameRow& r : lib->listSymbolNames(0, true))
        listAdd(401, r.name);
    shapes_ = std::move(lib);
    return 0;
}

int mgrWizSelShape::onInitDialog() {
    mgrWiz::onInitDialog();
    enableItem(401, false);
    const int shape = std::clamp(state_->shape, 0, 2);
    // Shape 0, 1 or 2 maps to button 201, 202 or 203. The symshape values therefore have to keep
    // the order of the radio buttons, and the clamp keeps a stray value from reaching another
    // control.
    checkButton(201 + shape, 1);
    if (shape == symshape::other)
        enableItem(401, true);
    // The library is loaded once per page object; later visits reuse shapes_.
    if (shapes_ || loadShapes() == 0) {
        for (int i = 0; i < listCount(401); ++i)
            if (strcasecmp(listText(401, i).c_str(), state_->shapeName.c_str()) == 0)
                listSelect(401, i);
    } else {
        checkButton(203, 0);
        checkButton(201, 1);
        // Without the library there are no shapes to list, so neither Other nor its list may be
        // used.
        enableItem(401, false);
        enableItem(203, false);
    }
    // The choice made on leaving the page is the only body.
    state_->symbol->clearGraphics();
    // From here until Next the symbol has no body; applyChoice gives it one again when the page is
    // left.
    state_->changed();
    showPreview();
    return 0;
}

// Shows the current choice without touching the wizard's symbol. preview_ is emptied first, so
// with Other and no shape found, showSymbolPicture gets null and not the previous picture.
void mgrWizSelShape::showPreview() {
    preview_.reset();
    const int shape = chosenShape();
    if (shape != symshape::other) {
        // A tall rectangle for Rectangular, a square for Square, in the symbols' colour.
        preview_ = std::make_unique<symdef>("");
        const int32_t w = shape == symshape::square ? 140 : 80;
        const int32_t h = shape == symshape::square ? 140 : 160;
        preview_->addGraphic(std::make_unique<zrect>(0, 0, w, h, LAYER_SYMBOLS));
    } else if (symdef* chosen = nullptr; shapes_ && !selectedShapeName().empty() &&
                                         shapes_->findSymbol(selectedShapeName().c_str(), &chosen) == 0 &&
                                         chosen) {
        preview_ = std::make_unique<symdef>("");
        // The graphics are copied into a symbol owned by the page, so the one in the shape library
        // is left alone.
        preview_->copyGraphicsFrom(*chosen, nullptr);
        preview_->origin = chosen->origin;
    }
    showSymbolPicture(*this, 104, preview_.get());
}

// The buttons are tested from Other down, and Rectangular is the answer when neither of the other
// two is checked.
int mgrWizSelShape::chosenShape() const {
    return isButtonChecked(203)   ? symshape::other
           : isButtonChecked(202) ? symshape::square
                                  : symshape::rectangular;
}

std::string mgrWizSelShape::selectedShapeName() const {
    const int i = listSelection(401);
    return i >= 0 ? listText(401, i) : std::string();
}

// shapeName is emptied for Rectangular and Square, so a shape picked earlier under Other is not
// selected again on return. shapes_ can be null here, when the library failed to load.
void mgrWizSelShape::applyChoice() {
    state_->shape = chosenShape();
    state_->shapeName = state_->shape == symshape::other ? selectedShapeName() : std::string();
    applyWizardShape(*state_->symbol, state_->shape, shapes_.get(), state_->shapeName);
    state_->changed();
}

int mgrWizSelShape::checkNext() {
    applyChoice();
    return 0;
}

int mgrWizSelShape::onButton(int id) {
    if (id >= 201 && id <= 203) {
        for (int r = 201; r <= 203; ++r)
            checkButton(r, r == id);
        enableItem(401, id == 203);
        // Choosing Other with nothing selected takes the first shape, so that there is a body to
        // show and apply. An existing selection is kept, and an empty list stays without one.
        if (id == 203 && listSelection(401) < 0 && listCount(401) > 0)
            listSelect(401, 0);
    }
    if ((id >= 201 && id <= 203) || id == 401)
        showPreview();
    return 1;
}

std::unique_ptr<mgrWizIf> mgrWizSelShape::nextPage() {
    return std::make_unique<mgrWizAddPins>(state_, 0);
}

// ---- package step ----

namespace {

// Compares without regard to case; a null name is never found.
bool namedAmong(const std::vector<std::string>& names, const char* name) {
    return name && std::any_of(names.begin(), names.end(),
                               [name](const std::string& n) { return strcasecmp(n.c_str(), name) == 0; });
}

// The package of an earlier pass through the package step keeps what the designer gave it
// (footprints, numbers, gates, swaps): only the pins follow the symbol. A symbol pin the
// package lacks becomes a gate pin (numbered like the symbol pin when there is one gate); a
// package pin no symbol pin names any more leaves.
bool alignWizardPackage(pkgdef& package, const std::vector<const pindef*>& pins) {
    std::vector<std::string> gateTypes;
    package.gateNames(&gateTypes);
    // False tells prepareWizardPackage to make a new package. Nothing has been changed in the old
    // one by then.
    if (gateTypes.empty() || package.ako())
        return false;
    // The pointer refers to the string held in gateTypes, which must stay unchanged while it is
    // used. Only this first gate type is brought into line with the symbol.
    const char* gateType = gateTypes.front().c_str();
    std::vector<std::string> gatePins, shared;
    package.typeGatePins(gatePins, gateType, nullptr);
    package.sharedNames(shared, nullptr);
    // Read before any pin is added. With more than one gate, a single number from the symbol could
    // not serve them all, so added pins are then left without one here.
    const bool singleGate = package.gatePinCount(gateType) == 1;
    std::vector<std::string> symbolPins;
    for (const pindef* p : pins) {
        const char* name = p->getName();
        if (!name)
            continue;
        // Names are collected even for pins the package already has, because the loops below
        // remove whatever is not in this list.
        symbolPins.emplace_back(name);
        if (namedAmong(gatePins, name) || namedAmong(shared, name))
            continue;
        if (package.addPin(name, gateType) == 0 && singleGate) {
            const char* number = p->getPinNumber();
            package.setPinNumbers(name, {number ? number : ""}, gateType, nullptr);
        }
    }
    // gatePins was read before the additions, so pins just added are not looked at, and removing
    // from the package does not disturb the loop. With gate pins A and B and symbol pins A and C,
    // C is added above, B is removed here and A keeps its number.
    for (const std::string& name : gatePins)
        if (!namedAmong(symbolPins, name.c_str()))
            package.removePin(name.c_str(), gateType);
    // A shared pin whose name is also in gatePins is not removed here, even when the symbol no
    // longer names it.
    for (const std::string& name : shared)
        if (!namedAmong(symbolPins, name.c_str()) && !namedAmong(gatePins, name.c_str()))
            package.removeSharedPin(name.c_str());
    return true;
}

} // namespace

// Leaves the package that the package step will edit in state.package. All the work is done on a
// flattened copy, so the wizard's symbol keeps its own pins, space pins included.
void prepareWizardPackage(symWizState& state) {
    // The package is made from the symbol's real pins: space pins hold places only.
    symdef pinsOnly(state.symbol->name());
    pinsOnly.assignFlattened(*state.symbol);
    pindefArray kept;
    for (const auto& p : pinsOnly.pins)
        if (!state.isSpacePin(p.get()))
            kept.push_back(p->clone());
    pinsOnly.pins = std::move(kept);
    const char* symbolName = state.symbol->name();
    const char* packageName = state.package ? state.package->name() : nullptr;
    // An existing package is reused only if it still bears the symbol's name, ignoring case. After
    // the symbol is renamed a new one is made, and the designer's edits to the old package do not
    // carry over.
    if (symbolName && packageName && strcasecmp(symbolName, packageName) == 0) {
        // These pointers belong to pinsOnly and are used only during the call below.
        std::vector<const pindef*> pins;
        for (const auto& p : pinsOnly.pins)
            pins.push_back(p.get());
        if (alignWizardPackage(*state.package, pins))
            return;
    }
    std::unique_ptr<pkgdef> made;
    pinsOnly.makePackage(made, pinsOnly.name(), true, false, "1", "DIP14");
    // When no package is made, state.package stays as it was, possibly null, which is why
    // createSubWizard tests it.
    if (made)
        state.package = std::move(made);
}

// ---- library page ----

mgrWizSetupLibrary::mgrWizSetupLibrary(symWizState* state) : state_(state) {
    helpTopic = 53767;
}

const dialogTemplate& mgrWizSetupLibrary::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d = pageTemplate("DLGWIZLIBRARY", "Setup Library", 300, 100);
        d.controls = {
            ctl(600, controlKind::label, "In which Symbol Library do you want this symbol to reside?", 10, 8,
                280, 12),
            ctl(610, controlKind::label, "&Library:", 10, 30, 40, 10),
            ctl(301, controlKind::edit, "", 50, 28, 180, 12),
            ctl(103, controlKind::button, "B&rowse...", 236, 27, 54, 14),
        };
        addWizardButtons(d, 78);
        return d;
    }();
    return t;
}

int mgrWizSetupLibrary::onInitDialog() {
    mgrWiz::onInitDialog();
    limitText(301, 259);
    setItemText(301, state_->libraryPath);
    focusItem(301, true);
    return 0;
}

// Returns 0 and stores the full path, or shows the error and returns its code. Only a missing
// directory stores the path despite the refusal; the other errors leave libraryPath alone.
int mgrWizSetupLibrary::checkLibrary() {
    const std::string text = getItemText(301).substr(0, 259);
    auto refuse = [&](int code, const std::string& extra) {
        errorReporter::showError(code, 0, extra.c_str());
        focusItem(301, true);
        return code;
    };
    if (text.empty())
        return refuse(symwizmsg::noFileName, text);
    zpath path;
    path.constructFromString(text);
    int err = 0;
    if (path.checkNameForVolume(&err) && err)
        return refuse(err, text);
    std::filesystem::path p = path.nativePath();
    const std::filesystem::path dir = p.parent_path();
    // A bare file name has no parent path and skips the directory test.
    if (!dir.empty() && !std::filesystem::is_directory(dir)) {
        state_->libraryPath = p.string();
        return refuse(symwizmsg::directoryMissing, text);
    }
    // "parts" becomes "parts.slb", while "parts.old" already has an extension and is kept.
    // onFinish later derives the package file from this path.
    if (!p.has_extension())
        p += ".slb";
    state_->libraryPath = p.string();
    return 0;
}

int mgrWizSetupLibrary::checkNext() {
    return checkLibrary() != 0 ? 1 : 0;
}

std::unique_ptr<mgrWizIf> mgrWizSetupLibrary::nextPage() {
    return std::make_unique<mgrWizFinish>("DLGWIZFINISHED", 53768);
}

// ---- finished page ----

mgrWizFinish::mgrWizFinish(std::string templateName, int help) {
    helpTopic = help;
    // The template is a member, not a shared static as on the other pages, because its name comes
    // from the caller.
    tmpl_ = pageTemplate(templateName.c_str(), "Finished", 300, 110);
    tmpl_.controls = {
        ctl(600, controlKind::label,
            "Press <Finish> and your symbol will be saved.\n\nContinue to build your symbol by adding new "
            "items "
            "using the Symbol Editor.",
            60, 10, 230, 60),
        ctl(103, controlKind::button, "", 10, 10, 40, 40),
    };
    addWizardButtons(tmpl_, 88);
}

int mgrWizFinish::onInitDialog() {
    mgrWiz::onInitDialog();
    // This is the last page, so Next is turned off and Finish takes the focus.
    enableItem(wizid::next, false);
    focusItem(wizid::finish, false);
    return 0;
}

// ---- the wizard ----

symCreateWiz::symCreateWiz() : wizMgr(0, 0, 0) {
    registerSymbolWizardStrings();
}

std::unique_ptr<mgrWizIf> symCreateWiz::firstPage() {
    // The pages hold a plain pointer to state, so the wizard object has to outlive every page.
    return std::make_unique<mgrWizPartWiz>(&state);
}

void symCreateWiz::onFinish() {
    // The model-library chain writes its symbols on its own save page.
    if (state.startChoice != 1)
        return;
    // The symbol is stored first, and the package follows only if that gave 0. packageAccepted is
    // set when the package step is left by Next or Finish and cleared by Back, so a package that
    // was prepared but not confirmed is not written.
    stored = storeWizardSymbol(*state.symbol, state.libraryPath, &message);
    // The package made in the package step goes into the library's companion.
    if (stored == 0 && state.package && state.packageAccepted) {
        std::filesystem::path companion(state.libraryPath);
        // "parts.slb" gives "parts.plb" in the same directory; any other extension is replaced in
        // the same way.
        companion.replace_extension(".plb");
        std::string packageMessage;
        // A failure here does not undo the stored symbol: stored stays 0, packageStored holds the
        // package's own result, and its text is added to message on a new line.
        packageStored = storeWizardPackage(*state.package, companion.string(), &packageMessage);
        if (packageStored != 0)
            message += "\n" + packageMessage;
    }
}

} // namespace capture
