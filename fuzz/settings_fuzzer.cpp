// The programs' settings files: the input read as NimbCapture.ini at start-up (the settings,
// display layers, tool table) and written back at shutdown, and as NimbPCB.ini (preferences and
// the footprint library list), and by the INI layer under both.
#include "capture/shell/core_startup.h"
#include "pcb/footprints/footprint_search.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "fuzz/support.h"

#include "platform/ini_file.h"
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::answerBoxesUnattended();
    platform::IniFile ini;
    ini.parse(fuzz::inputText(data, size));
    if (ini.text() != fuzz::inputText(data, size))
        fuzz::fault("an INI file read and written unchanged is not the same text");
    for (const std::string& section : ini.sectionNames())
        for (const std::string& key : ini.keyNames(section))
            ini.get(section, key);

    const auto pcbIni = fuzz::writeInput("NimbPCB.ini", data, size);
    pcb::setProgramIniPath(pcbIni);
    pcb::PreferencesLoad();
    pcb::fp::configuredLibraries();
    pcb::setProgramIniPath({});

    const auto captureIni = fuzz::writeInput("NimbCapture.ini", data, size);
    capture::coreStartup(captureIni.string());
    capture::coreShutdown();
    return 0;
}
