#pragma once
// A property sheet that answers its Help button with the program's context help for its help
// context number (7427, the waveform viewer's set-up sheet, unless given another).

#include "capture/commands.h"
#include "capture/dialogs/dialog.h"

#include <functional>
#include <string>

namespace capture {

class CHelpPropSheet {
public:
    static constexpr int defaultContext = 7427;
    static constexpr int helpContextCommand = 1;
    static constexpr int helpButton = cmd::help;
    CHelpPropSheet() = default;
    explicit CHelpPropSheet(std::string sheetCaption, int firstShown = 0)
        : caption(std::move(sheetCaption)), firstPage(firstShown) {}
    explicit CHelpPropSheet(int context) : helpContext(context) {}

    // The Help button: the help entry with the context and command 1; without one of its
    // own, the program's help viewer shows the context. False when no help could be asked for.
    bool onHelp() const {
        if (helpEntry) {
            helpEntry(helpContext, helpContextCommand);
            return true;
        }
        return showHelpTopic(helpContext);
    }

    std::string caption;
    int firstPage = 0;
    int helpContext = defaultContext;
    std::function<void(int context, int command)> helpEntry;
};

} // namespace capture
