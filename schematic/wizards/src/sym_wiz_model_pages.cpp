// The model-library chain of the symbol wizard.
#include "capture/wizards/sym_wiz_model_pages.h"

#include "capture/dialogs/status_prompt.h"
#include "capture/wizards/sym_from_subckt.h"
#include "capture/wizards/sym_wiz_browse.h"
#include "capture/wizards/symbol_preview.h"

#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/error_reporter.h"
#include "capture/lib_messages.h"
#include "capture/model_symbols.h"
#include "capture/string_table.h"
#include "capture/subckt_headers.h"
#include "capture/symlib.h"
#include "capture/zpath.h"

#include "platform/temp_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <strings.h>

namespace capture {

namespace fs = std::filesystem;

namespace {

// Called from the constructors of several pages, so the texts are there whichever of them is built
// first. The function-local static makes addResStrings run on the first call only; later calls do
// nothing.
void registerModelChainStrings() {
    static const resString strings[] = {
        {symwizmodel::noSymbolsCreated,
         "You have not created any symbols.  The symbol library will\nnot be saved or "
         "configured.  Do you want to continue?"},
        {symwizmodel::noSymbolsCaption, "Symbol Wizard: No symbols created"},
        {symwizmodel::reallyBack,
         "If you go back from this point, you will lose all the\nsubcircuit symbols you have "
         "created.\n\nClick OK to go back, or click Cancel to return to\nthe Create Subcircuit "
         "Symbols screen."},
        {symwizmodel::reallyBackCaption, "Symbol Wizard: Really go back?"},
        {symwizmodel::pipeInParameter,
         "The PARAM: or TEXT: item contains a | character. The symbol wizard will skip it: "},
    };
    static const bool once = (addResStrings(strings), true);
    (void)once;
}

// Shared frame of the pages in this chain: 320 units wide, with the wizard buttons in a row that
// starts 20 units above the bottom. A page's own controls must therefore end above height - 20; a
// page 80 high has its buttons at 60.
dialogTemplate
pageTemplate(const char* name, const char* title, int height,
             std::initializer_list<std::tuple<int, controlKind, const char*, int, int, int, int>> controls) {
    dialogTemplate d;
    d.name = name;
    d.title = title;
    d.width = 320;
    d.height = height;
    // The list order is kept in d.controls. mgrWizOverWriteSym reads its label back as
    // controls[0], so the order matters there.
    for (const auto& [id, kind, text, x, y, w, h] : controls)
        d.controls.push_back(templateControl(id, kind, text, x, y, w, h));
    addWizardButtons(d, height - 20);
    return d;
}

// A typed library name as a full path with the extension (any case of it kept).
std::string completedPath(const std::string& typed, const char* extension) {
    // Nothing typed stays an empty string instead of becoming a bare extension, and the checkNext
    // methods test for that.
    if (typed.empty())
        return {};
    zpath p;
    p.constructFromString(typed);
    fs::path native = p.nativePath();
    // The extension is appended, not swapped: with ".lib", "parts" becomes "parts.lib" and
    // "parts.txt" becomes "parts.txt.lib", while "parts.LIB" is left as it is.
    if (strcasecmp(native.extension().string().c_str(), extension) != 0)
        native += extension;
    return native.string();
}

// Creating the temporary file is only a way to get an unused name. The caller gets a path with no
// file behind it, must remove whatever is later written there, and must be ready for an empty
// string when no file could be made.
std::string freshWorkPath() {
    if (std::optional<platform::TempFile> t =
            platform::createTempFile(platform::tempDirectory(), "symwiz", ".slb")) {
        const fs::path path = t->path;
        fs::remove(path); // the generator makes the library afresh
        return path.string();
    }
    return {};
}

// A Browse button: the file chooser starts at the field's folder and its choice fills the field;
// false when nothing was chosen.
bool browseInto(dialog& page, int field, const char* title, const char* description, const char* pattern,
                bool mustExist) {
    fileChooserRequest r;
    r.title = title;
    r.mustExist = mustExist;
    // The typed text is split for the chooser: "models/diode.lib" opens in "models" with
    // "diode.lib" as the name, and a bare "diode.lib" leaves the folder empty.
    const fs::path typed(page.getItemText(field));
    r.folder = typed.has_parent_path() ? typed.parent_path().string() : std::string();
    r.initialName = typed.filename().string();
    // Drops the "*." so that "*.lib" gives "lib". A pattern must have at least two characters,
    // since substr throws when its start lies beyond the end.
    r.defaultExtension = std::string(pattern).substr(2);
    r.filters = {{description, pattern}};
    std::optional<std::string> chosen = runFileChooser(r);
    // A cancelled chooser leaves the field as the user typed it.
    if (chosen)
        page.setItemText(field, *chosen);
    return chosen.has_value();
}

} // namespace

// ---- model library page ----

mgrWizChooseModelLib::mgrWizChooseModelLib(symWizState* state) : state_(state) {
    // state_ is a borrowed pointer that is only stored here and handed to the next page, which
    // accepts null.
    registerModelChainStrings();
    helpTopic = 53785;
}

const dialogTemplate& mgrWizChooseModelLib::getTemplate() const {
    static const dialogTemplate t =
        pageTemplate("DLGWIZ_CHOOSE_MOD_LIB", "Symbol Wizard: Select a model library", 80,
                     {{601, controlKind::label, "Which model library would you like to create symbols for?",
                       10, 8, 300, 10},
                      {301, controlKind::edit, "", 10, 24, 230, 12},
                      {103, controlKind::button, "B&rowse", 246, 23, 60, 14}});
    return t;
}

// The field is refilled from modelPath, which checkNext stored, so a user who comes back finds the
// earlier choice. Finish is off because nothing has been generated at this point.
int mgrWizChooseModelLib::onInitDialog() {
    mgrWiz::onInitDialog();
    showStatusPromptId(28454);
    enableItem(wizid::finish, false);
    limitText(301, 99);
    if (!modelPath.empty())
        setItemText(301, modelPath);
    focusItem(301, true);
    return 0;
}

int mgrWizChooseModelLib::onButton(int id) {
    if (id == 103) {
        // mustExist is true because this library is the input. The focus goes to Next whether or
        // not a file was chosen.
        browseInto(*this, 301, "Open Model Library to Convert", "Model Libraries (*.lib)", "*.lib", true);
        focusItem(wizid::next, false);
    }
    return 1;
}

// Returns 0 to let the wizard move on and 1 to keep the page. It also stores the completed path in
// modelPath, which nextPage depends on, so it has to run first.
int mgrWizChooseModelLib::checkNext() {
    modelPath = completedPath(getItemText(301), ".lib");
    if (modelPath.empty() || !fs::is_regular_file(modelPath)) {
        errorReporter::showError(symwizmsg::noModelLibrary);
        focusItem(301, true);
        return 1;
    }
    return 0;
}

// Tests the file again, because it may have gone since checkNext or modelPath may not have been
// set. Null means there is no page to go to.
std::unique_ptr<mgrWizIf> mgrWizChooseModelLib::nextPage() {
    if (modelPath.empty() || !fs::is_regular_file(modelPath))
        return nullptr;
    return std::make_unique<mgrWizChooseSymLib>(modelPath, state_);
}

// ---- symbol library page ----

mgrWizChooseSymLib::mgrWizChooseSymLib(std::string modelPath, symWizState* state)
    : modelPath_(std::move(modelPath)), state_(state) {
    helpTopic = 53778;
    // Proposes a symbol library beside the model library: "models/diode.lib" gives
    // "models/diode.slb".
    symbolPath = (fs::path(modelPath_).replace_extension(".slb")).string();
}

// This page owns both the model index and the temporary work library; later pages hold a raw index
// pointer and a copy of the path, so it must outlive them. The index goes before the file, and the
// error_code form of remove keeps a failed delete from throwing out of the destructor.
mgrWizChooseSymLib::~mgrWizChooseSymLib() {
    index_.reset();
    std::error_code ec;
    if (!workPath.empty())
        fs::remove(workPath, ec);
}

// Folded, the page shows the library name and the first row of wizard buttons; unfolded, the
// window grows by the factor in 609, the first row gives way to the base library choice, and a
// second row of buttons stands at its foot.
const dialogTemplate& mgrWizChooseSymLib::getTemplate() const {
    // Built once and shared. Controls of the folded and the unfolded layout overlap on purpose,
    // for instance 606 over the separator 603; showAdvanced makes sure that only one set is
    // visible. Label 609 is no visible text but carries the growth factor: 110 units times 1.76 is
    // about 193, which leaves room for the second row from 176 to 190.
    static const dialogTemplate t = [] {
        dialogTemplate d = pageTemplate(
            "DLGWIZ_CHOOSE_SYM_LIB", "Symbol Wizard: Select a symbol library", 110,
            {{601, controlKind::label, "Which symbol library do you want to save your symbols to?", 10, 8,
              300, 10},
             {301, controlKind::edit, "", 10, 24, 230, 12},
             {103, controlKind::button, "B&rowse", 246, 23, 60, 14},
             {104, controlKind::button, "&Advanced Options >>", 10, 44, 90, 14},
             {603, controlKind::separator, "", 10, 82, 300, 2},
             {609, controlKind::label, "1.76", 0, 0, 0, 0},
             {606, controlKind::label,
              "The symbol wizard automatically creates symbols for all the models it recognizes. What do "
              "you want to base them on?",
              10, 72, 300, 20},
             {201, controlKind::radio, "Ferrisol's default symbols.", 10, 98, 300, 10},
             {202, controlKind::radio,
              "Symbols in an existing symbol library (enter the symbol library file name).", 10, 112, 300,
              10},
             {302, controlKind::edit, "", 20, 127, 220, 12},
             {106, controlKind::button, "Browse", 246, 126, 60, 14},
             {614, controlKind::label, "For more information about symbol library requirements, click Help.",
              20, 146, 290, 10}});
        // The second row, at the foot of the unfolded window: it acts as the first.
        const int w = 50, h = 14, y = 176;
        // Listed from left to right as they appear. The ids differ from those of the first row, so
        // onButton has to translate them.
        const std::pair<int, const char*> second[] = {
            {108, "< &Back"}, {107, "&Next >"}, {109, "Cancel"}, {111, "&Finish"}, {110, "&Help"}};
        // Places five buttons against the right edge in steps of 54: the first starts at 320 - 270
        // = 50, the last at 320 - 54 = 266.
        for (int i = 0; i < 5; ++i)
            d.controls.push_back(templateControl(second[i].first, controlKind::button, second[i].second,
                                                 d.width - (5 - i) * (w + 4), y, w, h));
        return d;
    }();
    return t;
}

// Runs on each showing, also after Back. The base library text must be in field 302 before
// showAdvanced runs, because that method reads the field to pick the radio button.
int mgrWizChooseSymLib::onInitDialog() {
    mgrWiz::onInitDialog();
    showStatusPromptId(28455);
    enableItem(wizid::finish, false);
    // The second row has its own buttons, so their state must be set to match the first row:
    // Finish off, Help as its counterpart.
    enableItem(111, false);
    enableItem(110, isItemEnabled(wizid::help));
    showItem(609, false);
    // Measured once, while the page is still folded. Both layouts compute their height from this
    // value, so unfolding repeatedly does not make the window grow further each time.
    if (collapsedHeight == 0)
        collapsedHeight = windowHeight();
    limitText(301, 99);
    limitText(302, 1023);
    // Drops the index of an earlier pass; the pages that borrowed it must no longer be in use.
    // nextPage opens a new one.
    index_.reset();
    basePath = cfg::SymWizardBaseSymbolFile.c_str();
    setItemText(302, basePath);
    setItemText(301, symbolPath);
    focusItem(301, true);
    // expanded keeps its value between showings, so a page that was unfolded comes back unfolded.
    showAdvanced(expanded != 0);
    return 0;
}

// Switches between the two layouts by showing one set of controls and hiding the other. An id
// missing from both lists, such as 301, stays visible in either layout.
void mgrWizChooseSymLib::showAdvanced(bool on) {
    expanded = on ? 1 : 0;
    for (int id : {104, wizid::back, wizid::next, wizid::cancel, wizid::finish, wizid::help, 603})
        showItem(id, !on);
    for (int id : {606, 201, 202, 302, 106, 614, 107, 108, 109, 110, 111})
        showItem(id, on);
    if (!on) {
        setWindowHeight(collapsedHeight);
        return;
    }
    const std::string base = getItemText(302);
    const bool blank = base.find_first_not_of(" \t") == std::string::npos;
    // A blank library name forces 201, since there is nothing to base symbols on. With a name
    // present 202 is taken, unless the user had settled on 201.
    chooseBase(!blank && baseChoice != 201 ? 202 : 201);
    // strtod gives 0 for text that is not a number, and then the height stays at the folded one
    // instead of collapsing to nothing.
    const double factor = std::strtod(getItemText(609).c_str(), nullptr);
    setWindowHeight(factor > 0 ? static_cast<int>(collapsedHeight * factor) : collapsedHeight);
}

// Sole place where baseChoice changes, which keeps the radio buttons, the name field and the hint
// in step with it. Browse button 106 stays usable under 201, and picking a file there switches to
// 202.
void mgrWizChooseSymLib::chooseBase(int id) {
    baseChoice = id;
    checkButton(201, id == 201);
    checkButton(202, id == 202);
    enableItem(302, id == 202);
    enableItem(614, id == 202);
}

int mgrWizChooseSymLib::onButton(int id) {
    static const std::map<int, int> secondRow = {
        {107, wizid::next}, {108, wizid::back}, {109, wizid::cancel}, {110, wizid::help}};
    // Second-row buttons are replayed as the standard commands, so both rows go through the same
    // checks. Finish (111) has no entry and is kept disabled by onInitDialog.
    if (auto it = secondRow.find(id); it != secondRow.end()) {
        command(it->second);
    } else if (id == 104) {
        showAdvanced(true);
    } else if (id == 201 || id == 202) {
        chooseBase(id);
    } else if (id == 103) {
        // mustExist is false because the target may be a library that is still to be created;
        // nextPage tells the two cases apart.
        browseInto(*this, 301, "Open Symbol Library for New Symbols", "Symbol Libraries (*.slb)", "*.slb",
                   false);
        focusItem(wizid::next, false);
    } else if (id == 106) {
        if (browseInto(*this, 302, "Open Symbol Template library", "Symbol Libraries (*.slb)", "*.slb",
                       true)) {
            const std::string base = getItemText(302);
            basePath = completedPath(base, ".slb");
            // Saved at once, so the chosen base library is remembered even if the wizard is
            // cancelled afterwards.
            cfg::SymWizardBaseSymbolFile.set(basePath.c_str());
            chooseBase(base.find_first_not_of(" \t") == std::string::npos ? 201 : 202);
        }
        focusItem(wizid::next, false);
    }
    return 1;
}

// Only an empty name is refused. Whether the file exists is left to nextPage, which chooses the
// page by it.
int mgrWizChooseSymLib::checkNext() {
    symbolPath = completedPath(getItemText(301), ".slb");
    if (symbolPath.empty()) {
        errorReporter::showError(symwizmsg::noSymbolLibrary);
        focusItem(301, true);
        return 1;
    }
    const std::string base = getItemText(302);
    // The name is stored whichever radio button is on, so choosing 201 does not lose it. nextPage
    // decides whether it is used.
    basePath = base.empty() ? std::string() : completedPath(base, ".slb");
    cfg::SymWizardBaseSymbolFile.set(basePath.c_str());
    return 0;
}

// Starts a new pass: the old work library is deleted before its path is overwritten, since nothing
// else would remember that file, and the index is opened anew from the model library.
std::unique_ptr<mgrWizIf> mgrWizChooseSymLib::nextPage() {
    if (!workPath.empty())
        fs::remove(workPath);
    workPath = freshWorkPath();
    index_ = std::make_unique<modLib>(modelPath_);
    index_->open();
    // With 201 the base is passed as an empty string, which generate() turns into a null pointer.
    const std::string base = baseChoice == 202 ? basePath : std::string();
    // The library the save page writes: the program brings its placed symbols up to date.
    if (state_)
        state_->libraryPath = symbolPath;
    // An existing target leads to the replace question, a missing one to the create question. Both
    // pages borrow the index from this page and get their own copies of the paths.
    if (fs::is_regular_file(symbolPath))
        return std::make_unique<mgrWizOverWriteSym>(index_.get(), workPath, symbolPath, base);
    return std::make_unique<mgrWizCreateNewSLB>(index_.get(), workPath, symbolPath, base);
}

// ---- generation, create and replace pages ----

mgrWizDoAutoGen::mgrWizDoAutoGen(modLib* index, std::string workPath, std::string symbolPath,
                                 std::string basePath)
    : index_(index), workPath_(std::move(workPath)), symbolPath_(std::move(symbolPath)),
      basePath_(std::move(basePath)) {}

// Shared by the two pages below. It starts from no file, so a second run replaces the first result
// and discards anything added to the work library in between. An empty work path means no
// temporary file could be reserved, and then nothing is generated.
void mgrWizDoAutoGen::generate() {
    if (workPath_.empty())
        return;
    fs::remove(workPath_);
    std::vector<std::string> messages;
    generateModelSymbols(index_->pathText().c_str(), workPath_.c_str(),
                         basePath_.empty() ? nullptr : basePath_.c_str(), &messages);
}

const dialogTemplate& mgrWizCreateNewSLB::getTemplate() const {
    static const dialogTemplate t = pageTemplate(
        "DLGWIZ_CRNEWLIB", "Symbol Wizard: Create a new symbol library?", 90,
        {{601, controlKind::label,
          "The symbol library you have selected does not exist.  Would you like the symbol wizard to "
          "create a "
          "new symbol library with the name you selected?",
          10, 8, 300, 24},
         {201, controlKind::radio, "&Yes, create a new symbol library.", 10, 36, 300, 10},
         {202, controlKind::radio, "N&o, do not create a new symbol library.", 10, 50, 300, 10}});
    return t;
}

int mgrWizCreateNewSLB::onInitDialog() {
    mgrWiz::onInitDialog();
    showStatusPrompt(symwizprompt::createLibrary);
    helpTopic = 53784;
    enableItem(wizid::finish, false);
    // 0 means no choice yet, and creating is the default. Passing the choice through onButton sets
    // the radio buttons and the state of Next in one go.
    if (choice == 0)
        choice = 201;
    onButton(choice);
    return 0;
}

int mgrWizCreateNewSLB::onButton(int id) {
    if (id == 201 || id == 202) {
        choice = id;
        checkButton(201, id == 201);
        checkButton(202, id == 202);
        // Declining leaves no way forward from this page, so Next is on only under 201; the user
        // can go back and name another library.
        enableItem(wizid::next, id == 201);
    }
    return 1;
}

// Generation happens here and not when the page is shown, because this page displays no counts.
// The refusal branch also clears the choice, so the next showing starts again at 201.
std::unique_ptr<mgrWizIf> mgrWizCreateNewSLB::nextPage() {
    if (choice != 201) {
        choice = 0;
        return nullptr;
    }
    generate();
    return std::make_unique<mgrWizCrSubcktSym>(index_, workPath_, symbolPath_);
}

// The label must stay the first control and keep both %d markers in this order, because
// onInitDialog takes its text as a format.
const dialogTemplate& mgrWizOverWriteSym::getTemplate() const {
    static const dialogTemplate t = pageTemplate(
        "DLGWIZ_OVERWRITE", "Symbol Wizard: Replace the existing symbols?", 100,
        {{601, controlKind::label,
          "The symbol wizard can automatically create symbols for %d of the models in this library.  Of "
          "these "
          "models, the number that has symbols with identical names is %d.  Do you want to replace "
          "these symbols?",
          10, 8, 300, 34},
         {201, controlKind::radio, "&Yes, replace the existing symbols with new ones.", 10, 46, 300, 10},
         {202, controlKind::radio, "N&o, only create new symbols for models without symbols.", 10, 60, 300,
          10}});
    return t;
}

int mgrWizOverWriteSym::onInitDialog() {
    mgrWiz::onInitDialog();
    showStatusPrompt(symwizprompt::replaceIntrinsic);
    helpTopic = 53783;
    enableItem(wizid::finish, false);
    // Keeping the existing symbols is the default, the choice that overwrites nothing.
    if (choice == 0)
        choice = 202;
    onButton(choice);
    // Generated afresh on every showing; libraries that cannot be read count as empty.
    const std::vector<std::string> existing = symbolNamesOf(symbolPath_);
    // Must come before the work library is read: the counts in the text are taken from what has
    // just been generated.
    generate();
    const std::vector<std::string> generated = symbolNamesOf(workPath_);
    generatedCount = static_cast<int>(generated.size());
    sameNames = 0;
    // Names are compared without regard to case, so "Q2N1" and "q2n1" count as the same symbol.
    for (const std::string& n : generated)
        sameNames += std::any_of(existing.begin(), existing.end(),
                                 [&](const std::string& e) { return strcasecmp(e.c_str(), n.c_str()) == 0; })
                         ? 1
                         : 0;
    // The template's text is the format: its two %d take the counts.
    std::string text = getTemplate().controls[0].text;
    // Each round replaces the first marker still left, so the order of the counts matters: with 12
    // generated and 3 namesakes the first %d becomes 12 and the second 3. text is a copy, so the
    // shared template keeps its markers for the next showing.
    for (int n : {generatedCount, sameNames})
        if (const size_t at = text.find("%d"); at != std::string::npos)
            text.replace(at, 2, std::to_string(n));
    setItemText(601, text);
    return 0;
}

// Unlike on the create page, both answers lead on, so Next is left alone.
int mgrWizOverWriteSym::onButton(int id) {
    if (id == 201 || id == 202) {
        choice = id;
        checkButton(201, id == 201);
        checkButton(202, id == 202);
    }
    return 1;
}

// The save page lets symbols of the work library replace their namesakes in the target. To keep
// the target's own, they are taken out of the work library here: with A, B and C generated and B
// already present, only A and C remain. Under 201 the work library passes through unchanged.
std::unique_ptr<mgrWizIf> mgrWizOverWriteSym::nextPage() {
    if (choice == 202) {
        // "No": the target's symbols stay; their namesakes leave the work library.
        const std::vector<std::string> existing = symbolNamesOf(symbolPath_);
        symlib work;
        zpath path;
        path.constructFromString(workPath_);
        // With no names to remove, or a work library that is missing or cannot be loaded, the file
        // is not rewritten.
        if (!existing.empty() && fs::exists(workPath_) && work.load(path) == 0) {
            for (const std::string& n : existing)
                work.deleteEntry(n.c_str());
            work.saveAs(&path);
        }
    }
    return std::make_unique<mgrWizCrSubcktSym>(index_, workPath_, symbolPath_);
}

// ---- subcircuits ----

std::vector<std::string> symbolNamesOf(const std::string& libraryPath) {
    std::vector<std::string> out;
    // A missing library and one that fails to load both give an empty list, so callers need no
    // error path for a target that does not exist yet.
    if (libraryPath.empty() || !fs::is_regular_file(libraryPath))
        return out;
    symlib lib;
    zpath path;
    path.constructFromString(libraryPath);
    if (lib.load(path) != 0)
        return out;
    for (const nameRow& r : lib.listSymbolNames(0, true))
        out.push_back(r.name);
    return out;
}

namespace {

// A header as the groups compare it: ".SUBCKT", the name as written, the pins in upper case
// and the optional ones as "name=value" after "OPTIONAL:"; empty for a header without a name.
std::string groupingHeader(std::string statement) {
    // Seven is the length of ".SUBCKT". Only the keyword is changed, so in ".subckt Amp" the name
    // stays "Amp"; min guards a statement shorter than that.
    for (size_t i = 0; i < std::min<size_t>(7, statement.size()); ++i)
        statement[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(statement[i])));
    std::istringstream words(statement);
    std::string keyword, name;
    words >> keyword >> name;
    // The caller takes the empty result as a sign to leave the header out.
    if (name.empty())
        return {};
    const subcktHeaderLists h = parseSubcktHeader(statement);
    std::string out = ".SUBCKT " + name;
    for (const std::string& n : h.nodes)
        out += " " + n;
    if (!h.optionalNodes.empty())
        out += " OPTIONAL:";
    for (const std::string& n : h.optionalNodes)
        out += " " + n;
    return out;
}

// The groups of a header list as the model library index walks them: by increasing pin count,
// every pin layout once, its subcircuits in the list's order.
std::vector<subcktGroup> groupsOf(subcktHeaderList headers) {
    std::vector<subcktGroup> groups;
    // Returns before a cursor is set on a list without entries.
    if (headers.empty())
        return groups;
    subcktCursor cursor(headers);
    int count = cursor.seekSmallestPinCount();
    // A do-while, because the first layout must be handled even when its pin count is 0, the same
    // value that ends the loop when seekNextPinCount finds no more. With A and B both on pins IN
    // OUT, and C on IN OUT VCC, the result is a group of A and B followed by a group of C.
    do {
        subcktGroup g;
        std::istringstream pins(cursor.pinNames(false));
        for (std::string t; pins >> t;)
            g.terminals.push_back(t);
        g.optionalCount = cursor.optionalPinCount();
        // A layout without pins counts 0 also when the walk moves: the cursor says whether it did.
        for (subcktCursor member = cursor;;) {
            g.names.push_back(member.currentName());
            const std::string* at = member.current();
            member.nextWithSamePins();
            if (member.current() == at)
                break;
        }
        groups.push_back(std::move(g));
    } while ((count = cursor.seekNextPinCount(count)) != 0);
    return groups;
}

} // namespace

subcktGroupLists groupSubcircuits(const std::string& modelPath, const std::vector<std::string>& known) {
    subcktFile file(modelPath);
    // The result holds pointers to the strings in file.headers, so headers must not change while
    // it is used.
    const std::vector<const std::string*>& without = file.headersExcept(known);
    subcktHeaderList a, b;
    // Membership is tested by address, which is why h has to be a reference; a copy would match
    // nothing. Headers in the result go to a, the rest to b, and the file's order is kept within
    // each.
    for (const std::string& h : file.headers)
        if (std::string header = groupingHeader(h); !header.empty())
            (std::find(without.begin(), without.end(), &h) != without.end() ? a : b)
                .push_back(std::move(header));
    return {groupsOf(std::move(a)), groupsOf(std::move(b))};
}

// Passes no known names and takes only the half without symbols.
std::vector<subcktGroup> groupSubcircuits(const std::string& modelPath) {
    return groupSubcircuits(modelPath, {}).without;
}

mgrWizCrSubcktSym::mgrWizCrSubcktSym(modLib* index, std::string workPath, std::string symbolPath)
    : index_(index), workPath_(std::move(workPath)), symbolPath_(std::move(symbolPath)) {
    registerModelChainStrings();
    helpTopic = 53779;
}

const dialogTemplate& mgrWizCrSubcktSym::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d = pageTemplate(
            "DLGWIZ_CRSUBCKTSYM", "Symbol Wizard: Create subcircuit symbols", 230,
            {{601, controlKind::label,
              "The symbol wizard created symbols for the subcircuits it recognized.  In the lists, the "
              "subcircuits are arranged into groups that have the same terminal node names (pins) in "
              "the same "
              "order.",
              10, 6, 300, 26},
             {608, controlKind::label, "Which subcircuits do you want to create a symbol for?", 10, 34, 300,
              10},
             {603, controlKind::label, "Subcircuits without Symbols:", 10, 48, 145, 10},
             {617, controlKind::label, "Subcircuits with Symbols:", 165, 48, 145, 10},
             {103, controlKind::button, "Existing Symbol", 10, 172, 90, 14},
             {104, controlKind::button, "Generic Rectangle", 110, 172, 90, 14},
             {607, controlKind::label, "Click Next to continue without creating any more symbols.", 10, 192,
              300, 10}});
        // The two lists differ only in id and left edge. They allow multiple selection, which
        // click() needs in order to mark a whole group.
        for (int id : {401, 402}) {
            d.controls.push_back(
                templateControl(id, controlKind::listBox, "", id == 401 ? 10 : 165, 60, 145, 108));
            d.controls.back().multiple = true;
        }
        return d;
    }();
    return t;
}

int mgrWizCrSubcktSym::onInitDialog() {
    mgrWiz::onInitDialog();
    enableItem(wizid::finish, false);
    buildLists();
    return 0;
}

// Called when the page is shown and again after a sub-wizard that was not cancelled, so that
// subcircuits which just got a symbol move to the other list.
void mgrWizCrSubcktSym::buildLists() {
    showStatusPrompt(symwizprompt::buildingLists);
    // Symbols count as present whether they are in the target or only in the work library.
    std::vector<std::string> known = symbolNamesOf(symbolPath_);
    for (std::string& n : symbolNamesOf(workPath_))
        known.push_back(std::move(n));
    subcktGroupLists split = groupSubcircuits(index_->pathText(), known);
    without = std::move(split.without);
    with = std::move(split.with);
    // Refilled lists have nothing selected, so the remembered selections must be empty too;
    // otherwise onCommand would find the wrong row.
    seen_[0].clear();
    seen_[1].clear();
    // Fixes the row layout the other methods rely on: an empty row between groups, then a header
    // such as ">> 2 Nodes: IN OUT ", then one row per name. click() finds group borders by the
    // empty rows, and selectedNames() recognizes headers by ">> ".
    for (auto [id, groups] : {std::pair{401, &without}, std::pair{402, &with}}) {
        listReset(id);
        for (size_t i = 0; i < groups->size(); ++i) {
            if (i > 0)
                listAdd(id, "");
            std::string header = ">> " + std::to_string((*groups)[i].terminals.size()) + " Nodes: ";
            for (const std::string& t : (*groups)[i].terminals)
                header += t + " ";
            listAdd(id, header);
            for (const std::string& n : (*groups)[i].names)
                listAdd(id, n);
        }
    }
    showStatusPrompt(symwizprompt::chooseSubcircuits);
    updateButtons();
}

// Extends or trims the selection after a row was toggled, so that selected rows lie in one group
// of one list. The sub-wizards depend on that, because they treat the names as sharing the same
// pins.
void mgrWizCrSubcktSym::click(int list, int row) {
    const int other = list == 401 ? 402 : 401;
    for (int i : listSelectedItems(other))
        listSetSelected(other, i, false);
    const std::string text = listText(list, row);
    // A separator row cannot stay selected. The other list has already been cleared by then, so
    // the buttons must be refreshed.
    if (text.empty()) {
        listSetSelected(list, row, false);
        updateButtons();
        return;
    }
    // The group runs from its header to the row before the next empty row.
    int first = row, last = row;
    // Stretches from the clicked row up and down to the nearest empty rows. With rows header, A,
    // B, empty, header, C, a click on C at row 5 gives first 4 and last 5.
    while (first > 0 && !listText(list, first - 1).empty())
        --first;
    while (last + 1 < listCount(list) && !listText(list, last + 1).empty())
        ++last;
    const bool header = row == first;
    // The list has already toggled the row by this time, so this tells whether the click selected
    // or deselected it.
    const bool nowSelected = [&] {
        for (int i : listSelectedItems(list))
            if (i == row)
                return true;
        return false;
    }();
    // A header passes its own state to its whole group and clears all other rows. A name row
    // clears only rows outside its group, so several names of one group can be picked one after
    // another.
    for (int i = 0; i < listCount(list); ++i) {
        if (header)
            listSetSelected(list, i, nowSelected && i >= first && i <= last);
        else if (i < first || i > last)
            listSetSelected(list, i, false);
    }
    // A header is selected with the whole group, and only then.
    bool all = true;
    for (int i = first + 1; i <= last; ++i)
        all = all && std::find(listSelectedItems(list).begin(), listSelectedItems(list).end(), i) !=
                         listSelectedItems(list).end();
    // Selecting the last missing name turns the header on, and deselecting one turns it off. The
    // test last > first keeps a header without names from counting as complete.
    listSetSelected(list, first, all && last > first);
    updateButtons();
}

std::vector<std::string> mgrWizCrSubcktSym::selectedNames() const {
    std::vector<std::string> names;
    // click() clears the opposite list, so at most one has a selection; the left one is looked at
    // first.
    const int list = listSelectedItems(401).empty() ? 402 : 401;
    for (int i : listSelectedItems(list)) {
        const std::string text = listText(list, i);
        if (!text.empty() && text.rfind(">> ", 0) != 0)
            names.push_back(text);
    }
    return names;
}

// Both sub-wizards need at least one name, so a selection without names turns both buttons off.
void mgrWizCrSubcktSym::updateButtons() {
    const bool any = !selectedNames().empty();
    enableItem(104, any);
    enableItem(103, any);
}

int mgrWizCrSubcktSym::onCommand(int id, int code) {
    if (id == 401 || id == 402) {
        if (code == notifycode::selectionChange) {
            // The row clicked is the one whose selection changed.
            std::vector<int>& before = seen_[id == 401 ? 0 : 1];
            const std::vector<int> now = listSelectedItems(id);
            std::vector<int> changed;
            // The algorithm needs both lists in ascending order. Before {1, 2} and now {1, 2, 5}
            // gives {5}, and a deselected row shows up the same way. If several rows changed at
            // once, the lowest is taken as the clicked one.
            std::set_symmetric_difference(before.begin(), before.end(), now.begin(), now.end(),
                                          std::back_inserter(changed));
            if (!changed.empty())
                click(id, changed.front());
            else
                updateButtons();
            // Taken after click(), which may have changed rows in both lists. Without fresh copies
            // those changes would look like user clicks next time.
            seen_[0] = listSelectedItems(401);
            seen_[1] = listSelectedItems(402);
        }
        return 1;
    }
    return mgrWiz::onCommand(id, code);
}

int mgrWizCrSubcktSym::onButton(int id) {
    if (id == 103) {
        const std::vector<std::string> names = selectedNames();
        if (names.empty())
            return 1;
        // The selection lies within one group, so the first name is enough to find the group for
        // all of them.
        for (const std::vector<subcktGroup>* groups : {&without, &with})
            for (const subcktGroup& g : *groups)
                if (std::find(g.names.begin(), g.names.end(), names.front()) != g.names.end()) {
                    // The target library comes first in the list, ahead of the configured ones.
                    std::vector<std::string> libraries{symbolPath_};
                    for (std::string& p : configuredSymbolLibraries())
                        libraries.push_back(std::move(p));
                    existingSymbolSubWiz sub(names, g, index_, workPath_, libraries);
                    if (sub.run() != wizout::cancel)
                        buildLists();
                    // buildLists replaces the very vectors these loops run over, so the method has
                    // to leave at once; going on would use dead iterators.
                    return 1;
                }
        return 1;
    }
    if (id == 104) {
        const std::vector<std::string> names = selectedNames();
        if (names.empty())
            return 1;
        // Needs no group, only the names: the sub-wizard draws the symbol from the first one.
        genericSubWiz sub(names, index_, workPath_);
        if (sub.run() != wizout::cancel)
            buildLists();
    }
    return 1;
}

// Asks because the earlier page runs generate() again, on showing or on Next, and that deletes the
// work library with the symbols added here. 0 lets the wizard go back, 1 stays.
int mgrWizCrSubcktSym::checkBack() {
    return warnOkCancelIds(symwizmodel::reallyBack, symwizmodel::reallyBackCaption, 2) == answer::ok ? 0 : 1;
}

std::unique_ptr<mgrWizIf> mgrWizCrSubcktSym::nextPage() {
    return std::make_unique<mgrWizSaveSymLib>(index_, workPath_, symbolPath_);
}

// ---- description page and the generic sub-wizard ----

mgrWizSymbolDesc::mgrWizSymbolDesc(std::unique_ptr<symdef>* symbol, int backEnabled)
    : symbol_(symbol), back_(backEnabled) {
    helpTopic = 53786;
}

// Button 103 has no caption; it is the area in which onInitDialog shows the symbol.
const dialogTemplate& mgrWizSymbolDesc::getTemplate() const {
    static const dialogTemplate t = pageTemplate(
        "DLGWIZ_SYM_DESC", "Symbol Wizard: Describe the symbol", 170,
        {{601, controlKind::label, "The symbol looks like this:", 10, 6, 300, 10},
         {103, controlKind::button, "", 10, 18, 300, 70},
         {602, controlKind::label, "What description do you want this symbol to have?", 10, 94, 300, 10},
         {301, controlKind::edit, "", 10, 106, 300, 14},
         {603, controlKind::label, "If you do not want to use this symbol, click Cancel.", 10, 126, 300,
          10}});
    return t;
}

// The sub-wizard's last page, so Finish replaces Next. A null symbol is tolerated and leaves the
// description field untouched.
int mgrWizSymbolDesc::onInitDialog() {
    mgrWiz::onInitDialog();
    showStatusPrompt(symwizprompt::description);
    limitText(301, 1023);
    if (*symbol_)
        setItemText(301, (*symbol_)->description);
    enableItem(wizid::next, false);
    enableItem(wizid::finish, true);
    enableItem(wizid::back, back_ != 0);
    showSymbolPicture(*this, 103, symbol_->get());
    return 0;
}

int mgrWizSymbolDesc::checkNext() {
    // Writes into the symbol owned by the sub-wizard, not into a copy, so its onFinish sees the
    // new text. The cut at 1023 matches the limit set on the field.
    if (*symbol_)
        (*symbol_)->description = getItemText(301).substr(0, 1023);
    return 0;
}

genericSubWiz::genericSubWiz(std::vector<std::string> names, modLib* index, std::string workPath)
    : wizMgr(0, 0, 1), names_(std::move(names)), index_(index), workPath_(std::move(workPath)) {}

// Builds the picture for the first name only, as the pattern for the rest. It goes through a
// scratch library, so the work library stays untouched until onFinish and cancelling costs
// nothing. Null means there is nothing to show: no names, no scratch file, or a failed generation.
std::unique_ptr<mgrWizIf> genericSubWiz::firstPage() {
    if (names_.empty())
        return nullptr;
    const std::string scratch = freshWorkPath();
    if (scratch.empty())
        return nullptr;
    std::unique_ptr<mgrWizIf> pageMade;
    if (generateSubcircuitSymbol(index_->pathText().c_str(), scratch.c_str(), names_.front().c_str()) ==
        modelsym::ok) {
        symlib lib;
        zpath path;
        path.constructFromString(scratch);
        symdef* generated = nullptr;
        // Each step is needed for the next: load, then find, then a non-null result. The symbol is
        // then copied into the member, because lib and what it holds end with this block.
        if (lib.load(path) == 0 && lib.findSymbol(names_.front().c_str(), &generated) == 0 && generated) {
            symbol = std::make_unique<symdef>(names_.front().c_str());
            symbol->assignFlattened(*generated);
            pageMade = std::make_unique<mgrWizSymbolDesc>(&symbol, 0);
        }
    }
    // Reached on success and on failure alike, so the scratch file does not stay behind; the
    // result is kept in pageMade for that reason.
    fs::remove(scratch);
    return pageMade;
}

void genericSubWiz::onFinish() {
    if (!symbol)
        return;
    // One symbol per subcircuit of the group, each naming its own model and taking the pin
    // defaults and parameters of its own header; all go into the work library in one write.
    keepTemplateAttributes(*symbol);
    // Without an index the path is empty, and makeSubcircuitSymbol below is given a null header.
    // The cursor is created after read(), because it walks the headers read there.
    subcktFile file(index_ ? index_->pathText() : std::string());
    (void)file.read();
    subcktCursor headers(file.headers);
    // made owns the symbols and all only points at them, so made must live until
    // storeWizardSymbols returns. Growth of made moves the owners, not the symbols, so the
    // pointers stay good.
    std::vector<std::unique_ptr<symdef>> made;
    std::vector<const symdef*> all;
    std::vector<std::string> skipped;
    for (const std::string& n : names_) {
        made.push_back(
            makeSubcircuitSymbol(*symbol, n, index_ ? headers.findIndexLine(n) : nullptr, &skipped));
        all.push_back(made.back().get());
    }
    // A parameter holding '|' would break the TEMPLATE: it is left out and reported.
    for (const std::string& token : skipped)
        libraryWarningText(symwizmodel::pipeInParameter, resText(symwizmodel::pipeInParameter) + token);
    storeWizardSymbols(all, workPath_);
    // A repeated call finds no symbol and returns at once, so nothing is stored twice.
    symbol.reset();
}

// ---- save page ----

std::function<void(const std::string&)>& modelSymbolsSavedHook() {
    // Created on first use and returned by reference, so the program can assign a function to it.
    // It starts empty; checkFinish tests it before calling.
    static std::function<void(const std::string&)> hook;
    return hook;
}

mgrWizSaveSymLib::mgrWizSaveSymLib(modLib* index, std::string workPath, std::string symbolPath)
    : index_(index), workPath_(std::move(workPath)), symbolPath_(std::move(symbolPath)) {
    registerModelChainStrings();
    helpTopic = 53782;
}

const dialogTemplate& mgrWizSaveSymLib::getTemplate() const {
    static const dialogTemplate t = pageTemplate(
        "DLGWIZ_SAVESYMLIB", "Symbol Wizard: Save the symbol library", 70,
        {{601, controlKind::label,
          "You have finished creating symbols for the model library.  Click Finish to save and configure the "
          "symbol and model libraries.",
          10, 8, 300, 24}});
    return t;
}

// Last page of the chain: Next is off, and Finish gets the focus.
int mgrWizSaveSymLib::onInitDialog() {
    mgrWiz::onInitDialog();
    showStatusPrompt(symwizprompt::saveLibrary);
    enableItem(wizid::next, false);
    enableItem(wizid::finish, true);
    focusItem(wizid::finish, false);
    return 0;
}

// Returns 0 to let the wizard close and 1 to keep the page. Order matters: symbols are stored
// first, then the hook runs, and the model library is configured only after a store without error.
int mgrWizSaveSymLib::checkFinish() {
    // The work library's symbols replace their namesakes in the target, in one write.
    showStatusPrompt(symwizprompt::configuring);
    if (fs::is_regular_file(workPath_)) {
        symlib work;
        zpath path;
        path.constructFromString(workPath_);
        // The user's symbols exist only in this file so far, so a load failure keeps the page open
        // and names the file.
        if (const int err = work.load(path)) {
            errorReporter::showError(err, 0, (" " + workPath_).c_str());
            return 1;
        }
        std::vector<const symdef*> symbols;
        // A name that cannot be fetched is reported and left out; the others are still saved.
        for (const std::string& n : work.listNames(false)) {
            symdef* s = nullptr;
            if (work.findSymbol(n.c_str(), &s) == 0 && s)
                symbols.push_back(s);
            else
                errorReporter::showError(symwizmsg::cannotOpenLibrary, 0, n.c_str());
        }
        // With nothing to store the target is not written. If it did not exist before, the
        // question at the end of this method comes up.
        if (!symbols.empty()) {
            saved = storeWizardSymbols(symbols, symbolPath_);
            if (saved != 0)
                return 1; // reported; the page stays and nothing is lost
            // Runs only after a successful store, so the hook finds the new symbols already in the
            // library.
            if (modelSymbolsSavedHook())
                modelSymbolsSavedHook()(symbolPath_);
        }
    }
    if (saved == 0) {
        configureModelLibrary(index_->pathText());
        showStatusPrompt(symwizprompt::configured);
    }
    // No target library means no symbols came out of the whole run. The user may finish all the
    // same or stay on the page.
    if (!fs::is_regular_file(symbolPath_))
        return warnOkCancelIds(symwizmodel::noSymbolsCreated, symwizmodel::noSymbolsCaption) == answer::ok
                   ? 0
                   : 1;
    return 0;
}

// ---- the simulator netlist's library lines ----

namespace {

// Splits at blanks outside quotes and drops the quotes: .lib "my models/a.lib" gives two words,
// the second being my models/a.lib. If a quote is not closed, the rest of the line belongs to that
// word.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            // Marks a word as begun even if no character follows, so "" yields an empty word
            // instead of vanishing. withModelLibraryLine needs that to see a .lib with an empty
            // name.
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\n')) {
            if (any)
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        words.push_back(word);
    return words;
}

// Looks at the first four characters only, in any case. A bare .lib therefore counts as a line
// that can be refilled, although it supplies no name.
bool isLibLine(const std::string& line) {
    return line.size() >= 4 && strncasecmp(line.c_str(), ".lib", 4) == 0;
}

} // namespace

// Works in two passes: collect the library names, then write them back in order into empty and
// .lib lines. Other lines keep their position. From .lib "a.lib", .probe, and an empty line,
// adding b.lib leaves the first two and turns the third into .lib "b.lib".
std::vector<std::string> withModelLibraryLine(std::vector<std::string> lines, const std::string& modelPath) {
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        const std::vector<std::string> words = splitWords(line);
        // A name given as empty quotes is spelled out as nom.lib, so it cannot be lost when the
        // lines are rewritten.
        if (words.size() >= 2 && strcasecmp(words[0].c_str(), ".lib") == 0)
            names.push_back(words[1].empty() ? "nom.lib" : words[1]);
    }
    // An exact comparison, case included. A path already listed is not added again.
    if (std::find(names.begin(), names.end(), modelPath) == names.end())
        names.push_back(modelPath);
    size_t at = 0;
    for (const std::string& name : names) {
        // at only moves forward, so the names keep their relative order. When no free line is
        // left, one is appended at the end.
        while (at < lines.size() && !(lines[at].empty() || isLibLine(lines[at])))
            ++at;
        if (at == lines.size())
            lines.emplace_back();
        // Names taken from existing lines are not empty, so the bare .lib arises only from an
        // empty modelPath.
        lines[at++] = name.empty() ? ".lib" : ".lib \"" + name + "\"";
    }
    return lines;
}

bool configureModelLibrary(const std::string& modelPath) {
    cfgRegistry& reg = cfgRegistry::global();
    std::vector<std::string> lines;
    // Values are numbered from LINE1 without gaps; the first missing or empty one ends the list.
    // The buffer is cleared for each key, so no text of the previous one carries over.
    for (int i = 1;; ++i) {
        char buffer[1024] = {};
        const char* value =
            reg.readKey("ZUDUZI NETLIST", ("LINE" + std::to_string(i)).c_str(), buffer, sizeof buffer, 0);
        if (!value || !*value)
            break;
        lines.emplace_back(value);
    }
    const std::vector<std::string> updated = withModelLibraryLine(lines, modelPath);
    bool ok = true;
    // Writes only lines that are new or differ, so a library already configured in the same form
    // causes no writes. Index i belongs to key LINE(i + 1), and the length includes the closing
    // null. The write stands before "&& ok", so later lines are still tried after one has failed,
    // and the result stays false.
    for (size_t i = 0; i < updated.size(); ++i)
        if (i >= lines.size() || updated[i] != lines[i])
            ok = reg.writeKey("ZUDUZI NETLIST", ("LINE" + std::to_string(i + 1)).c_str(), updated[i].c_str(),
                              updated[i].size() + 1, 0) != 0 &&
                 ok;
    return ok;
}

} // namespace capture
