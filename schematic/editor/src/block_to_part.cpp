// Convert Block: hierarchical blocks become parts of symbols stored in a library.
#include "capture/attribute.h"
#include "capture/basepart.h"
#include "capture/display_layer.h"
#include "capture/editor/sch_act.h"
#include "capture/editor/sch_commands.h"
#include "capture/error_reporter.h"
#include "capture/list2p.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "symbol_store.h"

#include "platform/paths.h"

#include <strings.h>

namespace capture {

namespace {

constexpr const char* kChooseLibraryTitle = "Choose Library to Save Block";

// The block's own attributes go to the part; PART names the new symbol.
void carryAttributes(const schitem& from, part& to, const std::string& symbolName) {
    bool partNamed = false;
    for (attribute* a : snapshotOf(from.attrs)) {
        if (!a->ownedByHolder())
            continue;
        std::unique_ptr<attribute> copy(a->cloneAttribute());
        if (copy->isKind(akPART)) {
            copy->setValue(symbolName.c_str());
            partNamed = true;
        }
        if (attribute* like = to.attrs->findLike(*copy))
            to.attrs->remove(like);
        to.attrs->append(copy.release());
    }
    if (!partNamed) {
        if (attribute* like = to.attrs->findLike(attribute(akPART, "", LAYER_ATTRIBUTES));
            like && like->ownedByHolder())
            to.attrs->remove(like);
        auto* named = new attribute(akPART, symbolName.c_str(), LAYER_ATTRIBUTES);
        named->flags &= ~afInherited;
        // Below the body, clear of the designator above it.
        if (to.symbol)
            named->origin = {0, to.symbol->height + 10};
        to.attrs->append(named);
    }
}

// The part of the stored symbol in the block's place; the block leaves the page. False when
// the page cannot take the change (nothing of it is kept then). `selected` is the block as
// selected, `blk` its current version.
bool replaceOnPage(schState& s, page& pg, schitem& selected, schitem& blk, symdef& sym,
                   const std::string& name, list2p& created) {
    schematic* sch = s.currentSchematic();
    auto* made = dynamic_cast<part*>(sch->itemForSymbol(name.c_str(), &sym));
    if (!made)
        return false;
    // The twin that stands for the block from the new level on is made before anything is
    // removed, so that a failure leaves the edit whole for the roll-back.
    if (!pg.deletedTwinOf(&selected)) {
        delete made;
        return false;
    }
    auto& from = dynamic_cast<basepart&>(blk);
    made->rotation = from.rotation;
    made->mirrored = from.mirrored;
    carryAttributes(blk, *made, name);
    const zpoint at = *blk.getPos();
    s.selection.deselectItem(&blk);
    list2p side;
    blk.removeFromPage(&pg, &side);
    pg.keepAllDeleted(side);
    pg.forgetDeleted(&blk);
    delete &blk;
    made->moveBy(at);
    made->setId(pg.newItemId(), nullptr);
    pg.stampUndoLevel(made);
    made->addToPage(&pg, &created);
    s.selection.selectItem(made);
    return true;
}

} // namespace

int schCommands::blockToPart(schAct& act) {
    schState& s = *act.getState();
    page* pg = s.currentPage();
    schematic* sch = s.currentSchematic();
    if (!pg || !sch)
        return 0;
    if (s.selection.items.empty())
        return 1;
    // Only the blocks selected when the command starts; the parts made are not visited.
    std::vector<schitem*> blocks;
    for (schitem* item : s.selection.items)
        if (item->isBlock() && !item->hasFlag(itemflag::removed))
            blocks.push_back(item);
    pageTransaction tx(pg);
    tx.checkpoint();
    list2p created;
    std::string name;
    bool converted = false;
    for (schitem* item : blocks) {
        schitem* now = item->currentVersion(pg);
        if (!now || now->hasFlag(itemflag::removed) || !now->isBlock())
            continue;
        std::unique_ptr<symdef> built;
        now->buildSymbol(built);
        if (!built)
            continue;
        if (!askSymbolName(s.host(), name))
            break;
        auto symbol = std::make_unique<symdef>(name.c_str());
        symbol->assignFrom(*built, nullptr);
        zpath library;
        if (!chooseSymbolLibrary(s.host(), kChooseLibraryTitle, *sch, library) ||
            libraryInPartEditor(s.host(), library))
            break;
        // View files named from the design's folder are named from the library's.
        if (!sch->root()->filePath.empty()) {
            const auto designFolder = platform::toNativePath(sch->root()->filePath).parent_path();
            const auto libraryFolder = platform::toNativePath(library.fullPath()).parent_path();
            if (strcasecmp(designFolder.string().c_str(), libraryFolder.string().c_str()) != 0)
                symbol->rebaseViewPaths(sch->root()->filePath, library.fullPath());
        }
        libraryRef stored;
        if (storeSymbolInLibrary(std::move(symbol), library, stored) != 0)
            break;
        joinDesignLibraries(*sch, stored);
        symdef* sym = nullptr;
        static_cast<symlib*>(stored.get())->findSymbol(name.c_str(), &sym);
        if (!sym || !replaceOnPage(s, *pg, *item, *now, *sym, name, created))
            break;
        // The selection held the block under its first pointer.
        if (item != now)
            s.selection.deselectItem(item);
        converted = true;
    }
    if (converted) {
        pg->keepAllDeleted(created);
        pg->reconnectKept(0);
        pg->markModified(1);
        tx.setCommit();
    }
    tx.finish();
    pg->purgeDeletedTwins();
    s.host().redrawViews();
    return 0;
}

} // namespace capture
