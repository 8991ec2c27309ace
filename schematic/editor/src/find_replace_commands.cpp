// Find and Replace Part over the pages of the current schematic.
#include "capture/editor/find_replace.h"
#include "capture/editor/sch_commands.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/basepart.h"
#include "capture/cfg_keys.h"
#include "capture/editor/sch_act.h"
#include "capture/sheet_dialogs/place_part.h"
#include "capture/sheet_dialogs/replace_part.h"
#include "capture/draw_env.h"
#include "capture/error_reporter.h"
#include "capture/option_dialogs/questions.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/shell/sched_view.h"
#include "capture/string_table.h"

#include "placing_support.h"


#include <strings.h>

#include <memory>
#include <vector>

namespace capture {

namespace {

// The pages in the order they are searched: the current one alone, or every one from 1.
std::vector<int> pagesToSearch(const searchSpec& spec, int currentNumber, int pageCount) {
    if (!spec.allPages)
        return {currentNumber};
    std::vector<int> pages;
    for (int n = 1; n <= pageCount; ++n)
        pages.push_back(n);
    return pages;
}

page* pageNumbered(schematic& design, int number, int currentNumber, page* current) {
    if (number == currentNumber)
        return current;
    page* pg = nullptr;
    return pageerr::readPageUsable(design.loadPageChecked(number, &pg, 0)) ? pg : nullptr;
}

const char* symbolNameOf(const schitem* item) {
    const auto* part = dynamic_cast<const basepart*>(item);
    return part && part->symbolName ? part->symbolName : "";
}

} // namespace

bool confirmUndoLoss(const page& pg) {
    registerFindStrings();
    if (!cfg::WarnUndoRedoLoseUndo)
        return true;
    if (pg.undoLevel > 1)
        return confirmUnlessTurnedOff(cfg::WarnUndoRedoLoseUndo, resText(kUndoWillBeLost), resText(29073));
    return confirmUnlessTurnedOff(cfg::WarnUndoRedo, resText(kCannotBeUndone), resText(29073));
}

int schCommands::findObjects(schAct& act, bool repeat) {
    schState& s = *act.getState();
    schematic* design = s.currentSchematic();
    page* current = s.currentPage();
    if (!design || !current)
        return 0;
    if (!repeat || s.search.criteria.empty()) {
        CFindPartDlg dialog(s.search, design, s.view().currentPageNumber(), current, s.selection.items.size());
        if (dialog.run() != dlgid::ok)
            return 0;
        s.nextMatch = nullptr;
    }
    // The list does not free what it holds: the criteria are kept alive (and freed) here.
    std::vector<std::unique_ptr<attribute>> criteriaHeld;
    attrList criteria;
    for (const auto& [name, value] : s.search.criteria) {
        criteriaHeld.push_back(std::make_unique<attribute>(name.c_str(), value.c_str()));
        criteria.append(criteriaHeld.back().get());
    }
    // Selected items are not matched again: a search that replaces the selection lets go of it
    // first.
    if (s.search.replaceSelection)
        s.selection.clear();
    const int currentNumber = s.view().currentPageNumber();
    int total = 0;
    schitem* nextMatch = s.nextMatch;
    for (const int number : pagesToSearch(s.search, currentNumber, design->pageCount())) {
        page* pg = pageNumbered(*design, number, currentNumber, current);
        if (!pg)
            continue; // a page that cannot be read is left out
        // Every instance, or the next one after the one found last on its page (else the first
        // one of the pages after it).
        schitem* const from = pg == current ? nextMatch : nullptr;
        schitem* cursor = from;
        const auto match = [&](list2p& found) {
            cursor = from;
            return s.search.allInstances ? pg->findMatching(&criteria, &found, nullptr, 1)
                                         : pg->findMatching(&criteria, &found, &cursor, 0);
        };
        // Another window on the page lets go of its selection first (what it held is matched
        // again) when the matches replace the selection.
        schState* shown = number == currentNumber ? &s : s.host().windowForPage(number, false);
        if (shown && shown != &s && s.search.replaceSelection) {
            (void)shown->followPage();
            shown->selection.clear();
        }
        list2p found;
        const int count = match(found);
        if (!count)
            continue;
        // Every page with matches shows them in a window of its own: this one for its page,
        // another window of the design on that page, else a new one standing where this one
        // stands in the hierarchy. A run without windows shows only this window's.
        if (!shown)
            shown = s.host().windowForPage(number, true);
        if (!s.search.allInstances)
            nextMatch = cursor;
        total += count;
        if (shown) {
            selectMatches(*shown, found, s.search.replaceSelection != 0);
            if (shown != &s) {
                // A Repeat in that window goes on from the match it shows.
                shown->search = s.search;
                shown->nextMatch = s.search.allInstances ? nullptr : nextMatch;
            }
        }
        if (!s.search.allInstances)
            break;
    }
    s.nextMatch = nextMatch;
    if (!s.search.allInstances && total == 0)
        s.nextMatch = nullptr; // the next Find starts from the first instance again
    s.host().setPrompt(std::to_string(total) + " item(s) selected");
    s.host().redrawViews();
    if (page* pg = s.currentPage())
        pg->purgeDeletedTwins();
    return 0;
}

void schCommands::selectMatches(schState& window, const list2p& found, bool replace) {
    currentDrawenv scope(window.env());
    (void)window.followPage();
    if (replace)
        window.selection.clear();
    for (list2pNode* n = found.head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->item);
        window.selection.selectItem(item, item->getCopperConst() != nullptr);
    }
    window.view().zoomFit();
    window.host().redrawViews();
    window.host().activateWindow();
}

int schCommands::replacePart(schAct& act) {
    schState& s = *act.getState();
    schematic* design = s.currentSchematic();
    page* current = s.currentPage();
    if (!design || !current)
        return 0;
    replaceRequest proposed;
    for (schitem* item : s.selection.items)
        if (dynamic_cast<basepart*>(item) && !item->isBlock() && proposed.currentPart.empty())
            proposed.currentPart = symbolNameOf(item);
    CReplacePartDlg dialog(proposed, design, s.view().currentPageNumber(), current);
    dialog.chooseFromLibrary = [] {
        CPlacePartDlg chooser(placePartMode::use);
        return chooser.run() == dlgid::ok ? chooser.partName : std::string();
    };
    if (dialog.run() != dlgid::ok)
        return 0;
    if (!confirmUndoLoss(*current))
        return 1;
    const replaceRequest& r = dialog.request;
    s.selection.entries.clear();
    current->resetUndoHistory();
    const int numbering = cfg::autorefdes ? 1 : 0;
    int total = 0;
    const int currentNumber = s.view().currentPageNumber();
    if (r.scope == 2)
        for (int number = 1; number <= design->pageCount(); ++number) {
            if (number == currentNumber)
                continue;
            page* pg = pageNumbered(*design, number, currentNumber, current);
            if (!pg)
                continue;
            int changed = 0;
            if (pg->replaceSymbol(&changed, r.currentPart.c_str(), r.newPart.c_str(), r.keepPropertyValues, numbering,
                                  0) == 0 &&
                changed > 0)
                total += changed;
        }
    // Selected Parts Only: the selected instances of the current part, not every selected part.
    std::vector<schitem*> heldBack;
    if (r.scope == 0 && !r.currentPart.empty())
        for (schitem* item : s.selection.items)
            if (item->dragState() == dragstate::selected &&
                strcasecmp(symbolNameOf(item), r.currentPart.c_str()) != 0) {
                item->setDragState(dragstate::none);
                heldBack.push_back(item);
            }
    int changed = 0;
    const int rc = current->replaceSymbol(&changed, r.currentPart.c_str(), r.newPart.c_str(), r.keepPropertyValues,
                                          numbering, r.scope == 0 ? 1 : 0);
    for (schitem* item : heldBack)
        item->setDragState(dragstate::selected);
    if (rc != 0) {
        errorReporter::showError(rc, 0, (" " + r.newPart).c_str());
    } else {
        std::erase_if(s.selection.items, [](schitem* item) { return item->hasFlag(itemflag::removed); });
        total += changed;
        s.host().setPrompt(std::to_string(total) + " item(s) replaced");
        s.host().redrawViews();
    }
    current->purgeDeletedTwins();
    return 0;
}

} // namespace capture
