#pragma once
// The schematic editor's page commands over the page dialogs: Create Page, Edit Page Info,
// Delete Page, Select Page, and the Pan & Zoom settings. Each works on the design schematic
// and the page its window shows, and shows the page the command leaves current.

#include <functional>
#include <vector>

namespace capture {

class schematic;

struct pageCommandContext {
    schematic* design = nullptr;
    int currentPage = 0;   // 1-based; 0 when the window shows none
    int windowsOnPage = 1; // the windows that show the current page
    // Shows a page in the window (after a page was made, deleted or chosen).
    std::function<void(int)> showPage;
    // Copy Page: the other open schematics whose sheets may be copied too.
    std::vector<schematic*> otherDesigns;
};

// Each answers 0 when it changed something, 1 when it was cancelled or refused.
int createPageCommand(pageCommandContext& context);
int editPageInfoCommand(pageCommandContext& context);
int deletePageCommand(pageCommandContext& context);
int selectPageCommand(pageCommandContext& context);
// Copy Page: a sheet of this or another open schematic copied into this one, then shown.
int copyPageCommand(pageCommandContext& context);

} // namespace capture
