// Edit > Attributes and the Options commands: the dialogs of schematic/option_dialogs run on
// the selection and the editor's settings.
#include "capture/editor/sch_commands.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/editor/sch_state.h"
#include "capture/editor/selection_edits.h"
#include "capture/error_reporter.h"
#include "capture/option_dialogs/attribute_values.h"
#include "capture/option_dialogs/option_commands.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/shell/sched_doc.h"
#include "capture/string_table.h"
#include "capture/tool_launch.h"

#include "platform/message_box.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace capture {

namespace {

constexpr const char* kGlobalEditQuestion = "Globally edit attributes of all selected items?";
constexpr const char* kContinueEditing = "Continue editing selected items?    ";
constexpr const char* kCaption = "Brevane";

// Asked after an edit left its item unchanged while more are to come: false stops.
bool continueEditing() {
    platform::MessageBoxRequest box;
    box.text = kContinueEditing;
    box.caption = kCaption;
    box.buttons = platform::MbButtons::OkCancel;
    box.icon = platform::MbIcon::Question;
    return platform::messageBox(box) == platform::MbResult::Ok;
}

// The members with attributes of their own: the selected items, then the owners of the
// selected attribute texts and block pins, each once.
std::vector<schitem*> attributedMembers(page& pg, const schSelection& sel) {
    // Items count only while their drag state is "selected", whereas the owner of a selected text
    // or pin is added whatever its state. The add step drops null items and those without
    // attributes.
    std::vector<schitem*> out;
    const auto add = [&](schitem* item) {
        if (item && item->attrs && std::find(out.begin(), out.end(), item) == out.end())
            out.push_back(item);
    };
    for (schitem* item : sel.items)
        if (item->dragState() == dragstate::selected)
            add(item);
    for (const auto& entry : sel.entries)
        add(entry->liveItem(pg));
    return out;
}

} // namespace

// Asks whether to edit globally when more than one thing is selected, counting items and entries
// together: one part plus one attribute text makes two. Answering No, or having a single
// selection, leads to the one-by-one dialogs.
int schCommands::editAttributes(schState& state) {
    page* pg = state.currentPage();
    schSelection& sel = state.selection;
    if (!pg || sel.empty() || !state.onSelectionPage())
        return 0;
    if (sel.items.size() + sel.entries.size() > 1) {
        platform::MessageBoxRequest box;
        box.text = kGlobalEditQuestion;
        box.caption = kCaption;
        box.buttons = platform::MbButtons::YesNo;
        box.icon = platform::MbIcon::Question;
        if (platform::messageBox(box) == platform::MbResult::Yes)
            return editAttributesGlobally(state);
    }
    return editAttributesInTurn(state);
}

namespace {

// The changeable attributes the members carry, each name once; a name whose values differ
// between members is offered with an empty value.
void collectCommonAttributes(const std::vector<schitem*>& members, attrList& common) {
    // Takes the union, not the intersection: a name that only one member carries is offered as
    // well. With VALUE=1k on one member and VALUE=2k on another, VALUE is listed once and empty,
    // and stays empty whatever later members hold. The entries are new attributes, so emptying one
    // does not touch a member.
    for (schitem* item : members)
        for (attribute* a : *item->attrs) {
            if (!(a->flags & afEditable))
                continue;
            if (attribute* seen = common.findByName(a->name())) {
                if (seen->value() != a->value())
                    seen->setValue("");
            } else {
                common.append(new attribute(a->name(), a->value().c_str()));
            }
        }
}

} // namespace

// Asks for one name and value and gives that value to every member carrying a changeable attribute
// of that name. A member that refuses the value is reported and skipped, and the others are still
// changed. Returns 1 when the edit was kept.
int schCommands::editAttributesGlobally(schState& state) {
    page* pg = state.currentPage();
    schSelection& sel = state.selection;
    const std::vector<schitem*> members = attributedMembers(*pg, sel);
    attrList common;
    collectCommonAttributes(members, common);
    mgrGblEdAt dialog(&common);
    const bool ok = dialog.run() == dlgid::ok;
    // The offered list serves only the dialog; the choice is read from dialog.name and
    // dialog.value, so its attributes can be freed before the answer is looked at.
    common.deleteAllExcept(0);
    if (!ok || dialog.name.empty())
        return 0;
    schematic* sch = state.currentSchematic();
    // Begun only after the dialog was confirmed, so a cancelled one starts no edit.
    selectionEdit step(*pg);
    int count = 0;
    for (schitem* member : members) {
        attribute* a = member->attrs->findByName(dialog.name.c_str());
        // Members that already hold the value are passed over and are not counted as updated.
        if (!a || !(a->flags & afEditable) || a->value() == dialog.value)
            continue;
        // The value is checked before a version is made, so a refused one leaves nothing behind.
        std::unique_ptr<attribute> copy = a->ownCopy();
        copy->setValue(dialog.value.c_str());
        int warning = 0;
        // An error stops this member only. A warning, returned separately, does not prevent the
        // change and is shown as a prompt.
        if (const int error = member->checkAttributeValue(copy.get(), pg, &warning)) {
            errorReporter::showError(error, 0, (" " + dialog.value).c_str());
            continue;
        }
        schitem* now = member->currentVersion(pg);
        if (!now || !now->attrs)
            continue;
        if (warning && resText(warning))
            state.host().setPrompt(resText(warning));
        // Marks the value as changed and takes away the annotated mark before the copy is handed
        // over.
        copy->flags = (copy->flags | afChanged) & ~afAnnotated;
        // release() gives up ownership here, so the copy must not be used after this call.
        now->assignAttributes(nullptr, copy.release(), pg, sch);
        // The selection has to follow the new version, or it would keep referring to the item it
        // replaced.
        if (now != member)
            sel.replaceItem(member, now);
        ++count;
    }
    // With a count of 0, end() is told that nothing changed, and no message about updated items
    // appears.
    if (!step.end(count > 0, sel, sch))
        return 0;
    state.host().setPrompt(std::to_string(count) + " item(s) updated");
    return 1;
}

// Opens a dialog for each selected text or pin first, then for each selected item, all within one
// selection edit. An edit that changes nothing is undone on its own, and the user may then stop;
// changes made before that are kept.
int schCommands::editAttributesInTurn(schState& state) {
    page* pg = state.currentPage();
    schSelection& sel = state.selection;
    schematic* sch = state.currentSchematic();
    // In an instance copy the selected texts and block pins are not edited; only the items
    // themselves get a dialog.
    const bool instanceOnly = state.document().isInstanceCopy();
    selectionEdit step(*pg);
    size_t remaining = sel.items.size() + sel.entries.size();
    bool changed = false;
    bool stop = false;
    // Each dialog edits its item's version; one left unchanged is taken back before the next.
    const auto editOne = [&](schitem* live, const std::function<bool(schitem& now)>& edit) {
        pageStateRecord itemBefore;
        pg->saveState(itemBefore);
        schitem* now = live->currentVersion(pg);
        const bool done = now && edit(*now);
        if (done) {
            changed = true;
            if (now != live && sel.contains(live))
                sel.replaceItem(live, now);
        } else {
            pg->restoreState(itemBefore);
            // The current item is still included in the count, since the decrement follows below;
            // more than 1 therefore means that something is left to edit. Declining ends both
            // loops through the stop flag.
            if (remaining > 1 && !continueEditing())
                stop = true;
        }
        --remaining;
    };
    if (!instanceOnly)
        for (const auto& entry : std::vector<selEntry*>([&] {
                 // The entries are listed as plain pointers beforehand, since a renamed pin
                 // replaces its own element of sel.entries while the loop is running.
                 std::vector<selEntry*> v;
                 for (const auto& e : sel.entries)
                     v.push_back(e.get());
                 return v;
             }())) {
            // Once the user has stopped, the remaining entries are skipped by treating them as
            // having no item.
            schitem* live = stop ? nullptr : entry->liveItem(*pg);
            if (!live)
                continue;
            editOne(live, [&](schitem& now) {
                // The entry refers to the item as it was before the edit; rebound() finds the same
                // text or pin on the new version. If it is not there, the edit counts as
                // unchanged.
                std::unique_ptr<selEntry> target = entry->rebound(&now);
                if (!target)
                    return false;
                if (target->blockPin) {
                    int unused = 0;
                    if (!now.editPin(target->blockPin, &unused))
                        return false;
                    pg->markModified(1);
                    // A renamed pin is found by its new name from here on.
                    for (auto& e : sel.entries)
                        if (e.get() == entry)
                            e = std::move(target);
                    return true;
                }
                // An attached file is opened, not edited.
                if (!target->pinInstance && (target->attr->hasName("FILE") || target->attr->hasName("FILENAME")) &&
                    !target->attr->value().empty()) {
                    (void)launchToolWithFile(cfg::TEXTEDITCMD.c_str(), target->attr->value());
                    // Opening the file returns false like a cancelled dialog, so editOne() takes
                    // the version back and, with more to come, asks whether to continue.
                    return false;
                }
                if (target->pinInstance)
                    return now.editPinAttribute(target->pinInstance, target->attr, sch, pg) != 0;
                // The copy is released from its smart pointer because editAttribute() may take it
                // over. After a refusal it is deleted here unless the call reports it as consumed.
                attribute* copy = target->attr->ownCopy().release();
                int consumed = 0;
                if (!now.editAttribute(&copy, &consumed, sch, pg, 0)) {
                    if (!consumed)
                        delete copy;
                    return false;
                }
                return true;
            });
        }
    // Iterates over a copy because editOne() puts new versions into sel.items.
    for (schitem* item : std::vector<schitem*>(sel.items)) {
        if (stop)
            break;
        if (item->dragState() != dragstate::selected || !item->attrs) {
            // A skipped item is taken off the count too, so that the question about continuing is
            // not asked on its account.
            --remaining;
            continue;
        }
        editOne(item, [&](schitem& now) { return now.editProperties(sch, pg, 0, 0) != 0; });
    }
    return step.end(changed, sel) ? 1 : 0;
}

namespace {

// Lengths are shown and read in the unit of the page the window shows: quarter millimetres on
// a metric page, hundredths of an inch otherwise.
char pageUnit(schState& state) {
    // Without a page the unit falls back to 'i', as for any page whose unit is not 'm'.
    const page* pg = state.currentPage();
    return pg && pg->unit == 'm' ? 'm' : 'i';
}

} // namespace

// Returns 1 when the dialog reports a change, 0 when it does not or when the id is not one of
// these options.
int schCommands::editOptions(schState& state, int id) {
    switch (id) {
    case cmd::displayOptions:
        return editDisplayOptions(pageUnit(state)) ? 1 : 0;
    case cmd::autoRepeat:
        return editAutoRepeat(pageUnit(state)) ? 1 : 0;
    case cmd::autoNaming:
        return editAutoNaming(state.autoLabel, state.currentSchematic()) ? 1 : 0;
    case cmd::restrictedOperations: {
        // The dialog gets both the shown schematic and its root; with no design open both are
        // null.
        schematic* shown = state.currentSchematic();
        return editRestrictedOperations(shown, shown ? shown->root() : nullptr) ? 1 : 0;
    }
    default:
        return 0;
    }
}

} // namespace capture
