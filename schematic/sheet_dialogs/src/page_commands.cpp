/*
 * Carries out the page commands of a schematic: create, copy, edit, delete and select. Each one
 * checks its context, asks through a dialog, acts on the design and finally passes the page to
 * show to the caller's callback. They return 0 when done and 1 when cancelled, refused or failed.
 * New titles are compared with those of the other pages while the dialog is up, through a function
 * handed to it.
 */
#include "capture/sheet_dialogs/page_commands.h"

#include "capture/error_reporter.h"
#include "capture/page.h"
#include "capture/page_size.h"
#include "capture/schematic.h"
#include "capture/sheet_dialogs/copy_sheet.h"
#include "capture/sheet_dialogs/page_dialogs.h"

#include <strings.h>

namespace capture {

namespace {

void showPageError(int id, const char* text = nullptr) {
    // Registered on every call, so the text is there whichever command reports an error first.
    pagemsg::registerPageStrings();
    errorReporter::showError(id, 0, text);
}

// Takes the page the design already hands out and asks for a load only if there is none. The
// result is null when neither gives a page, so callers must test it.
page* loadedPage(schematic& design, int number) {
    page* pg = nullptr;
    if (design.getPage(number, &pg) != 0 || !pg)
        design.loadPageChecked(number, &pg, 0);
    return pg;
}

// A title that another page has (ignoring case) is refused; an empty title never is.
bool titleIsFree(const schematic& design, const std::string& title, int ownNumber) {
    if (title.empty())
        return true;
    const std::vector<std::string> names = design.pageNames();
    // Page numbers start at 1 and the list at 0, so ownNumber 3 skips names[2]. The create and
    // copy commands pass 0, which matches no page, and so compare against every title.
    for (size_t i = 0; i < names.size(); ++i)
        if (static_cast<int>(i) + 1 != ownNumber && strcasecmp(names[i].c_str(), title.c_str()) == 0) {
            showPageError(pagemsg::titleTaken, title.c_str());
            return false;
        }
    return true;
}

void show(pageCommandContext& c, int number) {
    // The callback is optional; without it the commands still do their work.
    if (c.showPage)
        c.showPage(number);
}

} // namespace

int createPageCommand(pageCommandContext& c) {
    if (!c.design)
        return 1;
    schematic& design = *c.design;
    pageSizeRecord size;
    // The new page is offered the size of the current one. With no current page, or one that
    // cannot be loaded, the record keeps its defaults.
    if (page* current = c.currentPage ? loadedPage(design, c.currentPage) : nullptr) {
        int w = 0, h = 0, code = 'A', unit = 'i';
        current->getSize(&w, &h, &code, &unit);
        size = {code, unit, w, h};
    }
    mgrNewPg dlg(design.pageCount() + 1, size);
    dlg.validateTitle = [&](const std::string& title) { return titleIsFree(design, title, 0); };
    if (dlg.run() != dlgid::ok)
        return 1;
    page* pg = design.insertPage(dlg.number, dlg.title.c_str());
    if (!pg)
        return 1;
    int w = dlg.size.width, h = dlg.size.height;
    // Code X, in either case, keeps the width and height from the dialog; for other codes
    // pageSizeInfo is asked for them.
    if (dlg.size.sizeCode != 'X' && dlg.size.sizeCode != 'x')
        pageSizeInfo(dlg.size.sizeCode, &w, &h, nullptr, nullptr);
    pg->setSize(w, h, dlg.size.sizeCode, dlg.size.unit);
    pg->markModified(0);
    design.markIndexModified();
    show(c, dlg.number);
    return 0;
}

int copyPageCommand(pageCommandContext& c) {
    if (!c.design)
        return 1;
    schematic& design = *c.design;
    std::vector<copySheetSource> sources;
    auto add = [&sources](schematic* s) {
        // The design keeps its path with either separator: the name is what follows the last.
        const size_t slash = s->filePath.find_last_of("/\\");
        const std::string name = slash == std::string::npos ? s->filePath : s->filePath.substr(slash + 1);
        sources.push_back({name.empty() ? "Untitled" : name, s});
    };
    add(c.design);
    // The design itself was added first, so it is skipped here, as are null entries; otherwise it
    // would be listed twice.
    for (schematic* s : c.otherDesigns)
        if (s && s != c.design)
            add(s);
    CCopySheetDlg dlg(std::move(sources), c.design, c.currentPage);
    dlg.validateTitle = [&](const std::string& title) { return titleIsFree(design, title, 0); };
    // OK alone is not enough: the dialog must also have set its copy flag and a source, which is
    // dereferenced below.
    if (dlg.run() != dlgid::ok || !dlg.copy || !dlg.source)
        return 1;
    if (copySheetAsShown(design, *dlg.source, dlg.sourceNumber, dlg.number, dlg.title) != 0)
        return 1;
    show(c, dlg.number);
    return 0;
}

int editPageInfoCommand(pageCommandContext& c) {
    if (!c.design || !c.currentPage)
        return 1;
    schematic& design = *c.design;
    page* pg = loadedPage(design, c.currentPage);
    if (!pg)
        return 1;
    mgrEdPg dlg(pg->pageName(), pg->isSimulationOnly());
    const int number = c.currentPage;
    dlg.validateTitle = [&](const std::string& title) { return titleIsFree(design, title, number); };
    if (dlg.run() != dlgid::ok)
        return 1;
    // Both comparisons must come before the setters, which would make old and new equal. A page
    // without a name counts as having an empty one.
    const bool renamed = dlg.title != (pg->pageName() ? pg->pageName() : "");
    // Both sides are reduced to true or false, so two different non-zero values are no change.
    const bool simulationOnlyChanged = (pg->isSimulationOnly() != 0) != (dlg.simulationOnly != 0);
    if (renamed) {
        pg->setPageName(dlg.title.c_str());
        design.markIndexModified();
    }
    pg->setSimulationOnly(dlg.simulationOnly);
    // A page whose name and switch stayed as they were has nothing new to save.
    if (renamed || simulationOnlyChanged)
        pg->markModified(1);
    show(c, number);
    return 0;
}

int deletePageCommand(pageCommandContext& c) {
    if (!c.design || !c.currentPage)
        return 1;
    schematic& design = *c.design;
    // The refusals come before the question, so the user is not asked to confirm a deletion that
    // cannot go ahead. A design keeps at least one page.
    if (design.pageCount() <= 1) {
        showPageError(pagemsg::lastPage);
        return 1;
    }
    if (c.windowsOnPage >= 2) {
        showPageError(pagemsg::multipleWindows);
        return 1;
    }
    if (mgrDelPg().ask() != 1)
        return 1;
    const int number = c.currentPage;
    if (design.deletePage(number) != 0)
        return 1;
    // The count is read after the deletion. Deleting page 5 of 5 shows page 4, while deleting page
    // 2 of 5 shows whichever page is now number 2.
    show(c, number > design.pageCount() ? design.pageCount() : number);
    return 0;
}

int selectPageCommand(pageCommandContext& c) {
    if (!c.design)
        return 1;
    mgrSelPg dlg(*c.design, c.currentPage);
    // The number is checked even after OK, so the callback gets only pages from 1 to the page
    // count.
    if (dlg.run() != dlgid::ok || dlg.pageNumber < 1 || dlg.pageNumber > c.design->pageCount())
        return 1;
    show(c, dlg.pageNumber);
    return 0;
}

} // namespace capture
