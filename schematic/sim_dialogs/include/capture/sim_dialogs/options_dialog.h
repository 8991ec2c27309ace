#pragma once
// The simulator options dialog (DLGOPT): the switches (a double-click turns one over) and the
// valued options (a row chosen, its new value typed and accepted), Reset All to the defaults.
// OK with a typed value not accepted asks whether to keep it.

#include "capture/dialogs/dialog.h"
#include "capture/simulation/analysis_set.h"

#include <string>

namespace capture {

// The option a row's first word names: a switch (0-16) or a valued option (0-31), else -1.
int optionIndexByName(const std::string& text, bool flagOption);

class mgrOpt : public dlgMgr {
public:
    explicit mgrOpt(optionsSetup& o) : o_(o) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

private:
    void fillLists();
    void accept();
    optionsSetup& o_;
    int row_ = -1, option_ = -1;
};

} // namespace capture
