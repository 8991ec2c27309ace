/*
 * Brings the program's shared services up and takes them down again. coreStartup picks the
 * settings file, loads the configuration and display layers, then builds the error handler,
 * application environment, event manager and progress box and registers the last two for the
 * dialogs. The file-level pointers own these objects; errorHandler and coreProgressBox hand out
 * plain pointers that are null before startup and after shutdown. coreShutdown saves first and
 * destroys afterwards, because a failed save is reported through the error handler.
 */
#include "capture/shell/core_startup.h"

#include "capture/app_options/help_manager.h"
#include "capture/shell/consistency_report.h"
#include "capture/shell/recent_parts.h"
#include "capture/shell/tool_table.h"

#include "capture/dialogs/app_env.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/dialogs/progress_box.h"

#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/companion/ipc_sched.h"
#include "capture/display_layer.h"
#include "capture/ini_path.h"
#include "capture/netlist_docs/alias_name_maps.h"
#include "capture/profile_access.h"
#include "capture/profile_list.h"

#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/paths.h"

#include <filesystem>
#include <memory>

namespace capture {

namespace {
std::string theIniPath;
std::string theNamedIni; // the file in use when the command line named one
std::unique_ptr<shell::logErrHandler> theErrorHandler;
std::unique_ptr<appEnv> theAppEnv;
std::unique_ptr<eventMgr> theEventMgr;
std::unique_ptr<progressBox> theProgressBox;

void warnIni(const std::string& text) {
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = programName;
    request.icon = platform::MbIcon::Warning;
    request.batchAnswer = platform::MbResult::Ok;
    platform::messageBox(request);
}
} // namespace

companion::startSettings companionStartSettings() {
    companion::startSettings settings;
    // The configured path wins. Otherwise theNamedIni is passed, which is empty when the command
    // line named no file, so coreStartup calls this after setting it and loading the
    // configuration.
    settings.inifile = *cfg::inifile.c_str() ? std::string(cfg::inifile.c_str()) : theNamedIni;
    settings.waitForApp = static_cast<double>(cfg::WaitForApp.value);
    settings.simulator = cfg::simulator.c_str();
    return settings;
}

bool checkIniFile(const std::string& name, std::string& outPath) {
    std::filesystem::path p = platform::toNativePath(name);
    // A bare name such as "my.ini" is looked for beside the shipped file, while "sub/my.ini" has a
    // parent path and is resolved against the working directory.
    if (p.is_relative() && !p.has_parent_path())
        p = std::filesystem::path(shippedIniNativePath()).parent_path() / p;
    std::error_code ec;
    p = std::filesystem::absolute(p, ec);
    if (const auto found = platform::resolveIgnoringCase(p))
        p = *found;
    // Set even when the file does not exist: coreStartup quotes this path in its warnings.
    outPath = p.string();
    return std::filesystem::is_regular_file(p, ec);
}

shell::logErrHandler* errorHandler() {
    return theErrorHandler.get();
}

progressBox* coreProgressBox() {
    return theProgressBox.get();
}

int coreStartup(const std::string& iniFromCommandLine) {
    theNamedIni.clear();
    std::string defaultPath;
    const bool defaultExists = checkIniFile(defaultIniNativePath(), defaultPath);
    theIniPath = defaultPath;
    if (!iniFromCommandLine.empty()) {
        std::string named;
        if (checkIniFile(iniFromCommandLine, named)) {
            theIniPath = named;
        } else {
            warnIni("The configuration file " + named + " was not found; the default file is used.");
            if (!defaultExists)
                warnIni("The configuration file " + defaultPath +
                        " was not found; built-in settings are used.");
        }
        // Holds the default path when the named file was missing, since that is then the file in
        // use.
        theNamedIni = theIniPath;
    } else if (!defaultExists) {
        warnIni("The configuration file " + defaultPath + " was not found; built-in settings are used.");
    }
    // One reading of the settings file serves the settings and the display layers (written
    // back at shutdown): another program saving the file meanwhile cannot give the layers a
    // version of the file other than the settings they are built from.
    const std::string stored = platform::toStoredPath(theIniPath);
    const platform::IniFile settingsFile = loadProfileFile(stored.c_str());
    cfgRegistry::global().load(stored.c_str(), programName, settingsFile);
    const std::string layersFile = currentProfilePath();
    if (layersFile == stored)
        layerTable::instance().load(layersFile, settingsFile, layerSettings::fromConfiguration());
    else
        layerTable::instance().load(layersFile);
    shell::installConsistencyReport();
    theErrorHandler = std::make_unique<shell::logErrHandler>(programName, 0);
    ipcSched::instance().settings = companionStartSettings();
    loadToolTable();
    // The dialogs' shared services: the program name on the boxes, the application
    // environment, the event manager and the one progress box.
    setBoxProgramName(programName);
    // On a repeated startup the old event manager goes before the old environment, the reverse of
    // the order in which they are made.
    theEventMgr.reset();
    theAppEnv.reset();
    theAppEnv = std::make_unique<appEnv>();
    theEventMgr = std::make_unique<eventMgr>();
    setEventMgr(theEventMgr.get());
    theProgressBox = std::make_unique<progressBox>(programName, nullptr);
    setProgramProgressBox(theProgressBox.get());
    // The dialogs' Help buttons open the program's help documents.
    setHelpViewer([](int topic) { (void)CHelpManager().openDocument(topic); });
    // Simulator names of a design come from the alias file the netlister leaves beside it.
    installAliasNameMaps();
    return 1;
}

int coreShutdown() {
    // Unhooked before the saving and teardown, so that reports raised during them no longer reach
    // the sink.
    shell::removeConsistencyReport();
    // The results of the savers are added up; 0 means that everything was written.
    int unsaved = cfgRegistry::global().save();
    unsaved += saveToolTable();
    unsaved += saveRecentParts();
    if (!layerTable::instance().save())
        ++unsaved;
    // Has to follow saveToolTable, which still needs the table.
    releaseToolTable();
    // Has to come before theErrorHandler is reset, as its presenter shows the message.
    if (unsaved != 0 && theErrorHandler)
        theErrorHandler->presenter.show("Some settings could not be written to " + theIniPath + ".",
                                        programName, true);
    theErrorHandler.reset();
    if (theProgressBox)
        theProgressBox->release();
    // The registered pointer is cleared before the box is destroyed, so the dialogs are not left
    // with a dangling one. The event manager below follows the same order.
    setProgramProgressBox(nullptr);
    theProgressBox.reset();
    setEventMgr(nullptr);
    theEventMgr.reset();
    theAppEnv.reset();
    setHelpViewer(nullptr);
    return 1;
}

} // namespace capture
