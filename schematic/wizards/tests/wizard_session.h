#pragma once
// What the symbol wizard tests share: a headless host installed for a test, the messages
// shown, and scripts that fill a page and press one of its buttons.
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/dialogs/dialog.h"
#include "capture/error_reporter.h"
#include "capture/wizards/sym_wiz_pages.h"

#include "platform/paths.h"

#include <tsn_test/support.h>

#include <functional>
#include <string>
#include <vector>

namespace capture::wiztest {

struct session {
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    // Saving over a library backs the old file up: into a folder of the test's own.
    tsn::test::TempDir backups;
    std::string savedBackupFolder = cfg::BACKUP.c_str();
    // The configuration the wizard writes (the netlist's ".lib" lines) is a file of the test's.
    std::string savedConfiguration = cfgRegistry::global().filePath();
    std::string savedSection = cfgRegistry::global().defaultSection;
    std::filesystem::path configuration = backups.path() / "NimbCapture.ini";
    session() {
        tsn::test::writeFile(configuration, "[ZUDUZI NETLIST]\nLINE1=.lib nom.lib\n");
        cfgRegistry::global().load(platform::toStoredPath(configuration).c_str(), savedSection.c_str());
        cfg::BACKUP.set(backups.path().string().c_str());
        errorReporter::takeLastShown();
        wizardPosition() = {};
    }
    ~session() { setDialogHost(old); }
    // The messages shown since the last call.
    static std::string shown() { return errorReporter::takeLastShown(); }
};

using script = std::function<void(dialog&)>;

// Fills edits (id, text), then presses the button.
inline script fillAndPress(std::vector<std::pair<int, std::string>> fields, int button) {
    return [fields, button](dialog& d) {
        for (const auto& [id, text] : fields)
            d.setItemText(id, text);
        d.command(button);
    };
}

inline script press(int button) {
    return fillAndPress({}, button);
}

// Types a pin into the pin entry page: side radio, name, number, Add.
inline void addPin(dialog& d, int sideRadio, const std::string& name, const std::string& number) {
    d.command(sideRadio);
    d.setItemText(301, name);
    d.setItemText(302, number);
    d.command(103);
}

// The package step of the from-scratch chain as a designer takes it: one gate, the proposed
// footprint, the pins numbered as the symbol numbered them.
inline std::vector<script> packageStep() {
    return {press(wizid::next), press(wizid::next), press(wizid::next)};
}

} // namespace capture::wiztest
