/*
 * Makes simulation models for the FPGA parts of a design by running external programs.
 * createFpgaModels walks the references from the caller, finds a source netlist for each one that
 * qualifies, and has a translator turn it into a .sub file. When the reference is a schematic,
 * sourceOfSchematic picks the source by the schematic's own setup, and may first write a netlist
 * and merge it through runXnfMerge. The fpgaRunHost passed down supplies progress, cancelling,
 * pausing and questions, and its hooks may be empty. Failures are reported by result codes and
 * mostly also in the design's message log.
 */
#include "capture/shell/fpga_models.h"

#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/companion/program_control.h"
#include "capture/design_document.h"
#include "capture/hier_path.h"
#include "capture/message_log.h"
#include "capture/name_checks.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/schematic_list.h"
#include "capture/zpath.h"
#include "capture/shell/tool_table.h"
#include "capture/shell/xilinx_settings.h"
#include "capture/simulation/analysis_set.h"
#include "capture/simulation/simulator_lines.h"
#include "capture/string_table.h"
#include "capture/translator_def.h"

#include "platform/message_box.h"
#include "platform/process.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <strings.h>
#include <sys/wait.h>
#include <thread>

namespace capture {

namespace fs = std::filesystem;

// Registers once, however often it is called. The helpers that look up a text call it first, so
// they work without a prior createFpgaModels.
void registerFpgaStrings() {
    static const bool done = [] {
        static const resString texts[] = {
            {fpgamsg::modelsNotMade, "One or more FPGA simulation models could not be made: an XNF netlist is missing."},
            {fpgamsg::cancelled, "Creating FPGA simulation models was cancelled."},
            {fpgamsg::notConfigured, "XILINX is not one of the configured interfaces."},
            {fpgamsg::noSubDesign,
             "This design does not contain any XILINX subdesigns.  Use Tools/FPGA Settings to specify "
             "the correct target and family."},
            {fpgamsg::translationFailed, "Error(s) occured during XNF translation"},
            {fpgamsg::sourceOlder, "The XNF netlist is later than "},
            {fpgamsg::cannotFindXnf, "Cannot find XNF file "},
            {fpgamsg::unableToMakeXff, "Unable to generate XFF file "},
            {fpgamsg::mergeErrors,
             "There were %d errors in the XNFMERGE log file (%s)\nPlease check the merge file in the TextEditor."},
            {fpgamsg::unknownFamily, "This schematic specifies an unknown Xilinx Family "},
            {fpgamsg::cannotRunMerge,
             "Unable to run XNFMERGE.EXE\nPlease check to see that Xilinx XACTStep is installed and in your PATH\n\n"},
            {fpgamsg::creatingModels, "Creating FPGA simulation models..."},
            {fpgamsg::creatingModel, "Creating FPGA simulation model: '%s'"},
            {fpgamsg::renetlist, "One or more XILINX schematics have changed.  Re-netlist?"},
            {fpgamsg::timingModel, "Creating Xilinx timing simulation model..."},
            {fpgamsg::functionalModel, "Creating Xilinx functional simulation model..."},
            {fpgamsg::userXnfModel, "Creating Xilinx simulation model from user-specified XNF file..."},
            {fpgamsg::generatingXff, "Generating XFF file with XNFMERGE...\n%s"},
        };
        addResStrings(texts);
        return true;
    }();
    (void)done;
}

namespace {

constexpr int kTranslatorStartError = 2641; // "Unable to start application"

// A path as the design stores it (backslashes, perhaps a drive) as this system opens it.
std::string nativeOf(const std::string& stored) {
    // An empty name stays empty, so callers can still test for a missing path.
    if (stored.empty())
        return stored;
    zpath path;
    path.assignName(stored);
    return path.nativePath().string();
}

bool isRegular(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// Puts the value in place of the first %s, or at the end when the text has none: creatingModel
// with "ctr.sub" gives "Creating FPGA simulation model: 'ctr.sub'".
std::string withText(int code, const std::string& value) {
    registerFpgaStrings();
    std::string format = resText(code);
    const size_t at = format.find("%s");
    return at == std::string::npos ? format + value : format.replace(at, 2, value);
}

void logTo(schematic& design, int code, const std::string& extra, bool warning = false) {
    registerFpgaStrings();
    logErrHandler::reportText(code, std::string(resText(code)) + extra, "", -1, 0, 0, design.getMessageLog(), warning);
}

void reportProgress(fpgaRunHost& host, const std::string& text) {
    if (host.progress)
        host.progress(text);
}

// Without a cancelled hook the run cannot be cancelled.
bool cancelled(fpgaRunHost& host) { return host.cancelled && host.cancelled(); }

void pause(fpgaRunHost& host, std::chrono::milliseconds step) {
    // The host's pause can keep its windows alive during the wait; without one the thread simply
    // sleeps.
    if (host.pause)
        host.pause(step);
    else
        std::this_thread::sleep_for(step);
}

// Waits for a started program in steps, the progress box pumped; a cancel ends it. The exit
// code, or -1 after a cancel.
int waitCancellable(int pid, fpgaRunHost& host) {
    for (;;) {
        int status = 0;
        // WNOHANG makes the call return 0 at once while the program is still running, which leaves
        // room to test for a cancel between steps. A program ended by signal 15 yields 128 + 15 =
        // 143, so -1 stays reserved for the cancel.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // The child cannot be waited for, so its real exit code is unknown; 127 counts as a
        // failure with the callers that test for nonzero.
        if (done < 0)
            return 127;
        if (cancelled(host)) {
            ::kill(pid, SIGTERM);
            // SIGTERM does not end the program at once. Collecting it is left to this call so that
            // the cancel returns promptly without leaving a zombie.
            platform::reapWhenEnded(pid);
            return -1;
        }
        pause(host, std::chrono::milliseconds(100));
    }
}

const translatorDef* xilinxDescription() {
    toolDescArray* table = toolTable();
    return table ? table->find("XILINX") : nullptr;
}

// The netlist lies in a folder named after the root schematic: root /d/top.sch and schematic
// /d/ctr.sch give /d/top/ctr.xnf.
std::string xnfPathOf(schematic& fpga) {
    const fs::path top = fs::path(nativeOf(fpga.root()->filePath)).replace_extension();
    return (top / (fs::path(nativeOf(fpga.filePath)).stem().string() + ".xnf")).string();
}

// The setup is read from the analysis lines kept with the root schematic; without document data
// the defaults of analysisSet apply.
fpgaSetup fpgaSetupOf(schematic& sch) {
    analysisSet set;
    if (const designDocumentData* data = designDataIf(*sch.root()))
        set.readLines(data->analysis.lines(), nullptr);
    return set.fpga;
}

bool isSchematicFile(const std::string& file) {
    // A name without an extension counts as a schematic, and the case of ".sch" does not matter.
    const std::string ext = fs::path(file).extension().string();
    return ext.empty() || strcasecmp(ext.c_str(), ".sch") == 0;
}

} // namespace

namespace {

// The newest of the name under the folder and its time; none when there is none.
std::optional<fs::file_time_type> newestIn(const fs::path& folder, const std::string& name,
                                           std::string& out) {
    std::optional<fs::file_time_type> best;
    std::error_code ec;
    // Depth-first search: a subfolder's best is compared first and the folder's own file last. An
    // error while listing ends the loop but keeps what was found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Links to folders are not followed, as one that points back up the tree would make the
        // recursion endless.
        if (!it->is_directory(ec) || it->is_symlink(ec))
            continue;
        std::string found;
        const auto t = newestIn(it->path(), name, found);
        if (t && (!best || *t > *best)) {
            best = t;
            out = found;
        }
    }
    const fs::path own = folder / name;
    if (fs::is_regular_file(own, ec)) {
        const auto t = fs::last_write_time(own, ec);
        // The strict comparison lets a file from a subfolder win when the times are equal.
        if (!ec && (!best || t > *best)) {
            best = t;
            out = own.string();
        }
    }
    return best;
}

} // namespace

// Only the last part of the file name is searched for. When nothing is found, out keeps its value,
// which lets a caller preset a fallback.
bool findNewestFile(const std::string& file, const std::string& folder, std::string& out) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return true;
    return newestIn(folder, fs::path(file).filename().string(), out).has_value();
}

// Derives the paths from the name alone, without touching the disk. For /d/ctr.sch the model is
// /d/ctr.sub and the translated netlist /d/ctr.xtf, while xnfba.xnf, ctr.xff and ctr.xnf are
// placed in the folder /d/ctr.
fpgaModelFiles fpgaModelFilesOf(const std::string& implementationFile) {
    const fs::path file(implementationFile);
    fpgaModelFiles f;
    f.model = fs::path(file).replace_extension(".sub").string();
    const fs::path folder = fs::path(f.model).replace_extension();
    f.timingSource = (folder / "xnfba.xnf").string();
    f.merged = (folder / (file.stem().string() + ".xff")).string();
    f.mergeInput = (folder / (file.stem().string() + ".xnf")).string();
    f.xtf = fs::path(file).replace_extension(".xtf").string();
    return f;
}

std::vector<std::string> xnfTranslatorArguments(const std::string& command, bool schematicIsFpga,
                                                const std::string& source, const std::string& modelName,
                                                const std::string& model, const std::string& schematicPath) {
    std::vector<std::string> args = companion::splitCommandLine(command);
    if (schematicIsFpga)
        args.emplace_back("-V");
    // Option letter and value form one argument, so a path with spaces reaches the program in one
    // piece.
    args.push_back("-x" + source);
    args.push_back("-s" + modelName);
    args.push_back("-O" + model);
    args.push_back("-D" + schematicPath);
    return args;
}

std::vector<std::string> xnfMergeArguments(const std::string& command, const std::string& family,
                                           const std::string& input, const std::string& merged) {
    std::vector<std::string> args = companion::splitCommandLine(command);
    // Drops the first two characters of the family: "XC4000" gives "-p4000". A family of two
    // characters or fewer gives a bare "-p".
    args.push_back("-p" + (family.size() > 2 ? family.substr(2) : std::string()));
    // Bare file names suffice because runXnfMerge starts the program in the folder that holds both
    // files.
    args.push_back(fs::path(input).filename().string());
    args.push_back(fs::path(merged).filename().string());
    return args;
}

int countMergeLogErrors(const std::string& logPath) {
    std::ifstream in(logPath);
    // A log that cannot be opened counts as one error, so a merge that left no log is not taken
    // for a success. A read error adds one in the same way.
    if (!in)
        return 1;
    int errors = 0;
    std::string line;
    while (std::getline(in, line))
        if (strncasecmp(line.c_str(), "ERROR", 5) == 0)
            ++errors;
    return in.bad() ? errors + 1 : errors;
}

// Returns 0 when the netlist on disk can be used, including when the user declines to renew it,
// and 1 when the interface is not configured or the user cancels. Otherwise the result is that of
// writeNetlist. With force set, neither the check nor the question takes place.
int createXilinxNetlist(schematic& fpga, bool force, fpgaRunHost& host, bool ask) {
    const translatorDef* def = xilinxDescription();
    if (!def) {
        registerFpgaStrings();
        if (host.show)
            host.show(fpgamsg::notConfigured, "");
        return 1;
    }
    const std::string xnf = xnfPathOf(fpga);
    if (!force && isRegular(xnf)) {
        if (fpga.isNetlistCurrent("XILINX"))
            return 0;
        if (ask) {
            registerFpgaStrings();
            platform::MessageBoxRequest question;
            question.text = resText(fpgamsg::renetlist);
            question.caption = "Brevane";
            question.buttons = platform::MbButtons::YesNoCancel;
            question.icon = platform::MbIcon::Question;
            // The host's answer replaces the message box and has to use the MbResult values.
            const int answer = host.ask ? host.ask(fpgamsg::renetlist)
                                        : static_cast<int>(platform::messageBox(question));
            if (answer == static_cast<int>(platform::MbResult::Cancel))
                return 1;
            if (answer != static_cast<int>(platform::MbResult::Yes))
                return 0;
        }
    }
    netlistRequest request{.def = def};
    return fpga.writeNetlist(request);
}

// Returns 0 for a clean merge, the number of errors found in the log, or -1 when the merge could
// not be run or was cancelled. A netlisting result other than 0 and 2453 is passed on as it is,
// with mergeLog still as the caller gave it, so a positive result does not by itself mean that
// there is a log.
int runXnfMerge(schematic& top, schematic& fpga, const std::string& input, std::string& mergeLog, int& errors,
                fpgaRunHost& host) {
    if (input.empty())
        return -1;
    if (const int written = createXilinxNetlist(fpga, false, host); written != 0 && written != 2453)
        return written;
    xilinxSettings* settings = fpgaToolSettings();
    const std::string command = settings ? settings->mergeCommand() : std::string("xnfmerge ");
    // Tested after the netlisting step, which may be what creates the input.
    if (!isRegular(input) || companion::splitCommandLine(command).empty())
        return -1;
    mergeLog.clear();
    errors = 0;
    const std::string merged = fs::path(input).replace_extension(".xff").string();
    const std::string log = fs::path(input).replace_extension(".mrg").string();
    std::error_code ec;
    // Old outputs must go first: the wait below takes a non-empty merged file beside a log as the
    // sign of completion, and the errors are counted from that log.
    fs::remove(merged, ec);
    fs::remove(log, ec);

    const char* familyText = fpga.attributeValue("FAMILY");
    const std::string family = familyText ? familyText : "";
    // The family has to be a key in the tool settings; an unknown one is logged and stops the run
    // before the program is started.
    if (family.empty() || !settings || !settings->hasKey(family.c_str())) {
        logTo(top, fpgamsg::unknownFamily, family);
        return -1;
    }
    reportProgress(host, withText(fpgamsg::generatingXff, merged));
    platform::ProcessOptions options;
    options.wait = false;
    options.workingDirectory = fs::path(merged).parent_path();
    const platform::ProcessResult run = platform::runProcess(xnfMergeArguments(command, family, input, merged), options);
    if (!run.started) {
        registerFpgaStrings();
        if (host.show)
            host.show(fpgamsg::cannotRunMerge, "");
        return -1;
    }
    // Only a cancel ends the run here. The exit code is otherwise ignored, and success is judged
    // by the log.
    if (waitCancellable(run.pid, host) < 0)
        return -1;
    // The outputs may still be settling: the log is watched until the merged file is there or
    // the log has stopped growing.
    std::uintmax_t lastSize = static_cast<std::uintmax_t>(-1);
    // The first pass sets unchanged to 0 because lastSize starts at a value no real log has. If
    // the size then stays the same, 26 more passes end the loop, about 27 x 200 ms = 5.4 s in all.
    // A missing log counts as size 0, so the loop ends without one too.
    for (int unchanged = 0; unchanged <= 25;) {
        if (cancelled(host))
            return -1;
        std::error_code sizeError;
        if (isRegular(log) && isRegular(merged) && fs::file_size(merged, sizeError) > 0)
            break;
        const std::uintmax_t size = isRegular(log) ? fs::file_size(log, sizeError) : 0;
        unchanged = size == lastSize ? unchanged + 1 : 0;
        lastSize = size;
        pause(host, std::chrono::milliseconds(200));
    }
    pause(host, std::chrono::milliseconds(500));
    mergeLog = log;
    errors = countMergeLogErrors(log);
    if (errors > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%d", errors);
        std::string message = withText(fpgamsg::mergeErrors, log);
        // The text has its %d ahead of the log path, so the first match is the placeholder even if
        // the path itself contains "%d".
        if (const size_t at = message.find("%d"); at != std::string::npos)
            message.replace(at, 2, text);
        logErrHandler::reportText(fpgamsg::mergeErrors, message, "", -1, 0, 0, top.getMessageLog(), false);
    }
    return errors;
}

// An FPGA schematic lists its own implementations. Another design is searched from its root, and
// gives an empty list when the interface is not configured.
std::vector<implEntry> fpgaReferencesOf(schematic& design) {
    std::vector<implEntry> references;
    if (design.isXilinxImplementation())
        design.collectImplementations(references);
    else if (xilinxDescription())
        design.root()->implementationsForTool("XILINX", references);
    return references;
}

namespace {

// The source of one reference, or empty with `result` set when the run must stop.
struct sourceChoice {
    std::string path;
    // This default stands for sources named by the user: a reference that is not a schematic, or a
    // setup with its own netlist file.
    int message = fpgamsg::userXnfModel;
    int stop = 0;  // nonzero: the run ends with this result
    // The schematic could not be opened; the run passes over this reference without changing its
    // result.
    bool skip = false;
};

sourceChoice sourceOfSchematic(schematic& design, const implEntry& ref, const fpgaModelFiles& files,
                               fpgaRunHost& host) {
    sourceChoice choice;
    schematic* fpga = nullptr;
    schematicListMgr* mgr = schematicListMgr::installed();
    const bool own = design.isXilinxImplementation() != 0;
    if (own)
        fpga = &design;
    else {
        hierPath path;
        std::string level;
        // The added slash flushes the last level, and empty parts are dropped: "/U1/U2" pushes
        // "U1" and then "U2".
        for (char c : ref.path + "/")
            if (c == '/' || c == '\\') {
                if (!level.empty())
                    path.pushLevel(level);
                level.clear();
            } else
                level += c;
        if (!mgr || mgr->openSchematic(ref.file, &design, ref.location, path, &fpga) != 0 || !fpga) {
            choice.skip = true;
            return choice;
        }
    }
    const fpgaSetup setup = fpgaSetupOf(*fpga);
    // Mode 3 without a file name falls through to the merge at the end, like the modes not tested
    // here.
    if (setup.mode == 3 && !setup.netlistFile.empty()) {
        choice.path = nativeOf(setup.netlistFile);
    } else if (setup.mode == 2) {
        choice.path = files.timingSource;
        choice.message = fpgamsg::timingModel;
    } else if (setup.mode == 4) {
        // The newest translated netlist of that name in the implementation's folder tree.
        choice.path = files.xtf;
        (void)findNewestFile(files.xtf, fs::path(files.xtf).parent_path().string(), choice.path);
        choice.message = fpgamsg::functionalModel;
    } else {
        choice.path = files.merged;
        choice.message = fpgamsg::functionalModel;
        std::string log;
        int errors = 0;
        // The merge messages go to the root's log, whereas the failure below is logged with the
        // design being processed.
        const int merged = runXnfMerge(*design.root(), *fpga, files.mergeInput, log, errors, host);
        if (merged != 0) {
            logTo(design, fpgamsg::unableToMakeXff, files.merged);
            if (host.show)
                host.show(fpgamsg::unableToMakeXff, files.merged);
            if (merged > 0 && host.openInEditor && !log.empty())
                host.openInEditor(log);
            // Recorded instead of returned, so that the schematic opened above is still released.
            choice.stop = -1;
        }
    }
    // Balances openSchematic. The design itself was not opened here and must not be released.
    if (!own && mgr)
        mgr->release(fpga, 0);
    return choice;
}

} // namespace

int createFpgaModels(schematic& design, const std::vector<implEntry>& references, fpgaRunHost& host) {
    registerFpgaStrings();
    char buffer[64] = {};
    // The models are an option: a missing or zero XILINXSIM entry makes the call return 0 without
    // doing anything, as do an empty reference list and a design without a file path.
    const char* on = cfgRegistry::global().readKey("ZUDUZI OPTIONS", "XILINXSIM", buffer, sizeof buffer, 0);
    if (references.empty() || !on || std::atoi(on) == 0 || design.root()->filePath.empty())
        return 0;
    reportProgress(host, resText(fpgamsg::creatingModels));
    const bool own = design.isXilinxImplementation() != 0;
    int result = 0;
    for (const implEntry& ref : references) {
        if (ref.file.empty() ||
            !(strcasecmp(ref.implementation.c_str(), "XILINX") == 0 || isXilinxLibraryName(ref.implementation.c_str())))
            continue;
        const std::string file = nativeOf(ref.file);
        const fpgaModelFiles files = fpgaModelFilesOf(file);
        reportProgress(host, withText(fpgamsg::creatingModel, fs::path(files.model).filename().string()));
        sourceChoice source;
        source.path = file;
        if (isSchematicFile(file)) {
            source = sourceOfSchematic(design, ref, files, host);
            // A failed merge ends the whole run, while a schematic that cannot be opened costs
            // just its own reference.
            if (source.stop)
                return source.stop;
            if (source.skip)
                continue;
        }
        if (cancelled(host))
            return fpgamsg::cancelled;
        if (!isRegular(source.path)) {
            logTo(design, fpgamsg::cannotFindXnf, source.path);
            result = fpgamsg::sourceMissing;
            continue;
        }
        // Once a source is missing, no further model is translated. The loop still goes on, so
        // that the remaining missing sources are logged in the same run.
        if (result == fpgamsg::sourceMissing)
            continue;
        std::error_code ec;
        if (isRegular(file) && fs::last_write_time(source.path, ec) < fs::last_write_time(file, ec))
            logTo(design, fpgamsg::sourceOlder, source.path, true);
        // The model name comes from the file's stem and is passed through makeIdentifier, since a
        // file name may hold characters that an identifier cannot.
        const std::string modelName = makeIdentifier(fs::path(files.model).stem().string());
        logTo(design, source.message, "");

        const std::string command = cfg::XNF2VRCMD.c_str();
        // An empty command line would leave no program to start, so the run ends here for all
        // remaining references.
        if (companion::splitCommandLine(command).empty()) {
            logTo(design, companion::kNoCommandLine, "XNF2VRCMD");
            return kTranslatorStartError;
        }
        reportProgress(host, resText(source.message));
        platform::ProcessOptions options;
        options.wait = false;
        const platform::ProcessResult run = platform::runProcess(
            xnfTranslatorArguments(command, own, source.path, modelName, files.model, nativeOf(design.root()->filePath)), options);
        if (!run.started) {
            logTo(design, kTranslatorStartError, " " + command);
            return kTranslatorStartError;
        }
        const int exit = waitCancellable(run.pid, host);
        if (exit < 0)
            return fpgamsg::cancelled;
        // Exit code 0 is not enough: the model file must exist as well. A failure here does not
        // stop the loop, and the later references still get their turn.
        if (exit != 0 || !isRegular(files.model)) {
            logTo(design, fpgamsg::translationFailed, " " + files.model);
            if (result == 0)
                result = fpgamsg::translationFailed; // a failed model is never hidden by a later one
        }
    }
    return result;
}

} // namespace capture
