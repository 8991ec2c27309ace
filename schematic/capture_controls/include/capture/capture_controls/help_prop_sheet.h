#pragma once
// A property sheet that answers its Help button with the program's context help for its help
// context number (7427, the waveform viewer's set-up sheet, unless given another).

#include <functional>
#include <string>

namespace capture {

class CHelpPropSheet {
public:
    static constexpr int defaultContext = 7427;
    static constexpr int helpContextCommand = 1;
    CHelpPropSheet() = default;
    explicit CHelpPropSheet(std::string sheetCaption, int firstShown = 0)
        : caption(std::move(sheetCaption)), firstPage(firstShown) {}
    explicit CHelpPropSheet(int context) : helpContext(context) {}

    // The Help button (57670): the application's help entry with the context and command 1.
    void onHelp() const {
        if (helpEntry)
            helpEntry(helpContext, helpContextCommand);
    }

    std::string caption;
    int firstPage = 0;
    int helpContext = defaultContext;
    std::function<void(int context, int command)> helpEntry;
};

} // namespace capture
