/*
 * Connects the sheet dialogs to the wx toolkit in one call, and gives work from other threads its
 * way to the window thread.
 */
#include "capture/sheet_dialogs/wx/sheet_dialog_windows.h"

#include "capture/sheet_dialogs/wx/msg_html_window.h"

#include "capture/sheet_dialogs/copy_part.h"
#include "capture/sheet_dialogs/place_part.h"

#include <wx/app.h>

namespace capture::wxui {

void installSheetDialogWindows() {
    setDialogThreadPoster([](std::function<void()> call) {
        // Without an application object there is no queue, and the call is dropped.
        if (wxTheApp)
            wxTheApp->CallAfter(std::move(call));
    });
    installFindPartDialog();
    installCopyPartDialog();
    installTitleBlockChooser();
    installMessagesWindow();
    installImportPartChooser();
}

} // namespace capture::wxui
