// The commands on the properties of the selection: Label, Edit Part, Graphics Properties, Set
// Schematic, Cross Probe Layout, and what a double-click (or the context menus' Properties)
// opens. Each change runs in one page transaction, so Undo takes it back whole.
#include "capture/editor/sch_commands.h"

#include "capture/app_options/options_dialog.h"
#include "capture/attribute.h"
#include "capture/block.h"
#include "capture/cfg_keys.h"
#include "capture/copper.h"
#include "capture/dialogs/display_preferences.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/display_layer.h"
#include "capture/editor/companion_link.h"
#include "capture/editor/properties_dialogs.h"
#include "capture/editor/sch_act.h"
#include "capture/editor/selection_edits.h"
#include "capture/editor/wire_edits.h"
#include "capture/error_reporter.h"
#include "capture/generic_lib.h"
#include "capture/gprim.h"
#include "capture/item_strings.h"
#include "capture/option_dialogs/text_naming.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/view_commands.h"
#include "capture/string_table.h"
#include "capture/symdef.h"

#include "platform/message_box.h"

#include <algorithm>
#include <optional>

namespace capture {

namespace {

const resString propertiesStrings[] = {
    {editmsg::selectGraphics, "You have to select some graphics to perform this operation."},
    {editmsg::continueEditing, "Continue editing selected items?    "},
    {29073, "Brevane"},
    {editmsg::noSymbolSelected, "No symbol selected for editing"},
    {editmsg::notCrossProbed, "Only parts and wires connected to parts can be cross-probed."},
    {editmsg::whiteOutline,
     "Objects with white outline color will not \nshow when printed on monochrome printers"},
    {29175, "Select a component or net to hilite in Wendaro"},
};

constexpr size_t autoLabelCapacity = 100;
constexpr colorref white = rgbColor(255, 255, 255);

void showBox(int message, platform::MbIcon icon) {
    platform::MessageBoxRequest box;
    box.text = resText(message);
    box.icon = icon;
    platform::messageBox(box);
}

// The items of the selection followed by the owners of its attribute entries.
std::vector<schitem*> selectionVector(const schSelection& sel) {
    std::vector<schitem*> out = sel.items;
    for (const auto& entry : sel.entries)
        out.push_back(entry->item);
    return out;
}

std::string netLabelOf(schitem& item) {
    // A segment's label is its wire's.
    if (copper* c = item.getCopper())
        return c->labelValue() ? c->labelValue() : "";
    const attribute* label = item.getNetLabel();
    return label ? label->value() : std::string();
}

} // namespace

bool acceptsNetLabel(schitem& item, pageStore* pg, const std::string& text) {
    attribute label(akLABEL, text.c_str(), 14);
    int own = 0;
    int refused = item.checkAttributeValue(&label, pg, &own);
    // A port says what its own check finds as it takes the label; a wire or bus refuses a label
    // its net's check refuses, a name another net of the page carries among them (labels join
    // no nets: the two would be one name on two signals).
    if (!refused && item.getCopper())
        refused = own;
    if (!refused)
        return true;
    errorReporter::showError(refused, 0, (" " + text).c_str());
    return false;
}

int schCommands::editLabel(schAct& act, bool ask) {
    addResStrings(propertiesStrings);
    schState& s = *act.getState();
    page* pg = s.currentPage();
    schSelection& sel = s.selection;
    if (!pg || sel.items.empty())
        return 0;
    schematic* sch = s.currentSchematic();
    std::vector<schitem*> targets;
    for (schitem* item : sel.items)
        if (item->dragState() == dragstate::selected && item->isNamedConnector() &&
            !item->hasFlag(itemflag::removed))
            targets.push_back(item);
    std::vector<uint32_t> ids;
    for (schitem* item : sel.items)
        ids.push_back(item->id);
    pageStateRecord before;
    pg->saveState(before);
    pageTransaction tx(pg);
    tx.checkpoint();
    bool changed = false;
    for (size_t i = 0; i < targets.size(); ++i) {
        schitem* item = targets[i];
        std::string text;
        // A label the item cannot carry is refused with its message (a bad name, two signals on
        // a wire, a tap naming a signal its bus does not carry, a bus label of no signal); the
        // dialog then comes back with what was typed, until a label passes or it is cancelled.
        if (cfg::autolabel && !s.autoLabel.empty() && !ask) {
            text = s.autoLabel;
            if (!acceptsNetLabel(*item, pg, text))
                continue;
        } else {
            std::string proposed = netLabelOf(*item);
            bool cancelled = false;
            for (;;) {
                mgrEdit1 dialog("LABEL", "Label", proposed.c_str(), static_cast<int>(autoLabelCapacity) + 1, 1);
                dialog.setTitle("Label");
                if (dialog.run() != dlgid::ok || dialog.text().empty()) {
                    cancelled = true;
                    break;
                }
                text = dialog.text();
                if (acceptsNetLabel(*item, pg, text))
                    break;
                proposed = text;
            }
            if (cancelled) {
                // Cancelled: this item stays as it was. With more to go, the user may go on.
                if (targets.size() - i < 2)
                    break;
                platform::MessageBoxRequest box;
                box.text = resText(editmsg::continueEditing);
                box.caption = resText(29073);
                box.buttons = platform::MbButtons::OkCancel;
                box.icon = platform::MbIcon::Question;
                if (platform::messageBox(box) != platform::MbResult::Ok)
                    break;
                continue;
            }
        }
        schitem* now = item->currentVersion(pg);
        if (!now || now->hasFlag(itemflag::removed))
            return 0; // the transaction rolls back: nothing of the command is kept
        list2p side;
        if (!now->setNetLabel(text.c_str(), pg, &side, 0, 0))
            continue;
        pg->keepAllDeleted(side);
        changed = true;
        if (cfg::autolabel) {
            // The next label follows the one just given (a bracket holding other than digits
            // leaves it as it is).
            char next[autoLabelCapacity + 1] = {};
            netLabelOf(*now).copy(next, autoLabelCapacity);
            (void)nextLabel(next, sizeof next);
            s.autoLabel = next;
        }
    }
    if (!changed) {
        tx.finish();
        pg->restoreState(before);
        return 0;
    }
    pg->reconnectKept(0);
    pg->markModified(1);
    if (sch)
        sch->markModified(1);
    tx.setCommit();
    tx.finish();
    resyncSelection(sel, *pg, ids);
    // A label goes to the whole wire: the selection keeps segments, not wires.
    std::erase_if(sel.items, [](schitem* item) {
        if (item->getCopper() && dynamic_cast<schitem*>(item->getCopper()) == item) {
            item->setDragState(dragstate::none);
            return true;
        }
        return false;
    });
    return 0;
}

int schCommands::editPart(schState& state, symdef* symbol) {
    addResStrings(propertiesStrings);
    page* pg = state.currentPage();
    if (!state.host().confirmLibraryEdit()) {
        if (pg)
            pg->purgeDeletedTwins();
        return 0;
    }
    if (!symbol && state.onSelectionPage())
        for (schitem* item : state.selection.items)
            if ((symbol = item->getSymbol()) != nullptr)
                break;
    if (!symbol || !symbol->library()) {
        state.host().setPrompt(resText(editmsg::noSymbolSelected));
        return 0;
    }
    state.host().openPartEditor(symbol->library()->getPath().fullPathText(), symbol->name());
    if (pg)
        pg->purgeDeletedTwins();
    return 0;
}

int schCommands::displayPreferences(schAct& act) {
    schState& s = *act.getState();
    mgrDefaultDisplayProperties dialog;
    dialog.refreshWindow = [&s] { s.host().redrawViews(); };
    dialog.run();
    const displayLayer& hidden = layerAt(LAYER_HIDDENPINS);
    cfg::SchHiddenPinDisplay.value = hidden.isShown() ? 1 : 0;
    cfg::SchHiddenPinPrint.value = hidden.print;
    s.host().redrawViews();
    return 0;
}

int schCommands::graphicsProperties(schAct& act) {
    addResStrings(propertiesStrings);
    schState& s = *act.getState();
    page* pg = s.currentPage();
    if (!pg || pg->isInstanceEdit())
        return 0;
    act.endTextEdit();
    schSelection& sel = s.selection;
    std::vector<gprim*> graphics;
    for (schitem* item : sel.items) {
        gprim* g = item->getGraphic();
        if (!g) {
            showBox(editmsg::selectGraphics, platform::MbIcon::Warning);
            return 0;
        }
        graphics.push_back(g);
    }
    // Shapes and texts have dialogs of their own; pictures and mixtures have none.
    const int kind = commonFillState(graphics);
    if (graphics.empty() || kind == 2) {
        showBox(editmsg::selectGraphics, platform::MbIcon::Warning);
        return 0;
    }
    const bool fillAllowed =
        std::all_of(graphics.begin(), graphics.end(), [](gprim* g) { return g->isClosed(); });
    const bool arrowsAllowed =
        std::all_of(graphics.begin(), graphics.end(), [](gprim* g) { return g->isPolyline(); });
    displayInfo initial;
    const uint32_t initialMask = commonGraphicsDisplayInfo(graphics, initial);
    std::vector<displayInfo> layers;
    std::vector<const displayInfo*> seen;
    std::string layerNames;
    int printed = 0;
    for (gprim* g : graphics) {
        const displayInfo* layer = g->display.layerInfo();
        if (displayLayer* record = g->layerRecord(); record && record->print)
            ++printed;
        if (!layer || std::find(seen.begin(), seen.end(), layer) != seen.end())
            continue;
        seen.push_back(layer);
        layers.push_back(*layer);
        layerNames += (layerNames.empty() ? "" : ",") + g->layerName();
    }
    displayInfo result;
    uint32_t setMask = 0, inheritMask = 0;
    if (kind == 1) {
        mgrTextProperties dialog(initial, initialMask, layers, layerNames);
        if (dialog.run() != propid::ok)
            return 1;
        dialog.getResult(result, setMask, inheritMask);
    } else {
        mgrGraphicProperties dialog(initial, initialMask, layers, layerNames, fillAllowed, arrowsAllowed);
        if (dialog.run() != propid::ok)
            return 1;
        dialog.getResult(result, setMask, inheritMask);
    }
    if (setMask != 0 || inheritMask != 0) {
        pageTransaction tx(pg);
        tx.checkpoint();
        std::vector<std::pair<schitem*, schitem*>> versions;
        for (schitem* item : std::vector<schitem*>(sel.items)) {
            schitem* now = item->currentVersion(pg);
            gprim* g = now ? now->getGraphic() : nullptr;
            if (!g)
                return 1; // rolled back: no graphic changed
            g->applyDisplayInfo(result, setMask, inheritMask);
            versions.emplace_back(item, now);
        }
        pg->markModified(1);
        tx.setCommit();
        tx.finish();
        for (auto& [old, now] : versions)
            sel.replaceItem(old, now);
    }
    if (printed > 0 && (result.LineColor == white || (result.Frame && result.FrameColor == white)))
        showBox(editmsg::whiteOutline, platform::MbIcon::Information);
    return 1;
}

int schCommands::setSchematic(schState& state) {
    page* pg = state.currentPage();
    schSelection& sel = state.selection;
    if (!pg || sel.items.empty())
        return 0;
    // A library part's views are only shown: it needs no version, and the page's undo and redo
    // history stays untouched. A block's view editor works on the block's version; the edit is
    // opened for the first block and rolled back when nothing changed (its modified mark, which
    // a roll-back leaves, restored).
    pageStateRecord before;
    pg->saveState(before);
    std::optional<pageTransaction> tx;
    std::vector<std::pair<schitem*, schitem*>> changed;
    for (schitem* item : std::vector<schitem*>(sel.items)) {
        if (!item->isBlock()) {
            if (symdef* symbol = item->getSymbol()) {
                char label[100] = {0};
                symbol->editViews(true, item->getLabel(label, sizeof label));
            }
            continue;
        }
        if (!tx) {
            tx.emplace(pg);
            tx->checkpoint();
        }
        schitem* now = item->currentVersion(pg);
        if (!now)
            return 0; // rolled back
        if (now->editViews(0) == 0)
            changed.emplace_back(item, now);
    }
    if (!tx)
        return 0;
    if (changed.empty()) {
        tx->finish();
        pg->restoreState(before);
        return 0;
    }
    pg->markModified(1);
    tx->setCommit();
    tx->finish();
    for (auto& [old, now] : changed)
        sel.replaceItem(old, now);
    pg->purgeDeletedTwins();
    return 0;
}

int schCommands::crossProbeLayout(schAct& act) {
    addResStrings(propertiesStrings);
    schState& s = *act.getState();
    if (s.selection.empty() || !s.onSelectionPage())
        return startViewPick(act, actmode::crossProbe, resText(29175));
    int firstCode = 0;
    if (crossProbeToLayout(s.host(), s.document().pathName(), selectionVector(s.selection), firstCode) > 0)
        return 0;
    const int message =
        firstCode != 0 && resText(firstCode) && *resText(firstCode) ? firstCode : editmsg::notCrossProbed;
    showBox(message, platform::MbIcon::Warning);
    return message;
}

int schCommands::showProperties(schAct& act) {
    schState& s = *act.getState();
    if (!s.onSelectionPage())
        return 0;
    const std::vector<schitem*> items = selectionVector(s.selection);
    // An optimizer part's properties are its parameters: their own dialog, not the pane.
    if (items.size() == 1 && s.selection.entries.empty() && items.front()->getSymbol() &&
        items.front()->getSymbol()->typeLetter == 'r')
        return editAttributesInTurn(s);
    if (std::any_of(items.begin(), items.end(), [](schitem* i) { return i->attrs != nullptr; })) {
        s.host().showPropertiesPane();
        return 0;
    }
    if (items.size() == 1 && items.front()->getGraphic())
        return graphicsProperties(act);
    // Several shapes, or several texts, open the Options dialog on the formatting page of their
    // kind; pictures, mixtures and items without a graphic open nothing.
    switch (s.selection.entries.empty() ? s.selection.commonGraphicKind() : 0) {
    case 1:
        return runOptionsCommand(s.view(), optpage::graphicsFormatting);
    case 2:
        return runOptionsCommand(s.view(), optpage::textFormatting);
    default:
        return 0;
    }
}

} // namespace capture
