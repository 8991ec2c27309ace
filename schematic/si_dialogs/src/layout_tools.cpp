/*
 * Opens a schematic's layout netlist, its back annotation log or the layout program itself, and
 * writes the netlist when needed. The entry points take a root schematic and a layoutToolsHost,
 * through which they ask, report errors, save and start programs. cfg::LAYOUTFORMAT picks the
 * format, the format's extension gives the netlist's file name, and the tool commands come from
 * cfg as well. Results are codes: 0 lets the caller go on, 1 is a stop the user chose or a step
 * that did not succeed, and other values are mostly message codes.
 */
#include "capture/si_dialogs/layout_tools.h"
#include "capture/si_dialogs/si_job.h"

#include "capture/cfg_keys.h"
#include "capture/companion/ipc_sched.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/error_reporter.h"
#include "capture/message_log.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/sheet_dialogs/package_design.h"
#include "capture/shell/tool_table.h"
#include "capture/string_table.h"
#include "capture/tool_launch.h"
#include "capture/translator_def.h"

#include "platform/paths.h"
#include "platform/process.h"

#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace capture {

namespace fs = std::filesystem;

namespace {

const resString layoutToolStrings[] = {
    {laymsg::noLayoutEditor, "No layout editor has been configured"},
    {laymsg::undefinedFormat, "Undefined layout format chosen: "},
    {laymsg::logNotSupported, "Back annotation log not supported with "},
    {laymsg::logNotFound, "Back annotation log not found: "},
    {laymsg::unableToStart, "Unable to start application"},
    {laymsg::programNotFound, "The program was not found: "},
    {laymsg::noCommandLine, "No command line is configured for this tool"},
    {laymsg::notPackagedQuestion,
     "Warning:  the schematic has not been packaged.Do you want to package it?    "},
    {laymsg::updateNetlistQuestion, "Do you want to update the netlist?    "},
    {laymsg::startingLayout, "Starting Wendaro..."},
};

// A null name matches nothing, not even another null; case is ignored.
bool sameName(const char* a, const char* b) {
    return a && b && strcasecmp(a, b) == 0;
}

// The error_code overload keeps an unreadable path from throwing; it simply counts as no file.
bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// The layout format's netlist beside the root: its extension, or none for an unknown format.
std::string netlistFileOf(const schematic& root, const translatorDef* format) {
    const std::string ext = format && format->ext ? *format->ext : std::string();
    return companionPath(root, ext.c_str());
}

// A tool's argument vector for a file, with its program found first: empty after the message.
std::vector<std::string> resolvedArgv(layoutToolsHost& host, const std::string& command,
                                      const std::string& file) {
    std::vector<std::string> argv = toolCommandArgv(command, file);
    if (argv.empty()) {
        host.showError(laymsg::noCommandLine, "");
        return argv;
    }
    const std::string program = findProgram(argv.front());
    if (program.empty()) {
        host.showError(laymsg::programNotFound, argv.front());
        return {};
    }
    // The bare name gives way to the path that was found, so the start does not depend on a second
    // search.
    argv.front() = program;
    return argv;
}

// Runs a configured tool on a file: 0 when it started, else a code already told (a tool that
// will not start is told by the start, naming it).
int launchOn(layoutToolsHost& host, const std::string& command, const std::string& file) {
    // Unlike resolvedArgv, this does not look the program up first; only an empty command is
    // caught here.
    const std::vector<std::string> argv = toolCommandArgv(command, file);
    if (argv.empty()) {
        host.showError(laymsg::noCommandLine, "");
        return laymsg::unableToStart;
    }
    return host.startDetached(argv) ? 0 : laymsg::unableToStart;
}

// Guards a path that will be joined into one command line: /opt/my tools/run gets double quotes,
// /opt/run stays as it is.
std::string quotedWhenNeeded(const std::string& path) {
    return path.find_first_of(" \t") == std::string::npos ? path : "\"" + path + "\"";
}

} // namespace

void registerLayoutToolStrings() {
    // The static's initialiser runs once per process, so callers may repeat the call freely; the
    // comma expression only gives it a value to hold.
    static const bool done = (addResStrings(layoutToolStrings), true);
    (void)done;
}

platform::MbResult layoutToolsHost::ask(const std::string& text, platform::MbButtons buttons) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.caption = "Brevane";
    box.buttons = buttons;
    box.icon =
        buttons == platform::MbButtons::Ok ? platform::MbIcon::Information : platform::MbIcon::Question;
    // The batch answers are the declining ones where there is a choice: Cancel makes askToPackage
    // stop the run, and No makes runLayoutEditor keep the netlist it has.
    box.batchAnswer = buttons == platform::MbButtons::YesNoCancel ? platform::MbResult::Cancel
                      : buttons == platform::MbButtons::YesNo     ? platform::MbResult::No
                                                                  : platform::MbResult::Ok;
    return platform::messageBox(box);
}

int layoutToolsHost::packageWithDialog(schematic& root, const translatorDef* format) {
    return packageDesign(root, format, false);
}

// Registers the texts itself because browseNetlist and browseBackAnnotationLog can report an error
// without having done so.
void layoutToolsHost::showError(int code, const std::string& extra) {
    registerLayoutToolStrings();
    errorReporter::showError(code, 0, extra.c_str());
}

bool layoutToolsHost::startDetached(const std::vector<std::string>& argv) {
    return runProgramLine(argv) == 1;
}

// Works in two steps, starting the program and then handing it the schematic over the same link. A
// failed start returns the link's own code, which runLayoutEditor shows; a failed open becomes
// unableToStart, which it passes on without a message.
int layoutToolsHost::openInOwnLayoutProgram(const std::vector<std::string>& argv,
                                            const std::string& schematicFile) {
    std::string commandLine;
    for (const std::string& a : argv)
        commandLine += (commandLine.empty() ? "" : " ") + quotedWhenNeeded(a);
    ipcSched& link = ipcSched::instance();
    const int started = link.startProgram(commandLine, 512);
    if (started != 0)
        return started;
    return link.openFileInProgram(schematicFile, 512) == 0 ? 0 : laymsg::unableToStart;
}

// Null covers a missing table, a null or unknown name, and an entry without a name or extension,
// so a non-null result always has an extension to build a file name from.
const translatorDef* configuredLayoutFormat(const char* name) {
    toolDescArray* table = toolTable();
    const translatorDef* def = table && name ? table->find(name) : nullptr;
    if (!def || !def->name || def->name->empty() || !def->ext || def->ext->empty())
        return nullptr;
    return def;
}

// Returns an empty string when nothing runnable is found. A name with a slash is taken as a path
// and PATH is not searched.
std::string findProgram(const std::string& program) {
    if (program.empty())
        return {};
    auto runnable = [](const fs::path& p) {
        std::error_code ec;
        const fs::perms bits = fs::status(p, ec).permissions();
        // The regular-file test comes first because directories usually carry execute bits too;
        // access then asks whether this process's real user may run the file.
        return fs::is_regular_file(p, ec) &&
               (bits & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) !=
                   fs::perms::none &&
               ::access(p.c_str(), X_OK) == 0;
    };
    if (program.find('/') != std::string::npos)
        return runnable(program) ? program : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t at = 0;
    // The test is <= so that an empty last entry still counts. With "/bin:" the colon is at 4, at
    // becomes 5, which equals the size, and the empty rest is searched as the current directory. A
    // PATH that is set but empty is handled the same way.
    while (at <= dirs.size()) {
        const size_t end = dirs.find(':', at);
        const std::string dir = dirs.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / program;
        if (runnable(candidate))
            return candidate.string();
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return {};
}

// 0 means go on and 1 means stop. Answering No goes on with the unpackaged schematic, while Cancel
// stops.
int askToPackage(layoutToolsHost& host, schematic& root, const translatorDef* format) {
    if (root.isPackaged())
        return 0;
    registerLayoutToolStrings();
    switch (host.ask(resText(laymsg::notPackagedQuestion), platform::MbButtons::YesNoCancel)) {
    case platform::MbResult::Yes: {
        const int packaged = host.packageWithDialog(root, format);
        // A warning still counts as packaged; any other nonzero code stops the run.
        return packaged == 0 || packaged == laymsg::ercWarning ? 0 : 1;
    }
    case platform::MbResult::No:
        return 0;
    default:
        return 1;
    }
}

// A null format means the configured one. 0 also covers a format that is not configured, which has
// been reported and writes nothing.
int createLayoutNetlist(layoutToolsHost& host, schematic& root, const char* format) {
    const char* name = format ? format : cfg::LAYOUTFORMAT.c_str();
    const translatorDef* def = configuredLayoutFormat(name);
    if (!def) {
        host.showError(laymsg::undefinedFormat, name ? name : "");
        return 0;
    }
    if (host.saveBeforeNetlist(root) != 0)
        return 1;
    // Cleared before packaging and not after it, so records from packaging and from netlisting
    // stay together in the log.
    root.getMessageLog()->records.clear();
    if (askToPackage(host, root, def) != 0)
        return 1;
    netlistRequest request;
    request.def = def;
    const int result = root.writeNetlist(request);
    // The schematic is saved whatever the netlister returned, and only then is a warning turned
    // into 0.
    host.saveSchematic(root);
    return result == laymsg::ercWarning ? 0 : result;
}

// Takes one of two routes. A foreign format starts the configured command on the netlist as it
// stands; the suite's own format first brings the netlist up to date, then opens the .sch file in
// the layout program over the link.
int runLayoutEditor(layoutToolsHost& host, schematic& root) {
    registerLayoutToolStrings();
    const char* formatName = cfg::LAYOUTFORMAT.c_str();
    const translatorDef* format = configuredLayoutFormat(formatName);
    const std::string netlist = netlistFileOf(root, format);
    const std::string command = cfg::WENDAROCMD.c_str();
    if (!sameName(formatName, ownLayoutFormat)) {
        // The command is required only on this route; the own format falls back to the companion
        // program.
        if (command.empty()) {
            host.showError(laymsg::noLayoutEditor, "");
            return 0;
        }
        return launchOn(host, command, netlist);
    }
    const bool exists = isRegularFile(netlist);
    // A missing netlist is made without asking. An outdated one is remade only on Yes, and No goes
    // on with the old file.
    bool refresh = !exists;
    if (exists && !root.isNetlistCurrent(formatName))
        refresh = host.ask(resText(laymsg::updateNetlistQuestion), platform::MbButtons::YesNo) ==
                  platform::MbResult::Yes;
    if (refresh) {
        const int made = createLayoutNetlist(host, root);
        if (made != 0)
            return made;
    }
    // The configured command, else the suite's own layout program beside this one.
    std::vector<std::string> argv;
    if (!command.empty()) {
        // No file is passed because the schematic reaches the program later through
        // openFileInProgram, not on the command line.
        argv = resolvedArgv(host, command, std::string());
        // toolCommandArgv appends the (empty) file when no "%f" names it.
        if (!argv.empty() && argv.back().empty())
            argv.pop_back();
    } else {
        // Here findProgram only checks that the path can be run; the path itself is what gets
        // started.
        const fs::path own = platform::companionProgram("NimbPCB", host.programFolder);
        if (findProgram(own.string()).empty())
            host.showError(laymsg::programNotFound, own.string());
        else
            argv = {own.string()};
    }
    // Both branches above have shown their message by now, so none is added.
    if (argv.empty())
        return laymsg::unableToStart;
    host.prompt(resText(laymsg::startingLayout));
    const int opened = host.openInOwnLayoutProgram(argv, companionPath(root, ".sch"));
    // Clears the starting text whether or not the program opened.
    host.prompt("");
    if (opened != 0 && opened != laymsg::unableToStart)
        host.showError(opened, "");
    return opened;
}

// Returns 0 quietly when the root yields no .sch path. An unknown format is not refused here: the
// netlist name is then formed without an extension.
int browseNetlist(layoutToolsHost& host, schematic& root) {
    if (companionPath(root, ".sch").empty())
        return 0;
    const translatorDef* format = configuredLayoutFormat(cfg::LAYOUTFORMAT.c_str());
    return launchOn(host, cfg::TEXTEDITCMD.c_str(), netlistFileOf(root, format));
}

// The checks run from general to specific: a path, a configured format, the own format, then the
// log file. Each failure after the first returns the code of the message it has shown.
int browseBackAnnotationLog(layoutToolsHost& host, schematic& root) {
    if (companionPath(root, ".sch").empty())
        return 0;
    const char* formatName = cfg::LAYOUTFORMAT.c_str();
    if (!configuredLayoutFormat(formatName)) {
        host.showError(laymsg::undefinedFormat, formatName);
        return laymsg::undefinedFormat;
    }
    if (!sameName(formatName, ownLayoutFormat)) {
        host.showError(laymsg::logNotSupported, formatName);
        return laymsg::logNotSupported;
    }
    const std::string log = companionPath(root, ".blg");
    if (!isRegularFile(log)) {
        host.showError(laymsg::logNotFound, log);
        return laymsg::logNotFound;
    }
    return launchOn(host, cfg::TEXTEDITCMD.c_str(), log);
}

} // namespace capture
