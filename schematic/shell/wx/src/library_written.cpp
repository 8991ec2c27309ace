// A symbol library a part editor window wrote, taken by the open designs and their windows.
#include "capture/shell/main_frame.h"

#include "capture/schematic.h"
#include "capture/shell/sched_doc.h"
#include "capture/wizards/library_change.h"
#include "capture/wx_draw_window.h"

namespace capture {

void CMainFrame::libraryWritten(const std::string& path) {
    std::vector<schematic*> designs;
    for (const auto& doc : app_->documents())
        if (doc->getSchematic())
            designs.push_back(doc->getSchematic());
    (void)applySymbolLibraryChange(path, designs);
    for (const auto& listener : libraryListeners_)
        listener(path);
    // The windows draw the library's symbols anew: its parts may stand on no design.
    ++librariesWritten_;
}

} // namespace capture
