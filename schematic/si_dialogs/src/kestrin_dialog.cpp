/*
 * Runs the signal integrity dialogs, which prepare a routed board for the Kestrin extractor,
 * launch it, and simulate the design with or without its results. runSignalIntegrity builds a
 * siJob from the stored settings and opens mgrKestrin on it; the setup, crosstalk, selection mode
 * and signal view dialogs hang off that one. Setup must succeed before extraction is enabled, and
 * extraction must have left a result file before signals can be picked from it. Programs, file
 * choosers and simulation go through siHost. The sub-dialogs work on copies or report a result, so
 * Cancel leaves the caller's job as it was.
 */
#include "capture/si_dialogs/kestrin_dialog.h"

#include "capture/cfg_keys.h"
#include "capture/design_document.h"
#include "capture/error_reporter.h"
#include "capture/message_log.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/shell/tool_table.h"
#include "capture/si_dialogs/design_si_library.h"
#include "capture/si_dialogs/extractor_files.h"
#include "capture/si_dialogs/layout_tools.h"
#include "capture/si_dialogs/signal_selection.h"
#include "capture/sim_dialogs/setup_commands.h"
#include "capture/signal_integrity/layout_readers.h"
#include "capture/signal_integrity/signal_summary.h"
#include "capture/simulation/analysis_set.h"
#include "capture/simulation/si_settings.h"
#include "capture/string_table.h"
#include "capture/tool_launch.h"
#include "capture/translator_def.h"
#include "capture/zfile.h"

#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/process.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace capture {

namespace fs = std::filesystem;

namespace {

// The setupDone and analysisReady boxes have no caption because they serve as status marks beside
// their buttons. A click on one is undone in mgrKestrin::onButton, which sets the box again from
// the job.
const dialogTemplate kestrinTemplate{
    "DLGKESTRIN",
    "Kestrin",
    290,
    168,
    {{kesid::netlistLabel, controlKind::label, "PCB Layout Netlist: NONE", 7, 5, 276, 10},
     {kesid::boardLabel, controlKind::label, "Routed PCB Layout File: NONE", 7, 17, 276, 10},
     {101, controlKind::groupLabel, "Mode", 7, 32, 100, 10},
     {100, controlKind::separator, "", 7, 43, 276, 1},
     {kesid::native, controlKind::check, "Native", 14, 49, 50, 10},
     {kesid::external, controlKind::check, "External", 70, 49, 55, 10},
     {kesid::selectionMode, controlKind::button, "Setup", 130, 47, 50, 14},
     {kesid::setup, controlKind::button, "&Kestrin Setup", 7, 68, 100, 14},
     {kesid::setupDone, controlKind::check, "", 112, 70, 10, 10},
     {kesid::analysisSetup, controlKind::button, "&Analysis Setup", 7, 86, 100, 14},
     {kesid::analysisReady, controlKind::check, "", 112, 88, 10, 10},
     {kesid::extract, controlKind::button, "&Extract", 7, 104, 100, 14},
     {kesid::selectSignals, controlKind::button, "&Select Signals", 7, 122, 100, 14},
     {kesid::simulateWith, controlKind::button, "Simulate &w/ Parasitics", 130, 68, 90, 14},
     {kesid::autoWith, controlKind::check, "Auto", 224, 70, 32, 10},
     {kesid::simulateWithout, controlKind::button, "Simulate w/o Parasitics", 130, 86, 90, 14},
     {kesid::autoWithout, controlKind::check, "Auto", 224, 88, 32, 10},
     {kesid::combined, controlKind::check, "View combined results after simulation", 130, 106, 155, 10},
     {dlgid::ok, controlKind::defaultButton, "OK", 120, 148, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 176, 148, 50, 14},
     {dlgid::help, controlKind::button, "&Help", 232, 148, 50, 14}}};

// Title and label 601 are empty here since mgrViewSigs::onInitDialog fills them from its
// constructor arguments. The list is built in a lambda because its multiple flag has to be set on
// the control after construction.
const dialogTemplate viewSigsTemplate{
    "DLGVIEWSIGS",
    "",
    330,
    190,
    {{601, controlKind::label, "", 7, 5, 316, 10},
     [] {
         controlDef list = templateControl(401, controlKind::listBox, "", 7, 17, 316, 130);
         list.multiple = true;
         return list;
     }(),
     templateControl(101, controlKind::radio, "Select &singly", 7, 152, 70, 10).startingGroup(),
     {102, controlKind::radio, "Select cou&pled", 80, 152, 75, 10},
     {502, controlKind::button, "Select &All", 7, 170, 55, 14},
     {501, controlKind::button, "Clea&r", 66, 170, 55, 14},
     {dlgid::ok, controlKind::defaultButton, "OK", 214, 170, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 270, 170, 50, 14}}};

const dialogTemplate setupTemplate{
    "DLGKESSETUP",
    "Kestrin Setup",
    262,
    124,
    {{0, controlKind::label, "Minimum transmission line length:", 7, 8, 120, 10},
     {301, controlKind::edit, "", 130, 6, 60, 12},
     {0, controlKind::label, "Routed PCB file:", 7, 26, 120, 10},
     {302, controlKind::edit, "", 7, 38, 180, 12},
     {501, controlKind::button, "Browse PCB files", 192, 37, 64, 14},
     {601, controlKind::label, "Board Stack:", 7, 56, 120, 10},
     {303, controlKind::edit, "", 7, 68, 180, 12},
     {502, controlKind::button, "Browse board stacks", 192, 67, 64, 14},
     {503, controlKind::button, "Create board stack", 7, 86, 80, 14},
     {504, controlKind::button, "Crosstalk setup", 92, 86, 80, 14},
     {505, controlKind::button, "Extract signals", 177, 86, 79, 14},
     {dlgid::ok, controlKind::defaultButton, "OK", 92, 106, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 148, 106, 50, 14},
     {dlgid::help, controlKind::button, "&Help", 204, 106, 50, 14}}};

// Radios 101, 102 and 103 stand for crosstalkMode 0, 1 and 2 in that order. mgrKesXTalk relies on
// this mapping in both directions, so a reordering here must be matched there.
const dialogTemplate crosstalkTemplate{
    "DLGKESXTALK",
    "Crosstalk setup",
    220,
    130,
    {{10, controlKind::groupLabel, "Crosstalk Mode", 7, 4, 120, 10},
     {11, controlKind::separator, "", 7, 15, 206, 1},
     templateControl(101, controlKind::radio, "Marked, coupled nets (VICTIM)", 14, 20, 190, 10)
         .startingGroup(),
     {102, controlKind::radio, "Marked nets only (LIST)", 14, 32, 190, 10},
     {103, controlKind::radio, "All nets (LIST)", 14, 44, 190, 10},
     {0, controlKind::label, "Maximum number of Neighbors:", 7, 62, 120, 10},
     {301, controlKind::edit, "", 130, 60, 60, 12},
     {0, controlKind::label, "Maximum Search Radius:", 7, 78, 120, 10},
     {302, controlKind::edit, "", 130, 76, 60, 12},
     {0, controlKind::label, "Minimum Parallel Run Length:", 7, 94, 120, 10},
     {303, controlKind::edit, "", 130, 92, 60, 12},
     {dlgid::ok, controlKind::defaultButton, "OK", 50, 112, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 106, 112, 50, 14},
     {dlgid::help, controlKind::button, "&Help", 162, 112, 50, 14}}};

// Items 201 and 202 are check boxes, not radios, so nothing in the template makes them exclusive.
// mgrSigSelMode::onButton does that by setting both after a click.
const dialogTemplate selModeTemplate{"DLGKESMODSEL",
                                     "Setup Net Selection Mode",
                                     160,
                                     70,
                                     {{10, controlKind::groupLabel, "Net Selection Mode", 7, 4, 120, 10},
                                      {11, controlKind::separator, "", 7, 15, 146, 1},
                                      {201, controlKind::check, "Signal Name", 14, 20, 100, 10},
                                      {202, controlKind::check, "Device Pin", 14, 32, 100, 10},
                                      {dlgid::ok, controlKind::defaultButton, "OK", 44, 50, 50, 14},
                                      {dlgid::cancel, controlKind::button, "Cancel", 100, 50, 50, 14}}};

// Trims spaces and tabs at the front and leaves the end alone: "  12 " becomes "12 ". Text made up
// of blanks alone gives an empty string, which the count check in mgrKesXTalk reads as zero.
std::string stripLeading(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a);
}

bool holdsLineEnd(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

// The preset batch answer is No, and the callers go on for Yes alone, so an unanswered question
// ends in the cautious branch: the simulation is not run, or the setup dialog does not accept the
// file.
platform::MbResult askYesNo(const std::string& text) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.caption = "NimbCapture";
    box.buttons = platform::MbButtons::YesNo;
    box.icon = platform::MbIcon::Question;
    box.batchAnswer = platform::MbResult::No;
    return platform::messageBox(box);
}

// Registers the string table before reporting, so a caller need not have done it for the message
// text to be found.
void tell(int code, const std::string& extra = {}) {
    registerSiStrings();
    errorReporter::showError(code, 0, extra.c_str());
}

} // namespace

namespace {

std::string lowerCase(std::string s) {
    // tolower is defined for unsigned char values and EOF, so a plain char with the high bit set
    // has to be cast first where char is signed.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// ---- the host's defaults ----------------------------------------------------------------------

bool siHost::startProgram(const std::vector<std::string>& argv) {
    // Resolves the program name through findProgram and replaces argv[0] with the path found. The
    // process is started detached, so true means it was launched, not that it finished or
    // succeeded. An empty argv or an unknown program gives false without starting anything.
    if (argv.empty())
        return false;
    std::vector<std::string> run = argv;
    const std::string found = findProgram(run.front());
    if (found.empty())
        return false;
    run.front() = found;
    return platform::startDetached(run).started;
}

// Flattens the design in memory with the KESTRIN translator and returns the nets that have names,
// each as output name plus path. Without a tool table or that translator the list is empty, which
// extract later reports as having no signals.
std::vector<siSignal> siHost::collectSignals(schematic& root) {
    std::vector<siSignal> out;
    toolDescArray* table = toolTable();
    const translatorDef* def = table ? table->find("KESTRIN") : nullptr;
    if (!def)
        return out;
    flatDesign design;
    netlistRun run;
    run.def = def;
    run.design = &root;
    // With write off and out pointing at the local flatDesign, the run serves to fill that object,
    // whose nets are read below.
    run.write = false;
    run.out = &design;
    run.topLevel = false;
    // A failed run normally yields no signals, but status 2453 is let through and the nets
    // gathered so far are still listed.
    if (netlistDesign(run) != 0 && design.status != 2453)
        return out;
    design.nets().forEachLive([&out](flatNet& net) {
        if (net.hasNames())
            out.push_back({net.outputName(net.displayName()), net.path});
    });
    return out;
}

std::string siHost::layoutFormat() {
    return cfg::LAYOUTFORMAT.c_str();
}

// The setup command's own result is ignored. Readiness is read back from the design, so a user who
// backs out of the setup keeps whatever state the design already had.
bool siHost::analysisSetup(schematic& root) {
    (void)analysisSetupCommand(root);
    return designAnalysisReady(root);
}

int siHost::buildExternalNetlist(const siJob& job, bool withParasitics) {
    // The capture:: qualifier is required: inside the class the plain name finds this member and
    // hides the free function with three arguments.
    return capture::buildExternalNetlist(job, withParasitics, layoutFormat());
}

// ---- the signal view --------------------------------------------------------------------------

mgrViewSigs::mgrViewSigs(std::vector<row> rows, std::string caption, std::string label, int selectionMode,
                         std::string resultFile)
    : rows_(std::move(rows)), caption_(std::move(caption)), label_(std::move(label)),
      mode_(selectionMode ? 1 : 0), resultFile_(std::move(resultFile)) {}

const dialogTemplate& mgrViewSigs::getTemplate() const {
    return viewSigsTemplate;
}

// Rebuilds the list box from rows_ and records the selected indices in shown_. They are added in
// rising order, and onCommand depends on that for its binary search. List index and row index are
// the same number, so rows must not be sorted or skipped here.
void mgrViewSigs::refill() {
    listReset(401);
    shown_.clear();
    for (size_t i = 0; i < rows_.size(); ++i) {
        listAdd(401, rows_[i].text);
        if (rows_[i].selected) {
            listSetSelected(401, static_cast<int>(i), true);
            shown_.push_back(static_cast<int>(i));
        }
    }
}

int mgrViewSigs::onInitDialog() {
    setTitle(caption_.c_str());
    setItemText(601, label_);
    refill();
    checkButton(101, mode_ == 0);
    checkButton(102, mode_ == 1);
    return 0;
}

// Handles a selection change by comparing the list box with shown_, the state after the last
// refill. If shown_ is {1, 4} and the box now reports {1, 3, 4}, row 3 is the added one. In
// coupled mode the added rows pull in their partners; rows that were deselected do not take their
// partners with them.
int mgrViewSigs::onCommand(int id, int code) {
    if (id != 401 || code != notifycode::selectionChange)
        return dialog::onCommand(id, code);
    const std::vector<int> now = listSelectedItems(401);
    std::vector<int> added;
    for (int i : now)
        if (!std::binary_search(shown_.begin(), shown_.end(), i))
            added.push_back(i);
    for (row& r : rows_)
        r.selected = false;
    for (int i : now)
        if (i >= 0 && i < static_cast<int>(rows_.size()))
            rows_[i].selected = true;
    // entries runs parallel to rows_ and is built after the new selection was stored, so it
    // already contains the user's click. selectCoupled works on entries, and the flags are then
    // copied back by index.
    if (mode_ == 1 && !added.empty()) {
        si::signalSummary summary(resultFile_, 0, 1);
        std::vector<si::signalEntry> entries;
        for (const row& r : rows_)
            entries.push_back({r.text, r.selected});
        for (int i : added)
            summary.selectCoupled(entries[i], entries);
        for (size_t i = 0; i < rows_.size(); ++i)
            rows_[i].selected = entries[i].selected;
    }
    // The refill is needed even without coupling, because it brings shown_ up to date. Otherwise
    // the next change would be compared with an old selection.
    refill();
    return 0;
}

int mgrViewSigs::onButton(int id) {
    switch (id) {
    case 101:
    case 102:
        // Switching the mode affects later clicks; rows already selected stay as they are and are
        // not extended to their coupled nets.
        mode_ = id == 102 ? 1 : 0;
        return 0;
    case 502:
        for (row& r : rows_)
            r.selected = true;
        refill();
        return 0;
    case 501:
        for (row& r : rows_)
            r.selected = false;
        refill();
        return 0;
    case dlgid::ok:
        return 1;
    default:
        return 0;
    }
}

// ---- the extraction dialog --------------------------------------------------------------------

mgrKestrin::mgrKestrin(siJob& job, siHost& host, siSettings& settings)
    : job_(job), host_(host), names_(settings.extractSignals), autoWithWas_(job.autoWith),
      autoWithoutWas_(job.autoWithout), combinedWas_(job.combinedResults ? 1 : 0), settings_(settings) {
    helpTopic = 53505;
}

const dialogTemplate& mgrKestrin::getTemplate() const {
    return kestrinTemplate;
}

// Gives the chosen names in external mode and an empty list in native mode, so that names left
// from a native extraction are not stored as the user's choice. It returns a copy, and names_
// keeps its contents.
std::vector<std::string> mgrKestrin::takeExtractNames() const {
    return job_.external ? names_ : std::vector<std::string>();
}

bool mgrKestrin::resultsReady() const {
    return isWritableFilledFile(job_.resultFile);
}

void mgrKestrin::showNetlistLabel(bool none) {
    registerSiStrings();
    setItemText(kesid::netlistLabel,
                std::string(resText(simsg::netlistLabel)) + (none ? "NONE" : fileNameOf(job_.layoutNetlist)));
}

// Simulating with parasitics needs at least one chosen signal. onInitDialog calls this before its
// own checks, since those may switch simulateWith off again and a later call here would undo that.
void mgrKestrin::syncSimulateSignals() {
    const bool any = !settings_.simulateSignals.empty();
    enableItem(kesid::autoWith, any);
    enableItem(kesid::simulateWith, any);
}

int mgrKestrin::onInitDialog() {
    registerSiStrings();
    // Three conditions are gathered and applied to the buttons at the end. Extraction needs a
    // board file, finished setup and, in native mode, a layout netlist. Simulating without
    // parasitics needs the analysis setup and, in external mode, a board file. ready needs all of
    // these plus a usable result file. A job lacking just its analysis setup can thus still
    // extract, but not simulate.
    bool extractPossible = true, simulatePossible = true, ready = true;
    if (job_.external) {
        checkButton(kesid::external, 1);
        checkButton(kesid::native, 0);
    } else {
        if (job_.layoutNetlist.empty()) {
            extractPossible = false;
            ready = false;
        } else {
            showNetlistLabel(false);
        }
        checkButton(kesid::native, 1);
        checkButton(kesid::external, 0);
        enableItem(kesid::selectionMode, false);
    }
    if (job_.boardFile.empty()) {
        extractPossible = false;
        if (job_.external)
            simulatePossible = false;
        ready = false;
    } else {
        setItemText(kesid::boardLabel, std::string(resText(simsg::routedLabel)) + fileNameOf(job_.boardFile));
    }
    checkButton(kesid::setupDone, job_.setupDone);
    if (!job_.setupDone) {
        extractPossible = false;
        ready = false;
    }
    checkButton(kesid::analysisReady, job_.analysisReady);
    if (!job_.analysisReady) {
        simulatePossible = false;
        ready = false;
    }
    syncSimulateSignals();
    checkButton(kesid::combined, job_.combinedResults ? 1 : 0);
    checkButton(kesid::autoWith, job_.autoWith);
    checkButton(kesid::autoWithout, job_.autoWithout);
    // The result file is tested last, so it is not looked at when an earlier condition has already
    // failed.
    ready = ready && resultsReady();
    if (extractPossible) {
        focusItem(kesid::extract, false);
        if (!ready) {
            enableItem(kesid::selectSignals, false);
            enableItem(kesid::simulateWith, false);
        }
    } else {
        focusItem(kesid::setup, false);
        enableItem(kesid::extract, false);
        if (!ready)
            enableItem(kesid::simulateWith, false);
    }
    if (!simulatePossible)
        enableItem(kesid::simulateWithout, false);
    return 0;
}

int mgrKestrin::onButton(int id) {
    switch (id) {
    case dlgid::ok:
        job_.autoWith = isButtonChecked(kesid::autoWith);
        job_.autoWithout = isButtonChecked(kesid::autoWithout);
        return 1;
    case kesid::setupDone:
        // The framework may have toggled the box on the click; setting it from the job makes the
        // mark read-only for the user.
        checkButton(kesid::setupDone, job_.setupDone);
        return 0;
    case kesid::analysisReady:
        checkButton(kesid::analysisReady, job_.analysisReady);
        return 0;
    case kesid::combined:
        job_.combinedResults = job_.combinedResults ? 0 : 1;
        checkButton(kesid::combined, job_.combinedResults);
        return 0;
    // Names are dropped only when the mode really changes, so clicking the mode already in force
    // keeps the selection. Both boxes are set by hand because they are independent check boxes
    // acting as a pair.
    case kesid::native:
        if (job_.external)
            names_.clear();
        job_.external = 0;
        checkButton(kesid::external, 0);
        checkButton(kesid::native, 1);
        enableItem(kesid::selectionMode, false);
        if (!job_.layoutNetlist.empty())
            showNetlistLabel(false);
        return 0;
    case kesid::external:
        if (!job_.external)
            names_.clear();
        job_.external = 1;
        // External mode forces crosstalk mode 2, the "All nets" choice. Going back to native does
        // not restore the earlier mode, so a native extraction afterwards reads its names from the
        // board file until the crosstalk dialog changes it.
        job_.crosstalk.crosstalkMode = 2;
        enableItem(kesid::selectionMode, true);
        checkButton(kesid::native, 0);
        checkButton(kesid::external, 1);
        showNetlistLabel(true);
        return 0;
    // Extraction closes the dialog without passing through the OK case, so the two Auto boxes are
    // saved here as well. If extract returns 0 the dialog stays open for the user to correct the
    // input.
    case kesid::extract: {
        job_.autoWith = isButtonChecked(kesid::autoWith);
        job_.autoWithout = isButtonChecked(kesid::autoWithout);
        // Native mode with all nets takes its names from the board file at this moment. The
        // reader's return code is dropped; if no names arrive, extract reports that there are no
        // signals.
        if (!job_.external && job_.crosstalk.crosstalkMode == 2) {
            names_.clear();
            (void)si::readLayoutSignals(job_.boardFile, lowerCase(host_.layoutFormat()), names_);
        }
        if (extract(names_) == 0)
            return 0;
        // The simulation choice referred to the previous results, so it is cleared and saved at
        // once. The next signal view then starts from its default selection.
        settings_.simulateSignals.clear();
        if (job_.design)
            writeSiSettings(*job_.design, settings_);
        // result must be ok before the dialog ends, because runSignalIntegrity stores the job for
        // that value alone.
        result = dlgid::ok;
        endDialog();
        return 0;
    }
    case kesid::simulateWith:
        simulateWith();
        return 0;
    case kesid::simulateWithout:
        simulateWithout();
        return 0;
    case kesid::setup:
        runSetup();
        return 0;
    case kesid::analysisSetup:
        if (job_.design)
            job_.analysisReady = host_.analysisSetup(*job_.design) ? 1 : 0;
        checkButton(kesid::analysisReady, job_.analysisReady);
        return 0;
    case kesid::selectSignals:
        signalView();
        syncSimulateSignals();
        return 0;
    case kesid::selectionMode: {
        mgrSigSelMode mode(job_.byDevicePin);
        if (mode.runOver(this) == dlgid::ok && mode.value() != job_.byDevicePin) {
            // Signal names and device pins share names_, so a list gathered in one mode is
            // meaningless in the other and is cleared when the choice changes.
            names_.clear();
            job_.byDevicePin = mode.value();
        }
        return 0;
    }
    default:
        return 0;
    }
}

// Checks the output and the names, writes the extractor's input file and launches the program. It
// returns 1 once the program has started and 0 after any failure, usually with a message. The
// names in given are used in external mode or crosstalk mode 2; otherwise they come from the job's
// signal list. All checks precede the write, so rejected input leaves an existing input file
// untouched.
int mgrKestrin::extract(const std::vector<std::string>& given) {
    registerSiStrings();
    registerLayoutToolStrings();
    std::error_code ec;
    // Removes the error file of an earlier run so that its contents cannot be taken for errors of
    // this one. The error_code overloads keep a missing or locked file from throwing.
    if (fs::is_regular_file(job_.errorFile, ec) && ::access(job_.errorFile.c_str(), W_OK) == 0)
        fs::remove(job_.errorFile, ec);
    const std::string input = job_.external ? withExtension(job_.boardFile, ".pdx")
                              : job_.design ? companionPath(*job_.design, ".pdx")
                                            : std::string();
    // The result file must be one the extractor can write; an existing one keeps its results
    // until the extractor replaces them.
    const fs::path output(job_.resultFile);
    const fs::path resultFolder = output.has_parent_path() ? output.parent_path() : fs::path(".");
    // An existing result file must itself be writable; for a new one the folder is tested. For a
    // bare name such as "board.tln" that folder is ".".
    const bool resultWritable =
        !job_.resultFile.empty() && (fs::exists(output, ec) ? ::access(output.c_str(), W_OK) == 0
                                                            : ::access(resultFolder.c_str(), W_OK) == 0);
    if (!resultWritable) {
        tell(simsg::invalidName, "Cannot open Kestrin output file: " + job_.resultFile);
        return 0;
    }
    if (input.empty()) {
        tell(simsg::invalidName, "Cannot open Kestrin input file: " + input);
        return 0;
    }
    // Old records are cleared so that showMessages further down lists the problems of this run
    // alone.
    if (job_.design)
        job_.design->getMessageLog()->records.clear();
    std::vector<std::string> names;
    if (job_.crosstalk.crosstalkMode == 2 || job_.external) {
        names = given;
    } else {
        // The list is collected on first need and then reused. A design changed in between is
        // picked up again through the signals button of the setup dialog, which rebuilds the list.
        if (job_.signalList.empty() && job_.design)
            job_.signalList = host_.collectSignals(*job_.design);
        for (const siSignal& s : job_.signalList)
            names.push_back(s.name);
    }
    if (names.empty()) {
        tell(simsg::noSignals);
        return 0;
    }
    const extractorConfig config = extractorConfig::read(host_.layoutFormat(), host_.profileFile);
    for (const std::string& text : names)
        if (holdsLineEnd(text)) {
            tell(simsg::lineEnd, text);
            return 0;
        }
    for (const std::string& text :
         {job_.boardFile, job_.boardStackFile, job_.resultFile, config.translatorCommand})
        if (holdsLineEnd(text)) {
            tell(simsg::lineEnd, text);
            return 0;
        }
    const inputFileText file = buildInputFile(job_, names, config);
    // Every bad length is logged before returning, so the user sees them all in one go. Nothing
    // has been written at this point.
    if (!file.badLengths.empty()) {
        for (const std::string& bad : file.badLengths)
            logErrHandler::report(simsg::badNumber, bad.c_str(), nullptr, -1, 0, 0,
                                  job_.design ? job_.design->getMessageLog() : nullptr, false);
        if (job_.design)
            host_.showMessages(*job_.design);
        return 0;
    }
    std::string error;
    if (!platform::writeFileAtomically(input, file.text, &error)) {
        tell(simsg::invalidName, "Cannot open Kestrin input file: " + input);
        return 0;
    }
    host_.setPrompt(resText(simsg::starting));
    const std::vector<std::string> argv = extractorArgv(config, input);
    const bool started = host_.startProgram(argv);
    // The prompt is cleared whether or not the start worked, before any error box appears.
    host_.setPrompt("");
    if (!started) {
        errorReporter::showError(laymsg::programNotFound, 0, argv.front().c_str());
        return 0;
    }
    return 1;
}

// Writes the parameter file from the job and the configuration, returning 1 on success. Excluded
// net names containing a line end are refused before the file is touched, and an empty path is
// reported like a failed write.
int mgrKestrin::writeParameterFile(const std::string& path) {
    registerSiStrings();
    const extractorConfig config = extractorConfig::read(host_.layoutFormat(), host_.profileFile);
    for (const std::string& net : config.excludedNets)
        if (holdsLineEnd(net)) {
            tell(simsg::lineEnd, net);
            return 0;
        }
    if (path.empty() || !platform::writeFileAtomically(path, buildParameterFile(job_, config))) {
        tell(simsg::invalidName, "Cannot open Kestrin input file: " + path);
        return 0;
    }
    return 1;
}

void mgrKestrin::simulateWith() {
    if (!job_.design)
        return;
    // Brings the stored minimum length in line with the job before simulating. The comparison
    // ignores case, so "5 MIL" against "5 mil" causes no write.
    if (strcasecmp(settings_.mindelay.c_str(), job_.minLineLength.c_str()) != 0) {
        settings_.mindelay = job_.minLineLength;
        writeSiSettings(*job_.design, settings_);
    }
    // Only external mode needs its own netlist. When building it fails, the messages are shown and
    // the user decides whether to simulate anyway; any answer but Yes stops here.
    if (job_.external && host_.buildExternalNetlist(job_, true) != 0) {
        host_.showMessages(*job_.design);
        if (askYesNo(resText(simsg::simulationInaccurate)) != platform::MbResult::Yes)
            return;
    }
    job_.design->markIndexModified();
    (void)host_.simulate(*job_.design, "KESTRIN");
    job_.design->markIndexModified();
}

void mgrKestrin::simulateWithout() {
    if (!job_.design)
        return;
    if (job_.external && host_.buildExternalNetlist(job_, false) != 0) {
        host_.showMessages(*job_.design);
        if (askYesNo(resText(simsg::simulationInaccurate)) != platform::MbResult::Yes)
            return;
    }
    job_.design->markIndexModified();
    (void)host_.simulate(*job_.design, "ZUDUZI");
}

// Lists the nets in the result file and stores the chosen ones as simulateSignals. Cancel returns
// before anything is changed. Confirming with no row selected empties the list, and the caller's
// syncSimulateSignals then disables simulating with parasitics.
void mgrKestrin::signalView() {
    registerSiStrings();
    // The map file name comes from the layout format in lower case: a format "ABC" gives
    // "abc.xnt".
    const std::string netMap = lowerCase(host_.layoutFormat()) + ".xnt";
    si::signalSummary summary(job_.resultFile, 0, 1, netMap);
    const std::vector<std::string> lines = summary.lines();
    // With no saved choice, every row starts selected, except in native mode with crosstalk mode
    // 2, where none does.
    const bool startSelected =
        (job_.external || job_.crosstalk.crosstalkMode != 2) && settings_.simulateSignals.empty();
    std::vector<mgrViewSigs::row> rows;
    for (const std::string& line : lines)
        rows.push_back({line, startSelected});
    // Each saved name selects the first row whose net matches, ignoring case, and then stops. A
    // second row for the same net stays unselected, and a name no longer in the results is passed
    // over.
    for (const std::string& name : settings_.simulateSignals)
        for (mgrViewSigs::row& r : rows)
            if (strcasecmp(si::entryNet(r.text).c_str(), name.c_str()) == 0) {
                r.selected = true;
                break;
            }
    char label[200];
    // The padded headings add up to 82 characters, well within the buffer. snprintf would cut
    // longer text instead of overrunning it.
    std::snprintf(label, sizeof label, "%-10s  %-9s  %-7s  %-6s  %-9s %-6s  %-6s  %-6s  %-6s", "Name",
                  "Coupling", "Length", "L (nH)", "R", "C (pF)", "C_via", "Z0", "Tpd (ns)");
    mgrViewSigs view(std::move(rows), resText(simsg::selectSignals), label, job_.selectCoupled,
                     job_.resultFile);
    if (view.runOver(this) != dlgid::ok)
        return;
    settings_.simulateSignals.clear();
    for (const mgrViewSigs::row& r : view.rows())
        if (r.selected)
            settings_.simulateSignals.push_back(si::entryNet(r.text));
    job_.selectCoupled = view.selectionMode();
    if (job_.design)
        writeSiSettings(*job_.design, settings_);
}

void mgrKestrin::runSetup() {
    registerSiStrings();
    // The setup dialog edits this copy, including changes made by its own sub-dialogs, so Cancel
    // discards them together.
    siJob copy;
    copy.assignSetup(job_);
    // names_ is handed over in the list that fits the selection mode, and comes back from the same
    // list after OK.
    if (copy.external)
        (copy.byDevicePin ? copy.selectedPins : copy.selectedSignals) = names_;
    mgrKesSetup setup(copy, host_);
    if (setup.runOver(this) != dlgid::ok)
        return;
    job_.assignSetup(copy);
    // The files are tested again because the setup dialog lets the user go on with a missing one.
    // The board stack is checked first, so if both are missing that is the one reported in the
    // prompt.
    int missing = 0;
    if (!isFilledFile(job_.boardStackFile))
        missing = simsg::noBoardStack;
    else if (!isFilledFile(job_.boardFile))
        missing = simsg::noRoutedFile;
    job_.setupDone = missing ? 0 : 1;
    if (missing)
        host_.setPrompt(resText(missing));
    checkButton(kesid::setupDone, job_.setupDone);
    setItemText(kesid::boardLabel, std::string(resText(simsg::routedLabel)) + fileNameOf(job_.boardFile));
    if (job_.external) {
        enableItem(kesid::extract, job_.setupDone != 0);
        names_ = job_.byDevicePin ? job_.selectedPins : job_.selectedSignals;
    } else {
        enableItem(kesid::extract, !job_.layoutNetlist.empty() && job_.setupDone);
    }
    // The result path follows the board file, but changes only when setup is complete; until then
    // the earlier path stays.
    if (job_.setupDone)
        job_.resultFile = withExtension(job_.boardFile, ".tln");
    // The parameter file is written as soon as a board file is named, even if the board stack is
    // still missing. If the write fails, the Select Signals button keeps its present state.
    if (!job_.boardFile.empty() && writeParameterFile(withExtension(job_.boardFile, ".snf")))
        enableItem(kesid::selectSignals, resultsReady());
}

// ---- the set-up dialogs -----------------------------------------------------------------------

const dialogTemplate& mgrKesSetup::getTemplate() const {
    return setupTemplate;
}

int mgrKesSetup::onInitDialog() {
    helpTopic = 53506;
    // The signals button is off in native mode with all nets, since extraction then reads the
    // names from the board file and a list would have no effect.
    enableItem(505, job_.external || job_.crosstalk.crosstalkMode != 2);
    setItemText(301, job_.minLineLength);
    setItemText(302, job_.boardFile);
    setItemText(303, job_.boardStackFile);
    return 0;
}

// Checks the path in an edit field and copies it to field when accepted. Line ends and NUL
// characters are refused outright, as a NUL would cut the path short in C calls. A missing, empty
// or, with writable set, read-only file can still be kept if the user answers Yes. On false, field
// is unchanged.
bool mgrKesSetup::keepFile(int id, std::string& field, int missingMessage, bool writable) {
    const std::string text = getItemText(id);
    if (holdsLineEnd(text) || text.find('\0') != std::string::npos) {
        tell(simsg::lineEnd, text);
        focusItem(id, true);
        return false;
    }
    const bool usable = writable ? isWritableFilledFile(text) : isFilledFile(text);
    if (!usable) {
        tell(missingMessage);
        if (askYesNo(resText(simsg::continueExit)) != platform::MbResult::Yes)
            return false;
    }
    field = text;
    return true;
}

int mgrKesSetup::onButton(int id) {
    registerSiStrings();
    switch (id) {
    case dlgid::ok: {
        const std::string length = getItemText(301);
        double mils = 0;
        if (!lengthInMils(length, mils)) {
            tell(simsg::badNumber, length);
            focusItem(301, true);
            return 0;
        }
        // Both paths go into locals first. If the board is accepted but the user declines the
        // stack, the job still holds its old pair and the dialog stays open.
        std::string board = job_.boardFile, stack = job_.boardStackFile;
        // A routed file the user cannot write is treated like a missing one.
        if (!keepFile(302, board, simsg::noRoutedFile, true) ||
            !keepFile(303, stack, simsg::noBoardStack, true))
            return 0;
        // The length is stored as typed, not as mils, which serve just to validate it. A change of
        // case alone keeps the existing text.
        if (strcasecmp(length.c_str(), job_.minLineLength.c_str()) != 0)
            job_.minLineLength = length;
        job_.boardFile = board;
        job_.boardStackFile = stack;
        return 1;
    }
    case 501: {
        const std::string chosen =
            host_.chooseFile("Select routed PCB file",
                             "Routed PCB Files (*.pca; *.asc; *.pdf; *.dbx; "
                             "*.cdi)|*.pca;*.asc;*.pdf;*.dbx;*.cdi|All Files (*.*)|*.*|",
                             getItemText(302));
        if (!chosen.empty())
            setItemText(302, chosen);
        return 0;
    }
    case 502: {
        const std::string chosen =
            host_.chooseFile("Select board stack file",
                             "Board Stack Files (*.bst)|*.bst|All Files (*.*)|*.*|", getItemText(303));
        if (!chosen.empty())
            setItemText(303, chosen);
        return 0;
    }
    case 503:
        // Opens the path now in the edit field, which may differ from the one in the job until OK
        // is pressed.
        if (!getItemText(303).empty())
            (void)launchToolWithFile(cfg::TEXTEDITCMD.c_str(), getItemText(303));
        return 0;
    case 505:
        chooseSignals();
        return 0;
    case 504: {
        // The crosstalk dialog gets its own copy, taken over on OK. The mode may have changed, so
        // the signals button is set again afterwards.
        siCrosstalk copy = job_.crosstalk;
        mgrKesXTalk xtalk(copy, job_.external);
        if (xtalk.runOver(this) == dlgid::ok)
            job_.crosstalk = copy;
        enableItem(505, job_.external || job_.crosstalk.crosstalkMode != 2);
        return 0;
    }
    default:
        return 0;
    }
}

// In native mode this rebuilds the signal list and merely displays it, so the dialog's result is
// not used. In external mode it reads the board file and lets the user choose pins or signals,
// replacing the stored selection on OK.
void mgrKesSetup::chooseSignals() {
    const std::string format = lowerCase(host_.layoutFormat());
    if (!job_.external) {
        job_.signalList.clear();
        if (job_.design)
            job_.signalList = host_.collectSignals(*job_.design);
        std::vector<std::string> rows;
        for (const siSignal& s : job_.signalList)
            rows.push_back(s.path + " " + s.name);
        mgrViewList view(std::move(rows), "Signal names:", "View signals");
        view.runOver(this);
        return;
    }
    // The path comes from the edit field, so a board just typed or browsed is used before OK has
    // stored it.
    const std::string board = getItemText(302);
    if (job_.byDevicePin) {
        std::vector<si::layoutPart> parts;
        std::string where;
        if (const int rc = si::readLayoutParts(board, format, parts, &where); rc != 0) {
            // The reader may name the file that caused the failure; the board path stands in when
            // it does not.
            tell(simsg::layoutUnreadable, where.empty() ? board : where);
            return;
        }
        mgrSelSigPin pins(std::move(parts), job_.selectedPins);
        if (pins.runOver(this) == dlgid::ok)
            job_.selectedPins = pins.result();
        return;
    }
    std::vector<std::string> names;
    if (si::readLayoutSignals(board, format, names) != 0) {
        tell(simsg::noSignalReader, host_.layoutFormat());
        return;
    }
    mgrSelSigs signals(std::move(names), job_.selectedSignals);
    if (signals.runOver(this) == dlgid::ok)
        job_.selectedSignals = signals.result();
}

const dialogTemplate& mgrKesXTalk::getTemplate() const {
    return crosstalkTemplate;
}

int mgrKesXTalk::onInitDialog() {
    helpTopic = 53507;
    setItemText(301, std::to_string(block_.maxConductors));
    setItemText(302, block_.maxRadius);
    setItemText(303, block_.minParallelLength);
    // Any stored mode other than 0 or 1 is shown as 2, so exactly one radio is checked.
    const int mode = block_.crosstalkMode == 0 || block_.crosstalkMode == 1 ? block_.crosstalkMode : 2;
    checkButton(101, mode == 0);
    checkButton(102, mode == 1);
    checkButton(103, mode == 2);
    // External mode works with crosstalk mode 2, so the radios are locked there while the numeric
    // limits stay editable.
    for (int r : {101, 102, 103})
        enableItem(r, !external_);
    return 0;
}

// Validates all three fields before writing to block_, so a refused value leaves the whole block
// unchanged. The first bad field gets the focus and the dialog stays open.
int mgrKesXTalk::onButton(int id) {
    if (id != dlgid::ok)
        return 0;
    registerSiStrings();
    const std::string count = stripLeading(getItemText(301));
    // Leading blanks are already gone, so a trailing blank or a minus sign makes the count
    // invalid. An empty field passes, since all_of is true for an empty range.
    const bool digits = std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
    // More digits than a count can hold is no count either.
    if (!digits || count.size() > 9) {
        tell(simsg::improperNumber, getItemText(301));
        focusItem(301, true);
        return 0;
    }
    double mils = 0;
    for (int edit : {302, 303})
        if (!lengthInMils(getItemText(edit), mils)) {
            tell(simsg::badNumber, getItemText(edit));
            focusItem(edit, true);
            return 0;
        }
    block_.crosstalkMode = isButtonChecked(101) ? 0 : isButtonChecked(102) ? 1 : 2;
    // At most nine digits get here, so the largest count is 999999999, which fits a 32-bit int and
    // keeps stoi from throwing. An empty field means 0.
    block_.maxConductors = count.empty() ? 0 : std::stoi(count);
    block_.maxRadius = stripLeading(getItemText(302));
    block_.minParallelLength = stripLeading(getItemText(303));
    return 1;
}

const dialogTemplate& mgrSigSelMode::getTemplate() const {
    return selModeTemplate;
}

int mgrSigSelMode::onInitDialog() {
    checkButton(201, value_ == 0);
    checkButton(202, value_ == 1);
    return 0;
}

int mgrSigSelMode::onButton(int id) {
    if (id == 201 || id == 202) {
        // value_ is 0 for signal names and 1 for device pins. Both boxes are set from it, so
        // clicking the one already checked cannot leave neither checked.
        value_ = id == 202 ? 1 : 0;
        checkButton(201, value_ == 0);
        checkButton(202, value_ == 1);
        return 0;
    }
    return id == dlgid::ok ? 1 : 0;
}

// ---- the command ------------------------------------------------------------------------------

int runSignalIntegrity(siHost& host, schematic& design) {
    schematic& root = *design.root();
    siSettings settings = readSiSettings(root);
    // A format that is not configured, or has no extension, gives an empty extension instead of
    // stopping the command.
    const translatorDef* format = configuredLayoutFormat(host.layoutFormat().c_str());
    siJob job = jobFromSettings(root, settings, format && format->ext ? *format->ext : std::string(),
                                designAnalysisReady(root));
    mgrKestrin dlg(job, host, settings);
    // Cancel skips the final store, yet settings already written while the dialog was open, such
    // as a confirmed signal choice, remain in the design.
    if (dlg.run() != dlgid::ok)
        return 0;
    storeJob(job, dlg.takeExtractNames(), settings);
    writeSiSettings(root, settings);
    return 1;
}

} // namespace capture
