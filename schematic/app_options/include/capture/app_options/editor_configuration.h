#pragma once
// "Editor Configuration" (`mgrConfg`): the part libraries (this schematic's "@libraries" lines,
// shown with a leading blank, and the configured "PART LIBS" entries, with a leading '*'), the
// library search path, the default title block symbol, the autosave interval and monochrome
// mode. Library Settings edits the list; OK writes what changed and tells the caller whether
// the libraries changed, so that they can be loaded again.

#include "capture/app_options/app_settings.h"
#include "capture/dialogs/dialog.h"

#include <functional>
#include <string>
#include <vector>

namespace capture {

class schematic;

namespace confg {
inline constexpr int libraries = 401, libraryPath = 301, titleBlock = 303, autosave = 304, monochrome = 201,
                     librarySettings = 501, pageSettings = 502, appSettings = 503;
} // namespace confg

// Checks a library search path and, where the user agrees, rewrites it in place (every folder
// found in its full normalised form, a folder holding ';' or a blank in double quotes). 0 when
// accepted, else the number of the message that refused it (13089, 13079, 13080).
int checkLibraryPath(std::string& path);

class mgrConfg : public dlgMgr {
public:
    // `design` is the schematic of the window (its library lines); null without one.
    explicit mgrConfg(schematic* design);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    // Page Settings: the page's size, borders and title block edited (true on OK); without one
    // the button says the dialog is not available.
    std::function<bool()> runPageSettings;
    // The command lines of the simulator line's programs: App Settings edits this copy, and OK
    // writes what differs from the settings.
    appCommandSettings programCommands;

    int monochrome = 0;
    int librariesChanged = 0;
    int pageSettingsAccepted = 0;
    size_t loadedCount = 0;

private:
    bool saveLibraryList();
    schematic* design_;
    std::vector<std::string> globalAtLoad_;
};

} // namespace capture
