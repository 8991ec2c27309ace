/*
 * Carries changes in a schematic over to a board file by running a chain of steps, some inside the
 * program and some as external tools. While the dialog is open, Start checks the board, packages
 * the design, writes the layout netlist and has it converted to a binary netlist; a run that
 * succeeds enables Continue. After the dialog ends, runForwardAnnotation either starts the board
 * wizard or assigns footprints, runs EcoEditor and opens the layout program. The pipeline stores
 * the file paths in the dialog object and the later steps read them from there, so it has to run
 * first. Error counts come from logged records and tool logs, not from exit codes, and running_
 * keeps commands out while steps run.
 */
#include "capture/sheet_dialogs/forward_annotate.h"

#include "capture/cfg_keys.h"
#include "capture/design_document.h"
#include "capture/error_reporter.h"
#include "capture/message_log.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/sheet_dialogs/package_design.h"
#include "capture/simulation/analysis_set.h"
#include "capture/string_table.h"
#include "capture/translator_def.h"

#include "platform/held_file_lock.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace capture {

namespace fs = std::filesystem;

namespace {

const resString forwardStrings[] = {
    {fwdmsg::programNotFound, "The executable file \"%s\" is not found"},
    {fwdmsg::cannotExport, "Cannot export net list into file \"%s\""},
    {fwdmsg::fileLocked, "File \"%s\" is locked by another process"},
    {fwdmsg::readOnly, "File \"%s\" has read-only access"},
    {fwdmsg::notResponding,
     "The tool %s has not responding for more then 5 minutes.\nWould you like to terminate "
     "the application (current command processing will be interrupted)?"},
    {fwdmsg::interrupted, "The operation was interrupted by the user."},
    {fwdmsg::boardNotUpdated,
     "The Layout file net list was not correctly updated (the file may be corrupted)"},
};

void registerForwardStrings() {
    static const bool done = (addResStrings(forwardStrings), true);
    (void)done;
}

// The text of a message with its one "%s" filled (no format string is built from data).
std::string withPath(int id, const std::string& path) {
    std::string text = resText(id);
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

void exclaim(const std::string& text) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.caption = "NimbCapture";
    box.icon = platform::MbIcon::Warning;
    platform::messageBox(box);
}

// The error_code form keeps a file system error from being thrown; such an error, like an empty
// path, counts as not existing.
bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

// The file as it is spelled on disk when only the letter case differs (a board "x.QEL" made
// elsewhere for the name "x.qel"), else the name as given.
std::string onDisk(const std::string& path) {
    if (path.empty() || exists(path))
        return path;
    const std::optional<fs::path> found = platform::resolveIgnoringCase(path);
    return found ? found->string() : path;
}

// A missing file or a failed removal is passed over in silence, so callers can clear old output
// without testing for it.
void removeFile(const std::string& path) {
    std::error_code ec;
    if (!path.empty())
        fs::remove(path, ec);
}

// A file beside the design schematic, in this system's spelling; empty for a design never saved.
std::string besideDesign(const schematic& design, const char* extension) {
    const std::string stored = design.companionFileName(extension);
    return stored.empty() ? stored : platform::toNativePath(stored).string();
}

std::string errorsText(int n) {
    return std::to_string(n) + " Errors";
}

const std::vector<controlDef> forwardControls{
    {fwdid::designGroup, controlKind::separator, "", 7, 12, 317, 1},
    {fwdid::designLabel, controlKind::groupLabel, "NimbPCB Design to Update", 7, 4, 150, 10},
    {0, controlKind::label, "File Name:", 7, 22, 40, 10},
    {fwdid::fileName, controlKind::edit, "", 50, 20, 218, 12},
    {fwdid::browse, controlKind::button, "Browse", 274, 19, 50, 14},
    {fwdid::progressGroup, controlKind::separator, "", 7, 48, 317, 1},
    {fwdid::progressLabel, controlKind::groupLabel, "Update Progress", 7, 40, 150, 10},
    {fwdid::start, controlKind::button, "Start", 7, 56, 50, 14},
    {fwdid::packageImage, controlKind::label, "", 66, 56, 10, 10},
    {fwdid::packageLabel, controlKind::label, "Package Schematic", 78, 56, 90, 10},
    {fwdid::packageCount, controlKind::label, "0 Errors", 170, 56, 60, 10},
    {fwdid::netlistImage, controlKind::label, "", 66, 68, 10, 10},
    {fwdid::netlistLabel, controlKind::label, "Create NetList", 78, 68, 90, 10},
    {fwdid::netlistCount, controlKind::label, "0 Errors", 170, 68, 60, 10},
    {fwdid::messagesCaption, controlKind::label, "Messages", 7, 84, 317, 10},
    {fwdid::messagesFrame, controlKind::hosted, "", 7, 96, 317, 120},
    {fwdid::openLog, controlKind::button, "Open Log File", 7, 222, 64, 14},
    {dlgid::ok, controlKind::defaultButton, "Continue", 218, 222, 50, 14},
    {dlgid::cancel, controlKind::button, "Cancel", 274, 222, 50, 14},
};

const dialogTemplate forwardTemplate{"735", "Forward Annotate to NimbPCB", 331, 242, forwardControls};

// The netlist format's analysis set-up: the bias point is off for the digital simulator.
void switchOffBiasPoint(schematic& design) {
    // The name is compared without regard to letter case. With another simulator the analysis
    // settings stay untouched.
    if (strcasecmp(cfg::simulator.c_str(), "JORVEX") != 0)
        return;
    // The analysis settings are read and written on the root schematic, reached through the parent
    // when there is one.
    schematic& owner = *(design.parent ? design.parent : &design)->root();
    const designDocumentData* data = designDataIf(owner);
    if (!data)
        return;
    analysisSet set;
    set.readLines(data->analysis.lines(), nullptr);
    // Lines are written back only when the bias point was really on, so a second run changes
    // nothing.
    if (set.op.present && set.op.enabled) {
        set.op.enabled = 0;
        designData(owner).analysis.setLines(set.sectionLines());
    }
}

} // namespace

// ---- the host's defaults -------------------------------------------------------------------

int forwardAnnotateHost::packageDesign(schematic& design) {
    // The namespace is spelled out because the plain name would find this member function first.
    return capture::packageDesign(design, layoutFormat());
}

bool forwardAnnotateHost::openDocument(const std::string& path) {
    return platform::openWithDefaultProgram(path);
}

int forwardAnnotateHost::assignFootprints(const std::string& binaryNetlist) {
    return footprintAssignment(binaryNetlist);
}

void forwardAnnotateHost::launchBoardWizard(const std::string& binaryNetlist) {
    (void)startBoardWizard(programFolder, binaryNetlist);
}

bool forwardAnnotateHost::startLayoutProgram(const std::string& program, const std::string& board) {
    // The program is started on its own and not waited for; the result tells only whether it
    // started.
    return platform::startDetached({program, board}).started;
}

std::string forwardAnnotateHost::ecoEditorOptions() {
    return ecoEditorRegistryText();
}

// ---- the dialog ----------------------------------------------------------------------------

CForwardAnnotateDlg::CForwardAnnotateDlg(forwardAnnotateHost& host, schematic* design, bool newBoard)
    : host_(host), shown_(design), design_(design && design->parent ? design->parent : design),
      newBoard_(newBoard) {
    // design_ was set to the parent of the schematic shown, when it has one. The steps below work
    // on that parent, and file names are derived from it.
    registerForwardStrings();
}

const dialogTemplate& CForwardAnnotateDlg::getTemplate() const {
    return forwardTemplate;
}

std::string CForwardAnnotateDlg::replaceExtension(const std::string& path, const std::string& extension) {
    // An empty path stays empty. Without this test replace_extension would turn it into a bare
    // ".lis", which looks like a real file name. Otherwise "amp.qel" with ".lis" gives "amp.lis".
    if (path.empty())
        return {};
    return fs::path(path).replace_extension(extension).string();
}

std::string CForwardAnnotateDlg::programPath(const std::string& name) const {
    return platform::companionProgram(name, host_.programFolder).string();
}

void CForwardAnnotateDlg::enableOpenLog() {
    enableItem(fwdid::openLog, exists(forwardLog_));
}

// Sets the image object and also writes a tick or a cross into the label; other states blank it.
void CForwardAnnotateDlg::setImage(CStateImgStatic& image, int id, int state) {
    image.setState(state);
    setItemText(id, state == CStateImgStatic::success   ? "\u2714"
                    : state == CStateImgStatic::failure ? "\u2718"
                                                        : "");
}

int CForwardAnnotateDlg::onInitDialog() {
    attachModel(fwdid::messagesFrame, &view_);
    view_.loadFromResource(CMsgHtmlView::emptyPage);
    // The result rows stay hidden until showCount has a number to put in them.
    for (const int id : {fwdid::packageLabel, fwdid::packageCount, fwdid::netlistLabel, fwdid::netlistCount})
        showItem(id, false);
    // The board beside the design in this system's spelling of its extension, the one EcoEditor
    // gives the board it makes: the name shown is the file the designer will find.
    board_ = design_ ? onDisk(besideDesign(*design_, ".qel")) : std::string();
    // For a new board the name is fixed and shown even though no such file need exist. For an
    // update it is proposed only if it exists; otherwise the field starts empty and the user has
    // to choose.
    if (newBoard_) {
        enableItem(fwdid::fileName, false);
        enableItem(fwdid::browse, false);
        setItemText(fwdid::fileName, board_);
    } else if (exists(board_)) {
        setItemText(fwdid::fileName, board_);
    } else {
        board_.clear();
        setItemText(fwdid::fileName, "");
    }
    enableItem(dlgid::ok, false);
    setImage(packageImage_, fwdid::packageImage, CStateImgStatic::none);
    setImage(netlistImage_, fwdid::netlistImage, CStateImgStatic::none);
    // Stays empty for a design that was never saved; runPipeline fills it in once the design has a
    // name.
    if (design_)
        forwardLog_ = besideDesign(*design_, ".frwannlog.txt");
    enableOpenLog();
    return 0;
}

int CForwardAnnotateDlg::onCommand(int id, int code) {
    // While the steps run the window still takes input (a tool is waited for with the input
    // handled); nothing starts again and nothing closes the dialog under the run.
    if (running_)
        return 1;
    switch (id) {
    case fwdid::browse:
        onBrowse();
        return 1;
    case fwdid::start:
        onStart();
        return 1;
    case fwdid::openLog:
        onOpenLogFile();
        return 1;
    case dlgid::ok:
        // An ok command counts only while Continue is enabled, so the dialog cannot end with ok
        // before a run has succeeded.
        if (!isItemEnabled(dlgid::ok))
            return 1;
        break;
    default:
        break;
    }
    return dialog::onCommand(id, code);
}

void CForwardAnnotateDlg::onBrowse() {
    std::string chosen = host_.chooseBoardFile(getItemText(fwdid::fileName));
    // An empty answer means no file was chosen, so the name in the field is kept.
    if (chosen.empty())
        return;
    // A name typed without an extension gets the board's own, so "amp" becomes "amp.qel".
    if (chosen.find('.') == std::string::npos)
        chosen += ".qel";
    setItemText(fwdid::fileName, chosen);
}

void CForwardAnnotateDlg::onOpenLogFile() {
    // Tested again here because the file may have gone since the button was enabled.
    if (exists(forwardLog_))
        host_.openDocument(forwardLog_);
}

// The checks on the board apply only to an update, as a new board has no file yet. Each refusal
// returns before the message page is cleared, so the messages of an earlier run stay readable.
void CForwardAnnotateDlg::onStart() {
    if (!newBoard_) {
        board_ = onDisk(getItemText(fwdid::fileName));
        if (board_.empty()) {
            exclaim("The NimbPCB file name is not specified");
            focusItem(fwdid::fileName, true);
            return;
        }
        if (!exists(board_)) {
            exclaim("The NimbPCB file does not exist");
            focusItem(fwdid::fileName, true);
            return;
        }
        // The file's own read-only mark (no write permission for anyone), whoever runs us.
        struct stat st {};
        if (::stat(board_.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            exclaim(withPath(fwdmsg::readOnly, board_));
            return;
        }
        // Held by another program (NimbPCB keeps the board it has open locked).
        const bool locked = platform::HeldFileLock().isLockedElsewhere(board_) != 0;
        if (locked) {
            exclaim(withPath(fwdmsg::fileLocked, board_));
            return;
        }
    }
    view_.loadFromResource(CMsgHtmlView::emptyPage);
    // The log file is attached before the first step so that it receives messages from the start.
    // When the design has no name yet, runPipeline attaches it after saving.
    if (!forwardLog_.empty())
        view_.setLogFile(forwardLog_);
    // Covers the whole pipeline, not just the waits for tools, so a second Start cannot get in
    // between two steps.
    running_ = true;
    const bool succeeded = runPipeline();
    running_ = false;
    if (succeeded)
        enableItem(dlgid::ok, true);
    // The log is closed before its button is updated, so it can be opened as a finished file.
    view_.closeLogFile();
    enableOpenLog();
}

bool CForwardAnnotateDlg::showPackageResult(int n, bool interrupted) {
    if (interrupted) {
        view_.addText(resText(fwdmsg::interrupted));
        view_.addBreak();
        // An interrupted step must not pass as a success: a count of 0 becomes 1, while 3 stays 3.
        n = std::max(n, 1);
    }
    showCount(fwdid::packageLabel, fwdid::packageCount, n);
    setImage(packageImage_, fwdid::packageImage,
             n == 0 ? CStateImgStatic::success : CStateImgStatic::failure);
    return n == 0;
}

void CForwardAnnotateDlg::showCount(int labelId, int countId, int errors) {
    setItemText(countId, errorsText(errors));
    showItem(countId, true);
    showItem(labelId, true);
}

// Success shows no tick here, because this row of the dialog stands for writing and converting
// together and showConversionResult completes it. A failure ends the pipeline, so it is shown at
// once. An absent output file counts as an error even if none was logged.
bool CForwardAnnotateDlg::showNetlistResult(int n, bool interrupted) {
    if (interrupted) {
        view_.addText(resText(fwdmsg::interrupted));
        view_.addBreak();
        n = std::max(n, 1);
    } else if (n > 0 || !exists(layoutNetlist_)) {
        view_.addText(withPath(fwdmsg::cannotExport, layoutNetlist_));
        view_.addBreak();
        n = std::max(n, 1);
    }
    setItemText(fwdid::netlistCount, errorsText(n));
    if (n > 0) {
        showCount(fwdid::netlistLabel, fwdid::netlistCount, n);
        setImage(netlistImage_, fwdid::netlistImage, CStateImgStatic::failure);
    }
    return n == 0;
}

bool CForwardAnnotateDlg::showConversionResult(int n, bool interrupted) {
    if (interrupted) {
        view_.addText(resText(fwdmsg::interrupted));
        view_.addBreak();
        n = std::max(n, 1);
    } else if (!exists(binaryNetlist_)) {
        view_.addText(withPath(fwdmsg::cannotExport, binaryNetlist_));
        view_.addBreak();
        // A missing output file adds one to what the tool logged: 0 becomes 1, and 2 becomes 3.
        ++n;
    }
    showCount(fwdid::netlistLabel, fwdid::netlistCount, n);
    setImage(netlistImage_, fwdid::netlistImage,
             n == 0 ? CStateImgStatic::success : CStateImgStatic::failure);
    return n == 0;
}

namespace {

// Hands the records a step added to the design's log on to the logger, each with its severity,
// and takes them out of the design's log, so that a save does not hand them on a second time.
void passOnRecords(schematic& design, size_t& mark, CMsgHtmlLogger& logger) {
    std::vector<logRecord>& records = design.getMessageLog()->records;
    // The mark is the number of records before the step. With 5 records and a mark of 3, records 3
    // and 4 are passed on and erased, and the mark is 3 again. The min guards against a log that
    // became shorter than the mark.
    for (size_t i = std::min(mark, records.size()); i < records.size(); ++i) {
        const logRecord& r = records[i];
        shell::msgRecord m;
        m.message = r.text;
        m.code = r.code;
        m.level = shell::severityOf(r);
        logger.log(m);
    }
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(std::min(mark, records.size())),
                  records.end());
    mark = records.size();
}

// A step's error count from its result and what it logged.
int stepErrors(int result, int logged, bool& interrupted) {
    // Tells the caller about an abort separately, since the count alone cannot express it.
    interrupted = result == fwdmsg::aborted;
    if (result == fwdmsg::ercWarning)
        return logged;
    // A failing result with nothing logged still counts as one error. If 3 errors were logged the
    // answer is 3, and a result of 0 with 2 logged errors gives 2.
    return result != 0 && logged == 0 ? 1 : logged;
}

} // namespace

// Returns true only when the binary netlist is there and no step reported an error. Each step is
// tried only if the one before it succeeded.
bool CForwardAnnotateDlg::runPipeline() {
    const translatorDef* format = host_.layoutFormat();
    // The extension names the netlist file, so a format without one cannot be used.
    if (!format || !format->name || format->name->empty() || !format->ext || format->ext->empty()) {
        view_.addText("Bad Layout format");
        view_.addBreak();
        showCount(fwdid::netlistLabel, fwdid::netlistCount, 1);
        setImage(netlistImage_, fwdid::netlistImage, CStateImgStatic::failure);
        return false;
    }
    CMsgHtmlLogger logger(design_ ? host_.messageLogOf(*design_) : nullptr, &view_);
    logMark_ = design_ ? design_->getMessageLog()->records.size() : 0;

    const auto preparationFailed = [&] {
        view_.addText("Netlist creating preparation failed");
        view_.addBreak();
        showCount(fwdid::netlistLabel, fwdid::netlistCount, 1);
        setImage(netlistImage_, fwdid::netlistImage, CStateImgStatic::failure);
        return false;
    };
    // Saving comes before the file names are worked out, because they are formed from the design's
    // own name and are empty until it has one.
    if (!design_ || host_.saveBeforeNetlist() != 0)
        return preparationFailed();
    if (besideDesign(*design_, ".sch").empty())
        return preparationFailed(); // still never saved: there is nowhere to write the files
    // A new board of a design that has only just been saved gets its name here; onInitDialog could
    // not form it yet.
    if (newBoard_ && board_.empty()) {
        board_ = besideDesign(*design_, ".qel");
        setItemText(fwdid::fileName, board_);
    }
    // The netlists lie beside the design, while the report and the conversion log follow the
    // board's name. A board "amp.qel" gives "amp.lis" and "amp.log".
    layoutNetlist_ = besideDesign(*design_, format->ext->c_str());
    binaryNetlist_ = replaceExtension(layoutNetlist_, ".mnl");
    ecoReport_ = replaceExtension(board_, ".lis");
    conversionLog_ = replaceExtension(board_, ".log");
    if (forwardLog_.empty()) {
        forwardLog_ = besideDesign(*design_, ".frwannlog.txt");
        view_.setLogFile(forwardLog_);
    }

    // Errors raised by the steps are collected from the design's log while the reporter is muted.
    // The earlier setting is put back after the netlist step, so a return added in between would
    // leave it muted.
    const bool wasMuted = errorReporter::setMuted(true);
    // Taken again because saving may have added records, which must not be counted as packaging
    // errors.
    logMark_ = design_->getMessageLog()->records.size();
    bool interrupted = false;
    const int packaged = host_.packageDesign(*design_);
    // Has to come before the result is shown: the logger's error count grows from the records
    // handed to it here.
    passOnRecords(*design_, logMark_, logger);
    const bool packageOk = showPackageResult(stepErrors(packaged, logger.errors, interrupted), interrupted);
    if (interrupted) {
        view_.addText(resText(fwdmsg::interrupted));
        view_.addBreak();
    }
    view_.addRule();
    // The counts are per step. Without the reset, errors of one step would be added to the next.
    logger.errors = logger.warnings = 0;

    bool netlistOk = false;
    if (packageOk) {
        // Clears the file of an earlier run, so that finding one afterwards shows that this run
        // wrote it.
        removeFile(layoutNetlist_);
        switchOffBiasPoint(*design_);
        // The request keeps a pointer to flat, which therefore has to live until writeNetlist is
        // done.
        flatDesign flat;
        netlistRequest request;
        request.def = format;
        request.design = &flat;
        request.refdesMode = 2;
        request.timeStamp = host_.netlistTime;
        request.presetService = host_.presetService;
        const int written = design_->writeNetlist(request);
        (void)host_.saveSchematic();
        // Runs after the save as well, so records logged by either call are counted with this
        // step.
        passOnRecords(*design_, logMark_, logger);
        netlistOk = showNetlistResult(stepErrors(written, logger.errors, interrupted), interrupted);
        view_.addRule();
        logger.errors = logger.warnings = 0;
    }
    errorReporter::setMuted(wasMuted);

    if (!netlistOk)
        return false;
    // Removed for the same reason as the layout netlist: showConversionResult judges by whether
    // the file exists.
    removeFile(binaryNetlist_);
    const toolRun run =
        runAndWait({programPath("AsciiXchg"), "-b", layoutNetlist_, binaryNetlist_, conversionLog_});
    // A result of 0 means that the tool did not start or was ended by the user; both are shown as
    // an interruption.
    const bool failed = run.result == 0;
    if (!failed) {
        // The tool's findings are known only from its log. A log without errors is deleted, one
        // with errors stays on disk for the user.
        logger.readToolLog(conversionLog_);
        if (logger.errors == 0)
            removeFile(conversionLog_);
    }
    return showConversionResult(logger.errors, failed);
}

// Starts a tool and polls until it ends. The result becomes 1 once the tool has ended, whatever
// its exit status, so callers have to read its log or report to learn whether it did its work. On
// the other ways out, result keeps its initial value.
toolRun CForwardAnnotateDlg::runAndWait(const std::vector<std::string>& argv) {
    toolRun out;
    std::error_code ec;
    const std::string& program = argv.front();
    // A tool that cannot be started is named in the box, and in the messages and the log file,
    // which otherwise tell only that the step was interrupted.
    const auto notFound = [&] {
        const std::string text = withPath(fwdmsg::programNotFound, program);
        view_.addText(text);
        view_.addBreak();
        exclaim(text);
        return out;
    };
    // Only a name with a folder in it can be checked here; a bare name is left to runProcess.
    if (program.find('/') != std::string::npos && !fs::is_regular_file(program, ec))
        return notFound();
    // Started without waiting, because the loop below has to keep handling the window's input.
    const platform::ProcessResult started =
        platform::runProcess(argv, {.workingDirectory = {}, .wait = false});
    if (!started.started)
        return notFound();
    // Restores the previous value instead of clearing the flag. Inside the pipeline it was already
    // true and must stay so after the tool ends; in runEcoEditor, after the dialog has closed, it
    // goes back to false.
    struct runningScope {
        bool& flag;
        bool was = flag;
        explicit runningScope(bool& f) : flag(f) { flag = true; }
        ~runningScope() { flag = was; }
    } guard(running_);
    auto periodEnd = std::chrono::steady_clock::now() + host_.waitPeriod;
    for (;;) {
        int status = 0;
        // WNOHANG makes the call return 0 while the tool is running. A negative result means there
        // is nothing to wait for, and it is treated as ended so that the loop cannot go on for
        // ever.
        const pid_t done = ::waitpid(started.pid, &status, WNOHANG);
        if (done == started.pid || done < 0) {
            out.result = 1;
            return out;
        }
        if (std::chrono::steady_clock::now() >= periodEnd) {
            platform::MessageBoxRequest box;
            box.text = withPath(fwdmsg::notResponding, program);
            box.caption = "NimbCapture";
            box.buttons = platform::MbButtons::YesNo;
            box.icon = platform::MbIcon::Warning;
            // A run nobody watches does not wait for ever on a tool that hangs.
            box.batchAnswer = platform::MbResult::Yes;
            if (platform::messageBox(box) == platform::MbResult::Yes) {
                ::kill(started.pid, SIGTERM);
                ::waitpid(started.pid, &status, 0);
                exclaim(resText(fwdmsg::interrupted));
                out.terminated = true;
                return out;
            }
            // Any answer but Yes grants another full period, counted from the moment the box is
            // closed.
            periodEnd = std::chrono::steady_clock::now() + host_.waitPeriod;
        }
        currentDialogHost().pumpMessages();
        // The short pause keeps the polling from using up a processor, at the price of noticing
        // the end of the tool some 20 ms late.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool CForwardAnnotateDlg::runFootprintAssignment(const std::string& binaryNetlist) {
    return host_.assignFootprints(binaryNetlist) == 1;
}

// Needs the paths set by runPipeline. True means that EcoEditor ended and left a readable report
// without errors.
bool CForwardAnnotateDlg::runEcoEditor(const std::string& board) {
    if (!exists(binaryNetlist_)) {
        exclaim("The file \"" + binaryNetlist_ + "\" does not exist");
        return false;
    }
    // Looked up under its spelling on disk, since an old "x.LIS" left behind could be taken for
    // the result of this run.
    removeFile(onDisk(ecoReport_));
    std::vector<std::string> argv{programPath("EcoEditor"), "-k"};
    // The extra options are words of their own: no shell reads them.
    const std::string options = host_.ecoEditorOptions();
    size_t at = 0;
    // Splits the options at blanks and tabs, with runs of them counting as one: " -a  -b" gives
    // "-a" and "-b". After the last word at becomes npos, and the next search ends the loop.
    while ((at = options.find_first_not_of(" \t", at)) != std::string::npos) {
        const size_t end = options.find_first_of(" \t", at);
        argv.push_back(options.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    argv.insert(argv.end(), {board, ecoReport_, binaryNetlist_, board});
    const toolRun run = runAndWait(argv);
    // The binary netlist is used up whatever the outcome, so another update needs a new run of the
    // pipeline.
    removeFile(binaryNetlist_);
    if (run.result != 1) {
        exclaim(resText(fwdmsg::interrupted));
        return false;
    }
    // EcoEditor spells the report's extension its own way ("x.LIS" for "x.lis").
    const std::string report = onDisk(ecoReport_);
    // Built without a log or a view, this logger serves only to count the errors in the report.
    CMsgHtmlLogger counter(nullptr, nullptr);
    bool ok = true;
    // As the exit status is not looked at, the report is the only evidence of the update, and one
    // that cannot be read counts as a failure.
    if (!counter.readToolLog(report)) {
        exclaim(resText(fwdmsg::boardNotUpdated));
        ok = false;
    } else {
        ok = counter.errors == 0;
    }
    removeFile(report);
    return ok;
}

bool CForwardAnnotateDlg::openInLayoutProgram(const std::string& board) {
    const std::string program = programPath("NimbPCB");
    // A true answer means only that the program was started, not that it has opened the board.
    if (host_.startLayoutProgram(program, board))
        return true;
    exclaim(withPath(fwdmsg::programNotFound, program));
    return false;
}

// Returns 0 if the dialog did not end with ok and 1 otherwise, even when a later step fails; those
// steps tell the user themselves. The dialog object is still needed after it has closed, as it
// holds the paths.
int runForwardAnnotation(forwardAnnotateHost& host, schematic* shown, bool newBoard) {
    CForwardAnnotateDlg dlg(host, shown, newBoard);
    if (dlg.run() != dlgid::ok)
        return 0;
    // A new board has nothing to update, so the wizard gets the binary netlist and the EcoEditor
    // step is left out.
    if (newBoard) {
        host.launchBoardWizard(dlg.binaryNetlistPath());
        return 1;
    }
    // The order matters: footprints are assigned in the binary netlist's step before EcoEditor
    // uses that file and deletes it. The layout program opens only if both succeed.
    if (dlg.runFootprintAssignment(dlg.binaryNetlistPath()) && dlg.runEcoEditor(dlg.boardPath()))
        dlg.openInLayoutProgram(dlg.boardPath());
    return 1;
}

} // namespace capture
