#pragma once
// A scripted dialog host installed for the life of a test.
#include "capture/dialogs/dialog.h"

namespace capture::test {

struct scriptedHostScope {
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    ~scriptedHostScope() { setDialogHost(old); }
};

} // namespace capture::test
